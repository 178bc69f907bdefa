/*
 * Helpers shared by the voucher viewers for reading a row, reloading a list by one key, and giving
 * a list its fields and worked-out amounts. The readers turn a missing or Null field into a
 * default, so callers need no checks of their own. The reload goes through keyed, which leaves the
 * list closed with its parameter set, and reopen, which also opens it. The field builders run once
 * while a viewer is set up. The calculated amounts are then filled row by row, and a Null source
 * gives a cleared amount, not zero.
 */
#include "qntrcli/vouchers/CbteViewFields.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "midas/Field.h"
#include "midas/Params.h"

namespace CbteViewFields {

QString text(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsString() : QString();
}

int integer(const TClientDataSet& DataSet, const char* Name, int Default)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsInteger() : Default;
}

// The parameter is set while the list is closed, so the next Open runs with the new value.
// Returning the same list lets a caller chain that Open.
TFBClientDataSet& keyed(TFBClientDataSet& DataSet, const char* Param, const Variant& Value)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QString::fromLatin1(Param)).SetValue(Value);
    return DataSet;
}

void reopen(TFBClientDataSet& DataSet, const char* Param, const Variant& Value) { keyed(DataSet, Param, Value).Open(); }

void formatAmounts(TClientDataSet& DataSet)
{
    // Walks the fields that exist at the moment of the call, so it must come after they are added.
    // Calculated ftCurrency fields get the format as well as the ftBCD ones.
    for (int index = 0; index < DataSet.FieldCount(); ++index)
        if (DataSet.Fields(index)->DataType() == ftBCD || DataSet.Fields(index)->DataType() == ftCurrency)
            DataSet.Fields(index)->SetDisplayFormat(QStringLiteral("#,##0.00;-#,##0.00"));
}

void addFooterFields(TClientDataSet& DataSet, std::function<bool()> ShowBase)
{
    constexpr int TaxBzo = 17;
    DataModuleFields::addFields(DataSet, {{"CBTEPIE_ID", ftInteger},
                                          {"NRO_ORDEN", ftSmallint},
                                          {"TEXTO", ftString, 150},
                                          {"IMPORTE", ftBCD},
                                          {"BZO_ID", ftSmallint},
                                          {"ID", ftInteger},
                                          {"PORC", ftBCD},
                                          {"BASE_IMPONIBLE", ftBCD},
                                          {"MONTO_IMPTO", ftBCD},
                                          {"Total", ftCurrency, 0, fkCalculated}});
    // The tax test comes first, so a tax row ignores ShowBase: with BZO_ID 17, IMPORTE 0 and
    // MONTO_IMPTO 21, Total is 21 either way. ShowBase is asked again at each calculation, so a
    // change in its answer shows once the rows are recalculated. An empty function means that the
    // base is not shown.
    DataSet.OnCalcFields = [ShowBase = std::move(ShowBase)](TClientDataSet& Row) {
        const char* source = "IMPORTE";
        if (integer(Row, "BZO_ID") == TaxBzo)
            source = "MONTO_IMPTO";
        else if (ShowBase && ShowBase())
            source = "BASE_IMPONIBLE";
        const TField* from = Row.FieldByName(QString::fromLatin1(source));
        TField* total = Row.FieldByName(QStringLiteral("Total"));
        if (from->IsNull())
            total->Clear();
        else
            total->SetAsCurrency(from->AsCurrency());
    };
}

void addSettledVoucherFields(TClientDataSet& DataSet)
{
    DataModuleFields::addFields(
        DataSet,
        {{"CBTE_LIQ_ID", ftInteger},    {"CBTE_ID", ftInteger},         {"CBTE_CANCEL_ID", ftInteger},
         {"SALDO_CBTE", ftBCD},         {"IMP_DTO", ftBCD},             {"IMP_RGO", ftBCD},
         {"IMPORTE", ftBCD},            {"MONTO_IMPUT", ftBCD},         {"BZO_ID", ftSmallint},
         {"ID", ftInteger},             {"CBTE_DSCR", ftString, 50},    {"CBTEDEF_ID", ftSmallint},
         {"CBTETIPO_ID", ftSmallint},   {"FEC_EMISION", ftDate},        {"FEC_IMPUT", ftDate},
         {"FEC_VENC", ftDate},          {"CBTECLASIF_ID", ftSmallint},  {"CBTE_CLASIF", ftString, 50},
         {"CBTE_NRO", ftInteger},       {"CBTE_LETRA", ftString, 1},    {"LN_DESCRIPCION", ftString, 75},
         {"CBTE_EST_ID", ftSmallint},   {"CBTE_ESTADO", ftString, 30},  {"CBTE_PTOVTA", ftSmallint},
         {"CUOTAS", ftInteger},         {"COD_EXT", ftString, 30},      {"COD_EXT_CBTE", ftString, 20},
         {"COD_BZO", ftString, 15},     {"RZ_SOC", ftString, 170},      {"CUIT", ftString, 11},
         {"NRO_DOC", ftInteger},        {"CbteDscr", ftString, 200, fkCalculated}});
    formatAmounts(DataSet);
}

// Both columns are written at each call, so neither keeps a value from an earlier calculation. An
// IMPORTE of 150 with CTAMOV_OPER_ID 1 gives ImpCredito 150 and a Null ImpDebito; a Null or
// missing CTAMOV_OPER_ID reads as 0 and lands in ImpDebito.
void splitDebitCredit(TClientDataSet& Row)
{
    TField* amount = Row.FieldByName(QStringLiteral("IMPORTE"));
    const bool credit = integer(Row, "CTAMOV_OPER_ID") == 1;
    TField* filled = Row.FieldByName(credit ? QStringLiteral("ImpCredito") : QStringLiteral("ImpDebito"));
    Row.FieldByName(credit ? QStringLiteral("ImpDebito") : QStringLiteral("ImpCredito"))->Clear();
    if (amount->IsNull())
        filled->Clear();
    else
        filled->SetAsCurrency(amount->AsCurrency());
}

} // namespace CbteViewFields
