/*
 * Declares the columns of the imputations query and of the current account statement, and fills
 * the statement for one account and date range. FillCbteSaldosAux reopens the statement, lets
 * OpenCtaCteCbteImput run the query, fetches it to the end, has AppendCurrentAccountRows turn its
 * rows into statement rows, and loads them in one go. The imputations are closed again when the
 * fill ends, while the statement stays open for its readers until CloseCbteSaldosAux. The fields
 * have to be declared before a fill, and the names given here are the ones CbteSaldosAuxCalcFields
 * looks up.
 */
#include "qntrcli/datamodules/uMDQ.h"

#include "qntrcli/datamodules/CurrentAccountRows.h"
#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "packet/DataPacket.h"

#include <QScopeGuard>

#include <utility>

namespace MDQCurrentAccountUnit {

using namespace DataModuleFields;

// Debits and credits: a zero shows blank.
const QString DebitCreditFormat = QStringLiteral("$ #,##0.00;- $ #,##0.00; ");

} // namespace MDQCurrentAccountUnit

void TMDQ::declareCurrentAccountFields()
{
    using namespace DataModuleFields;
    // The voucher's own columns come without a prefix; much the same set recurs for related
    // vouchers under CBTE_PARENT_, CBTE_APLIC_ and CBTE_REVER_. Amounts are ftBCD, which keeps
    // decimals exact where a floating type would round them.
    addFields(*tbCtaCteCbteImput, {{"CBTEIMPUT_ID", ftInteger},
                                   {"CBTEIMPUT_CBTE_ID", ftInteger},
                                   {"CBTE_APLIC_ID", ftInteger},
                                   {"CBTE_CANCEL_ID", ftInteger},
                                   {"SALDO", ftBCD},
                                   {"IMP_RGO", ftBCD},
                                   {"IMP_DTO", ftBCD},
                                   {"MONTO_IMPUT", ftBCD},
                                   {"BZO_ID", ftSmallint},
                                   {"CBTE_ID", ftInteger},
                                   {"CBTEDEF_ID", ftSmallint},
                                   {"CBTETIPO_ID", ftSmallint},
                                   {"CBTE_DSCR", ftString, 50},
                                   {"CBTE_CLASIF", ftString, 50},
                                   {"FEC_EMISION", ftDate},
                                   {"FEC_VENC", ftDate},
                                   {"CBTE_PTOVTA", ftSmallint},
                                   {"CBTE_NRO", ftInteger},
                                   {"CBTE_LETRA", ftString, 1},
                                   {"IMPORTE", ftBCD},
                                   {"CBTECANCEL_SALDO", ftBCD},
                                   {"CBTE_PARENT_ID", ftInteger},
                                   {"CBTE_PARENT_DSCR", ftString, 50},
                                   {"CBTE_PARENT_CLASIF", ftString, 50},
                                   {"CBTE_PARENT_PTOVTA", ftSmallint},
                                   {"CBTE_PARENT_NRO", ftInteger},
                                   {"CBTE_PARENT_LETRA", ftString, 1},
                                   {"CBTE_PARENT_CUOTAS", ftSmallint},
                                   {"CBTE_APLIC_CBTE_ID", ftInteger},
                                   {"CBTE_APLIC_CBTEDEF_ID", ftSmallint},
                                   {"CBTE_APLIC_CBTETIPO_ID", ftSmallint},
                                   {"CBTE_APLIC_DSCR", ftString, 50},
                                   {"CBTE_APLIC_CLASIF", ftString, 50},
                                   {"CBTE_APLIC_NRO", ftInteger},
                                   {"CBTE_APLIC_FEC_EMISION", ftDate},
                                   {"CBTE_APLIC_PTOVTA", ftSmallint},
                                   {"CBTE_APLIC_LETRA", ftString, 1},
                                   {"CBTE_EST_ID", ftSmallint},
                                   {"CBTECLASIF_ID", ftSmallint},
                                   {"CBTE_APLIC_CBTECLASIF_ID", ftSmallint},
                                   {"CBTE_REVER_CBTE_ID", ftInteger},
                                   {"CBTE_REVER_CBTEDEF_ID", ftSmallint},
                                   {"CBTE_REVER_CBTETIPO_ID", ftSmallint},
                                   {"CBTE_REVER_CBTECLASIF_ID", ftSmallint},
                                   {"CBTE_REVER_DSCR", ftString, 50},
                                   {"CBTE_REVER_CLASIF", ftString, 50},
                                   {"CBTE_REVER_NRO", ftInteger},
                                   {"CBTE_REVER_PTOVTA", ftSmallint},
                                   {"CBTE_REVER_LETRA", ftString, 1},
                                   {"CBTE_REVER_FEC_EMISION", ftDate},
                                   {"CBTE_APLIC_CBTE_EST_ID", ftSmallint},
                                   {"CBTE_REVER_CBTE_EST_ID", ftSmallint},
                                   {"SIGNO", ftSmallint}});
    // Marks the key column, so that an update can find its row by this ID.
    field(*tbCtaCteCbteImput, "CBTEIMPUT_ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);

    // The last two columns, CbteDscr and CbteParentDscr, are of kind fkInternalCalc: their values
    // are kept with the row, and CbteSaldosAuxCalcFields computes them from the others. Renaming a
    // column here means renaming it in that handler too, since it finds its fields by name at run
    // time.
    addFields(*tbCbteSaldosAux, {{"CBTESALDOSAUX_ID", ftInteger},
                                 {"CBTE_TIPO_AUX", ftSmallint},
                                 {"CBTEIMPUT_CBTE_ID", ftInteger},
                                 {"CBTE_DSCR", ftString, 120},
                                 {"CBTE_CLASIF", ftString, 120},
                                 {"BZO_ID", ftSmallint},
                                 {"CBTE_ID", ftInteger},
                                 {"CBTETIPO_ID", ftSmallint},
                                 {"CBTE_PTOVTA", ftSmallint},
                                 {"CBTE_NRO", ftInteger},
                                 {"CBTE_LETRA", ftString, 1},
                                 {"FEC_EMISION", ftDate},
                                 {"FEC_IMPUT", ftDate},
                                 {"FEC_VENC", ftDate},
                                 {"IMPORTE", ftBCD},
                                 {"CBTE_PARENT_ID", ftInteger},
                                 {"CBTE_PARENT_DSCR", ftString, 120},
                                 {"CBTE_PARENT_CLASIF", ftString, 120},
                                 {"CBTE_PARENT_PTOVTA", ftSmallint},
                                 {"CBTE_PARENT_NRO", ftInteger},
                                 {"CBTE_PARENT_LETRA", ftString, 1},
                                 {"CBTE_PARENT_CUOTAS", ftSmallint},
                                 {"PORC_DR", ftBCD},
                                 {"MONTO_DR", ftBCD},
                                 {"IMP_RGO", ftBCD},
                                 {"IMP_DTO", ftBCD},
                                 {"DEBITO", ftBCD},
                                 {"CREDITO", ftBCD},
                                 {"CBTE_CANCEL_ID", ftInteger},
                                 {"SALDO_CBTE", ftBCD},
                                 {"SALDO_ACUM", ftBCD},
                                 {"SALDO", ftBCD},
                                 {"CBTE_EST_ID", ftSmallint},
                                 {"CTAMOV_EST_ID", ftSmallint},
                                 {"CBTEDEF_ID", ftSmallint},
                                 {"CBTECLASIF_ID", ftSmallint},
                                 {"SELEC", ftString, 1},
                                 {"TIENE_IMPUT", ftString, 1},
                                 {"CbteDscr", ftString, 120, fkInternalCalc},
                                 {"CbteParentDscr", ftString, 120, fkInternalCalc}});
    // The statement has its own key, CBTESALDOSAUX_ID, apart from the voucher's CBTE_ID, which is
    // an ordinary column here.
    field(*tbCbteSaldosAux, "CBTESALDOSAUX_ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    const std::pair<const char*, const char*> labels[] = {
        {"CBTE_TIPO_AUX", "Aux. ID."},          {"FEC_VENC", "Fecha Venc."},    {"DEBITO", "Débito"},
        {"CREDITO", "Crédito"},                 {"SALDO_CBTE", "Saldo por Cbte."}, {"SALDO_ACUM", "Saldo Acum."},
        {"CbteDscr", "Comprobante"},            {"CbteParentDscr", "Comprobante Principal"},
    };
    // The labels hold accented letters in UTF-8, as in "Débito", hence the explicit decoding. The
    // lookup goes by name, so each name in the list has to be among the fields added above.
    for (const auto& [name, label] : labels)
        field(*tbCbteSaldosAux, name)->SetDisplayLabel(QString::fromUtf8(label));
    // The format has a part each for positive, negative and zero: 1234.5 shows as "$ 1,234.50" and
    // -1234.5 as "- $ 1,234.50", with the separators of the locale. SALDO_ACUM is left out, so
    // this format doesn't blank an accumulated balance of zero.
    for (const char* name : {"DEBITO", "CREDITO", "SALDO_CBTE"})
        field(*tbCbteSaldosAux, name)->SetDisplayFormat(MDQCurrentAccountUnit::DebitCreditFormat);
}

void TMDQ::FillCbteSaldosAux(int BzoID, int ID, TDateTime FecIni, TDateTime FecFin)
{
    // Reopened without the conditions of an earlier use. The dataset has to be open before its
    // snapshot is taken below, as the new rows are added to that snapshot.
    tbCbteSaldosAux->Close();
    tbCbteSaldosAux->ClearConditions();
    tbCbteSaldosAux->Open();

    OpenCtaCteCbteImput(BzoID, ID, FecIni, FecFin);
    // From here on the imputations are closed on every way out, an exception included. The
    // snapshot is taken before that happens.
    const auto close = qScopeGuard([this] { tbCtaCteCbteImput->Close(); });
    // Built apart and loaded at once: appended one by one through the
    // dataset, the rows cost several times the query that brings them.
    while (tbCtaCteCbteImput->GetNextPacket() > 0) {
    }
    // The loop above ran until a packet brought no more rows. A snapshot taken earlier would hold
    // just the rows fetched so far, and the statement would lack the rest.
    DataPacket statement = tbCbteSaldosAux->DataPacketSnapshot();
    const DataPacket imputations = tbCtaCteCbteImput->DataPacketSnapshot();
    // Works on the first level of each packet, so both need at least one. The imputations are
    // const and are read; the rows are added to the statement's store.
    AppendCurrentAccountRows(imputations.levels.front().store, statement.levels.front().store);
    // The packet is given away here and must not be read afterwards.
    tbCbteSaldosAux->LoadFromPacket(std::move(statement));
}

void TMDQ::OpenCtaCteCbteImput(int BzoID, int ID, TDateTime FecIni, TDateTime FecFin)
{
    // Closed first, so that the new parameters go out with the Open below. Conditions are dropped,
    // but an order set beforehand stays and applies to this query; CloseCbteSaldosAux is what
    // removes it.
    tbCtaCteCbteImput->Close();
    tbCtaCteCbteImput->ClearConditions();
    TParams& params = tbCtaCteCbteImput->Params();
    params.ParamByName(QStringLiteral("BZO_ID")).SetValue(BzoID);
    params.ParamByName(QStringLiteral("ID")).SetValue(ID);
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(FecIni);
    params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(FecFin);
    // The relation class depends on the first argument: a BzoID of 2 asks for class 5, while 1, 3
    // or another value asks for class 2.
    params.ParamByName(QStringLiteral("CBTEREL_CLASIF_ID")).SetValue(BzoID == 2 ? 5 : 2);
    tbCtaCteCbteImput->Open();
}

void TMDQ::CloseCbteSaldosAux()
{
    // Leaves the imputations with neither conditions nor order, so that the next fill doesn't
    // inherit them. That dataset needs no Close here, as the fill has already closed it; the
    // statement is the one still open.
    tbCtaCteCbteImput->ClearConditions();
    tbCtaCteCbteImput->ClearOrderBy();
    tbCbteSaldosAux->Close();
}
