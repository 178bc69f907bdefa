/*
 * Holds the steps that the aid and the loan request share around their controls: listing
 * agreements, lines and rates, choosing entries in the combos, colouring values outside the
 * limits, filling footer rows and saving. Most of it works on datasets handed in by the caller,
 * while the clearing and saving functions reach for MDC and the agreement ones for TMDL and TMDO.
 * Datasets are closed before their parameters and conditions change and opened afterwards. Several
 * functions write into the voucher only while it is open in edit, which KeepVoucherEditing
 * restores after a post.
 */
#include "qntrcli/credit/uAyudaEconControls.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "common/FormatStrings.h"
#include "common/VarToolBox.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/PageControl.h"
#include "vcl/ComboBoxes.h"

#include <QApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QWidget>

int ComboKey(const TLookupComboBox* Box)
{
    // An empty edit value and a key of 0 look alike to callers, so they test for a key above 0.
    const Variant key = Box->EditValue();
    return key.isEmptyOrNull() ? 0 : key.toInt();
}

void EmptyRows(TClientDataSet& Rows)
{
    if (!Rows.Active())
        return;
    // The cursor goes back to the first row before each deletion, so the loop does not depend on
    // where a deletion leaves it; the dataset stays open throughout.
    while (!Rows.IsEmpty()) {
        Rows.First();
        Rows.Delete();
    }
}

bool VoucherEditing(const TFBClientDataSet* Voucher) { return Voucher && Voucher->Active() && Voucher->IsEditing(); }

void KeepVoucherEditing(TFBClientDataSet* Voucher)
{
    // Only a voucher in browse state is switched to edit; one being inserted is left as it is, and
    // a closed or null one is ignored.
    if (Voucher && Voucher->Active() && Voucher->State() == dsBrowse)
        Voucher->Edit();
}

void ClearAidComputation(TFBClientDataSet* Voucher)
{
    TMDC& mdc = MDC();
    EmptyRows(*mdc.tbCbteDet);
    EmptyRows(*mdc.tbCbtePie);
    EmptyRows(*mdc.tbAyudasDet);
    // This comes after the rows are emptied, since work on the concept lines can post the voucher
    // and IMPORTE could not then be written.
    KeepVoucherEditing(Voucher);
    if (VoucherEditing(Voucher))
        Voucher->FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Currency());
}

TFBClientDataSet& ReloadClientAgreements(TLookupComboBox& Box, int CliID)
{
    TFBClientDataSet& agreements = *RequireModule<TMDL>().List(QStringLiteral("tbCliConvenio"));
    agreements.Close();
    agreements.Params().ParamByName(QStringLiteral("CLI_ID")).SetAsInteger(CliID);
    agreements.Open();
    // The combo is refreshed once the new rows are in, and its value cleared so that an agreement
    // of the previous member does not stay chosen.
    Box.RefreshList();
    Box.SetEditValue(Variant());
    return agreements;
}

int OwnAgreement()
{
    // Find may give no module and the member's dataset may be closed; either case counts as having
    // no agreement, as does a null field.
    const TMDO* mdo = TCustomDM::Find<TMDO>();
    const TField* own = mdo && mdo->tbCliente->Active() ? mdo->tbCliente->FindField(QStringLiteral("CONV_CLI_ID"))
                                                        : nullptr;
    return own && !own->IsNull() ? own->AsInteger() : 0;
}

bool ChooseOwnAgreement(TLookupComboBox& Box, TFBClientDataSet& Agreements, TFBClientDataSet* Voucher)
{
    const int own = OwnAgreement();
    // Locate also moves Agreements to the member's row, so after a true result the caller can read
    // that agreement's fields directly.
    if (own <= 0 || !Agreements.Locate(QStringLiteral("CONV_ID"), own))
        return false;
    Box.SetEditValue(own);
    if (VoucherEditing(Voucher))
        Voucher->FieldByName(QStringLiteral("CONV_CLI_ID"))->SetAsInteger(own);
    return true;
}

