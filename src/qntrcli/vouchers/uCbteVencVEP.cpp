/*
 * Asks for a new payment date for an overdue voucher and has the server register a payment stub
 * for it. SetParams stores the voucher and its due date, InitForm works out the days overdue from
 * the server's date, and accept checks the typed date before it registers anything. The stub's key
 * then travels through GetResult to runDialog, which the core calls once RegisterCbteVencVEPDialog
 * has installed it.
 */
#include "qntrcli/vouchers/uCbteVencVEP.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QLabel>

TdlgCbteVencVEP::TdlgCbteVencVEP(QWidget* owner) : TBaseDialog(owner)
{
    auto* layout = new QFormLayout(ClientArea());
    edFecVenc = CreateComponent<TTextEdit>(u"edFecVenc"_qs, ClientArea());
    edFecVenc->setReadOnly(true);
    layout->addRow(u"Vencimiento :"_qs, edFecVenc);
    lbDiasVenc = new QLabel(ClientArea());
    lbDiasVenc->setObjectName(u"lbDiasVenc"_qs);
    layout->addRow(QString(), lbDiasVenc);
    edFecPago = CreateComponent<TDateEdit>(u"edFecPago"_qs, ClientArea());
    layout->addRow(u"Seleccione una nueva Fecha de pago :"_qs, edFecPago);
}

void TdlgCbteVencVEP::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(u"Volante de Pago"_qs);
    m_stubID = -1;
    acOk()->SetOnExecute([this](TAction&) { accept(); });
}

void TdlgCbteVencVEP::SetParams(const Variant& Params)
{
    m_cbteID = GetParam(Params, 0, -1).toInt();
    m_fecVenc = GetParam(Params, 1, Variant()).toDateTime().datePart();
}

void TdlgCbteVencVEP::InitForm()
{
    TBaseDialog::InitForm();
    m_serverDate = MD().GetServerDate().datePart();
    edFecVenc->setText(DateToStr(m_fecVenc));
    edFecPago->setText(DateToStr(m_serverDate));
    // The half day guards the cast against a difference held just under a whole number: 2.9999
    // gives 3, not 2. A voucher due today or later gives 0.
    m_diasVenc = m_serverDate >= m_fecVenc ? int(m_serverDate.value() - m_fecVenc.value() + 0.5) : 0;
    lbDiasVenc->setVisible(m_diasVenc > 0);
    lbDiasVenc->setText((m_diasVenc == 1 ? u"%1 día vencido"_qs : u"%1 días vencido"_qs).arg(m_diasVenc));
}

void TdlgCbteVencVEP::accept()
{
    const TDateTime payment = TypedDate(edFecPago->text()).datePart();
    if (payment.value() <= 0)
        RaiseCliError(u"Debe ingresar una fecha de pago."_qs);
    if (payment < m_fecVenc)
        RaiseCliError(u"La Fecha de pago debe ser mayor a la fecha de vencimiento."_qs);
    if (payment < m_serverDate)
        RaiseCliError(u"La Fecha de pago debe ser mayor o igual a la fecha actual."_qs);
    // A voucher that is not overdue closes with OK but registers nothing, so the key stays -1. An
    // exception here skips the modal result below.
    if (m_diasVenc > 0)
        m_stubID = GetCbteService().RegistrarVolantePago(m_cbteID, payment);
    SetModalResult(mrOk);
}

void TdlgCbteVencVEP::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({m_stubID});
}

namespace CbteVencVEPUnit {

// Accepted tells a cancelled dialog from an OK without a stub, since both can return -1.
int runDialog(int CbteId, TDateTime FecVenc, bool& Accepted)
{
    Variant result;
    Accepted = ExecuteWithResult<TdlgCbteVencVEP>({CbteId, FecVenc}, result) == mrOk;
    return result.isArray() && result.count() > 0 ? result[0].toInt() : -1;
}

} // namespace CbteVencVEPUnit

void RegisterCbteVencVEPDialog()
{
    SetCbteVencVEPDialog(CbteVencVEPUnit::runDialog);
}

#include "moc_uCbteVencVEP.cpp"
