/*
 * Configures the client datasets of TMDC from two kinds of compact text: a table with one row per
 * dataset, and field lists that declare parses. declareDataSets drives the setup in a fixed order:
 * it connects providers and creates parameters from the table, calls declareFields, then flags
 * keys and adds aggregates that refer to the declared fields. Nested details are wired through
 * fields of type n, while the table's master column repeats the same tree for code that has to
 * walk it. CreateEmpty follows that tree to rebuild a dataset locally, details included.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"

#include <QStringList>

namespace MDCDataSetsUnit {

// The part after the semicolon formats negative values. With a comma as thousands separator,
// -1234.5 reads -1,234.50. The two decimals match the scale declare gives to type a, so nothing
// stored is hidden.
const QString AmountFormat = QStringLiteral("#,##0.00;-#,##0.00");
// The negative section puts the minus sign before the currency symbol, so -1234.5 reads -$
// 1,234.50 rather than $ -1,234.50.
const QString MoneyFormat = QStringLiteral("$ #,##0.00;-$ #,##0.00");
// Used for type P, whose scale is also two.
const QString PercentFormat = QStringLiteral("0.00 %");

// Precision counts all the digits and scale those after the decimal point. With 9 and 4, as for
// quantities, five digits are left for the whole part, so the largest value is 99999.9999.
void setBcd(TField& field, int precision, int scale)
{
    field.SetPrecision(precision);
    field.SetScale(scale);
}

// Declares the fields of a compact list: "NAME type flags... =Label; ...".
// Types: i integer, s smallint, tN string of N, d date, dt date-time, m memo,
// b blob, f float, a amount, M money amount, p price or rate (4 decimals),
// P percentage, q quantity, n nested dataset (the detail named "tb" + NAME
// without "qr"). Flags: k key, r required, j join field (never written back),
// c internal calculated.
void declare(TClientDataSet& dataSet, const QString& fieldList, const QHash<QString, TFBClientDataSet*>& dataSets)
{
    // Empty entries are skipped, so a list may end in a semicolon. An entry made only of blanks is
    // not empty, though: it reaches the size check below and trips the assertion.
    for (const QString& entry : fieldList.split(u';', Qt::SkipEmptyParts)) {
        // The label starts at the first equals sign and keeps later ones. It cannot contain a
        // semicolon, because the list has already been cut there.
        const int labelAt = entry.indexOf(u'=');
        const QString label = labelAt < 0 ? QString() : entry.mid(labelAt + 1).trimmed();
        // simplified trims the text and collapses runs of blanks, so the split gives no empty
        // words. "CANT q r =Cant." becomes CANT, q and r, with the label "Cant.".
        const QStringList parts = (labelAt < 0 ? entry : entry.left(labelAt)).simplified().split(u' ');
        QNTR_ASSERT(parts.size() >= 2, u"Campo sin tipo: "_qs + entry);
        const QString& name = parts[0];
        const QString& type = parts[1];
        // Flags are looked up as whole words, in whatever order they come. A word that is not a
        // known flag is ignored without notice, so a typing error here raises no assertion.
        const QStringList flags = parts.mid(2);
        // The kind has to be known before the field is added, because AddField takes it as an
        // argument. The other flags are applied to the finished field further down.
        const TFieldKind kind = flags.contains(u"c"_qs) ? fkInternalCalc : fkData;
        // A nested dataset leaves the loop early, so flags and a label on an n entry have no
        // effect.
        if (type == u"n") {
            // qrCbtePie loses its first two letters and becomes tbCbtePie. value returns a null
            // pointer for a name the hash lacks, which the assertion then reports together with
            // the field's name.
            TFBClientDataSet* detail = dataSets.value(u"tb"_qs + name.mid(2));
            QNTR_ASSERT(detail, u"Detalle desconocido: "_qs + name);
            // This is what really ties a detail to its parent: the detail takes its rows from the
            // dataset field of the parent's current record. The field must therefore exist in the
            // parent first, and a detail can hang from one parent only.
            detail->SetDataSetField(dataSet.AddDataSetField(name));
            continue;
        }
        // Strings are recognised by their first letter and the digits after it give the length, so
        // t150 holds 150 characters. The type dt begins with d and so is not caught by that test.
        // A t without digits would pass a length of 0.
        TField* field = nullptr;
        if (type == u"i")
            field = dataSet.AddField(name, ftInteger, 0, kind);
        else if (type == u"s")
            field = dataSet.AddField(name, ftSmallint, 0, kind);
        else if (type.startsWith(u't'))
            field = dataSet.AddField(name, ftString, type.mid(1).toInt(), kind);
        else if (type == u"d")
            field = dataSet.AddField(name, ftDate, 0, kind);
        else if (type == u"dt")
            field = dataSet.AddField(name, ftDateTime, 0, kind);
        else if (type == u"m")
            field = dataSet.AddField(name, ftMemo, 0, kind);
        else if (type == u"b")
            field = dataSet.AddField(name, ftBlob, 0, kind);
        else if (type == u"f")
            field = dataSet.AddField(name, ftFloat, 0, kind);
        else {
            // The decimal types share ftBCD and differ in precision, scale and format. The field
            // is added before the letter is checked, so an unknown type falls through the chain as
            // far as the last branch and its assertion.
            field = dataSet.AddField(name, ftBCD, 0, kind);
            if (type == u"a" || type == u"M") {
                // Eighteen digits with two decimals leave sixteen for the whole part. Types a and
                // M store the same values and differ only in the currency symbol shown.
                setBcd(*field, 18, 2);
                field->SetDisplayFormat(type == u"M" ? MoneyFormat : AmountFormat);
            } else if (type == u"p") {
                // No display format is set for four-decimal values. declareFields gives one to
                // particular fields afterwards, which is why its FieldByName calls follow the
                // matching declare.
                setBcd(*field, 18, 4);
            } else if (type == u"P") {
                setBcd(*field, 18, 2);
                field->SetDisplayFormat(PercentFormat);
            } else if (type == u"q") {
                setBcd(*field, 9, 4);
            } else {
                QNTR_ASSERT(false, u"Tipo de campo desconocido: "_qs + type);
            }
        }
        // Without k or j the field keeps the provider flags it was created with.
        if (flags.contains(u"k"_qs))
            field->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        // This runs after the key flag, so a field marked both k and j ends up with no flags at
        // all. Zero keeps the field out of the update, the search condition and the key when
        // changes are applied.
        if (flags.contains(u"j"_qs))
            field->SetProviderFlags(0);
        if (flags.contains(u"r"_qs))
            field->SetRequired(true);
        // Without a label the field's display label is left as AddField set it.
        if (!label.isEmpty())
            field->SetDisplayLabel(label);
    }
}

} // namespace MDCDataSetsUnit

// The list is built on the first call, and later calls return a reference to the same object. The
// language makes that first construction safe between threads, and the reference stays valid until
// the program ends.
const QList<TMDCDataSetDecl>& MDCDataSets()
{
    // Each row gives name, provider, master, parameters and key. Parameters are split at commas
    // and written NAME:type, while key fields are split at semicolons, as in
    // CBTE_ID;CTA_ID;CBTETIPO_ID. A detail names its parent as master, and the parent's field list
    // needs a matching n entry: tbCbteDet names tbCbte, and tbCbte declares qrCbteDet. Change both
    // together, because the entry links the rows while the master column guides CreateEmpty.
    static const QList<TMDCDataSetDecl> dataSets{
        // Vouchers
        {u"tbCbte", u"prCbte", u"", u"CBTE_ID:i", u"CBTE_ID"},
        {u"tbCbteDet", u"", u"tbCbte", u"", u"CBTEDET_ID"},
        {u"tbCbteDetImpto", u"", u"tbCbteDet", u"", u"CBTEDETIMPTO_ID"},
        {u"tbStockMov", u"", u"tbCbteDet", u"", u"STK_MOV_ID"},
        {u"tbCbteStock", u"", u"tbCbteDet", u"", u"CBTE_STK_ID"},
        {u"tbCbtePie", u"", u"tbCbte", u"", u"CBTEPIE_ID"},
        {u"tbCbteCbte", u"", u"tbCbte", u"", u"CBTE_CBTE_ID"},
        {u"tbCbteDatos", u"prCbteDatos", u"", u"CBTE_DATO_ID:i", u"CBTE_DATO_ID"},
        {u"tbCbteNotas", u"prCbteNotas", u"", u"CBTE_NOTA_ID:i", u"CBTE_NOTA_ID"},
        {u"tbCbteImagen", u"prCbteImagen", u"", u"CBTE_ID:i", u""},
        {u"tbCbteGtias", u"prCbteGtias", u"", u"CBTE_ID:i", u"CBTE_GTIA_ID"},
        {u"tbCbteDtoRgo", u"prCbteDtoRgo", u"", u"", u"CBTE_DTO_RGO_ID"},
        {u"tbCbteAux", u"prCbteAux", u"", u"", u"CBTE_ID"},
        {u"tbCbteAuxDet", u"", u"tbCbteAux", u"", u"CBTEDET_ID"},
        {u"tbCbteAuxDetImpto", u"", u"tbCbteAuxDet", u"", u"CBTEDETIMPTO_ID"},
        {u"tbCbteAuxPie", u"", u"tbCbteAux", u"", u"CBTEPIE_ID"},
        {u"tbCbteCuota", u"prCbteCuota", u"", u"CBTE_ID:i", u""},
        {u"tbCbteLeg", u"prCbteLeg", u"", u"CBTE_LEGAL_ID:i", u""},
        // Filled by the bank debit note: the server's "prCbteRever" is the viewer's list of reversals.
        {u"tbCbteRever", u"", u"", u"", u"CBTE_REVER_ID"},
        {u"tbCbteRetenc", u"prCbteRetenc", u"", u"CBTE_ID:i", u"CBTE_RETENC_ID"},
        {u"tbCbteRetencDet", u"", u"tbCbteRetenc", u"", u"CBTE_RET_DET_ID"},
        {u"tbCbteRet", u"prCbteRet", u"", u"", u"CBTE_RETENCION_ID"},
        {u"tbCbteRetDet", u"", u"", u"", u"CBTE_RET_DET_ID"},
        {u"tbCbteDeducDet", u"", u"", u"", u"CBTEDEDUCDET_ID"},
        {u"tbCbteDeducDetImpto", u"", u"tbCbteDeducDet", u"", u"CBTEDEDUCDETIMPTO_ID"},
        {u"tbCbteDetCbteRel", u"prCbteDetCbteRel", u"", u"CBTE_ID:i", u""},
        {u"tbCbteUpd", u"prCbteUpd", u"", u"CBTE_ID:i", u""},
        {u"tbCbteRelUpd", u"prCbteRelUpd", u"", u"CBTE_ORIG_ID:i", u""},
        {u"tbCbteEdit", u"prCbteEdit", u"", u"CBTE_ID:i", u"CBTE_ID"},
        {u"tbCbteEditar", u"prCbteEditar", u"", u"CBTE_ID:i", u"CBTE_ID"},
        {u"tbCbteDetEditar", u"", u"tbCbteEditar", u"", u"CBTEDET_ID"},
        {u"tbVwCbtes", u"prVwCbtes", u"", u"CBTE_EST_ID:i", u""},
        {u"tbCbtesDetGrup", u"prCbtesDetGrup", u"", u"", u""},
        // Due dates
        {u"tbCbteVenc", u"prCbteVenc", u"", u"CBTE_ID:i", u""},
        {u"tbCbteVencDet", u"", u"tbCbteVenc", u"", u"CBTE_VENC_DET_ID"},
        {u"tbCbteCancelVenc", u"prCbteCancelVenc", u"", u"CBTE_ID:i", u"CBTE_VENC_ID"},
        {u"tbCbteCancelVencDet", u"", u"tbCbteCancelVenc", u"", u"CBTE_VENC_DET_ID"},
        // Receipts
        {u"tbRecibo", u"prRecibo", u"", u"CBTE_ID:i", u"CBTE_ID"},
        {u"tbRecPie", u"", u"tbRecibo", u"", u"CBTEPIE_ID"},
        {u"tbRecImput", u"", u"tbRecibo", u"", u"CBTEIMPUT_ID"},
        {u"tbRecImputDet", u"", u"tbRecImput", u"", u"CBTEIMPUTDET_ID"},
        {u"tbRecDet", u"", u"tbRecibo", u"", u"CBTEDET_ID"},
        {u"tbRecImputDtoRgo", u"prRecImputDtoRgo", u"", u"", u"AUX_ID"},
        // Cash vouchers
        {u"tbCbteCaja", u"prCbteCaja", u"", u"CBTE_ID:i", u"CBTE_ID"},
        {u"tbCbteCajaDet", u"", u"tbCbteCaja", u"", u"CBTEDET_ID"},
        {u"tbCbteCajaPie", u"", u"tbCbteCaja", u"", u"CBTEPIE_ID"},
        // Values and accounts
        {u"tbFPValores", u"prFPValores", u"", u"CBTE_ID:i", u"FP_VALOR_ID"},
        {u"tbFPCtas", u"", u"tbFPValores", u"", u"ITEM_ID"},
        {u"tbFPCptos", u"", u"tbFPValores", u"", u"ITEM_ID"},
        {u"tbFPCptosAux", u"", u"", u"", u"FP_CPTOS_AUX_ID"},
        {u"tbValTipos", u"prValTipos", u"", u"PRC_ID:i,PRCSEC_ID:i", u"VAL_TIPO_ID"},
        {u"tbChqByEst", u"prChqByEst", u"", u"VAL_EST_ID:i,PRC_ID:i", u""},
        {u"tbCtasMovVal", u"prCtasMovVal", u"", u"", u""},
        {u"tbCtasMovTrj", u"prCtasMovTrj", u"", u"", u""},
        {u"tbCtasMovConc", u"prCtasMovConc", u"", u"CTA_ID:i", u"CTA_MOV_ID"},
        {u"tbCbteBcoConcil", u"prCbteBcoConcil", u"", u"", u""},
        // Balances and imputations
        {u"tbCbteSaldos", u"prCbteSaldos", u"",
         u"BZO_ID:i,ID:i,PRC_ID:i,FECHA:d,FEC_FIELD:i,PERIODO:d,SIGNO:t,CALC_RGO_VTO:i,CTA_ID:i,CONV_ID:i,"
         u"QTN_FILTER_ID:v",
         u"CBTE_ID;CTA_ID;CBTETIPO_ID"},
        {u"tbCbteImputDet", u"", u"tbCbteSaldos", u"", u"CBTEDET_ID"},
        {u"tbCbteImputVencDet", u"", u"tbCbteSaldos", u"", u"ITEM_ID"},
        {u"tbCbteSaldosImput", u"prCbteSaldosImput", u"", u"BZO_ID:i,PRC_ID:i,PRCSEC_ID:i,SIGNO:i",
         u"CBTE_ID;CTA_ID"},
        {u"tbCbteSaldosImputDet", u"", u"tbCbteSaldosImput", u"", u"CBTEDET_ID"},
        {u"tbCbte_Imput", u"prCbte_Imput", u"", u"", u"CBTEIMPUT_ID"},
        {u"tbCbte_ImputDet", u"", u"tbCbte_Imput", u"", u"CBTEIMPUTDET_ID"},
        {u"tbCbtesAecImputDet", u"prCbtesAecImputDet", u"", u"", u""},
        // Settlements
        {u"tbCbteLiquidacion", u"prCbteLiquidacion", u"", u"CBTE_ID:i", u"CBTE_LIQ_ID"},
        {u"tbCbteLiqAlq", u"prCbteLiqAlq", u"", u"CBTE_ID:i", u"CBTE_LIQ_ALQ_ID"},
        {u"tbCbteLiqAlqCptos", u"prCbteLiqAlqCptos", u"", u"CBTE_ID:i", u"CBTE_LIQ_ALQ_ID"},
        {u"tbCbteLiqBco", u"prCbteLiqBco", u"", u"CBTE_ID:i", u"CBTE_LIQ_ID"},
        {u"tbCbteLiqTrj", u"prCbteLiqTrj", u"", u"CBTE_ID:i", u""},
        {u"tbCbteLiqFF", u"prCbteLiqFF", u"", u"CBTE_ID:i", u"CBTE_LIQ_ID"},
        {u"tbCbteSaldosFF", u"prCbteSaldosFF", u"", u"BZO_ID:i,CTA_FONDO_FIJO_ID:i", u""},
        {u"tbCbteLiqReint", u"prCbteLiqReint", u"", u"CBTE_ID:i", u"CBTE_LIQ_ID"},
        {u"tbCbteSaldosReint", u"prCbteSaldosReint", u"", u"P_CBTEDEF_ID:i", u""},
        {u"tbCbteLiqSrv", u"prCbteLiqSrv", u"", u"CBTE_ID:i", u"CBTE_LIQ_SERV_ID"},
        {u"tbCbteLiqSrvImpto", u"", u"tbCbteLiqSrv", u"", u"ITEM_ID"},
        // Definitions, books, articles and rates
        {u"tbCbteDef", u"prCbteDef", u"", u"PRC_ID:i,PRCSEC_ID:i", u"CBTEDEF_ID"},
        {u"tbTalonario", u"prTalonario", u"", u"", u"PC_USR_TAL_ID"},
        {u"tbArtCptos", u"prArtCptos", u"", u"PRC_ID:i,PRCSEC_ID:i", u"ART_ID"},
        {u"tbArtCptoTotal", u"prArtCptoTotal", u"", u"PRC_ID:i,PRCSEC_ID:i", u""},
        {u"tbArtLinea", u"prArtLinea", u"", u"", u""},
        {u"tbLineaCptos", u"prLineaCptos", u"", u"", u"LN_ART_ID"},
        {u"tbLineaCptosImptos", u"", u"tbLineaCptos", u"", u""},
        {u"tbCliLineaArt", u"prCliLineaArt", u"", u"CLI_ID:i", u""},
        {u"tbCliServicios", u"tbCliServicios", u"", u"CLI_ID:i,CBTEDEF_ID:i,FECHA:d", u""},
        {u"tbCbteCtrlFec", u"prCbteCtrlFec", u"", u"CBTEDEF_ID:i,CBTEDEF_ID:i", u""},
        {u"tbTasasPeriodo", u"prTasasPeriodo", u"", u"TASA_INT_ID:i,FEC_DESDE:d,FEC_HASTA:d", u"TASAS_INT_DET_ID"},
        // Credits
        {u"tbAyudasEcon", u"", u"", u"CBTE_ID:i", u"AEC_ID"},
        {u"tbAyudasDet", u"", u"", u"", u""},
        {u"tbCbtesAEC", u"prCbtesAEC", u"", u"", u""},
        {u"tbCreditosForUpd", u"prCreditoForUpd", u"", u"LINEA_ID:i,FECHA:d,CUOTA_NRO_INI:i", u""},
        {u"tbCliPresup", u"", u"", u"", u"Id"},
        // Process logs
        {u"tbPrcLogs", u"prPrcLogs", u"", u"PRC_LOG_ID:i", u"PRC_LOG_ID"},
        {u"tbCbtePrcLogs", u"prCbtePrcLogs", u"", u"PRC_LOG_ID:i", u"PRC_LOG_ID"},
    };
    return dataSets;
}

// Meant to run once, when the dataset objects already exist. Nothing here clears earlier settings,
// so a second run would create the parameters, fields and aggregates again on top of the first
// ones.
void TMDC::declareDataSets()
{
    for (const TMDCDataSetDecl& decl : MDCDataSets()) {
        // The pointer is dereferenced at once, so a name in the table must be one that DataSet can
        // resolve.
        TFBClientDataSet& dataSet = *DataSet(QString::fromUtf16(decl.name));
        // Only a root dataset with a provider is connected. A detail receives its rows inside its
        // parent's, and a root without a provider is left for local use.
        if (QString::fromUtf16(decl.master).isEmpty() && !QString::fromUtf16(decl.provider).isEmpty()) {
            dataSet.SetRemoteServer(&m_shcMDC);
            dataSet.SetProviderName(QString::fromUtf16(decl.provider));
            // Further packets are not requested automatically while the cursor moves.
            dataSet.SetFetchOnDemand(false);
        }
        // tbAyudasEcon talks to the module without a provider of its own.
        if (dataSet.objectName() == u"tbAyudasEcon")
            dataSet.SetRemoteServer(&m_shcMDC);
        // Parameters are created for rows without a provider too, so tbAyudasEcon also gets its
        // CBTE_ID.
        for (const QString& parameter : QString::fromUtf16(decl.parameters).split(u',', Qt::SkipEmptyParts)) {
            const QString name = parameter.section(u':', 0, 0);
            const QString type = parameter.section(u':', 1, 1);
            // Any letter other than d, t or v, or no letter at all, gives an integer. The same
            // name may differ between datasets: SIGNO is a string for tbCbteSaldos and an integer
            // for tbCbteSaldosImput. The letter v leaves the type ftUnknown, as for QTN_FILTER_ID.
            const TFieldType fieldType = type == u"d"   ? ftDate
                                         : type == u"t" ? ftString
                                         : type == u"v" ? ftUnknown
                                                        : ftInteger;
            dataSet.Params().CreateParam(fieldType, name, TParamType::Input);
        }
    }
    // The parameter is created by the loop above, so this cannot move before it. It gives
    // tbVwCbtes a definite value from the start instead of an unset one.
    tbVwCbtes->Params().ParamByName(u"CBTE_EST_ID"_qs).SetAsInteger(0);
    // Their keys come from their own new-record handlers, or they have none.
    for (TFBClientDataSet* dataSet : {tbAyudasDet, tbCbteDeducDet, tbFPCptosAux, tbCbteDetCbteRel})
        dataSet->SetNegativeKeys(false);
    // This has to come before the key flags, aggregates and index below, since they refer to
    // fields by name. flagKeys in particular skips a name it cannot find, so running it first
    // would leave the declared fields without the table's key flags and raise no error.
    declareFields();

    // Datasets whose fields are not declared here may have nothing to flag yet, and flagKeys
    // passes over them quietly.
    for (const TMDCDataSetDecl& decl : MDCDataSets())
        flagKeys(*DataSet(QString::fromUtf16(decl.name)));

    // Details that number their own rows.
    const struct
    {
        // The member pointers are used directly instead of names, so a removed or renamed dataset
        // stops the build. The key text beside each one has no such check.
        TFBClientDataSet* dataSet;
        const char16_t* key;
    } counters[] = {
        {tbFPValores, u"FP_VALOR_ID"},       {tbCbteDet, u"CBTEDET_ID"},
        {tbCbteDetImpto, u"CBTEDETIMPTO_ID"}, {tbCbtePie, u"CBTEPIE_ID"},
        {tbCbteCajaDet, u"CBTEDET_ID"},       {tbCbteCajaPie, u"CBTEPIE_ID"},
        {tbFPCtas, u"ITEM_ID"},               {tbFPCptos, u"ITEM_ID"},
        {tbStockMov, u"STK_MOV_ID"},          {tbCbteStock, u"CBTE_STK_ID"},
        {tbCbteDeducDet, u"CBTEDEDUCDET_ID"}, {tbCbteDeducDetImpto, u"CBTEDEDUCDETIMPTO_ID"},
        {tbFPCptosAux, u"FP_CPTOS_AUX_ID"},  {tbCliPresup, u"ID"},
        {tbCbteCbte, u"CBTE_CBTE_ID"},
    };
    // Despite its name, NextID holds the highest key among the rows and not a free one: with keys
    // 1, 2 and 5 it gives 5. For tbCbteDet the expression becomes MAX(CBTEDET_ID).
    for (const auto& counter : counters)
        counter.dataSet->AddAggregate(u"NextID"_qs, QStringLiteral("MAX(%1)").arg(QString::fromUtf16(counter.key)));
    // IMPORTE and COEF are join fields in this dataset and are not written back, but the sums run
    // over the client's own rows and do not depend on provider flags.
    tbFPValores->AddAggregate(u"Total"_qs, u"SUM(IMPORTE)"_qs);
    tbFPValores->AddAggregate(u"TotalCoef"_qs, u"SUM(COEF)"_qs);
    // The three line datasets share the aggregate name Total, so the same name reads the sum of
    // IMPORTE whichever of them is in use.
    for (TFBClientDataSet* lines : {tbCbteDet, tbRecDet, tbCbteDeducDet})
        lines->AddAggregate(u"Total"_qs, u"SUM(IMPORTE)"_qs);
    // This follows NRO_ORDEN, the footer's order number, and is separate from NextID, which
    // follows the row key in the same dataset.
    tbCbtePie->AddAggregate(u"NroOrden"_qs, u"MAX(NRO_ORDEN)"_qs);
    // IMPORTE has four decimals in this dataset, unlike in tbCbteDet, so the sum can carry more
    // than two.
    tbCbteAuxDet->AddAggregate(u"MontoTotal"_qs, u"SUM(IMPORTE)"_qs);
    // Both balance datasets use the same aggregate name, so the total of MONTO_IMPUT is read the
    // same way from either.
    for (TFBClientDataSet* balances : {tbCbteSaldos, tbCbteSaldosImput})
        balances->AddAggregate(u"TotalImput"_qs, u"SUM(MONTO_IMPUT)"_qs);
    tbCbteRet->AddAggregate(u"Total"_qs, u"SUM(IMPORTE_RET)"_qs);
    // Orders the lines by CBTEDEF_ID, a join field. The index lives in the client dataset, so the
    // field need not be one that is written back.
    tbCbteDet->AddIndex(u"IdxCbteDef"_qs, u"CBTEDEF_ID"_qs);
}

// The module's key flags on the fields it declares.
void TMDC::flagKeys(TFBClientDataSet& dataSet)
{
    // The dataset is matched to its row by object name. One that is absent from the table passes
    // through unchanged.
    for (const TMDCDataSetDecl& decl : MDCDataSets()) {
        if (dataSet.objectName() != QString::fromUtf16(decl.name))
            continue;
        // The key flag is added to those already present, so update and search flags survive. This
        // completes fields declared without k: CBTE_VENC_ID comes from a text shared by two
        // datasets and has no k there, yet it becomes the key of tbCbteCancelVenc through its row.
        // Names that have no field are skipped.
        for (const QString& key : QString::fromUtf16(decl.key).split(u';', Qt::SkipEmptyParts))
            if (TField* field = dataSet.FindField(key))
                field->SetProviderFlags(field->ProviderFlags() | pfInKey);
    }
}

// Leaves the dataset open and empty, built from its field definitions without a server request,
// and flags the keys again for it and for the details at any depth below it. Rows it held before,
// changed ones included, are lost.
void TMDC::CreateEmpty(TFBClientDataSet& DataSet)
{
    // The structure can only be created on a closed dataset, so closing comes first.
    DataSet.Close();
    DataSet.CreateDataSet();
    // A queue walks the tree level by level. For tbRecibo it handles the root, then tbRecPie,
    // tbRecImput and tbRecDet, and last tbRecImputDet. The walk ends because the table's masters
    // form no cycle.
    QList<TFBClientDataSet*> pending{&DataSet};
    while (!pending.isEmpty()) {
        // The details are only flagged here and not created one by one, since they open as part of
        // the root through its dataset fields. In the loop below, the explicit this-> is required
        // because the parameter named DataSet hides the method of the same name.
        TFBClientDataSet* current = pending.takeFirst();
        flagKeys(*current);
        for (const TMDCDataSetDecl& decl : MDCDataSets())
            if (QString::fromUtf16(decl.master) == current->objectName())
                pending.append(this->DataSet(QString::fromUtf16(decl.name)));
    }
}

// The datasets whose rows the module's events read or write declare those
// fields (nested details included); the rest take what their provider sends.
void TMDC::declareFields()
{
    using MDCDataSetsUnit::declare;
    // The index from dataset name to object, which declare needs to resolve n entries. Lists
    // without such entries receive it too but do not use it.
    const auto& all = m_dataSets;

    // Adjacent literals are joined with nothing in between, so each piece must end in a semicolon.
    // Without it, the last word of one line fuses with the first name of the next: after a type
    // the assertion notices, but after a flag such as j the following field simply disappears. The
    // three n entries attach the footer, the lines and the related vouchers, and the Tot fields
    // marked c are computed on the client.
    declare(*tbCbte,
            u"CBTE_ID i k r; CBTEDEF_ID s r; CBTE_EST_ID s r; BZO_ID s j; CBTETIPO_ID s j; AFIP_CBTETIPO_ID s j;"
            u"CBTECLASIF_ID s j; CTA_AUX_ID i j; CTA_ID i; CTAMOV_OPER_ID s j; ID i r; FEC_EMISION d r; FEC_IMPUT d;"
            u"FEC_VENC d; FEC_INGRESO d; CBTE_PTOVTA s; CBTE_NRO i; CBTE_LETRA t1; TAL_ID s; IMPORTE M; SALDO M;"
            u"IMP_DOCUMENTADO M; IMP_SOLICITADO M; LN_CRED_ID s; CUOTAS s; NRO_CBTE t30; COND_VTA_ID s;"
            u"F_PAGO_ID s j; DISCRIMINA_IVA t1; TASA_INT_ID s; PORC_INTERES P; PERSONAL_ID i; CONV_CLI_ID i;"
            u"CONV_PROV_ID i; PUNIT_SIST_CALC_ID s; PUNIT_TASA_ID s; PUNIT_TASA_PORC P; USR_ID s r; PRC_ID s;"
            u"NOTA m =Nota; UPD_ART_PRC t1 j; IMP_COMISION M j; FEC_PAGOS d j; COD_QRY_ID i j; FEC_VENC2 d j;"
            u"IMP_VENC2 M j; IMP_VENC2_FUNC_ID i j; CAE t20; CAE_FEC_VENC d =Venc. CAE; qrCbtePie n; qrCbteDet n;"
            u"qrCbteCbte n; REGISTRO_FISCAL t1; CBTE_ELECTR t1; TotImpto M c; TotPercep M c; TotImptos M c;"
            u"TotImptoGlob M c; TotImptosPerceps M c; CTA_FONDO_FIJO_ID i; VENC2_ART_ID i j; CBTEGRP_ID i;"
            u"FONDO_CLASIF_ID s; CANAL_ID s; CLAVE_GRAB t40"_qs,
            all);
    // Unit prices have four decimals and the line's amounts two. The fields ending in _TOTAL carry
    // j, so they can be shown and summed but are not sent back. Code, description and quantity are
    // required, which blocks posting a line without them. Three further details hang from each
    // line: taxes, stock movements and stock.
    declare(*tbCbteDet,
            u"CBTEDET_ID i k r; CBTE_ID i r; ART_ID i r; COD_ART t15 r =Cód.; DESCRIPCION t150 r =Descripción;"
            u"CANT q r =Cant.; DEP_ID s j; NRO_SERIE t50 j; LST_PR_ID s; PR_LST_NETO p; PR_LST_FINAL p; PR_NETO p;"
            u"PR_FINAL p; PORC_DTO_RGO p; IMP_DTO_RGO p; PR_NETO_DET_DR p; PR_FINAL_DET_DR p; PR_NETO_DR p;"
            u"PR_FINAL_DR p; SALDO a; IMPORTE a =Importe; FECHA d; CTAMOV_OPER_ID s; ART_ACCION_ID s j;"
            u"ART_CLASIF_ID s r; LN_CRED_ID s; CBTEDEF_ID s j; ING a j; EGR a j; ImpTotal a c =Imp.Total;"
            u"Serial t1 c; TOT_IMPTOS p j; COD_ART_PROV t30 j; TOT_IMPTOS_MONTO_FIJO p j; TOT_ALICUOTA p j;"
            u"PR_NETO_TOTAL a j; PR_FINAL_TOTAL a j; PR_NETO_DR_TOTAL a j; PR_FINAL_DR_TOTAL a j; DTO_RGO_TOTAL a j;"
            u"PR_NETO_DET_DR_TOTAL a j; PR_FINAL_DET_DR_TOTAL a j; CANCELA_EN_EMISION t1 j; CBTEREL_CLASIF_ID s j;"
            u"BORRAR_ITEM t1 j; SUM_DET a j; CANCEL_CBTEDET_ID i j; UPD_ART_PRECIO t1 j =Act. precios;"
            u"qrCbteDetImpto n; qrStockMov n; CBTE_REL_ID i j; qrCbteStock n; FEC_BAJA d j"_qs,
            all);
    // The tax name is a join field, there for display, while IMPTO_ID is what gets stored. Rate,
    // base and tax amount share four decimals, so computing one from another loses less to
    // rounding.
    declare(*tbCbteDetImpto,
            u"CBTEDETIMPTO_ID i k; CBTEDET_ID i; IMPTO_ID s; IMPUESTO t50 j; IMPTO_MONTO_FIJO p; ALICUOTA p;"
            u"BASE_IMPONIBLE p; MONTO_IMPTO p; BORRAR_ITEM t1 j"_qs,
            all);
    // Shown as money to four decimals, as the line's prices beside them.
    for (const char* name : {"BASE_IMPONIBLE", "MONTO_IMPTO"})
        tbCbteDetImpto->FieldByName(QString::fromLatin1(name))->SetDisplayFormat(u"$ ,0.0000;$-,0.0000"_qs);
    // CANT_MOV is a floating-point number, whereas the quantities of tbCbteStock and of the lines
    // are decimals with four places. Allow for rounding when comparing them.
    declare(*tbStockMov,
            u"STK_MOV_ID i k; CBTEDET_ID i; ART_ID i; DEP_ID s; FEC_MOV d; CANT_MOV f; NRO_SERIE t50; USR_ID s;"
            u"FEC_ALTA dt; DEP_DST_ID s"_qs,
            all);
    declare(*tbCbteStock,
            u"CBTE_STK_ID i k; CBTE_ID i; CBTEDET_ID i; ART_ID i; CANT q; DEP_ORG_ID s; DEP_DST_ID s;"
            u"SERIAL_ENABLED t1; SERIAL_PREF t5; SERIAL_SUF t5; SERIAL_LONG s; NRO_SERIE_INI i"_qs,
            all);
    // Shared by four footer datasets. The text ends without a semicolon, so whatever is appended
    // must begin with one. Total is calculated on the client in all four.
    const QString pieFields = u"CBTEPIE_ID i k; CBTE_ID i; NRO_ORDEN s; TEXTO t150; BZO_ID s; ID i; PORC P;"
                              u"BASE_IMPONIBLE a; MONTO_IMPTO a; IMPORTE a; Total a c"_qs;
    // DEL exists only in this footer. The join flag keeps it out of the changes sent back.
    declare(*tbCbtePie, pieFields + u"; DEL t1 j"_qs, all);
    // The state fields of the original voucher carry j: they inform the client, while CBTE_EST_ID
    // is the state this dataset stores.
    declare(*tbCbteCbte,
            u"CBTE_CBTE_ID i k; CBTE_ID i; CBTE_REL_ID i; CBTE_EST_ID s; CBTE_ORIG t1 j; CBTEREL_CLASIF_ID s;"
            u"CBTE_ORIG_EST_ID s j; CBTE_INI_EST_ID s j; ALQUILER_ID i"_qs,
            all);
    // FullDom, Telefono and Email are calculated, so they have to be filled on the client from the
    // stored fields. Email is distinct from MAIL, the one that is written back.
    declare(*tbCbteDatos,
            u"CBTE_DATO_ID i k; CBTE_ID i; RZ_SOC t170; CUIT t11; IVA_CLASIF_ID s; DOMICILIO t200; LOC_ID i;"
            u"IVA_CLASIF t30; LOCALIDAD t70; CP t10; COD_BZO t15; COD_EXT t30; NOM_FANTASIA t110; NRO_TEL t50;"
            u"DOC_TIPO_ID s; NRO_DOC i; MAIL t50; FullDom t225 c; Telefono t50 c; Email t50 c"_qs,
            all);
    // Unlike in tbCbte, no header field is marked required here, so an incomplete receipt is not
    // stopped by the field definitions. Its three details are attached by the n entries.
    declare(*tbRecibo,
            u"CBTE_ID i k =Id.; CBTEDEF_ID s; BZO_ID s j; CBTETIPO_ID s j; CBTECLASIF_ID s j; CTA_ID i j;"
            u"CTAMOV_OPER_ID s j; CBTE_EST_ID s; ID i; FEC_EMISION d =Fec. emisión; FEC_IMPUT d =Fec. Imput.;"
            u"FEC_VENC d =Fec. Venc.; CBTE_PTOVTA s =Pto. Vta.; CBTE_NRO i =Número; CBTE_LETRA t1 =Letra;"
            u"IMPORTE M =Importe; SALDO M =Saldo; TAL_ID s =Talonario; COND_VTA_ID s; F_PAGO_ID s j;"
            u"PERSONAL_ID i =Personal; USR_ID s =Usuario; NOTA m =Nota; qrRecPie n; qrRecImput n; qrRecDet n;"
            u"IMP_DOCUMENTADO M; IMP_SOLICITADO M; DISCRIMINA_IVA t1; CLAVE_GRAB t40"_qs,
            all);
    declare(*tbRecPie, pieFields, all);
    // Shared by tbRecImput and tbCbte_Imput. The n entry has to stay out of the shared text: its
    // name selects the detail, and each header owns a different one, qrRecImputDet or
    // qrCbte_ImputDet.
    const QString imputFields =
        u"CBTEIMPUT_ID i k; CBTE_ID i; CBTE_CANCEL_ID i; CBTE_APLIC_ID i; CBTE_PARENT_ID i; SALDO a; IMP_RGO a;"
        u"IMP_DTO a; MONTO_IMPUT a; BZO_ID s; ID i; CTA_ID i; LN_CRED_ID s; USR_ID s; FEC_EMISION d"_qs;
    // The detail side of the same pair. It links to its header through CBTEIMPUT_ID, and its
    // discount percentage keeps two decimals.
    const QString imputDetFields = u"CBTEIMPUTDET_ID i k; CBTEIMPUT_ID i; CBTEDET_ID i; ART_ID i; SALDO a; PORC_DTO P;"
                                   u"MONTO_DTO a; MONTO_IMPUT a; CBTE_PARENT_ID i"_qs;
    declare(*tbRecImput, imputFields + u"; qrRecImputDet n"_qs, all);
    declare(*tbRecImputDet, imputDetFields, all);
    // Receipt lines and cash lines have the same fields, so a change here reaches both datasets.
    // It is a subset of the tbCbteDet fields and has no nested details.
    const QString lineFields =
        u"CBTEDET_ID i k; CBTE_ID i; ART_ID i; COD_ART t15; DESCRIPCION t150; CANT q; PR_NETO p; PR_FINAL p;"
        u"PORC_DTO_RGO p; IMP_DTO_RGO p; PR_NETO_DET_DR p; PR_FINAL_DET_DR p; PR_NETO_DR p; PR_FINAL_DR p;"
        u"IMPORTE a; ART_CLASIF_ID s"_qs;
    declare(*tbRecDet, lineFields, all);
    // Keyed by AUX_ID instead of CBTE_ID, so one voucher may appear in several rows.
    declare(*tbRecImputDtoRgo,
            u"AUX_ID i k; CBTE_ID i; ART_DTO_RGO_ID s; ART_ID i; COD_ART t15; DESCRIPCION t150; ART_CLASIF_ID s;"
            u"LN_CRED_ID s; MONTO_DTO_RGO a"_qs,
            all);
    // CTA_ID is stored here, whereas in tbRecibo it carries j and is display only. CTA_ORG_ID and
    // CTA_DST_ID are stored beside it.
    declare(*tbCbteCaja,
            u"CBTE_ID i k; CBTEDEF_ID s; BZO_ID s j; CBTETIPO_ID s j; CBTECLASIF_ID s j; CTA_ID i; CTAMOV_OPER_ID s j;"
            u"CBTE_EST_ID s; ID i; FEC_EMISION d; FEC_IMPUT d; CBTE_PTOVTA s; CBTE_NRO i; CBTE_LETRA t1; IMPORTE M;"
            u"SALDO M; TAL_ID s; COND_VTA_ID s; F_PAGO_ID s j; PERSONAL_ID i; USR_ID s; NOTA m =Nota;"
            u"DISCRIMINA_IVA t1; CLAVE_GRAB t40; CTA_ORG_ID i; CTA_DST_ID i; qrCbteCajaDet n; qrCbteCajaPie n"_qs,
            all);
    declare(*tbCbteCajaDet, lineFields, all);
    declare(*tbCbteCajaPie, pieFields, all);

    // Nearly all the fields carry j, so edits to them stay on the client when changes are applied.
    // The exceptions include the key, DIAS_MIN_VENC, BASE_IMPONIBLE and the transfer data such as
    // CBU_NRO, CONCEPTO and EMAIL. Before adding a field, decide which group it belongs to:
    // without j it joins the update.
    declare(*tbFPValores,
            u"FP_VALOR_ID i k; VAL_ID i j; VAL_TIPO_ID s j; VAL_TIPO t50 j; VAL_EST_ID s j; VAL_EST_INI_ID s j;"
            u"VAL_ESTADO t25 j; CTA_ID i j; CUENTA t90 j; CTA_MOV_ID i j; CTAMOV_OPER_ID s j; CTAMOV_EST_ID s j;"
            u"CTA_DST_ID i j; IMPORTE M j; MDA_ID s j; MONEDA t10 j; FECHA d j; FEC_EMISION d j; FEC_CD d j;"
            u"FEC_CBTE d j; CBTE_ID i j; BCO_ID i j; BANCO t170 j; BCO_NRO_SUC t10 j; BCO_NRO_CTA t30 j; CP t10 j;"
            u"HS_CLERING s j; DIAS_CLEARING s j; DIAS_ACRED s j; DIAS_MIN_VENC s; COEF a j; NRO_CHQ t10 j;"
            u"CUIT t11 j; A_LA_ORDEN t1 j; CHQ_3ROS t1 j; CHQ_DIF t1 j; CHEQUERA_ID i j; BENEF_CHQ t170 j;"
            u"LIBRADOR_CHQ t170 j; NOTA t256 j; SELEC t1 j; TASA_INT_ID s j; PORC_INTERES P j; IMP_GTOS a j;"
            u"ACCION_ID s j; CTA_TIPO_ID s j; TRJ_ID s j; NRO_TRJ t30 j; CANT_CUOTAS s j; LOTE t15 j; CUPON t15 j;"
            u"IMP_TRJ a j; PORC_INT P j; TITULAR t170 j; TRJ_DSCR t50 j; TRJ_TIPO t25 j; NRO_CONSTANCIA t30 j;"
            u"CONV_MULTI t1 j; BZO_ID s j; ID i j; BASE_IMPONIBLE a; ALICUOTA p j; IMPTO_TIPO_OPER_ID s j;"
            u"CBTE_RET_ID i j; CBU_NRO t22; CBU_ALIAS t22; CONCEPTO t50; MOTIVO t3; REFERENCIA t12; EMAIL t254;"
            u"TIPO_EXPORT s; PER_BCO_ID i; CTA_TIPO_VIRTUAL_ID s j; CTA_VIRTUAL_ID i j; CTA_CHQ_RECH_ID i j;"
            u"ENTIDAD_ID i j; qrFPCtas n; qrFPCptos n; Valor t100 c; BCO_CTA_TIPO t2; BCO_CTA_NRO t20"_qs,
            all);
    declare(*tbFPCtas, u"ITEM_ID i k; FP_VALOR_ID i; CTA_ID i; CUENTA t90; CTAMOV_OPER_ID s; CTAMOV_EST_ID s"_qs, all);
    // Shared by two datasets with different keys, so the key is put in front by each caller. The
    // second literal has no u prefix, but adjacent literals take the prefix of the one that has
    // it, and the suffix then applies to the joined text.
    const QString conceptFields =
        u"FP_VALOR_ID i; ART_ID i; COD_ART t15; DESCRIPCION t150; CANT q; IMPORTE a; ART_CLASIF_ID s; PR_NETO a; "
        "PR_FINAL a"_qs;
    declare(*tbFPCptos, u"ITEM_ID i k; "_qs + conceptFields, all);
    // The same columns as tbFPCptos under another key. This one is a root of its own rather than a
    // detail of tbFPValores, though it keeps FP_VALOR_ID as an ordinary field.
    declare(*tbFPCptosAux, u"FP_CPTOS_AUX_ID i k; "_qs + conceptFields, all);
    // ValorTipoEstado is calculated, so it has no value until client code fills it.
    declare(*tbValTipos,
            u"VAL_TIPO_ID s k; VAL_TIPO t50; VALEST_INI_ID s; VALEST_FIN_ID s; VAL_ESTADO t25; VALESTEVOL_ID s;"
            u"CTAMOV_OPER_ID s; CTAMOV_EST_ID s; CTA_TIPO_ID s; CTA_TIPO_VIRTUAL_ID s; ValorTipoEstado t80 c"_qs,
            all);

    // The three k fields form one key, in agreement with the table: the same CBTE_ID may come back
    // once per account, and CBTE_ID alone does not identify a row. Interest and penalty rates use
    // p here and keep four decimals, while tbCbte declares them as P with two. SELEC is
    // calculated, so the mark exists only on the client.
    declare(*tbCbteSaldos,
            u"CBTE_ID i k; CTA_ID i k; CBTETIPO_ID s k; BZO_ID s; ID i; CBTECLASIF_ID s; CBTE_DSCR t50;"
            u"AFIP_CBTE_DSCR t50; CBTE_CLASIF t50; CBTE_PTOVTA s; CBTE_NRO i; CBTE_LETRA t1; CBTE_PARENT_ID i;"
            u"CBTE_PARENT_DSCR t50; CBTE_PARENT_PTOVTA s; CBTE_PARENT_NRO i; CBTE_PARENT_LETRA t1;"
            u"CBTE_PARENT_CLASIF t50; CBTE_PARENT_CUOTAS s; CBTEREL_CLASIF_ID s; FEC_EMISION d; FEC_IMPUT d;"
            u"FEC_VENC d; IMPORTE a; SALDO a; IMP_RGO a; IMP_DTO a; SALDO_FINAL a; MONTO_IMPUT a; LN_CRED_ID s;"
            u"SAVE_NEW_VENC t1; VENC_FECHA d; VENC_DIAS s; VENC_IMP_NETO a; VENC_PORC_TASA P; VENC_IMP_TASA a;"
            u"VENC_IMPORTE a; qrCbteImputDet n; qrCbteImputVencDet n; CbteDscr t150 c =Comprobante;"
            u"CbteParentDscr t150 c =Comprobante Principal;"
            u"Periodo t7 c; MinimoImput a c; CBTEDEF_ID s; CBTE_PARENT_DEF_ID s; CONV_PROV_ID i; CBTE_VENC_FECHA d;"
            u"FEC_INI_MORA d; IMP_RGO_VTO a; APLICA_COMPENSATORIO t1; TASA_INT_ID i; TASA_INT_VAR t1; PORC_INTERES p;"
            u"PUNIT_TASA_ID i; PUNIT_TASA_VAR t1; PUNIT_TASA_PORC p; CUOTA_DTO s; APLIC_DTOS_LINEA t1; MONTO_DR a;"
            u"MONTO_DR_AUTOMATIC a; PORC_DR p; FecConsulta d c; CBTE_PARENT_BZO_ID s; CBTE_PARENT_TIPO_ID s; FEC_PAGO d;"
            u"CUENTA t100; RZ_SOC t170; CONV_DSCR t100; SELEC t1 c; DISCRIMINA_IVA t1; CPDET t1; REGISTRO_FISCAL t1;"
            u"BI_NETO a; BI_NETO_IMP_INT a; BI_IVA a; CBTE_EST_ID s;"
            u"CBTE_ESTADO t30; COD_EXT_CBTE t30; CBTE_PARENT_NRO_SOLIC t20; CBTE_PARENT_VENC d; ORG_RZ_SOC t170;"
            u"CBTE_PARENT_CONV_PROV t170; CUOTA_FEC_PAGO d; CUOTA_SALDO a; CUOTA_FORMA_PAGO t50"_qs,
            all);
    // Prices keep four decimals, but percentages and imputed amounts two. The last five fields are
    // calculated from the line and are not part of what the server sends.
    declare(*tbCbteImputDet,
            u"CBTEDET_ID i k; CBTE_ID i; ART_ID i; COD_ART t15; DESCRIPCION t150; ART_CLASIF_ID s; CANT q;"
            u"IMPORTE a; SALDO a; IMP_IMPUT a; IMP_DTO_RGO a; PORC_DTO_RGO P; PORC_MAX_DTO P; ART_DTO_RGO_ID s;"
            u"TIENE_IMPTOS t1; LN_CRED_ID s; PR_NETO p; PR_FINAL p; PR_NETO_DET_DR p; PR_FINAL_DET_DR p; PR_NETO_DR p;"
            u"PR_FINAL_DR p; PORC_DR_CANCEL P; IMP_DR_CANCEL a; ImputTotal a c; MontoImput a c; SaldoFinal a c; MontoMinimo a c; ImpMaxDto a c"_qs,
            all);
    // The common tail of the due-date lists. It is placed last in each of them, so it has no
    // closing semicolon.
    const QString vencFields = u"DIAS_VENC s; IMP_NETO a; PORC_TASA P; IMP_TASA a"_qs;
    declare(*tbCbteImputVencDet, u"ITEM_ID i k; CBTE_ID i; ART_ID i; DESCRIPCION t150; FEC_INI d; FEC_FIN d; "_qs + vencFields, all);
    // Two fields identify a row here, against three in tbCbteSaldos; CBTETIPO_ID is an ordinary
    // field.
    declare(*tbCbteSaldosImput,
            u"CBTE_ID i k; CTA_ID i k; BZO_ID s; ID i; CBTE_DSCR t50; CBTE_CLASIF t50; CBTE_PTOVTA s; CBTE_NRO i;"
            u"CBTE_LETRA t1; SALDO a; MONTO_IMPUT a; LN_CRED_ID s; CBTEDEF_ID s; CBTETIPO_ID s; CBTECLASIF_ID s;"
            u"FEC_EMISION d; FEC_VENC d; IMPORTE a; qrCbteSaldosImputDet n; CbteDscr t150 c =Comprobante;"
            u"SaldoActual a c =Saldo Actual; FEC_IMPUT d; CBTE_ESTADO t30"_qs,
            all);
    declare(*tbCbteSaldosImputDet,
            u"CBTEDET_ID i k; CBTE_ID i; ART_ID i; COD_ART t15; DESCRIPCION t150; CANT q; IMPORTE a; SALDO a;"
            u"PORC_DTO_RGO P; IMP_DTO_RGO a; IMP_IMPUT a"_qs,
            all);
    // The same columns as tbRecImput, but for a root dataset with its own provider instead of a
    // detail of the receipt.
    declare(*tbCbte_Imput, imputFields + u"; qrCbte_ImputDet n"_qs, all);
    declare(*tbCbte_ImputDet, imputDetFields, all);

    // CBTE_VENC_ID has no k because the text serves two datasets, and only the table decides
    // whether it is a key.
    const QString vencHeader = u"CBTE_VENC_ID i; CBTE_ID i; NRO_VENC s; FECHA d; IMPORTE a; PACTADO t1;"
                               u"COD_QRY_ID i; "_qs + vencFields;
    // The detail does have k on its own number, which holds for both datasets that use it.
    // CBTE_VENC_ID here is the link to the header.
    const QString vencDetail = u"CBTE_VENC_DET_ID i k; CBTE_VENC_ID i; ART_ID i; FEC_INI d; FEC_FIN d; "_qs + vencFields;
    declare(*tbCbteVenc, vencHeader + u"; qrCbteVencDet n"_qs, all);
    declare(*tbCbteVencDet, vencDetail, all);
    // The same header as tbCbteVenc with another nested field, so each of the two keeps a separate
    // detail dataset.
    declare(*tbCbteCancelVenc, vencHeader + u"; qrCbteCancelVencDet n"_qs, all);
    declare(*tbCbteCancelVencDet, vencDetail, all);

    declare(*tbCbteDtoRgo,
            u"CBTE_DTO_RGO_ID i k; CBTE_ID i; DTO_RGO_CLASIF_ID s; PORC_DTO_RGO P; IMP_DTO_RGO a; PORC P"_qs, all);
    // PORC_INTERES has four decimals here and two in tbCbte, so a rate of 3.1275 fits in this
    // dataset but loses digits when copied to the other.
    declare(*tbCbteAux,
            u"CBTE_ID i k; ENT_ID i; CBTEDEF_ID s; CBTE_EST_ID s; CBTE_NRO i; PC_USR_TAL_ID i; FEC_EMISION d;"
            u"FEC_IMPUT d; FEC_VENC d; TASA_INT_ID i; PORC_INTERES p; CONV_CLI_ID i; CONV_PROV_ID i; USR_ID s;"
            u"CTA_ID i; IMPORTE a; SALDO a; COND_VTA_ID s; F_PAGO_ID s; PUNIT_TASA_ID i; PUNIT_TASA_PORC p;"
            u"LN_CRED_ID s; NRO_CBTE t20; CBTEREL_CLASIF_ID s; CANCELA_EN_EMISION t1; DISCRIMINA_IVA t1;"
            u"TASAS_INT_DET_ID i; CANAL_ID s; PERSONAL_ID i; qrCbteAuxDet n; qrCbteAuxPie n"_qs,
            all);
    // The line's IMPORTE is kept with four decimals, like its prices, and MontoTotal adds up these
    // unrounded values.
    declare(*tbCbteAuxDet,
            u"CBTEDET_ID i k; CBTE_ID i; ART_ID i; COD_ART t15; DESCRIPCION t150; CANT q; ART_CLASIF_ID s;"
            u"LN_CRED_ID s; PR_NETO p; PR_FINAL p; IMPORTE p; qrCbteAuxDetImpto n"_qs,
            all);
    declare(*tbCbteAuxDetImpto,
            u"CBTEDETIMPTO_ID i k; CBTEDET_ID i; IMPTO_ID s; IMPUESTO t25; ALICUOTA p; BASE_IMPONIBLE p;"
            u"MONTO_IMPTO p"_qs,
            all);
    declare(*tbCbteAuxPie, pieFields, all);
    // The labels are what a grid shows as headings, and the fields without one keep their default.
    // CbteDscr is calculated on the client from the voucher's parts.
    declare(*tbCbteRetenc,
            u"CBTE_RETENC_ID i k; CBTE_ID i; CBTE_REL_ID i =CID; BZO_ID s; ID i; CBTETIPO_ID s; CBTEDEF_ID s;"
            u"CBTE_DSCR t50; CBTE_CLASIF t50; CBTE_PTOVTA s; CBTE_NRO i; CBTE_LETRA t1; FEC_EMISION d; FEC_IMPUT d;"
            u"FEC_VENC d; CBTE_EST_ID s; CBTE_ESTADO t30; IMP_CBTE a =Capital; IMP_REFINANC a =Refinanciación;"
            u"IMP_RETENC a =Retenciones; SUBTOTAL a =Total a pagar; AEC_IMP_CAPITAL a; AEC_IMP_TASA a;"
            u"AEC_IMP_SOLICITADO a; AEC_IMP_DOCUMENTADO a; AEC_IMPORTE a; qrCbteRetencDet n; CbteDscr t150 c"_qs,
            all);
    // SELEC is a plain data field here and keeps its default flags, unlike the calculated one in
    // tbCbteSaldos.
    declare(*tbCbteRetencDet,
            u"CBTE_RET_DET_ID i k; CBTE_RETENC_ID i; CBTE_REL_ID i; ART_ID i; ART_CLASIF_ID s; COD_ART t15;"
            u"DESCRIPCION t150; IMP_CALC a; IMPORTE a; SELEC t1"_qs,
            all);
    // A root without a master that still owns a nested detail. PR_NETO has two decimals and
    // PR_FINAL four, so their difference need not equal MTO_IMPTOS to the last digit.
    declare(*tbCbteDeducDet,
            u"CBTEDEDUCDET_ID i k; CBTE_ID i; ART_ID i; DESCRIPCION t150; PR_NETO a; MTO_IMPTOS p; PR_FINAL p;"
            u"IMPORTE a; qrCbteDeducDetImpto n"_qs,
            all);
    declare(*tbCbteDeducDetImpto,
            u"CBTEDEDUCDETIMPTO_ID i k; CBTEDEDUCDET_ID i; IMPTO_ID s; IMPUESTO t50; ALICUOTA p; MONTO_IMPTO p;"
            u"BASE_IMPONIBLE p"_qs,
            all);
    // FEC_EMISION, FEC_VENC, CBTE_NRO and NOTA are the fields given a label. NRO_CBTE holds 20
    // characters here and 30 in tbCbte, so a longer number does not fit.
    declare(*tbCbteEditar,
            u"CBTE_ID i k; CBTEDEF_ID s; ID i; FEC_EMISION d =Fec. emisión; FEC_IMPUT d; FEC_VENC d =Fec. Venc.;"
            u"FEC_INGRESO d; CBTE_PTOVTA s; CBTE_NRO i =Número; CBTE_LETRA t1; REGISTRO_FISCAL t1; CBTE_ELECTR t1;"
            u"CAE t20; CAE_FEC_VENC d; NOTA m =Nota; CTA_FONDO_FIJO_ID i; NRO_CBTE t20; COND_VTA_ID s; PRC_ID s;"
            u"AFIP_CBTETIPO_ID s; TAL_ID s;"
            u"TAL_DESCRIPCION t50; BZO_ID s; qrCbteDetEditar n"_qs,
            all);
    // DESCRIPCION_ORIGINAL sits beside DESCRIPCION, so an edited text can be compared with the one
    // it replaced. Neither carries j.
    declare(*tbCbteDetEditar,
            u"CBTEDET_ID i k; CBTE_ID i; ART_ID i; COD_ART t15; ART_CLASIF_ID s; DESCRIPCION t150; CANT q; PR_NETO p;"
            u"PR_FINAL p; IMPORTE a; SALDO a; DESCRIPCION_ORIGINAL t150; ART_DSCR_EDIT t1"_qs,
            all);
    // A line's tax figures keep four decimals: a typed VAT amount implies its base.
    declare(*tbCbteLiqSrv,
            u"CBTE_LIQ_SERV_ID i k; CBTE_ID i; CLI_ID i; IVA_CLASIF_ID s; ART_ID i; TEXTO t350 =Texto;"
            u"NRO_SERVICIO t20 =Nº Servicio; IMPORTE M =Importe neto; CBTEDEF_ID s; CLI_SERV_ID i; PER_REL_ID i;"
            u"IVA_CLASIF t30 j =Cond. I.V.A.; COD_ART t15 j =Cód. Art.; ART_CLASIF_ID s j; DESCRIPCION t150 j =Artículo;"
            u"ART_DSCR_EDIT t1 j =Edita texto; RZ_SOC t170 j =Razón Social; CUIT t11 j =C.U.I.T.;"
            u"PER_REL_RZ_SOC t170 j =Titular; ART_CATEG_ID i j; ART_CATEG t20 j; MONTO_IMPTOS p c =Monto Imptos.;"
            u"IMPORTE_TOTAL p c =Importe Total; qrCbteLiqSrvImpto n"_qs,
            all);
    // The tax name and its classification are join fields. IMPTO_ID, the rate, the base and the
    // amount are the values stored for the row.
    declare(*tbCbteLiqSrvImpto,
            u"ITEM_ID i k; CBTE_LIQ_SERV_ID i; IMPTO_ID s; ALICUOTA p; MONTO_FIJO p =Monto Fijo.;"
            u"BASE_IMPONIBLE p =Base Imponible; IMPORTE p =Importe Impto.; IMPUESTO t25 j =Impuesto;"
            u"IMPTOCLASIF_ID i j; AFIP_PARENT_ID s j"_qs,
            all);
    // PORC_MAX_DTO keeps two decimals. The taxes of each concept are nested and repeat LN_ART_ID
    // as their link to it.
    declare(*tbLineaCptos,
            u"LN_ART_ID i k; LN_CRED_ID s; ART_ID i; ART_ACCION_ID i; CBTEDEF_ID i; ENABLED t1;"
            u"CANCELA_EN_EMISION t1; CBTEREL_CLASIF_ID s; NRO_ORDEN s; PORC_MAX_DTO P; COD_ART t15;"
            u"DESCRIPCION t150; ART_CLASIF_ID s; qrLineaCptosImptos n"_qs,
            all);
    declare(*tbLineaCptosImptos, u"LN_ART_ID i; ART_IMPTO_ID i; ART_ID i; IMPTO_ID s; IMPUESTO t25; ALICUOTA p"_qs,
            all);
    // Rates, bases and the bracket keep four decimals; the amounts two.
    declare(*tbCbteRet,
            u"CBTE_RETENCION_ID i k; CBTE_ID i; CBTE_ORG_ID i; CBTE_ORG_DSCR t75; CBTE_LETRA t1; DISCRIMINA_IVA t1;"
            u"REGISTRO_FISCAL t1; CBTE_RET_ID i; RET_ID i; RET_TIPO_ID s; EMP_CBTEDEF_ID s; ART_ID i;"
            u"ART_CLASIF_ID s; COD_RET t15; DESCRIPCION t150; COD_REG t10; EXT_FUNC_ID i; PCIA_ID s;"
            u"BASE_CALC_ID s; ACUM_PERIODO_ID s; ACUMULA t1; FEC_INI_PERIODO d; FEC_FIN_PERIODO d; USA_ESCALA t1;"
            u"AGRUPA_RET t1; PORC_I p; PORC_NI p; ALICUOTA p; MIN_NO_IMPONIBLE a; MIN_RET a; BI_NETO p;"
            u"BI_TOTAL p; BI_NETO_II p; BI_IVA p; PAGOS_SUJ_RET a; PAGOS_ANT a; PAGOS_TOT a; RET_ANT a;"
            u"RET_CORRESP a; BASE_IMPONIBLE p; IMPORTE_CALC a; IMPORTE_RET a; ESC_MONTO_RET p; ESC_PORC_ADIC p;"
            u"ESC_MONTO_EXCED p; EXENCION_NRO_CERT t30; EXENCION_PORC p; EXENCION_FEC_INI d; EXENCION_FEC_FIN d;"
            u"BZO_ID s; ID i; RZ_SOC t170; CUIT t13; IVA_CLASIF_ID s; IMPTO_GAN_CLASIF_ID s; IMPTO_SS_CLASIF_ID s;"
            u"IB_TIPO_ID s; CONV_MULTI t1; TAL_ID s; AUTO_CALC t1; NOTA t256; COUNT_CBTES i; RET_ABREV t3;"
            u"RET_TIPO t50; EF_DESCRIPCION t100; PROVINCIA t50; BC_ABREV t10; BC_DESCRIPCION t50;"
            u"PERIODO_DSCR t50"_qs,
            all);
    // CbteDscr, FecPeriodo and SaldoFinal are calculated on the client. The amounts have two
    // decimals, so SaldoFinal can be worked out from them without fractions of a cent.
    declare(*tbCbteLiquidacion,
            u"CBTE_LIQ_ID i k; CBTE_ID i; CBTE_CANCEL_ID i; SALDO_CBTE a; IMP_DTO a; IMP_RGO a; IMPORTE a;"
            u"MONTO_IMPUT a; CBTE_IMPUT_ID i; MONTO_APLIC a; APLICAR t1; FEC_PAGOS d; BZO_ID s; ID i; CTA_ID i;"
            u"CBTE_DSCR t50; CBTEDEF_ID s; CBTETIPO_ID s; CBTECLASIF_ID s; FEC_EMISION d; FEC_IMPUT d; FEC_VENC d;"
            u"CBTE_CLASIF t50; CBTE_PTOVTA s; CBTE_NRO i; CBTE_LETRA t1; LN_CRED_ID s; CONFIRMADO t1; USR_ID s;"
            u"CBTE_EST_ID s; CBTE_ESTADO t30; COD_EXT t50; COD_BZO t15; CUIT t11; RZ_SOC t170; IMPUT_GUARDADA a;"
            u"CONV_CLI_ID s; CUOTAS s; NRO_DOC i; COD_EXT_CBTE t30; NRO_SOLIC t20; NRO_CUOTA i; FEC_DEBITO d;"
            u"EST_DEBITO t20; CbteDscr t150 c; FecPeriodo t20 c; SaldoFinal a c"_qs,
            all);
    // Appended to five settlement and balance lists. It already holds CBTE_ID, the voucher's
    // number parts and CbteDscr, so those lists must not name them again: declare would add the
    // same field twice.
    const QString settlementFields = u"CBTE_ID i; CBTECLASIF_ID s; CBTE_DSCR t50; CBTE_CLASIF t50; CBTE_PTOVTA s;"
                                     u"CBTE_NRO i; CBTE_LETRA t1; CbteDscr t150 c"_qs;
    // FecPeriodo, AUX_DRAW_ID and Procesar are internal calculated fields that serve the client
    // alone. APLICAR, in contrast, is a data field. The literal ends in a semicolon and a blank so
    // that the shared text can follow directly.
    declare(*tbCbteLiqBco,
            u"CBTE_LIQ_ID i k; CBTE_EST_ID s; SALDO_CBTE a; GEN_NCR t1; FEC_PAGOS d; FEC_IMPUT d; IMP_DTO a;"
            u"IMP_RGO a; FecPeriodo t7 c; AUX_DRAW_ID i c; Procesar t1 c; CBTE_CANCEL_ID i; IMPORTE a; MONTO_IMPUT a;"
            u"CBTE_IMPUT_ID i; COD_BZO t20; COD_EXT t50; CUIT t11; RZ_SOC t170; NRO_DOC i; COD_EXT_CBTE t30;"
            u"NRO_SOLIC t20; NRO_CUOTA i; BZO_ID s; ID i; CBTEDEF_ID s; CBTETIPO_ID s; OBJ_NAME t50; FEC_EMISION d;"
            u"FEC_VENC d; FEC_PAGO d; CBTE_ESTADO t30; CUOTAS s; CONV_CLI_ID i; CTA_ID i; COND_VTA_ID s; USR_ID s;"
            u"APLICAR t1; "_qs + settlementFields,
            all);
    // The shortest of the lists built on settlementFields: a key, the amounts and the parties,
    // with the voucher's description coming from the shared part.
    declare(*tbCbteLiqFF,
            u"CBTE_LIQ_ID i k; IMP_DTO a; IMP_RGO a; CBTE_CANCEL_ID i; SALDO_CBTE a; IMPORTE a; MONTO_IMPUT a;"
            u"BZO_ID s; ID i; CBTE_EST_ID s; CTA_ID i; USR_ID s; "_qs + settlementFields,
            all);
    // What a refund's transfer carries: the client's bank account and what the clerk adds.
    const QString refundTransferFields =
        u"BZO_ID s; ID i; CBTE_EST_ID s; CTA_ID i; PER_BCO_ID i; BCO_ID i; COD_BCO t10; BANCO t60; BCO_NRO_SUC t10;"
        u"BCO_CTA_TIPO t20; BCO_CTA_NRO t30; CBU_NRO t22; CBU_ALIAS t30; CONCEPTO t50; MOTIVO t3; REFERENCIA t12;"
        u"EMAIL t254; VAL_NOTA t255; CUIT t11; RZ_SOC t170; NRO_DOC i; "_qs;
    // Three texts are joined, and the first two end in a semicolon so that the seams split
    // properly. BZO_ID, ID, CTA_ID and the bank data come from refundTransferFields and must not
    // be listed here again.
    declare(*tbCbteLiqReint,
            u"CBTE_LIQ_ID i k; CBTE_CANCEL_ID i; SALDO_CBTE a; IMP_DTO a; IMP_RGO a; IMPORTE a; MONTO_IMPUT a;"
            u"CBTE_IMPUT_ID i; COD_BZO t20; COD_EXT_CBTE t30; NRO_SOLIC t20; NRO_CUOTA i; CTA_ORG_ID i;"
            u"FEC_TRFS d; VAL_EST_ID s; CTAMOV_EST_ID s; VAL_ID i; "_qs
                + refundTransferFields + settlementFields,
            all);
    // No field is marked k, so the list identifies rows only if the table gives it a key. FEC_ALTA
    // keeps the time of day, while the other dates do not.
    declare(*tbCbteSaldosFF,
            u"CBTEDEF_ID s; BZO_ID s; ID i; OBJ_NAME t50; CBTETIPO_ID s; CBTE_EST_ID s; FEC_EMISION d; FEC_VENC d;"
            u"FEC_IMPUT d; FEC_INGRESO d; FEC_ALTA dt; IMPORTE a; SALDO a; CBTE_ELECTR t1; REGISTRO_FISCAL t1;"
            u"CAE t20; CAE_FEC_VENC d; CBTE_ESTADO t30; RZ_SOC t170; CUIT t11; USR_NAME t30; CTA_FONDO_FIJO_ID i;"
            u"NRO_CTA t30; CUENTA t100; "_qs + settlementFields,
            all);
    // Has the same transfer fields as tbCbteLiqReint, under the same names and sizes, so a value
    // that fits in one fits in the other.
    declare(*tbCbteSaldosReint,
            u"CBTEDEF_ID s; OBJ_NAME t50; CBTETIPO_ID s; FEC_EMISION d; FEC_VENC d; FEC_IMPUT d; NRO_CBTE t30;"
            u"IMPORTE a; SALDO a; FEC_ALTA dt; CBTE_ESTADO t30; COD_CLI t20; USR_NAME t30; CUENTA t100;"
            u"BCO_RZ_SOC t170; EDIT t1; VALIDO t1; PER_ID i; "_qs
                + refundTransferFields + settlementFields,
            all);
    // GtiaDscrFull is calculated. IMPORTE and VALOR are the fields shown with the currency symbol.
    declare(*tbCbteGtias,
            u"CBTE_GTIA_ID i k; CBTE_ID i; CLI_FZA_ID i; FZA_NOTAS m; NRO_FZA i; FEC_VENC d; IMPORTE M; ACTIVO t1;"
            u"FZA_GRUPO t50; FZA_GRP_ID s; FECHA_ALTA d; FECHA_BAJA d; TIPO t40; MARCA t40; MODELO t40; NRO_MOTOR t30;"
            u"NRO_CHASIS t30; NRO_DOMINIO t10; COLOR t30; VALOR M; RZ_SOC t170; NRO_DOC i; GtiaDscrFull t250 c"_qs,
            all);
    declare(*tbCbteLiqAlq,
            u"CBTE_LIQ_ALQ_ID i k; CBTE_ID i; INMUEBLE_UNIDAD_ID i; DESCRIPCION t100; DOMICILIO t200; PISO t10;"
            u"DPTO t10; NRO_COCHERA t10; Dom t200 c"_qs,
            all);
    declare(*tbCbteLiqAlq,
            u"ALQUILER_ID i; ALQ_CPTO_ID i; CLI_ID i; CLI_FACT_ID i; ART_ID i; TEXTO t200 =Texto;"
            u"IMPORTE p =Importe neto; INMUEBLE_USO_ID s; PARTIDA_DPTO t15; PARTIDA_NRO t15; SUPERFICIE_PROPIA p;"
            u"SUPERFICIE_COMUN p; SUPERFICIE p; SUPERFICIE_PORC p; FEC_INI d; FEC_FIN d; DIAS_VIGENCIA s =Días;"
            u"NOTA t255; RZ_SOC t170 j =Razón Social; CUIT t11 j; RZ_SOC_FAC t170 j =Inquilino; COD_IVA t2 j;"
            u"IVA_CLASIF t30 j; COD_ART t15 j; INMUEBLE_TIPO t50 j; INMUEBLE_DESCRIPCION t100 j; USO t150 j;"
            u"LOCALIDAD t70 j =Localidad; ART_DSCR_EDIT t1 j; TEXTO_ORIGINAL t200 j"_qs,
            all);
    declare(*tbCbtePrcLogs,
            u"PRC_LOG_ID i k; PRC_ID s; BZO_ID s; ID i; LOG_DESCRIPCION t200; LOG_MSG m; FEC_HORA dt; USR_ID s;"
            u"IS_COMPRESSED t1"_qs,
            all);
    // Filled by the bank debit note, never read from the server.
    declare(*tbCbteRever,
            u"CBTE_REVER_ID i k; CBTE_ID i; CBTE_REC_ID i; CBTE_CANCEL_ID i; CLI_ID i; IMPORTE a; CBTEREVER_DEF_ID s;"
            u"CBTEREVER_BZO_ID s; CBTEREVER_TIPO_ID s; CBTEREVER_CLASIF_ID s; CBTEREVER_DSCR t150;"
            u"CBTEREVER_PARENT_DSCR t200; CBTEREVER_FEC_EMISION d"_qs,
            all);
    // Unlike tbCbtePrcLogs, this log marks the process, the entity, the user and IS_COMPRESSED as
    // required, so a row missing one of them cannot be posted.
    declare(*tbPrcLogs,
            u"PRC_LOG_ID i k; PRC_ID s r; BZO_ID s r; ID i r; LOG_DESCRIPCION t200; LOG_MSG m; FEC_HORA dt;"
            u"USR_ID s r; IS_COMPRESSED t1 r; CBTE_DSCR t50; CBTE_CLASIF t50"_qs,
            all);
    // Declares just the key, which the NextID aggregate on this dataset reads.
    declare(*tbCliPresup, u"ID i k"_qs, all);
    // The money columns use p, which has no display format, so the loop below has to give them
    // one. There is no key field: rows are told apart by NRO_CUOTA.
    declare(*tbAyudasDet,
            u"NRO_CUOTA s; FEC_VENC d; FEC_EMISION d; DIAS_MORA s; IMP_CAP p; IMP_CAP_REAL p; IMP_INT p; IMP_CUOTA p; IMP_GASTO p;"
            u"IMP_IMPTOS p; TOT_CUOTA p; SALDO p; PORC_INTERES P; PAGADA t1"_qs,
            all);
    // An instalment keeps the computation's four decimals: it reads as an
    // amount, and a hand-edited plan edits all of them.
    for (const char* amount :
         {"IMP_CAP", "IMP_CAP_REAL", "IMP_INT", "IMP_CUOTA", "IMP_GASTO", "IMP_IMPTOS", "TOT_CUOTA", "SALDO"}) {
        // The fields were added just above, so the lookup finds them. A name changed in the list
        // must be changed in this array too.
        TField* field = tbAyudasDet->FieldByName(QString::fromLatin1(amount));
        field->SetDisplayFormat(MDCDataSetsUnit::AmountFormat);
        // Editing shows at least two decimals and up to four: 12.5 opens as 12.50, and 12.3456
        // opens complete although the grid reads 12.35. With the display format the hidden digits
        // would be lost on editing.
        field->SetEditFormat(QStringLiteral("0.00##"));
    }
    // Links to tbCbteRet through CBTE_RETENCION_ID as a plain field, not as a nested detail, so
    // the rows do not follow the current withholding by themselves. The bases have the same names
    // and scale as there.
    declare(*tbCbteRetDet,
            u"CBTE_RET_DET_ID i k; CBTE_RETENCION_ID i; CBTE_ORG_ID i; CBTE_ORG_DSCR t75; MONTO_IMPUT a; BI_NETO p;"
            u"BI_TOTAL p; BI_NETO_II p; BI_IVA p"_qs,
            all);
    // The bases keep four decimals for the rate, but read as amounts, as the withholding's own do.
    for (const char* base : {"BI_NETO", "BI_TOTAL", "BI_NETO_II", "BI_IVA"})
        tbCbteRetDet->FieldByName(QString::fromLatin1(base))->SetDisplayFormat(MDCDataSetsUnit::AmountFormat);
}
