#include "qntrcli/datamodules/uMDQ.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"

#include <QScopeGuard>

#include <initializer_list>

namespace MDQCurrentAccountUnit {

using namespace DataModuleFields;

// Debits and credits: a zero shows blank.
const QString DebitCreditFormat = QStringLiteral("$ #,##0.00;- $ #,##0.00; ");
// The definition of a reversal: its imputation shows the reversing voucher.
constexpr int ReversalCbteDefID = 72;
// The voucher type whose imputations raise the balance.
constexpr int DebitNoteTipoID = 2;

Variant value(const TClientDataSet& dataSet, const char* name)
{
    return field(dataSet, name)->Value();
}

void copy(const TClientDataSet& source, TClientDataSet& target, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        field(target, name)->SetValue(value(source, name));
}

// Each target field takes the source field of the same name after the prefix.
void copyPrefixed(const TClientDataSet& source, const QString& prefix, TClientDataSet& target,
                  std::initializer_list<std::pair<const char*, const char*>> names)
{
    for (const auto& [targetName, sourceName] : names)
        field(target, targetName)->SetValue(source.FieldByName(prefix + QString::fromLatin1(sourceName))->Value());
}

Currency amount(const Variant& v)
{
    return v.isEmptyOrNull() ? Currency() : v.toCurrency();
}

const std::initializer_list<const char*> ParentFields{"CBTE_PARENT_ID",    "CBTE_PARENT_DSCR", "CBTE_PARENT_CLASIF",
                                                      "CBTE_PARENT_PTOVTA", "CBTE_PARENT_NRO",  "CBTE_PARENT_LETRA",
                                                      "CBTE_PARENT_CUOTAS"};

} // namespace MDQCurrentAccountUnit

void TMDQ::declareCurrentAccountFields()
{
    using namespace DataModuleFields;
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
                                   {"CBTE_REVER_CBTE_EST_ID", ftSmallint}});
    field(*tbCtaCteCbteImput, "CBTEIMPUT_ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);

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
    field(*tbCbteSaldosAux, "CBTESALDOSAUX_ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    const std::pair<const char*, const char*> labels[] = {
        {"CBTE_TIPO_AUX", "Aux. ID."},          {"FEC_VENC", "Fecha Venc."},    {"DEBITO", "Débito"},
        {"CREDITO", "Crédito"},                 {"SALDO_CBTE", "Saldo por Cbte."}, {"SALDO_ACUM", "Saldo Acum."},
        {"CbteDscr", "Comprobante"},            {"CbteParentDscr", "Comprobante Principal"},
    };
    for (const auto& [name, label] : labels)
        field(*tbCbteSaldosAux, name)->SetDisplayLabel(QString::fromUtf8(label));
    for (const char* name : {"DEBITO", "CREDITO"})
        field(*tbCbteSaldosAux, name)->SetDisplayFormat(MDQCurrentAccountUnit::DebitCreditFormat);
}

void TMDQ::FillCbteSaldosAux(int BzoID, int ID, TDateTime FecIni, TDateTime FecFin)
{
    tbCbteSaldosAux->Close();
    tbCbteSaldosAux->ClearConditions();
    tbCbteSaldosAux->Open();

    OpenCtaCteCbteImput(BzoID, ID, FecIni, FecFin);
    tbCbteSaldosAux->DisableControls();
    // A failure keeps the rows posted so far, not the one it interrupted.
    const auto finish = qScopeGuard([this] {
        if (tbCbteSaldosAux->State() == dsInsert)
            tbCbteSaldosAux->Cancel();
        tbCtaCteCbteImput->Close();
        tbCbteSaldosAux->EnableControls();
    });
    tbCtaCteCbteImput->First();
    while (!tbCtaCteCbteImput->Eof())
        appendVoucherRows();
}

void TMDQ::OpenCtaCteCbteImput(int BzoID, int ID, TDateTime FecIni, TDateTime FecFin)
{
    tbCtaCteCbteImput->Close();
    tbCtaCteCbteImput->ClearConditions();
    TParams& params = tbCtaCteCbteImput->Params();
    params.ParamByName(QStringLiteral("BZO_ID")).SetValue(BzoID);
    params.ParamByName(QStringLiteral("ID")).SetValue(ID);
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(FecIni);
    params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(FecFin);
    params.ParamByName(QStringLiteral("CBTEREL_CLASIF_ID")).SetValue(BzoID == 2 ? 5 : 2);
    tbCtaCteCbteImput->Open();
}

