/*
 * Enters a payment taken from a member's savings account through a cash box. The inherited picker
 * holds the cash box and a second one holds the member's account, whose available balance is shown
 * as it changes. On posting, the balance is asked for again and compared with the whole voucher's
 * values, then the row is posted and its account rows are rebuilt.
 */
#include "qntrcli/treasury/uFPDebitoAutomatico.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

// The member's picker and the balance go between the cash box on row 0 and the amount, which moves
// to row 3.
TdlgFPDebitoAutomatico::TdlgFPDebitoAutomatico(QWidget* owner)
    : TdlgFPEfectivo(owner)
    , frmCtaSocio(CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaSocio"), ClientArea()))
    , edSaldoConfirm(CreateComponent<TCurrencyEdit>(QStringLiteral("edSaldoConfirm"), ClientArea()))
{
    frmCta->lbCuenta()->setText(QStringLiteral("Caja :"));
    edSaldoConfirm->setReadOnly(true);
    Rows()->insertRow(1, frmCtaSocio);
    Rows()->insertRow(2, QStringLiteral("Saldo disponible :"), edSaldoConfirm);
    frmCtaSocio->SetCtaTipoFilter(SavingsCtaTipo);
    // A member's account is not assigned to the clerk's computer.
    frmCtaSocio->SetCheckPerm(false);
    frmCtaSocio->OnChange = [this](TfrmPicker&, bool Found) {
        if (Found)
            edSaldoConfirm->setText(FormatCurr(
                QStringLiteral("#,##0.00"),
                CtasService().GetSaldoDisponible(frmCtaSocio->CtaID(), ::UserSession().GetWorkDate())));
        else
            edSaldoConfirm->clear();
    };
}

// Reads its own list, since index 4 is the member's business object here and not cash's amount.
// Without an issue date m_fecCbte stays at its default, which PostData tests for.
void TdlgFPDebitoAutomatico::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, 0);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_bzoID = IntParam(Params, 4, 0);
    m_id = IntParam(Params, 5, 0);
    m_importe = CurrencyParam(Params, 6);
    m_ctaDstID = 0;
    const Variant issued = GetParam(Params, 7, Variant());
    m_fecCbte = issued.isEmptyOrNull() ? TDateTime() : issued.toDateTime();
}

void TdlgFPDebitoAutomatico::ShowCta()
{
    TdlgFPEfectivo::ShowCta();
    if (Mode() == dmInsert) {
        const int account = CtasService().GetCtaEntidadUnica(m_bzoID, m_id, SavingsCtaTipo, false);
        // With no positive account id the picker is left alone, and an empty one is refused on
        // posting.
        if (account > 0)
            frmCtaSocio->SetCtaID(account);
    } else if (Mode() == dmEdit) {
        frmCtaSocio->SetCtaID(DataSet()->FieldByName(QStringLiteral("CTA_DST_ID"))->AsInteger());
    }
}

void TdlgFPDebitoAutomatico::BeforeShow()
{
    SetCaption(QStringLiteral("Débito Automático"));
    TdlgFPEfectivo::BeforeShow();
}

void TdlgFPDebitoAutomatico::AfterShow()
{
    TdlgFPEfectivo::AfterShow();
    frmCtaSocio->FocusEdit();
}

// Sums through a cloned cursor, so the walk does not move the row being edited. In edit mode the
// row with the edited key is skipped, because its new amount is added by the caller and would
// count twice.
Currency TdlgFPDebitoAutomatico::otherValuesTotal()
{
    TFBClientDataSet& value = *DataSet();
    const int editedKey = value.FieldByName(QStringLiteral("FP_VALOR_ID"))->AsInteger();
    TClientDataSet others;
    others.CloneCursor(&value, true);
    Currency total;
    for (others.First(); !others.Eof(); others.Next()) {
        if (Mode() == dmEdit && others.FieldByName(QStringLiteral("FP_VALOR_ID"))->AsInteger() == editedKey)
            continue;
        total += others.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    }
    return total;
}

void TdlgFPDebitoAutomatico::checkSaldoDisponible()
{
    if (frmCtaSocio->IsEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    // An overdraft needs both the system parameter and the account's own flag; with both set, the
    // balance is not checked.
    if (ParamSys().CA_OperaDescubierto && frmCtaSocio->GetCuentas().OperaDescubierto)
        return;
    const Currency available =
        CtasService().GetSaldoDisponible(frmCtaSocio->CtaID(), ::UserSession().GetWorkDate());
    const Currency amount = DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    // With 1000 available and 600 in other values, 400 passes because the limit itself is allowed,
    // while 401 is refused.
    if (otherValuesTotal() + amount > available)
        RaiseCliError(QStringLiteral("El saldo disponible es insuficiente para realizar la operación."));
}

void TdlgFPDebitoAutomatico::PostData()
{
    checkSaldoDisponible();
    TFBClientDataSet& value = *DataSet();
    value.FieldByName(QStringLiteral("FECHA"))
        ->SetAsDateTime(m_fecCbte.value() > 0 ? m_fecCbte : ::UserSession().GetWorkDate());
    // Written here because CarriesDestination is false, so the inherited post leaves this field
    // alone.
    value.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(frmCtaSocio->CtaID());
    TdlgFPEfectivo::PostData();
    // Out of the member's account and out of the cash box, once each.
    TMDC& mdc = MDC();
    // Starting from no rows keeps a second edit from piling up account rows.
    mdc.tbFPCtas->DeleteAll();
    mdc.AddFPCta(frmCtaSocio->CtaID(), 2, 2);
    mdc.AddFPCta(frmCta->CtaID(), 2, 2);
}

#include "moc_uFPDebitoAutomatico.cpp"