void ApplyAgreementDue(TLineaCredito& Linea, const TClientDataSet& Agreement)
{
    const auto day = [&Agreement](const char* name) {
        const TField* field = Agreement.FieldByName(QLatin1String(name));
        return field->IsNull() ? 0 : field->AsInteger();
    };
    // The days to the first due date are set even when the agreement leaves them null, which puts
    // 0 on the line in place of its own value.
    Linea.SetDiasPrimerVenc(day("NRO_DIAS_VENC"));
    // The due day and the cut-off day go together: with a due day of 10 and no cut-off day, the
    // line keeps both of its own.
    if (day("DIAS_VENC") > 0 && day("DIA_CORTE") > 0) {
        Linea.SetDiaPrimerVenc(day("DIAS_VENC"));
        Linea.SetDiaCorte(day("DIA_CORTE"));
    }
}

void PlaceAidFooter(QWidget& ClientArea, TPageControl& FooterPages, QWidget& Footer)
{
    PlaceBesideCbteFooter(ClientArea, FooterPages, Footer, 0);
    FooterPages.parentWidget()->setMaximumHeight(130);
    Footer.setMinimumWidth(420);
}

void PaintOutOfLimits(QWidget* Box, bool Out)
{
    QPalette colours = Box->palette();
    // Back within the limits, the box takes the application's text colour for that kind of widget,
    // not whatever colour it had before.
    colours.setColor(QPalette::Text, Out ? QColor(Qt::red) : QApplication::palette(Box).color(QPalette::Text));
    Box->setPalette(colours);
}

bool PaintedOutOfLimits(const QWidget* Box)
{
    // The palette is the only record of the state, so this must compare with the same red that
    // PaintOutOfLimits sets.
    return Box->palette().color(QPalette::Text) == QColor(Qt::red);
}

void ColorLineLimits(const TLineaCredito& Linea, QWidget* CapitalBox, Currency Capital, QWidget* CuotasBox, int Cuotas)
{
    // The limits themselves are allowed: with CapMin 1,000 and CapMax 50,000, a capital of 50,000
    // stays normal and 50,000.01 turns red.
    if (Capital > Currency())
        PaintOutOfLimits(CapitalBox, Capital < Linea.CapMin || Capital > Linea.CapMax);
    if (Cuotas > 0)
        PaintOutOfLimits(CuotasBox, Cuotas < Linea.CuotaMin || Cuotas > Linea.CuotaMax);
}

void OpenLineaTasas(TFBClientDataSet& Rates, int LnCredID)
{
    Rates.Close();
    // Conditions and ordering pile up on the dataset from one opening to the next, so both are
    // cleared before the two sort keys are added again.
    Rates.ClearConditions();
    Rates.ClearOrderBy();
    Rates.Params().ParamByName(QStringLiteral("LN_CRED_ID")).SetAsInteger(LnCredID);
    Rates.AddOrderBy(QStringLiteral("TASAS_INT.DESCRIPCION"), false);
    Rates.AddOrderBy(QStringLiteral("TASAS_INT_DET.FEC_INI"), false);
    Rates.Open();
}

QString SelectTasaVigente(TLookupComboBox* Box, TFBClientDataSet& Rates, int LnCredID, TDateTime Fecha)
{
    // The choice is cleared first; if no rate is in force, or its row is not among Rates, the
    // combo stays empty rather than showing the previous rate.
    Box->SetEditValue(Variant());
    const int inForce = GetCbteService().GetTasaIntDetId(LnCredID, Fecha);
    const QString porc = TasaPorcText(Rates, inForce);
    if (!porc.isEmpty())
        Box->SetEditValue(inForce);
    return porc;
}

QString AidRateText(double Porc)
{
    return FormatFloat(QStringLiteral("#,##0.00"), Porc);
}

QString TasaPorcText(TFBClientDataSet& Rates, int TasaIntDetID)
{
    // Locate leaves Rates on the row found, which is the one PORC_TASA is then read from.
    if (TasaIntDetID <= 0 || !Rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), TasaIntDetID))
        return QString();
    return AidRateText(Rates.FieldByName(QStringLiteral("PORC_TASA"))->AsFloat());
}

QString AidAmountText(Currency Value)
{
    return FormatCurr(QStringLiteral("$ ,0.00;$-,0.00"), Value);
}

