/*
 * Attaches the handlers that carry the row rules of TMDC's datasets. OnNewRecord fills defaults,
 * BeforePost completes a row or refuses it by raising, BeforeDelete empties detail sets, and
 * OnCalcFields derives texts and totals from the other fields. The wire methods have to run before
 * the datasets are used, since a row handled earlier would get none of this. Some handlers also
 * read or drive sibling datasets, for instance the value type current in tbValTipos or the due
 * dates opened along with a voucher. Article serial flags are shared through the cache
 * m_serialByArticle, which the voucher's open and close handlers clear.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCaptions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace MDCEventsUnit {

// The handlers look their fields up on every row they compute: the name is
// read where the literal lies, not copied for each lookup.
TField* field(TClientDataSet& dataSet, const char16_t* name)
{
    // The QString borrows the characters instead of owning them, so it must not outlive the name
    // passed in. Literals last for the whole run; a name built at run time would have to live at
    // least until the lookup returns.
    return dataSet.FieldByName(QString::fromRawData(reinterpret_cast<const QChar*>(name),
                                                    qsizetype(std::char_traits<char16_t>::length(name))));
}

QString text(TClientDataSet& dataSet, const char16_t* name)
{
    return field(dataSet, name)->AsString();
}

int integer(TClientDataSet& dataSet, const char16_t* name)
{
    return field(dataSet, name)->AsInteger();
}

Currency amount(TClientDataSet& dataSet, const char16_t* name)
{
    return field(dataSet, name)->AsCurrency();
}

void setValues(TClientDataSet& dataSet, std::initializer_list<std::pair<const char16_t*, Variant>> values)
{
    // The pairs are assigned in the order listed, so where one field's OnChange writes another
    // field of the list, the later pair has the last word.
    for (const auto& [name, value] : values)
        field(dataSet, name)->SetValue(value);
}

void setAll(TClientDataSet& dataSet, std::initializer_list<const char16_t*> names, const Variant& value)
{
    for (const char16_t* name : names)
        field(dataSet, name)->SetValue(value);
}

// The calculated handlers only fill internal calculated fields.
bool computing(const TClientDataSet& dataSet)
{
    // In every other state a handler that tests this returns without writing, and the calculated
    // fields keep the values they had.
    return dataSet.State() == dsInternalCalc;
}

Currency roundTwo(Currency value)
{
    return RoundDecimals(2, value);
}

Currency absolute(Currency value)
{
    return value < Currency() ? -value : value;
}


// "%s %s-%s/%s" for a voucher of the first classification, with its
// classification otherwise: how settlements name the vouchers they hold.
QString settlementDescription(TClientDataSet& row)
{
    if (integer(row, u"CBTECLASIF_ID") == 1)
        return QStringLiteral("%1 %2-%3/%4")
            .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_PTOVTA"), text(row, u"CBTE_NRO"), text(row, u"CBTE_LETRA"));
    return QStringLiteral("%1 %2 %3-%4/%5")
        .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_CLASIF"), text(row, u"CBTE_PTOVTA"), text(row, u"CBTE_NRO"),
             text(row, u"CBTE_LETRA"));
}

} // namespace MDCEventsUnit

// The handlers are closures kept by the datasets, so they capture by value the helper lambdas
// declared here, which are gone once this method returns. A dataset holds one handler per event:
// assigning a second one elsewhere replaces the first, so additions belong inside the existing
// closure.
void TMDC::wireEvents()
{
    using namespace MDCEventsUnit;
    // The session is asked when a row is created, not when the events are wired, so the row
    // carries the user of that moment.
    const auto user = [] { return Variant(UserSession().UsrID); };

    // ---- new-record defaults
    tbCbte->OnNewRecord = [user](TClientDataSet& cbte) {
        // The id -1 marks a voucher not yet stored: AfterOpen below tests for the same number and
        // then opens the due dates empty instead of querying them. The amounts start as explicit
        // zeros, so a new row holds numbers there rather than nulls.
        setValues(cbte, {{u"ID", -1}, {u"CBTE_EST_ID", -1}, {u"CBTE_PTOVTA", 0}, {u"CBTE_NRO", 0},
                         {u"SALDO", Currency()}, {u"USR_ID", user()}, {u"IMP_COMISION", Currency()},
                         {u"IMP_VENC2", Currency()}});
        setAll(cbte, {u"DISCRIMINA_IVA", u"UPD_ART_PRC", u"REGISTRO_FISCAL", u"CBTE_ELECTR"}, u"N"_qs);
    };
    tbRecibo->OnNewRecord = [user](TClientDataSet& receipt) {
        setValues(receipt, {{u"CBTE_EST_ID", -1}, {u"CBTE_PTOVTA", 0}, {u"CBTE_NRO", 0}, {u"CBTE_LETRA", u"X"_qs},
                            {u"USR_ID", user()}, {u"ID", -1}, {u"CBTEDEF_ID", -1}, {u"DISCRIMINA_IVA", u"N"_qs}});
    };
    // A cash voucher starts with CBTE_EST_ID 1, whereas vouchers and receipts start with -1; the
    // three headers cannot share one set of defaults.
    tbCbteCaja->OnNewRecord = [user](TClientDataSet& cash) {
        setValues(cash, {{u"ID", -1}, {u"CBTE_EST_ID", 1}, {u"CBTE_PTOVTA", 0}, {u"CBTE_NRO", 0},
                         {u"CBTE_LETRA", u"X"_qs}, {u"SALDO", Currency()}, {u"USR_ID", user()},
                         {u"DISCRIMINA_IVA", u"N"_qs}});
    };
    // Shared by voucher, cash and receipt lines, which have these nine amounts in common. A price
    // field added here must exist in all three datasets, because each name is looked up in
    // whichever one is creating the row.
    const auto linePrices = [](TClientDataSet& line) {
        setAll(line,
               {u"PR_NETO", u"PR_FINAL", u"PORC_DTO_RGO", u"IMP_DTO_RGO", u"PR_NETO_DET_DR", u"PR_FINAL_DET_DR",
                u"PR_NETO_DR", u"PR_FINAL_DR", u"IMPORTE"},
               Currency());
    };
    tbCbteDet->OnNewRecord = [linePrices](TClientDataSet& line) {
        // With a quantity of 1 the calculated ImpTotal of a new line equals its IMPORTE as soon as
        // one is typed.
        field(line, u"CANT")->SetAsInteger(1);
        linePrices(line);
        setAll(line, {u"TOT_IMPTOS", u"SUM_DET"}, Currency());
        setAll(line, {u"BORRAR_ITEM", u"UPD_ART_PRECIO"}, u"N"_qs);
    };
    for (TFBClientDataSet* lines : {tbCbteCajaDet, tbRecDet})
        lines->OnNewRecord = [linePrices](TClientDataSet& line) {
            field(line, u"CANT")->SetAsInteger(1);
            linePrices(line);
        };
    tbCbteDetImpto->OnNewRecord = [](TClientDataSet& tax) { field(tax, u"BORRAR_ITEM")->SetAsString(u"N"_qs); };
    tbCbtePie->OnNewRecord = [](TClientDataSet& pie) {
        // NroOrden gives the highest order so far and NRO_ORDEN is the row's own. The first footer
        // row gets 0, since nothing is there to count from; after a highest order of 4 the next
        // row gets 5.
        const Variant highest = field(pie, u"NroOrden")->Value();
        field(pie, u"NRO_ORDEN")->SetAsInteger(highest.isEmptyOrNull() ? 0 : highest.toInt() + 1);
    };
    tbCbteCbte->OnNewRecord = [](TClientDataSet& related) {
        setValues(related, {{u"CBTE_ORIG", u"S"_qs}, {u"CBTE_INI_EST_ID", -1}, {u"ALQUILER_ID", -1}});
    };
    // These companions hang on the voucher by CBTE_ID, and until it has a real number they carry
    // the same -1 that a new header has.
    for (TFBClientDataSet* dataSet : {tbCbteDatos, tbCbteBcoConcil, tbCbteLiqTrj, tbCbteLiqAlq, tbCbteLiqSrv,
                                      tbCbteLeg, tbCbteStock, tbCbteCuota})
        dataSet->OnNewRecord = [](TClientDataSet& row) { field(row, u"CBTE_ID")->SetAsInteger(-1); };
    tbCbteAux->OnNewRecord = [user](TClientDataSet& aux) {
        setValues(aux, {{u"CBTE_ID", -1}, {u"USR_ID", user()}, {u"TASAS_INT_DET_ID", -1}});
    };
    for (TFBClientDataSet* dataSet : {tbCbteAuxDet, tbCbteSaldosImputDet, tbFPCptos})
        dataSet->OnNewRecord = [](TClientDataSet& row) { field(row, u"CANT")->SetAsInteger(1); };
    tbFPCptosAux->OnNewRecord = [this](TClientDataSet& row) {
        AssignNextID(tbFPCptosAux);
        field(row, u"CANT")->SetAsInteger(1);
    };
    tbCbteImputDet->OnNewRecord = [](TClientDataSet& line) {
        // A ceiling of 100 percent lets the discount reach the whole balance. Left at zero, the
        // BeforePost of this dataset would refuse every positive percentage, so sources with a
        // tighter limit have to overwrite it.
        setValues(line, {{u"CANT", 1}, {u"PORC_MAX_DTO", Currency::fromInt(100)}, {u"ART_DTO_RGO_ID", -1},
                         {u"TIENE_IMPTOS", u"N"_qs}});
    };
    for (TFBClientDataSet* dataSet : {tbRecImput, tbCbte_Imput})
        dataSet->OnNewRecord = [](TClientDataSet& row) { field(row, u"CBTE_APLIC_ID")->SetAsInteger(-1); };
    tbRecImputDtoRgo->OnNewRecord = [](TClientDataSet& row) {
        field(row, u"MONTO_DTO_RGO")->SetAsCurrency(Currency());
    };
    tbCbteDtoRgo->OnNewRecord = [](TClientDataSet& row) {
        field(row, u"DTO_RGO_CLASIF_ID")->SetAsInteger(2);
        setAll(row, {u"PORC_DTO_RGO", u"IMP_DTO_RGO", u"PORC"}, Currency());
    };
    tbCbteNotas->OnNewRecord = [user](TClientDataSet& note) {
        // Notes are dated by the session's work date, while the stock movements below take the
        // clock's time; the two can fall on different days.
        setValues(note, {{u"FECHA", UserSession().GetWorkDate()}, {u"USR_ID", user()}});
    };
    tbStockMov->OnNewRecord = [user](TClientDataSet& movement) {
        setValues(movement, {{u"USR_ID", user()}, {u"FEC_ALTA", TDateTime::now()}});
    };
    tbAyudasDet->OnNewRecord = [](TClientDataSet& row) { field(row, u"PAGADA")->SetAsString(u"N"_qs); };
    tbCbteDeducDet->OnNewRecord = [this](TClientDataSet& row) {
        AssignNextID(tbCbteDeducDet);
        field(row, u"MTO_IMPTOS")->SetAsCurrency(Currency());
    };
    tbCbteDeducDetImpto->OnNewRecord = [this](TClientDataSet&) { AssignNextID(tbCbteDeducDetImpto); };
    tbCbteRetenc->OnNewRecord = [](TClientDataSet& row) {
        setAll(row, {u"IMP_REFINANC", u"IMP_RETENC", u"AEC_IMP_SOLICITADO", u"AEC_IMP_DOCUMENTADO", u"AEC_IMP_CAPITAL",
                     u"AEC_IMP_TASA", u"AEC_IMPORTE"},
               Currency());
    };
    tbCbteRet->OnNewRecord = [](TClientDataSet& row) {
        // Three separate ids start at -1, then the flags, then every amount at zero. The
        // calculation fields are thus numbers from the start, even on a row whose figures are
        // filled in later.
        setAll(row, {u"CBTE_ID", u"CBTE_ORG_ID", u"CBTE_RET_ID"}, -1);
        setValues(row, {{u"ACUMULA", u"N"_qs}, {u"AUTO_CALC", u"S"_qs}, {u"COUNT_CBTES", 1}});
        setAll(row, {u"PORC_I", u"PORC_NI", u"BASE_IMPONIBLE", u"ALICUOTA", u"IMPORTE_CALC", u"IMPORTE_RET",
                     u"ESC_MONTO_RET", u"ESC_PORC_ADIC", u"ESC_MONTO_EXCED", u"PAGOS_SUJ_RET", u"PAGOS_ANT",
                     u"PAGOS_TOT", u"RET_CORRESP", u"RET_ANT", u"BI_NETO", u"BI_TOTAL", u"BI_NETO_II", u"BI_IVA",
                     u"EXENCION_PORC"},
               Currency());
        setAll(row, {u"CONV_MULTI", u"DISCRIMINA_IVA", u"REGISTRO_FISCAL"}, u"N"_qs);
    };
    tbCbteLiqBco->OnNewRecord = [](TClientDataSet& row) {
        // GEN_NCR starts at N, so a settled row without balance is calculated as not to be
        // processed until the flag is turned to S; see the AUX_DRAW_ID calculation of this
        // dataset.
        setValues(row, {{u"CBTE_ID", -1}, {u"IMP_DTO", Currency()}, {u"IMP_RGO", Currency()}, {u"GEN_NCR", u"N"_qs}});
    };
    for (TFBClientDataSet* dataSet : {tbCbteLiqFF, tbCbteLiqReint})
        dataSet->OnNewRecord = [](TClientDataSet& row) {
            setValues(row, {{u"CBTE_ID", -1}, {u"IMP_DTO", Currency()}, {u"IMP_RGO", Currency()}});
        };
    tbCbteLiqSrvImpto->OnNewRecord = [](TClientDataSet& row) { field(row, u"IMPORTE")->SetAsCurrency(Currency()); };
    tbCbteSaldosReint->OnNewRecord = [](TClientDataSet& row) {
        setValues(row, {{u"EDIT", u"N"_qs}, {u"MOTIVO", u"VAR"_qs}});
    };
    // The amounts common to the three due-date datasets. Two of them add their own fields after
    // calling it, and they differ in PACTADO: S for the voucher's due dates, N for the cancelling
    // ones. tbCbteImputVencDet uses it unchanged as its whole handler.
    const auto dueDateAmounts = [](TClientDataSet& row) {
        setValues(row, {{u"DIAS_VENC", 0}, {u"IMP_NETO", Currency()}, {u"PORC_TASA", Currency()},
                        {u"IMP_TASA", Currency()}});
    };
    tbCbteVenc->OnNewRecord = [dueDateAmounts](TClientDataSet& row) {
        dueDateAmounts(row);
        field(row, u"PACTADO")->SetAsString(u"S"_qs);
    };
    tbCbteCancelVenc->OnNewRecord = [dueDateAmounts](TClientDataSet& row) {
        dueDateAmounts(row);
        setValues(row, {{u"NRO_VENC", 0}, {u"PACTADO", u"N"_qs}, {u"COD_QRY_ID", -1}});
    };
    tbCbteImputVencDet->OnNewRecord = dueDateAmounts;
    tbCbteSaldos->OnNewRecord = [](TClientDataSet& row) { field(row, u"SAVE_NEW_VENC")->SetAsString(u"N"_qs); };
    tbCbtePrcLogs->OnNewRecord = [](TClientDataSet& row) { field(row, u"BZO_ID")->SetAsInteger(15); };
    tbPrcLogs->OnNewRecord = [](TClientDataSet& row) { field(row, u"IS_COMPRESSED")->SetAsString(u"N"_qs); };

    // ---- before post
    tbCbte->BeforePost = [this](TClientDataSet& cbte) {
        // A second chance for the payment form: the OnChange of COND_VTA_ID further down normally
        // fills it, and here it is filled only if it is still missing. A payment form chosen by
        // hand is therefore kept, as long as its id is positive.
        const int condition = integer(cbte, u"COND_VTA_ID");
        if (condition > 0 && integer(cbte, u"F_PAGO_ID") <= 0)
            field(cbte, u"F_PAGO_ID")->SetAsInteger(GetCondVtaFPagoID(condition));
    };
    tbCbteDet->BeforePost = [this](TClientDataSet& line) {
        // GetArtClasifID is a callback that may not be set, so it is tested before the call; the
        // classification then stays null and the line still posts. One already present is left
        // alone.
        if (field(line, u"ART_CLASIF_ID")->IsNull() && GetArtClasifID)
            field(line, u"ART_CLASIF_ID")->SetAsInteger(GetArtClasifID(integer(line, u"ART_ID")));
    };
    tbCbteSaldos->BeforePost = [](TClientDataSet& balance) {
        // Imputing exactly the final balance is accepted: with 100.00 left, 100.00 posts and
        // 100.01 raises. The raise leaves the handler before the post, so the row stays in edit
        // for correction.
        if (amount(balance, u"MONTO_IMPUT") > amount(balance, u"SALDO_FINAL"))
            RaiseCliError(QStringLiteral("El monto a imputar debe ser menor o igual que el saldo final."));
    };
    tbCbteSaldosImput->BeforePost = [](TClientDataSet& balance) {
        // Measured against SALDO, the balance as it came, not against a final balance after
        // discounts as in tbCbteSaldos.
        if (amount(balance, u"MONTO_IMPUT") > amount(balance, u"SALDO"))
            RaiseCliError(QStringLiteral("El monto a imputar debe ser menor o igual que el saldo del comprobante."));
    };
    tbCbteSaldosImputDet->BeforePost = [](TClientDataSet& line) {
        if (amount(line, u"IMP_IMPUT") > amount(line, u"SALDO"))
            RaiseCliError(QStringLiteral("El monto a imputar debe ser menor o igual que el saldo del comprobante."));
    };
    // A rental concept's net amount is never negative, nor is what a month
    // of it charges, typed in the grid or in the concept dialog.
    tbCbteLiqAlq->BeforePost = [](TClientDataSet& line) {
        if (amount(line, u"IMPORTE") < Currency())
            RaiseCliError(QStringLiteral("El importe neto debe ser mayor o igual que 0."));
    };
    tbCbteLiqBco->BeforePost = [](TClientDataSet& row) {
        // GEN_NCR may stay S only when CBTE_EST_ID is not zero and no balance is left. A row with
        // state 0 also loses its payment date. The calculated fields of this dataset count on
        // this: a posted row with GEN_NCR at S is one that will be processed.
        if (integer(row, u"CBTE_EST_ID") != 0) {
            if (amount(row, u"SALDO_CBTE") > Currency())
                field(row, u"GEN_NCR")->SetAsString(u"N"_qs);
        } else {
            field(row, u"GEN_NCR")->SetAsString(u"N"_qs);
            field(row, u"FEC_PAGOS")->Clear();
        }
    };

    // ---- before delete: the details go first
    tbCbteDet->BeforeDelete = [this](TClientDataSet&) {
        tbStockMov->DeleteAll();
        tbCbteDetImpto->DeleteAll();
    };
    // The taxes of a deduction line have no meaning without it, so they are emptied while the line
    // still exists.
    tbCbteDeducDet->BeforeDelete = [this](TClientDataSet&) { tbCbteDeducDetImpto->DeleteAll(); };
    tbFPValores->BeforeDelete = [this](TClientDataSet&) { tbFPCptos->DeleteAll(); };
    tbCbteLiqSrv->BeforeDelete = [this](TClientDataSet&) { tbCbteLiqSrvImpto->DeleteAll(); };
    // The lines are nested in the balance row, so they are emptied while that row is still the
    // current one. Once it is gone, DeleteAll would work on the lines of whichever row became
    // current.
    tbCbteSaldos->BeforeDelete = [this](TClientDataSet&) {
        tbCbteImputDet->DeleteAll();
        tbCbteImputVencDet->DeleteAll();
    };

    // ---- the sale condition brings its payment form
    for (TFBClientDataSet* header : {tbCbte, tbRecibo, tbCbteCaja}) {
        // The handler is attached to the field object itself, found during wiring, so the field
        // must already exist by then. It reaches the payment form through the changed field's own
        // dataset, which lets one handler serve the three headers. Every change of condition
        // overwrites the payment form, and a condition of zero clears it, so a form picked by hand
        // has to be set after the condition.
        field(*header, u"COND_VTA_ID")->OnChange = [this](TField& condition) {
            TField* paymentForm = condition.DataSet()->FieldByName(u"F_PAGO_ID"_qs);
            if (condition.AsInteger() != 0)
                paymentForm->SetAsInteger(GetCondVtaFPagoID(condition.AsInteger()));
            else
                paymentForm->Clear();
        };
    }

    // ---- companions that open and close with their master
    // The lines' serial flags are asked again for every voucher opened, and
    // once for the whole of a batch run.
    tbCbte->BeforeOpen = [this](TClientDataSet&) {
        // While m_generating is set the cache survives from one voucher to the next, so an article
        // repeated through the batch is asked for once. Whoever sets the flag decides how long the
        // answers are kept.
        if (!m_generating)
            m_serialByArticle.clear();
    };
    tbCbte->AfterOpen = [this](TClientDataSet&) {
        // Due dates that are already open are left as they are, so a caller can open them
        // beforehand with contents of its own. AfterClose closes them again; without that, the
        // next voucher would stop here and show the previous one's due dates.
        if (tbCbteVenc->Active())
            return;
        const Variant cbteId = tbCbte->Params().ParamByName(u"CBTE_ID"_qs).Value();
        // The numeric test comes first because the parameter may hold no number at all. Only a
        // genuine -1 takes the empty path; anything else is passed on to the query as it is.
        if (cbteId.isNumeric() && cbteId.toInt() == -1) {
            ReopenEmpty(*tbCbteVenc);
            return;
        }
        // The parameter has to be set before Open, or the due dates would be fetched for the
        // voucher asked for last.
        tbCbteVenc->Params().ParamByName(u"CBTE_ID"_qs).SetValue(cbteId);
        tbCbteVenc->Open();
    };
    // Closing drops the serial flags as well, outside a batch, so changes made to an article
    // between two vouchers are seen.
    tbCbte->AfterClose = [this](TClientDataSet&) {
        if (!m_generating)
            m_serialByArticle.clear();
        tbCbteDatos->Close();
        tbCbteVenc->Close();
    };
    // Companions filled for one receipt must not be sent with the next: ReciboEnvelope reads all
    // three of these by position.
    tbRecibo->AfterClose = [this](TClientDataSet&) {
        tbCbteDatos->Close();
        tbRecImputDtoRgo->Close();
        tbCbteCancelVenc->Close();
    };
    tbCbteCaja->AfterClose = [this](TClientDataSet&) { tbCbteDatos->Close(); };
}

// Answers from the cache when it can and otherwise asks the IsArtSerial callback. It is called for
// every line whose fields are calculated, so without the cache each recalculation of a grid would
// repeat the question for each article.
bool TMDC::articleIsSerial(int ArtID)
{
    using namespace MDCEventsUnit;
    const auto known = m_serialByArticle.constFind(ArtID);
    if (known != m_serialByArticle.constEnd())
        return known.value();
    // With no callback set the answer is false, and that false is cached like any other. The
    // callback should therefore be in place before the first line is calculated.
    const bool serial = IsArtSerial && IsArtSerial(ArtID);
    m_serialByArticle.insert(ArtID, serial);
    return serial;
}

// Wires tbFPValores, the values that pay a voucher. A new value copies its nature from the type
// current in tbValTipos, and the number VAL_TIPO_ID it takes from there decides both its further
// defaults and the checks made when it is posted.
void TMDC::wireValueEvents()
{
    using namespace MDCEventsUnit;
    tbFPValores->OnNewRecord = [this](TClientDataSet& value) {
        setValues(value, {{u"SELEC", u"N"_qs}, {u"MDA_ID", ParamSys().MonedaBase}, {u"ENTIDAD_ID", -1},
                          {u"DIAS_MIN_VENC", 0}});
        // The currency name comes from the lookup module if one exists; otherwise only the
        // currency id is set and MONEDA stays as it was.
        if (TMDL* lookups = TCustomDM::Find<TMDL>())
            field(value, u"MONEDA")->SetAsString(lookups->GetMonedaName(ParamSys().MonedaBase));
        // Without an open list of types there is nothing to copy, so the value keeps just the
        // general defaults and its type has to be assigned by the caller.
        if (!tbValTipos->Active())
            return;
        // Reads the current row of tbValTipos, so the wanted type must be selected there before
        // the value is inserted.
        TClientDataSet& type = *tbValTipos;
        setValues(value, {{u"VAL_TIPO_ID", field(type, u"VAL_TIPO_ID")->Value()},
                          {u"VAL_TIPO", field(type, u"VAL_TIPO")->Value()},
                          {u"VAL_EST_ID", field(type, u"VALEST_FIN_ID")->Value()},
                          {u"VAL_EST_INI_ID", field(type, u"VALEST_INI_ID")->Value()},
                          {u"CTAMOV_OPER_ID", field(type, u"CTAMOV_OPER_ID")->Value()},
                          {u"CTAMOV_EST_ID", field(type, u"CTAMOV_EST_ID")->Value()},
                          {u"CTA_TIPO_ID", field(type, u"CTA_TIPO_ID")->Value()},
                          {u"CTA_TIPO_VIRTUAL_ID", field(type, u"CTA_TIPO_VIRTUAL_ID")->Value()}});
        // Defaults that belong to a single type. Types 1, 5 and 16 are dated by the server, type 4
        // by the session's work date. Type 2 gets no date here, because its BeforePost works one
        // out.
        switch (integer(type, u"VAL_TIPO_ID")) {
        case 1:
        case 5:
        case 16:
            field(value, u"FECHA")->SetAsDateTime(MD().GetServerDate());
            break;
        case 2:
        case 3:
            field(value, u"HS_CLERING")->SetAsInteger(0);
            break;
        case 4:
            setValues(value, {{u"PORC_INT", Currency()}, {u"CANT_CUOTAS", 1},
                              {u"FECHA", UserSession().GetWorkDate()}});
            break;
        case 7:
            setValues(value, {{u"PER_BCO_ID", -1}, {u"MOTIVO", u"VAR"_qs}});
            break;
        case 9:
            setValues(value, {{u"CBTE_RET_ID", -1}, {u"CONV_MULTI", u"N"_qs}});
            break;
        default:
            break;
        }
    };

    tbFPValores->BeforePost = [](TClientDataSet& value) {
        // Each refusal names its field: the value's dialog takes the clerk there.
        const auto require = [](bool missing, const char16_t* fieldName, const char16_t* message) {
            // The condition has been evaluated by the time of the call, and the first one that
            // holds ends the handler. The order of the calls is thus the order in which a clerk is
            // told of what is missing.
            if (missing)
                RaiseCliFieldError(QString::fromUtf16(fieldName), QString::fromUtf16(message));
        };
        // A text of blanks counts as missing, just as a null does.
        const auto empty = [&value](const char16_t* name) {
            const TField* f = field(value, name);
            return f->IsNull() || f->AsString().trimmed().isEmpty();
        };
        // These two come before the test on VAL_ID, so they bind stored values too: even one taken
        // from an account needs a positive amount and an account id of at least 1.
        require(amount(value, u"IMPORTE") <= Currency(), u"IMPORTE", u"El importe ingresado no es válido.");
        require(integer(value, u"CTA_ID") < 1, u"CTA_ID", u"Debe ingresar la cuenta.");
        // Values already stored (taken from an account) post as they come.
        if (integer(value, u"VAL_ID") > 0)
            return;
        // Only new values get this far. The stored ones have left above, so their dates, days and
        // COEF are not worked out again.
        switch (integer(value, u"VAL_TIPO_ID")) {
        case 2: {
            require(empty(u"FEC_EMISION"), u"FEC_EMISION", u"Debe ingresar la fecha de emisión.");
            require(empty(u"FEC_CD"), u"FEC_CD", u"Debe ingresar la fecha de vencimiento");
            require(integer(value, u"BCO_ID") < 1, u"BCO_ID", u"Debe ingresar el banco.");
            require(empty(u"BCO_NRO_SUC"), u"BCO_NRO_SUC", u"Debe ingresar Nº de sucursal del banco.");
            require(empty(u"CP"), u"CP", u"Debe ingresar la plaza (código postal).");
            require(empty(u"NRO_CHQ"), u"NRO_CHQ", u"Debe ingresar el Nº de cheque.");
            require(empty(u"BCO_NRO_CTA"), u"BCO_NRO_CTA", u"Debe ingresar el Nº de cuenta.");
            // Time of day is cut off so that a cheque issued and due on the same day passes
            // whatever the hours stored in the two fields.
            const TDateTime issued = field(value, u"FEC_EMISION")->AsDateTime().datePart();
            const TDateTime due = field(value, u"FEC_CD")->AsDateTime().datePart();
            require(issued > due, u"FEC_CD", u"La fecha de cobro debe ser mayor o igual que la fecha de emisión.");
            const int hours = integer(value, u"HS_CLERING");
            // Whole days of clearing, to the nearest; any clearing at all takes one.
            const int clearingDays = hours >= 24 ? (hours + 12) / 24 : hours >= 1 ? 1 : 0;
            // For example 5 hours give 1 day, 35 hours give (35 + 12) / 24 = 1, and 36 hours give
            // 48 / 24 = 2; the division drops the remainder.
            field(value, u"DIAS_CLEARING")->SetAsInteger(clearingDays);
            const TDateTime voucherDate = field(value, u"FEC_CBTE")->AsDateTime().datePart();
            // Days are counted from the later of issue and voucher date. Collection starts from
            // the later of voucher and due date, and as due is not before issue, it never lies
            // before baseDate.
            const TDateTime baseDate = std::max(issued, voucherDate);
            const TDateTime collection = voucherDate > due ? voucherDate : due;
            // Clearing is counted in working days, on from the collection date. With no clearing
            // the service is not called, and a collection date that falls on a holiday is left
            // there.
            const TDateTime credited =
                clearingDays == 0 ? collection : GetCbteService().AddDiasHabiles(collection, clearingDays);
            field(value, u"FECHA")->SetAsDateTime(credited);
            // Issued on day 1, voucher on day 5, due on day 10 and credited on day 12 gives 12 - 5
            // = 7 days. Dates are floating-point day numbers, so the difference is rounded rather
            // than truncated.
            int days = int(std::llround(credited.value() - baseDate.value()));
            const int minimum = integer(value, u"DIAS_MIN_VENC");
            // The minimum lengthens only the days charged: 7 days with a minimum of 10 become 10,
            // while FECHA keeps the real crediting date.
            if (minimum > 0 && days < minimum)
                days = minimum;
            field(value, u"DIAS_ACRED")->SetAsInteger(days);
            // Amount times days, taken after the minimum is applied: 1000 over 10 days gives
            // 10000.
            field(value, u"COEF")->SetAsCurrency(amount(value, u"IMPORTE") * qint64(days));
            break;
        }
        case 4:
            require(integer(value, u"TRJ_ID") < 1, u"TRJ_ID", u"Debe seleccionar una tarjeta.");
            require(empty(u"NRO_TRJ"), u"NRO_TRJ", u"Debe ingresar el Nº de tarjeta.");
            require(integer(value, u"CANT_CUOTAS") < 1, u"CANT_CUOTAS", u"Debe ingresar el Nº de cuotas.");
            require(empty(u"LOTE"), u"LOTE", u"Debe ingresar el lote.");
            require(empty(u"CUPON"), u"CUPON", u"Debe ingresar el cupón.");
            require(amount(value, u"IMP_TRJ") <= Currency(), u"IMP_TRJ", u"El importe ingresado no es válido.");
            break;
        case 9:
            require(empty(u"FECHA"), u"FECHA", u"Debe ingresar la fecha de retención.");
            require(amount(value, u"BASE_IMPONIBLE") <= Currency(), u"BASE_IMPONIBLE", u"Debe ingresar la base imponible.");
            require(integer(value, u"IMPTO_TIPO_OPER_ID") < 1, u"IMPTO_TIPO_OPER_ID", u"Debe ingresar el tipo de operación.");
            require(amount(value, u"ALICUOTA") <= Currency(), u"ALICUOTA", u"Debe ingresar la alicuota.");
            require(amount(value, u"IMPORTE") <= Currency(), u"IMPORTE", u"El importe ingresado no es válido.");
            break;
        default:
            break;
        }
    };

    // The text is composed by GetValorDscr from the row being calculated, which is why the row is
    // passed on.
    tbFPValores->OnCalcFields = [this](TClientDataSet& value) {
        if (computing(value))
            field(value, u"Valor")->SetAsString(GetValorDscr(value));
    };
}

void TMDC::wireImputationEvents()
{
    using namespace MDCEventsUnit;
    // Brings percentage and discount into agreement before the imputed amount is judged. The steps
    // depend on one another: negatives are raised to zero, limits are checked, one figure is
    // derived from the other, and only then is the balance left for imputing known.
    tbCbteImputDet->BeforePost = [](TClientDataSet& line) {
        TField* percent = field(line, u"PORC_DTO_RGO");
        TField* discount = field(line, u"IMP_DTO_RGO");
        const Currency balance = amount(line, u"SALDO");
        if (percent->AsCurrency() < Currency())
            percent->SetAsCurrency(Currency());
        if (percent->AsCurrency() > amount(line, u"PORC_MAX_DTO"))
            RaiseCliError(QStringLiteral("El porcentaje de descuento debe ser menor o igual que el descuento "
                                         "permitido según configuración del concepto."));
        if (discount->AsCurrency() < Currency())
            discount->SetAsCurrency(Currency());
        if (discount->AsCurrency() > balance)
            RaiseCliError(
                QStringLiteral("El monto de descuento debe ser menor o igual que el saldo del concepto."));
        // On a balance of 200, 10 percent gives a discount of 20, and a discount of 50 with no
        // percentage gives 25 percent. The derived percentage is stored, so a later change of the
        // discount alone takes effect only if the percentage is put back to zero.
        if (balance > Currency()) {
            // The percentage wins when both are given.
            if (percent->AsCurrency() > Currency())
                discount->SetAsCurrency(percent->AsCurrency() / Currency::fromInt(100) * balance);
            else
                percent->SetAsCurrency(discount->AsCurrency() * Currency::fromInt(100) / balance);
        } else {
            // With no positive balance there is nothing to discount, and the division by the
            // balance above must not be reached.
            percent->SetAsCurrency(Currency());
            discount->SetAsCurrency(Currency());
        }
        // Both sides are rounded to two decimals, so a fraction of a cent left by the percentage
        // does not refuse a full payment. A balance of 200 with a discount of 20 allows up to
        // 180.00.
        const Currency finalBalance = roundTwo(balance - discount->AsCurrency());
        if (roundTwo(amount(line, u"IMP_IMPUT")) > finalBalance)
            RaiseCliError(
                QStringLiteral("El monto a imputar debe ser menor o igual que el saldo final del concepto."));
    };
    // Derives what the grid shows for a line from the same figures its BeforePost keeps
    // consistent; nothing is checked here.
    tbCbteImputDet->OnCalcFields = [](TClientDataSet& line) {
        if (!computing(line))
            return;
        const Currency balance = amount(line, u"SALDO");
        const Currency discount = amount(line, u"IMP_DTO_RGO");
        const Currency total = amount(line, u"IMP_IMPUT") + discount;
        field(line, u"ImputTotal")->SetAsCurrency(total);
        // When payment and discount together settle the line, the whole balance is shown as
        // imputed: on 100, a payment of 90 and a discount of 10 show 100. A partial payment of 50
        // with that discount shows just 50.
        field(line, u"MontoImput")->SetAsCurrency(total == balance ? total : amount(line, u"IMP_IMPUT"));
        field(line, u"SaldoFinal")->SetAsCurrency(roundTwo(balance - absolute(discount)));
        // The least that settles the line, using the largest discount allowed: a balance of 100
        // with a ceiling of 20 percent gives 80, and ImpMaxDto below becomes the other 20. It
        // depends on the ceiling, not on the discount actually given.
        const Currency minimum =
            roundTwo(balance - absolute(amount(line, u"PORC_MAX_DTO")) * balance / Currency::fromInt(100));
        field(line, u"MontoMinimo")->SetAsCurrency(minimum);
        field(line, u"ImpMaxDto")->SetAsCurrency(roundTwo(balance - minimum));
    };
    tbCbteSaldos->OnCalcFields = [this](TClientDataSet& balance) {
        if (!computing(balance))
            return;
        // AFIP_CBTE_DSCR takes precedence over the voucher's own name. The letter is then left out
        // of the description in both branches below.
        const bool ownName = !text(balance, u"AFIP_CBTE_DSCR").isEmpty();
        const QString name = ownName ? text(balance, u"AFIP_CBTE_DSCR") : text(balance, u"CBTE_DSCR");
        QString description;
        // The server names a voucher of its own as its own parent.
        const int parent = integer(balance, u"CBTE_PARENT_ID");
        // A voucher that stands alone: named as, say, "Factura 1-25/A" for classification 1, with
        // its classification added for any other. CbteParentDscr is written only in the other
        // branch.
        if (parent < 1 || parent == integer(balance, u"CBTE_ID")) {
            if (integer(balance, u"CBTECLASIF_ID") == 1)
                description = QStringLiteral("%1 %2-%3").arg(name, text(balance, u"CBTE_PTOVTA"),
                                                              text(balance, u"CBTE_NRO"));
            else
                description = QStringLiteral("%1 - %2 %3-%4")
                                  .arg(name, text(balance, u"CBTE_CLASIF"), text(balance, u"CBTE_PTOVTA"),
                                       text(balance, u"CBTE_NRO"));
            if (!ownName)
                description += u'/' + text(balance, u"CBTE_LETRA");
        } else {
            field(balance, u"CbteParentDscr")
                ->SetAsString(QStringLiteral("%1 %2-%3-%4 (%5)")
                                  .arg(text(balance, u"CBTE_PARENT_DSCR"), text(balance, u"CBTE_PARENT_PTOVTA"),
                                       text(balance, u"CBTE_PARENT_NRO"), text(balance, u"CBTE_PARENT_LETRA"),
                                       text(balance, u"CBTE_PARENT_CLASIF")));
            // For a voucher with a parent the part after the slash is CBTE_PARENT_CUOTAS, so the
            // letter follows a hyphen instead.
            description = QStringLiteral("%1 %2-%3/%4")
                              .arg(name, text(balance, u"CBTE_PTOVTA"), text(balance, u"CBTE_NRO"),
                                   text(balance, u"CBTE_PARENT_CUOTAS"));
            if (!ownName)
                description += u'-' + text(balance, u"CBTE_LETRA");
        }
        field(balance, u"CbteDscr")->SetAsString(description);
        // A voucher without FEC_IMPUT shows an empty period; the test for null keeps a missing
        // date from being formatted as if it were one.
        const TField* imputed = field(balance, u"FEC_IMPUT");
        field(balance, u"Periodo")
            ->SetAsString(imputed->IsNull() ? QString() : FormatDateTime(u"mm/yyyy"_qs, imputed->AsDateTime()));
        // The lines are the nested rows of this very row.
        Currency minimum;
        if (tbCbteImputDet->Active()) {
            TClientDataSet& lines = *tbCbteImputDet;
            // Adds up a field that the lines' own OnCalcFields fills, so the two handlers have to
            // stay in step. Lines with minimums of 80 and 45 give a MinimoImput of 125, and a
            // balance without lines gives 0.
            for (int position = 0; position < lines.RecordCount(); ++position)
                minimum = minimum + lines.withRecord(position, [&lines] {
                    return lines.FieldByName(u"MontoMinimo"_qs)->AsCurrency();
                });
        }
        field(balance, u"MinimoImput")->SetAsCurrency(minimum);
    };
    tbCbteSaldosImput->OnCalcFields = [](TClientDataSet& balance) {
        if (!computing(balance))
            return;
        field(balance, u"CbteDscr")
            ->SetAsString(QStringLiteral("%1 - %2 [%3-%4-%5]")
                              .arg(text(balance, u"CBTE_DSCR"), text(balance, u"CBTE_CLASIF"),
                                   text(balance, u"CBTE_PTOVTA"), text(balance, u"CBTE_NRO"),
                                   text(balance, u"CBTE_LETRA")));
        // What remains after the amount being imputed: 500 less 200 shows 300. BeforePost keeps a
        // posted row from going below zero by refusing more than SALDO.
        field(balance, u"SaldoActual")->SetAsCurrency(amount(balance, u"SALDO") - amount(balance, u"MONTO_IMPUT"));
    };
}

// Wires the handlers that only calculate fields for display. Each tests computing before it
// writes, and several compose the voucher's name in a layout of their own, so a change to one
// layout does not reach the others.
void TMDC::wireDisplayEvents()
{
    using namespace MDCEventsUnit;
    tbValTipos->OnCalcFields = [](TClientDataSet& type) {
        if (!computing(type))
            return;
        // A type with no initial state id is shown by its name alone; the others add the state,
        // which tells apart entries of the same type.
        field(type, u"ValorTipoEstado")
            ->SetAsString(integer(type, u"VALEST_INI_ID") < 1
                              ? text(type, u"VAL_TIPO")
                              : QStringLiteral("%1 - %2").arg(text(type, u"VAL_TIPO"), text(type, u"VAL_ESTADO")));
    };
    tbCbteDet->OnCalcFields = [this](TClientDataSet& line) {
        if (!computing(line))
            return;
        // A quantity of 3 at 12.50 gives 37.50. IMPORTE is thus the price of one unit, and
        // ImpTotal is not rounded here.
        field(line, u"ImpTotal")->SetAsCurrency(amount(line, u"CANT") * amount(line, u"IMPORTE"));
        field(line, u"Serial")->SetAsString(articleIsSerial(integer(line, u"ART_ID")) ? u"S"_qs : u"N"_qs);
    };
    tbCbtePie->OnCalcFields = [this](TClientDataSet& pie) {
        if (!computing(pie))
            return;
        const int kind = integer(pie, u"BZO_ID");
        // Which stored amount counts as the total of a footer row. Kinds 17 and 3 have a fixed
        // source; for any other it depends on the voucher, whose DISCRIMINA_IVA is read only while
        // tbCbte is open. With the header closed, or the flag not at S, it is IMPORTE.
        const char16_t* source = kind == 17  ? u"MONTO_IMPTO"
                                 : kind == 3 ? u"BASE_IMPONIBLE"
                                 : tbCbte->Active() && text(*tbCbte, u"DISCRIMINA_IVA") == u"S"
                                     ? u"BASE_IMPONIBLE"
                                     : u"IMPORTE";
        field(pie, u"Total")->SetAsCurrency(amount(pie, source));
    };
    // Receipts and cash vouchers take IMPORTE for every row, with no distinction by kind.
    for (TFBClientDataSet* pie : {tbRecPie, tbCbteCajaPie})
        pie->OnCalcFields = [](TClientDataSet& row) {
            if (computing(row))
                field(row, u"Total")->SetAsCurrency(amount(row, u"IMPORTE"));
        };
    tbCbteDatos->OnCalcFields = [](TClientDataSet& data) {
        if (!computing(data))
            return;
        const auto orNoData = [](const QString& value) { return value.isEmpty() ? u"S/D"_qs : value; };
        // DOMICILIO alone decides: without it the locality and postal code are not shown either.
        // With it, an empty postal code still leaves its parentheses.
        field(data, u"FullDom")
            ->SetAsString(text(data, u"DOMICILIO").isEmpty()
                              ? u"S/D"_qs
                              : QStringLiteral("%1  %2 (%3)").arg(text(data, u"DOMICILIO"), text(data, u"LOCALIDAD"),
                                                                  text(data, u"CP")));
        field(data, u"Telefono")->SetAsString(orNoData(text(data, u"NRO_TEL")));
        field(data, u"Email")->SetAsString(orNoData(text(data, u"MAIL")));
    };
    tbCbteLiquidacion->OnCalcFields = [](TClientDataSet& row) {
        if (!computing(row))
            return;
        // Cleared first because a single branch below sets it; a period left from an earlier
        // calculation would otherwise remain on rows that have none.
        field(row, u"FecPeriodo")->Clear();
        QString description;
        const int classification = integer(row, u"CBTECLASIF_ID");
        if (classification == 1) {
            description = QStringLiteral("%1 %2-%3/%4")
                              .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_PTOVTA"), text(row, u"CBTE_NRO"),
                                   text(row, u"CBTE_LETRA"));
        } else if (integer(row, u"CBTETIPO_ID") == 5 && (classification == 28 || classification == 40)) {
            // Within CBTETIPO_ID 5, classifications 28 and 40 are identified by month. The period
            // goes both into its own field and into the description; the rest of that type show
            // CUOTAS instead, in the next branch.
            const QString period = FormatDateTime(u"mmm yyyy"_qs, field(row, u"FEC_IMPUT")->AsDateTime());
            field(row, u"FecPeriodo")->SetAsString(period);
            description = QStringLiteral("%1 %2 (%3) %4-%5/%6")
                              .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_CLASIF"), period,
                                   text(row, u"CBTE_PTOVTA"), text(row, u"CBTE_NRO"), text(row, u"CBTE_LETRA"));
        } else if (integer(row, u"CBTETIPO_ID") == 5) {
            description = QStringLiteral("%1 %2 %3-%4/%5-%6")
                              .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_CLASIF"), text(row, u"CBTE_PTOVTA"),
                                   text(row, u"CBTE_NRO"), text(row, u"CUOTAS"), text(row, u"CBTE_LETRA"));
        } else {
            description = QStringLiteral("%1 %2 %3-%4/%5")
                              .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_CLASIF"), text(row, u"CBTE_PTOVTA"),
                                   text(row, u"CBTE_NRO"), text(row, u"CBTE_LETRA"));
        }
        field(row, u"CbteDscr")->SetAsString(description);
        // Follows the amount being imputed: an IMPORTE of 300 with 120 imputed leaves 180.
        field(row, u"SaldoFinal")->SetAsCurrency(amount(row, u"IMPORTE") - amount(row, u"MONTO_IMPUT"));
    };
    tbCbteLiqBco->OnCalcFields = [](TClientDataSet& row) {
        if (!computing(row))
            return;
        field(row, u"FecPeriodo")->SetAsString(FormatDateTime(u"yyyy/mm"_qs, field(row, u"FEC_IMPUT")->AsDateTime()));
        field(row, u"CbteDscr")->SetAsString(settlementDescription(row));
        // The tests run in order and the first that holds decides. State 0 gives 0 whatever the
        // balance; otherwise a positive balance gives 1, a GEN_NCR of S gives 2, and the rest give
        // 3. A row with a state, no balance and the flag at S is therefore 2.
        const int draw = integer(row, u"CBTE_EST_ID") == 0         ? 0
                         : amount(row, u"SALDO_CBTE") > Currency() ? 1
                         : text(row, u"GEN_NCR") == u"S"           ? 2
                                                                   : 3;
        field(row, u"AUX_DRAW_ID")->SetAsInteger(draw);
        // Only 1 and 2 are to be processed, that is, rows with a state that have either a balance
        // left or GEN_NCR at S. It is derived from draw, so a new value there needs a decision
        // here too.
        field(row, u"Procesar")->SetAsString(draw == 1 || draw == 2 ? u"S"_qs : u"N"_qs);
    };
    // Both datasets need the classification fields that settlementDescription reads. The refund
    // balances below leave the classification out for every voucher and so compose their own text.
    for (TFBClientDataSet* settlement : {tbCbteLiqFF, tbCbteSaldosFF})
        settlement->OnCalcFields = [](TClientDataSet& row) {
            if (computing(row))
                field(row, u"CbteDscr")->SetAsString(settlementDescription(row));
        };
    tbCbteSaldosReint->OnCalcFields = [](TClientDataSet& row) {
        if (computing(row))
            field(row, u"CbteDscr")
                ->SetAsString(QStringLiteral("%1 %2-%3/%4")
                                  .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_PTOVTA"), text(row, u"CBTE_NRO"),
                                       text(row, u"CBTE_LETRA")));
    };
    tbCbteRetenc->OnCalcFields = [](TClientDataSet& row) {
        if (computing(row))
            field(row, u"CbteDscr")
                ->SetAsString(QStringLiteral("%1 %2 %3-%4-%5")
                                  .arg(text(row, u"CBTE_DSCR"), text(row, u"CBTE_CLASIF"), text(row, u"CBTE_PTOVTA"),
                                       text(row, u"CBTE_NRO"), text(row, u"CBTE_LETRA")));
    };
    tbCbteGtias->OnCalcFields = [](TClientDataSet& row) {
        if (!computing(row))
            return;
        QString description;
        // The text comes back through the last argument, and the field name passed tells the
        // function where this dataset keeps the number.
        GetGarantiaText(&row, u"NRO_FZA"_qs, description);
        field(row, u"GtiaDscrFull")->SetAsString(description);
    };
    tbCbteLiqAlq->OnCalcFields = [](TClientDataSet& row) {
        if (!computing(row))
            return;
        QString address;
        // The address is likewise returned through its second argument, composed from the fields
        // of the row being calculated.
        FormatUnidadDomicilio(row, address);
        field(row, u"Dom")->SetAsString(address);
    };
}
