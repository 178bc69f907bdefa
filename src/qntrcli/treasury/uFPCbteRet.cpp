/*
 * Records a withholding certificate as a value row. The edits are bound to columns of dsFPValores,
 * and choosing an operation type makes operationChosen write its rate and the resulting amount
 * into the same row. SetParams only stores what the caller proposes; BeforeShow puts the
 * counterparty, date and base into the row, and PostData adds the currency and the imputed voucher
 * before the inherited posting.
 */
#include "qntrcli/treasury/uFPCbteRet.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgFPCbteRet::TdlgFPCbteRet(QWidget* owner)
    : TdlgFPEfectivo(owner)
    , edFecha(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsFPValores, "FECHA"))
    , cbImptoTipoOper(BoundControls::BoundLookup(
          *this, QStringLiteral("cbImptoTipoOper"), ClientArea(), dsFPValores, "IMPTO_TIPO_OPER_ID",
          BoundControls::SourceOf(*this, QStringLiteral("dsImptoTipoOper"),
                                  PersonsModules::MDL().List(QStringLiteral("tbImptoTipoOper"))),
          QStringLiteral("IMPTO_TIPO_OPER_ID"), QStringLiteral("Tipo")))
    , edNroConstancia(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroConstancia"), ClientArea(),
                                                        dsFPValores, "NRO_CONSTANCIA"))
    , chkConvMulti(BoundControls::Bound<TDBCheckBox>(*this, QStringLiteral("chkConvMulti"), ClientArea(), dsFPValores,
                                                     "CONV_MULTI"))
    , edBaseImponible(BoundControls::Bound<TDBCurrencyEdit>(*this, QStringLiteral("edBaseImponible"), ClientArea(),
                                                            dsFPValores, "BASE_IMPONIBLE"))
    , edAlicuota(BoundControls::Bound<TDBCurrencyEdit>(*this, QStringLiteral("edAlicuota"), ClientArea(), dsFPValores,
                                                       "ALICUOTA"))
{
    frmCta->lbCuenta()->setText(QStringLiteral("Cuenta Caja :"));
    // The clerk does not choose a currency here; PostData takes it from the account.
    HideRow(cbMoneda);
    chkConvMulti->setText(QStringLiteral("Inscripto en Convenio Multilateral :"));
    // Counting from 1 leaves the inherited row 0 on top and pushes the other inherited rows below
    // these six.
    int row = 1;
    Rows()->insertRow(row++, QStringLiteral("Fecha Ret. :"), edFecha);
    Rows()->insertRow(row++, QStringLiteral("Tipo Operación : "), cbImptoTipoOper);
    Rows()->insertRow(row++, QStringLiteral("Nº Constancia : "), edNroConstancia);
    Rows()->insertRow(row++, chkConvMulti);
    Rows()->insertRow(row++, QStringLiteral("Base Imponible :"), edBaseImponible);
    Rows()->insertRow(row++, QStringLiteral("Alícuota :"), edAlicuota);
    // The field is null when the change is not about a single column. The state test matters
    // because operationChosen writes to the row. Its own writes to ALICUOTA and IMPORTE come back
    // through this handler, and the test on the column name stops them from starting another
    // round.
    dsFPValores->OnDataChange = [this](TDataSource&, TField* changed) {
        if (changed && changed->FieldName() == QLatin1String("IMPTO_TIPO_OPER_ID") && DataSet()
            && DataSet()->State() != dsBrowse && !changed->IsNull() && changed->AsInteger() > 0)
            operationChosen();
    };
}

Currency TdlgFPCbteRet::ImporteRetencion(const Variant& Base, Currency Alicuota)
{
    // A missing base gives a zero amount instead of an error.
    if (Base.isEmptyOrNull())
        return Currency();
    // The rate is a percentage: a base of 1000.55 at 3.5 gives 35.01925, which becomes 35.02.
    return RoundDecimals(2, Base.toCurrency() * Alicuota / Currency::fromInt(100));
}