void AddPieRow(TClientDataSet& Footer, int Order, const QString& Text, Currency Value)
{
    Footer.Append();
    Footer.FieldByName(QStringLiteral("NRO_ORDEN"))->SetAsInteger(Order);
    Footer.FieldByName(QStringLiteral("TEXTO"))->SetAsString(Text);
    Footer.FieldByName(QStringLiteral("PORC"))->SetAsCurrency(Currency());
    Footer.FieldByName(QStringLiteral("MONTO_IMPTO"))->SetAsCurrency(Currency());
    Footer.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetAsCurrency(Value);
    Footer.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Value);
    Footer.Post();
}

void SetLineaPunitorios(TClientDataSet& Cbte, const TLineaCredito* Linea)
{
    // A null or non-numeric id becomes 0, and 0 is stored as a null field rather than as a key
    // that names no row.
    const int punitSystem = Linea ? VarToIntDef(Linea->PunitSistCalcID, 0) : 0;
    const int punitRate = Linea ? VarToIntDef(Linea->PunitTasaID, 0) : 0;
    TField* system = Cbte.FieldByName(QStringLiteral("PUNIT_SIST_CALC_ID"));
    TField* rate = Cbte.FieldByName(QStringLiteral("PUNIT_TASA_ID"));
    if (punitSystem > 0)
        system->SetAsInteger(punitSystem);
    else
        system->Clear();
    if (punitRate > 0)
        rate->SetAsInteger(punitRate);
    else
        rate->Clear();
    Cbte.FieldByName(QStringLiteral("PUNIT_TASA_PORC"))->SetAsCurrency(Linea ? Linea->GetPunitTasaPorc() : Currency());
}

QString LineaHint(const TLineaCredito& Linea)
{
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("Línea: %1").arg(Linea.LnDescripcion) + crLf
           + QStringLiteral("Vigencia: %1 al %2").arg(FormatDateTime(u"dd/mm/yyyy"_qs, Linea.FecIni),
                                                      FormatDateTime(u"dd/mm/yyyy"_qs, Linea.FecFin))
           + crLf + QStringLiteral("Método de amortización: %1").arg(Linea.SisCalculo) + crLf
           + QStringLiteral("Importe máximo: %1").arg(FormatCurr(u"$ ,0.00"_qs, Linea.CapMax));
}

void OpenLineasConvenio(TFBClientDataSet& Lines, int CbteDefID, int ConvID, const QString& Custom)
{
    constexpr quint8 opEqual = 1;
    constexpr quint8 opIsNull = 14;
    Lines.Close();
    Lines.ClearConditions();
    Lines.Params().ParamByName(QStringLiteral("CBTEDEF_ID")).SetAsInteger(CbteDefID);
    // Being bound to no agreement is a null CONV_ID in the table, which an equality test would not
    // match; hence the separate operator with an empty value.
    if (ConvID < 1)
        Lines.AddCondition(QStringLiteral("CONV_LINEA_CREDITO.CONV_ID"), Variant(), opIsNull, false);
    else
        Lines.AddCondition(QStringLiteral("CONV_LINEA_CREDITO.CONV_ID"), ConvID, opEqual, false);
    if (!Custom.isEmpty())
        Lines.AddCondition(QStringLiteral("LINEA_CREDITO.AEC_CUSTOM_ENABLED"), Custom, opEqual, false);
    Lines.Open();
}

void ReopenCbteNuevo(TFBClientDataSet& Cbte)
{
    Cbte.DisableControls();
    // The guard turns the controls back on even when Open throws, so a failed reopening does not
    // leave the screen frozen.
    const auto enable = qScopeGuard([&Cbte] { Cbte.EnableControls(); });
    Cbte.Close();
    Cbte.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    Cbte.Open();
}

void SaveCbteAyuda()
{
    TMDC& mdc = MDC();
    try {
        // The due dates are built from the voucher before the rows are packed, because slot 8
        // below carries them.
        mdc.BuildCbteVenc(*mdc.tbCbte);
        TCbteData data;
        // The slot numbers tell SaveCbte which set each entry is, so they must not be renumbered
        // to close the gaps.
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[1] = mdc.tbFPValores->DataWithRows();
        data[3] = mdc.tbCbteAux->DataWithRows();
        data[5] = mdc.tbCbteGtias->DataWithRows();
        data[8] = mdc.tbCbteVenc->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte}, data);
    } catch (...) {
        // A failure at any step above may leave the voucher posted; it is put back in edit so the
        // user can correct it, and the error goes on to the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}
