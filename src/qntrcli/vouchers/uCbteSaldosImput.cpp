/*
 * Edits how much of one credit balance is applied: the amount is bound to the current row, checked
 * against that row's balance and posted. The constructor builds the controls on the data source,
 * InitForm loads the voucher definition's rules, and PostData hands over to checkAndPost, which
 * relies on InitForm having run. With SpreadImputDet set, the posted amount is then spread over
 * the detail.
 */
#include "qntrcli/vouchers/uCbteSaldosImput.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteImputProps.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/FieldDataLink.h"

#include <QFormLayout>

using namespace CbteImput;

namespace CbteSaldosImputUnit {

// Creates a control tied to one field of source. It gets no parent here; the form layout places it
// under ClientArea() when its row is added.
template <class Edit>
Edit* bound(TdlgCbteSaldosImput& dialog, const QString& name, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<Edit>(name, nullptr);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

} // namespace CbteSaldosImputUnit


TdlgCbteSaldosImput::TdlgCbteSaldosImput(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteSaldosImput(CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldosImput"), this))
{
    auto* layout = new QFormLayout(ClientArea());
    lbCbteDscr = CbteSaldosImputUnit::bound<TDBLabel>(*this, QStringLiteral("lbCbteDscr"), dsCbteSaldosImput, "CbteDscr");
    layout->addRow(lbCbteDscr);
    edFecEmision = CbteSaldosImputUnit::bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), dsCbteSaldosImput, "FEC_EMISION");
    layout->addRow(QStringLiteral("Fecha :"), edFecEmision);
    edSaldo = CbteSaldosImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldo"), dsCbteSaldosImput, "SALDO");
    layout->addRow(QStringLiteral("Saldo :"), edSaldo);
    edMontoImput = CbteSaldosImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edMontoImput"), dsCbteSaldosImput, "MONTO_IMPUT");
    layout->addRow(QStringLiteral("Monto a Imput.:"), edMontoImput);
}

// Defined here because the header only forward-declares TCbteImputProps, and the unique_ptr needs
// the complete type to delete it.
TdlgCbteSaldosImput::~TdlgCbteSaldosImput() = default;

void TdlgCbteSaldosImput::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Imputación"));
    SetApplyChanges(false);
    edFecEmision->SetReadOnly(true);
    edSaldo->SetReadOnly(true);
    acImputAll = CreateAction(QStringLiteral("acImputAll"), QStringLiteral("Imputar Todo"));
    acImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acImputAll->SetOnExecute([this](TAction&) {
        // Outside an edit the action does nothing; the copied balance still goes through the
        // checks on posting.
        if (DataSet() && IsEditing(*DataSet()))
            SetAmount(*DataSet(), "MONTO_IMPUT", Amount(*DataSet(), "SALDO"));
    });
}

void TdlgCbteSaldosImput::InitForm()
{
    TDataBaseDialog::InitForm();
    if (!DataSet())
        throw Exception(QStringLiteral("El diálogo \"%1\" no tiene datos que editar.").arg(Caption()));
    // Read from the row that is current now; checkAndPost uses m_props without a null test.
    m_props = std::make_unique<TCbteImputProps>(Integer(*DataSet(), "CBTEDEF_ID"));
}

void TdlgCbteSaldosImput::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TrySetFocus(edMontoImput);
}

void TdlgCbteSaldosImput::PostData()
{
    // Puts the clerk back on the amount after a failure, then rethrows so that the caller still
    // learns of it.
    try {
        checkAndPost();
    } catch (...) {
        TrySetFocus(edMontoImput);
        throw;
    }
}

void TdlgCbteSaldosImput::checkAndPost()
{
    TFBClientDataSet& row = *DataSet();
    const Currency saldo = Amount(row, "SALDO");
    const Currency montoImput = Amount(row, "MONTO_IMPUT");
    if (montoImput < Currency())
        RaiseCliError(QStringLiteral("El monto a imputar no puede ser menor a 0."));
    if (montoImput > saldo)
        RaiseCliError(QStringLiteral("El monto a imputar no puede ser mayor que el saldo del comprobante."));
    // With a balance of 100, amounts from 0 to 100 pass the two checks above. Where partial
    // imputation is refused only 100 is left, so 0 is refused too.
    if (m_props->RefusesImputParcial() && montoImput < saldo)
        RaiseCliError(QStringLiteral("Este comprobante no acepta imputaciones parciales."));
    TDataBaseDialog::PostData();
    // Done after the post, so that a refused amount does not reach the detail.
    if (SpreadImputDet)
        MDC().SpreadSaldosImputDet(montoImput);
}

#include "moc_uCbteSaldosImput.cpp"