void TdlgFPCbteRet::operationChosen()
{
    TFBClientDataSet& value = *DataSet();
    const Currency rate = PersonsModules::MDL().GetImptoTipoOperAlicuota(
        value.FieldByName(QStringLiteral("IMPTO_TIPO_OPER_ID"))->AsInteger());
    value.FieldByName(QStringLiteral("ALICUOTA"))->SetAsCurrency(rate);
    // The base as the clerk sees it, even before it reaches the row.
    const QString typed = edBaseImponible->text().trimmed();
    // The text of the edit only decides whether there is a base; the figure itself is read from
    // the row. An empty edit passes null, so the amount becomes zero.
    const Variant base = typed.isEmpty() ? Variant::null() : value.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->Value();
    value.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(ImporteRetencion(base, rate));
}

void TdlgFPCbteRet::SetParams(const Variant& Params)
{
    // Calls TDataBaseDialog directly, since the positions from 4 on have a meaning of their own in
    // this dialog.
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, -1);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_ctaFija = IntParam(Params, 4, -1);
    // The amount comes from the base and the rate, never from the voucher.
    m_importe = Currency();
    m_baseImponible = CurrencyParam(Params, 6);
    // From here on 0 means not given: the imputed voucher, the business object and the id are
    // written to the row only when they are above 0.
    m_ctaDstID = IntParam(Params, 7, 0);
    m_cbteImputID = IntParam(Params, 8, 0);
    m_bzoID = IntParam(Params, 9, 0);
    m_id = IntParam(Params, 10, 0);
}

void TdlgFPCbteRet::ShowCta()
{
    ShowCtaFija(m_ctaFija);
}

void TdlgFPCbteRet::BeforeShow()
{
    SetCaption(QStringLiteral("Comprobante de Retención"));
    // The inherited preparation runs first, and the defaults below go onto the row it leaves.
    TdlgFPEfectivo::BeforeShow();
    TFBClientDataSet& value = *DataSet();
    // Only a new row takes these defaults; an edited one keeps its stored counterparty and date.
    if (Mode() == dmInsert) {
        if (m_bzoID > 0)
            value.FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(m_bzoID);
        if (m_id > 0)
            value.FieldByName(QStringLiteral("ID"))->SetAsInteger(m_id);
        value.FieldByName(QStringLiteral("FECHA"))->SetAsDateTime(::UserSession().GetWorkDate());
    }
    TField* base = value.FieldByName(QStringLiteral("BASE_IMPONIBLE"));
    // The proposal fills a base of zero but does not replace one already there: with 1500
    // proposed, a base of 0 becomes 1500 and one of 800 stays. This applies in an edit too. It
    // does not compute the amount, which waits for an operation type.
    if (base->AsCurrency() == Currency() && m_baseImponible > Currency())
        base->SetAsCurrency(m_baseImponible);
}

void TdlgFPCbteRet::AfterShow()
{
    TdlgFPEfectivo::AfterShow();
    // Done after the inherited AfterShow, so the focus ends on the account.
    frmCta->FocusEdit();
}

void TdlgFPCbteRet::PostData()
{
    TFBClientDataSet& value = *DataSet();
    if (frmCta->IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar la cuenta."));
    // The row takes the currency of the account; if the account gives none, the row's currency is
    // left alone.
    const int currency = frmCta->GetCuentas().GetMdaID();
    if (currency > 0)
        value.FieldByName(QStringLiteral("MDA_ID"))->SetAsInteger(currency);
    if (m_cbteImputID > 0)
        value.FieldByName(QStringLiteral("CBTE_RET_ID"))->SetAsInteger(m_cbteImputID);
    // Comes last, so that the columns set above are posted with the row.
    TdlgFPEfectivo::PostData();
}

#include "moc_uFPCbteRet.cpp"
