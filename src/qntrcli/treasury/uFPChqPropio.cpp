/*
 * Collects a cheque drawn on one of the company's own accounts and writes it into the current
 * value row. SetParams stores the proposal, the inherited BeforeShow calls ShowCta and then this
 * dialog overlays its own amount, and PostData validates everything before handing over to the
 * cash dialog's post. Most controls are bound to the row, but the to-order combo is not: it is
 * loaded in BeforeShow and written back in PostData.
 */
#include "qntrcli/treasury/uFPChqPropio.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace FPChqPropioUnit {

// These texts both fill the combo and are compared with its current text in PostData, so the two
// uses must keep sharing them.
const QString Yes = QStringLiteral("Si");
const QString No = QStringLiteral("No");
constexpr int OwnCheque = 3;
// Accounts owned by a bank carry the bank's id.
constexpr int BankOwner = 4;

// A text of spaces only counts as blank, the same as Null.
bool blank(const TField& field) { return field.IsNull() || field.AsString().trimmed().isEmpty(); }

} // namespace FPChqPropioUnit

// Rows go in by index among the cash rows. The number takes row 1 and pushes the amount to row 2,
// which the extra increment skips, so the dates, the payee and the to-order combo land on rows 3
// to 6.
TdlgFPChqPropio::TdlgFPChqPropio(QWidget* owner)
    : TdlgFPEfectivo(owner)
    , edNroChq(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroChq"), ClientArea(), dsFPValores, "NRO_CHQ"))
    , edFecEmision(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), ClientArea(), dsFPValores,
                                                     "FEC_EMISION"))
    , edFecha(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsFPValores, "FECHA"))
    , edBenef(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edBenef"), ClientArea(), dsFPValores,
                                                "BENEF_CHQ"))
    , cbALaOrden(CreateComponent<TComboBox>(QStringLiteral("cbALaOrden"), ClientArea()))
{
    using namespace FPChqPropioUnit;
    cbALaOrden->addItems({Yes, No});
    HideRow(cbMoneda);
    int row = 1;
    Rows()->insertRow(row++, QStringLiteral("Nº Cheque :"), edNroChq);
    // The amount follows.
    ++row;
    Rows()->insertRow(row++, QStringLiteral("Fec. Emisión :"), edFecEmision);
    Rows()->insertRow(row++, QStringLiteral("Fec. Cobro :"), edFecha);
    Rows()->insertRow(row++, QStringLiteral("Beneficiario :"), edBenef);
    Rows()->insertRow(row++, QStringLiteral("A la Orden :"), cbALaOrden);
}

// Bypasses the cash dialog's SetParams because the positions differ: index 4 is the fixed account
// here, where cash would read an amount.
void TdlgFPChqPropio::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, 0);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_ctaFija = IntParam(Params, 4, -1);
    m_importe = CurrencyParam(Params, 5);
    m_ctaDstID = IntParam(Params, 6, -1);
}

void TdlgFPChqPropio::ShowCta()
{
    ShowCtaFija(m_ctaFija);
}

void TdlgFPChqPropio::BeforeShow()
{
    using namespace FPChqPropioUnit;
    TdlgFPEfectivo::BeforeShow();
    SetCaption(QStringLiteral("Cheque propio"));
    TFBClientDataSet& value = *DataSet();
    // A new cheque starts as to-order; on a stored one, anything other than exactly "S" shows as
    // No.
    cbALaOrden->setCurrentText(Mode() == dmInsert || value.FieldByName(QStringLiteral("A_LA_ORDEN"))->AsString() == QLatin1String("S")
                                   ? Yes
                                   : No);
    // The amount passed replaces the cheque's, not only an empty one.
    if (m_importe > Currency())
        value.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(m_importe);
}

void TdlgFPChqPropio::PostData()
{
    using namespace FPChqPropioUnit;
    TFBClientDataSet& value = *DataSet();
    if (value.FieldByName(QStringLiteral("VAL_TIPO_ID"))->IsNull())
        value.FieldByName(QStringLiteral("VAL_TIPO_ID"))->SetAsInteger(OwnCheque);
    // The inherited post would accept an empty picker and clear CTA_ID, so the account is required
    // here.
    if (frmCta->IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar la cuenta."));
    const TField* number = value.FieldByName(QStringLiteral("NRO_CHQ"));
    if (blank(*number))
        RaiseCliError(QStringLiteral("Debe ingresar el Nº de cheque."));
    const TField* issued = value.FieldByName(QStringLiteral("FEC_EMISION"));
    const TField* collected = value.FieldByName(QStringLiteral("FECHA"));
    if (issued->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de emisión."));
    if (collected->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de cobro"));
    // Only the days are compared, so a cheque issued at 15:00 and collected at 09:00 of the same
    // day passes.
    if (issued->AsDateTime().datePart() > collected->AsDateTime().datePart())
        RaiseCliError(QStringLiteral("La fecha de cobro debe ser mayor o igual que la fecha de emisión."));
    const int account = frmCta->CtaID();
    const int book = MDC().GetChequeraIDForNewChq(account, number->AsString().trimmed());
    if (GetCbteService().IsPeriodoConciliado(account, collected->AsDateTime()))
        RaiseCliError(QStringLiteral("La fecha de cobro del cheque pertenece a un período cuyos movimientos ya han sido "
                                     "conciliados."));
    // The row gets its cheque book only once the reconciled-period check has passed.
    value.FieldByName(QStringLiteral("CHEQUERA_ID"))->SetAsInteger(book);
    TCuentas& cuentas = frmCta->GetCuentas();
    const int currency = cuentas.GetMdaID();
    // The currency row is hidden, so the account decides the currency; without a positive id
    // MDA_ID stays as it was.
    if (currency > 0)
        value.FieldByName(QStringLiteral("MDA_ID"))->SetAsInteger(currency);
    if (cuentas.BzoID == BankOwner)
        value.FieldByName(QStringLiteral("BCO_ID"))->SetAsInteger(cuentas.ID);
    value.FieldByName(QStringLiteral("FEC_CD"))->SetValue(collected->Value());
    value.FieldByName(QStringLiteral("A_LA_ORDEN"))->SetAsString(cbALaOrden->currentText() == Yes ? QStringLiteral("S") : QStringLiteral("N"));
    // Comes last, since it posts the row and then adds the destination account.
    TdlgFPEfectivo::PostData();
}

#include "moc_uFPChqPropio.cpp"