// From the source's current row: the voucher's row, then one row per source
// row that cancels it, each moving the running balance. Leaves the source on
// the next voucher's first row.
void TMDQ::appendVoucherRows()
{
    using namespace MDQCurrentAccountUnit;
    TClientDataSet& source = *tbCtaCteCbteImput;
    TClientDataSet& target = *tbCbteSaldosAux;

    target.Append();
    field(target, "CBTE_TIPO_AUX")->SetAsInteger(0);
    copy(source, target,
         {"CBTEIMPUT_CBTE_ID", "CBTE_CANCEL_ID", "BZO_ID", "CBTEDEF_ID", "CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_DSCR",
          "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION", "FEC_VENC", "CBTE_EST_ID", "IMPORTE",
          "CBTE_ID"});
    copy(source, target, ParentFields);
    const Currency debit = amount(value(source, "IMPORTE"));
    const Variant remaining = value(source, "CBTECANCEL_SALDO");
    field(target, "DEBITO")->SetAsCurrency(debit);
    field(target, "CREDITO")->Clear();
    field(target, "SALDO_CBTE")->SetAsCurrency(debit);
    field(target, "SALDO")->SetValue(remaining);
    // Settled without an imputation row (an annulled voucher): it nets to zero.
    if (!remaining.isEmptyOrNull() && remaining.toCurrency() == Currency()
        && value(source, "MONTO_IMPUT").isEmptyOrNull()) {
        field(target, "CREDITO")->SetAsCurrency(debit);
        field(target, "SALDO_CBTE")->SetAsCurrency(Currency());
        field(target, "SALDO")->SetAsCurrency(Currency());
    }
    if (!value(source, "CBTE_APLIC_CBTE_ID").isEmptyOrNull())
        field(target, "TIENE_IMPUT")->SetAsString(QStringLiteral("S"));
    target.Post();

    Currency running = amount(value(target, "SALDO_CBTE"));
    const Variant group = value(source, "CBTE_ID");
    bool appended = false;
    while (!source.Eof() && !value(source, "CBTE_CANCEL_ID").isEmptyOrNull()
           && value(source, "CBTE_CANCEL_ID").toInt64() == group.toInt64()) {
        target.Append();
        field(target, "CBTE_TIPO_AUX")->SetAsInteger(1);
        copy(source, target, {"CBTEIMPUT_CBTE_ID", "CBTE_CANCEL_ID", "BZO_ID"});
        const bool reversal = !value(source, "CBTE_REVER_CBTEDEF_ID").isEmptyOrNull()
                              && value(source, "CBTE_REVER_CBTEDEF_ID").toInt() == ReversalCbteDefID;
        const QString by = reversal ? QStringLiteral("CBTE_REVER_") : QStringLiteral("CBTE_APLIC_");
        copyPrefixed(source, by, target,
                     {{"CBTE_ID", "CBTE_ID"},
                      {"CBTEDEF_ID", "CBTEDEF_ID"},
                      {"CBTETIPO_ID", "CBTETIPO_ID"},
                      {"CBTE_EST_ID", "CBTE_EST_ID"},
                      {"CBTECLASIF_ID", "CBTECLASIF_ID"},
                      {"FEC_EMISION", "FEC_EMISION"},
                      {"FEC_VENC", "FEC_EMISION"},
                      {"CBTE_DSCR", "DSCR"},
                      {"CBTE_CLASIF", "CLASIF"},
                      {"CBTE_PTOVTA", "PTOVTA"},
                      {"CBTE_NRO", "NRO"},
                      {"CBTE_LETRA", "LETRA"}});
        copy(source, target, {"IMPORTE"});
        copy(source, target, ParentFields);
        const Variant imputed = value(source, "MONTO_IMPUT");
        const TField* type = field(target, "CBTETIPO_ID");
        const bool raises = !type->IsNull() && type->AsInteger() == DebitNoteTipoID;
        field(target, raises ? "DEBITO" : "CREDITO")->SetValue(imputed);
        field(target, raises ? "CREDITO" : "DEBITO")->Clear();
        running = running - amount(value(target, "CREDITO")) + amount(value(target, "DEBITO"));
        field(target, "SALDO_CBTE")->SetAsCurrency(running);
        field(target, "SALDO")->SetValue(value(source, "CBTECANCEL_SALDO"));
        field(target, "TIENE_IMPUT")->SetAsString(QStringLiteral("S"));
        target.Post();
        source.Next();
        appended = true;
    }
    if (!appended)
        source.Next();
}

void TMDQ::CloseCbteSaldosAux()
{
    tbCtaCteCbteImput->ClearConditions();
    tbCtaCteCbteImput->ClearOrderBy();
    tbCbteSaldosAux->Close();
}
