/*
 * Builds the nested query that gives the voucher entry its saved values: a main level with one row
 * per main movement, and two detail levels under it. The kinds' records are left-joined side by
 * side, so a check fills the CH columns and leaves those of cards, withholdings and transfers
 * NULL. FP_VALOR_ID is not stored but counted from the order of the movement ids, in the main
 * level and again in the accounts level, and the two counts must agree.
 */
#include "server/treasury/VoucherValueProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TransferValues.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/vouchers/ValuesSchema.h"

namespace VoucherValueProvidersDetail {

// A column that is declared with a name and type but has no stored source, so its content is a
// constant NULL.
struct EmptyColumn
{
    const char16_t* name;
    TFieldType type;
    // Given for the string columns; the other types keep 0.
    int size = 0;
};

// What the voucher entry keeps of a value beyond its kind, account, amount
// and its kind's record (the host's own marks): not stored with
// the saved values, so it comes back empty.
const EmptyColumn unstoredColumns[] = {
    {u"MDA_ID", ftSmallint}, {u"MONEDA", ftString, 10}, {u"BANCO", ftString, 170}, {u"DIAS_MIN_VENC", ftSmallint},
    {u"COEF", ftBCD}, {u"SELEC", ftString, 1}, {u"TASA_INT_ID", ftSmallint}, {u"PORC_INTERES", ftBCD},
    {u"IMP_GTOS", ftBCD}, {u"ACCION_ID", ftSmallint}, {u"BZO_ID", ftSmallint}, {u"ID", ftInteger},
    {u"CTA_TIPO_VIRTUAL_ID", ftSmallint}, {u"CTA_VIRTUAL_ID", ftInteger},
    {u"CTA_CHQ_RECH_ID", ftInteger}, {u"ENTIDAD_ID", ftInteger},
};

// Adds one NULL column per entry. It is a template because it is called both with the fixed array
// unstoredColumns and with the initializer list of emptyDetail.
template <class Columns>
ProviderBuilder& addEmpty(ProviderBuilder& provider, const Columns& columns)
{
    // An untyped NULL leaves PostgreSQL unable to format it as a date.
    for (const EmptyColumn& column : columns)
        provider.computed(column.name, column.type == ftDate ? u"CAST(NULL AS DATE)" : u"NULL", column.type,
                          column.size);
    // The same builder that came in, so the caller can go on chaining keys, details and filters.
    return provider;
}

// A value's further accounts and concept lines, which the save does not keep:
// the levels come empty.
std::shared_ptr<const ProviderDecl> emptyDetail(QStringView name, std::initializer_list<EmptyColumn> columns)
{
    // The table is named just to have a valid source for the query and its key; none of its rows
    // are ever read.
    ProviderBuilder provider(name, Tables::CtasMov(), u"D");
    // A key the rows are ordered by, which PostgreSQL refuses to be a bare NULL.
    provider.computed(u"ITEM_ID", u"D.CTA_MOV_ID", ftInteger);
    // The condition 1 = 0 holds for no row, so the level has its columns but stays empty for every
    // value.
    return addEmpty(provider, columns).keys({u"ITEM_ID"}).where(u"1 = 0").readOnly().build();
}

} // namespace VoucherValueProvidersDetail

// The main level and its accounts level split the voucher's movements by FP_ITEM_ID: NULL marks
// the movement of the value itself, a number one of its further accounts.
std::shared_ptr<const ProviderDecl> VoucherValuesProvider()
{
    using namespace VoucherValueProvidersDetail;
    // The values are written whole by the voucher's save, never through here.
    ProviderBuilder provider(u"prFPValores", Tables::CtasMov(), u"M");
    // ROW_NUMBER runs after the joins and the filter, so it numbers the voucher's main movements
    // 1, 2, 3 by id. This relies on each kind table holding at most one row per value: a second
    // one would repeat the movement and shift the numbers after it.
    provider.computed(u"FP_VALOR_ID", u"CAST(ROW_NUMBER() OVER (ORDER BY M.CTA_MOV_ID) AS INTEGER)", ftInteger)
        .take({u"VAL_ID"})
        .join(u"JOIN VALORES V ON V.VAL_ID = M.VAL_ID JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "JOIN VW_CTAS C ON C.CTA_ID = M.CTA_ID LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = V.VAL_EST_ID "
              "LEFT JOIN VAL_CHEQUES CH ON CH.VAL_ID = V.VAL_ID LEFT JOIN VAL_TARJETAS TJ ON TJ.VAL_ID = V.VAL_ID "
              "LEFT JOIN TARJETAS T ON T.TRJ_ID = TJ.TRJ_ID LEFT JOIN TARJETAS_TIPOS TT ON TT.TRJ_TIPO_ID = T.TRJ_TIPO_ID "
              "LEFT JOIN VAL_RETENCIONES RT ON RT.VAL_ID = V.VAL_ID LEFT JOIN VAL_TRANSFERENCIAS TR ON TR.VAL_ID = V.VAL_ID")
        .show(Tables::Valores(), u"V", {u"VAL_TIPO_ID"})
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .take({u"CTA_ID"})
        .computed(u"CUENTA", u"C.NRO_CTA || '-' || C.CUENTA", ftString, 90)
        .computed(u"CTA_TIPO_ID", u"C.CTA_TIPO_ID", ftSmallint)
        .take({u"CTA_MOV_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID", u"IMPORTE"})
        .computed(u"FECHA", u"M.FEC_MOV", ftDate)
        .show(Tables::Valores(), u"V", {u"VAL_EST_ID"})
        .computed(u"VAL_EST_INI_ID", u"NULL", ftSmallint)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .computed(u"CTA_DST_ID", u"NULL", ftInteger)
        .computed(u"FEC_CBTE", u"CAST(NULL AS DATE)", ftDate)
        .take({u"CBTE_ID"})
        .computed(u"NOTA", u"CAST(M.NOTA AS VARCHAR(256))", ftString, 256)
        .show(Tables::ValCheques(), u"CH",
              {u"NRO_CHQ", u"BCO_ID", u"BCO_NRO_SUC", u"BCO_NRO_CTA", u"CP", u"HS_CLERING", u"DIAS_CLEARING",
               u"DIAS_ACRED", u"FEC_EMISION", u"FEC_CD", u"CUIT", u"A_LA_ORDEN", u"CHQ_3ROS", u"CHQ_DIF",
               u"CHEQUERA_ID", u"BENEF_CHQ", u"LIBRADOR_CHQ"})
        .show(Tables::ValTarjetas(), u"TJ",
              {u"TRJ_ID", u"NRO_TRJ", u"CANT_CUOTAS", u"LOTE", u"CUPON", u"IMP_TRJ", u"PORC_INT", u"TITULAR"})
        .computed(u"TRJ_DSCR", u"T.TRJ_DESCRIPCION", ftString, 50)
        .computed(u"TRJ_TIPO", u"TT.TARJETA_TIPO", ftString, 25)
        .show(Tables::ValRetenciones(), u"RT", {u"NRO_CONSTANCIA", u"CONV_MULTI", u"BASE_IMPONIBLE", u"ALICUOTA"})
        .computed(u"IMPTO_TIPO_OPER_ID", u"RT.IMPTO_TIPO_OPER_ID", ftSmallint)
        .computed(u"CBTE_RET_ID", u"RT.CBTE_ID", ftInteger)
        .show(Tables::ValTransferencias(), u"TR",
              {u"PER_BCO_ID", u"CBU_NRO", u"CBU_ALIAS", u"BCO_CTA_TIPO", u"BCO_CTA_NRO", u"EMAIL", u"CONCEPTO",
               u"MOTIVO", u"REFERENCIA", u"TIPO_EXPORT"});
    // A value's further accounts, numbered as the value they belong to.
    ProviderBuilder accounts(u"prFPValoresCtas", Tables::CtasMov(), u"D");
    // Repeats the main level's numbering by counting the main movements up to the first one of the
    // same value. With main movements 50 (value 7) and 52 (value 8) and a further account in
    // movement 53 (value 8), the inner query finds 52, the count covers 50 and 52, and FP_VALOR_ID
    // is 2, as on value 8's own row. A change to either numbering must be made in both.
    accounts.computed(u"ITEM_ID", u"D.FP_ITEM_ID", ftInteger)
        .computed(u"FP_VALOR_ID",
                  u"CAST((SELECT COUNT(*) FROM CTASMOV P WHERE P.CBTE_ID = D.CBTE_ID AND P.FP_ITEM_ID IS NULL "
                  "AND P.CTA_MOV_ID <= (SELECT MIN(Q.CTA_MOV_ID) FROM CTASMOV Q WHERE Q.CBTE_ID = D.CBTE_ID "
                  "AND Q.VAL_ID = D.VAL_ID AND Q.FP_ITEM_ID IS NULL)) AS INTEGER)",
                  ftInteger)
        .join(u"JOIN VW_CTAS C ON C.CTA_ID = D.CTA_ID")
        .take({u"CTA_ID"})
        .computed(u"CUENTA", u"C.NRO_CTA || '-' || C.CUENTA", ftString, 90)
        .take({u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID", u"CBTE_ID", u"VAL_ID"})
        .keys({u"ITEM_ID"})
        .where(u"D.FP_ITEM_ID IS NOT NULL")
        .readOnly();
    // The accounts level has no voucher filter of its own, so it is linked by CBTE_ID and VAL_ID
    // together: by VAL_ID alone, a value would also bring the further accounts it had in other
    // vouchers.
    return addEmpty(provider, unstoredColumns)
        .detail(u"qrFPCtas", accounts.build(), {u"CBTE_ID", u"VAL_ID"}, {u"CBTE_ID", u"VAL_ID"})
        .detail(u"qrFPCptos",
                emptyDetail(u"prFPValoresCptos", {{u"FP_VALOR_ID", ftInteger},
                                                  {u"ART_ID", ftInteger}, {u"COD_ART", ftString, 15},
                                                  {u"DESCRIPCION", ftString, 150}, {u"CANT", ftBCD},
                                                  {u"IMPORTE", ftBCD}, {u"ART_CLASIF_ID", ftSmallint},
                                                  {u"PR_NETO", ftBCD}, {u"PR_FINAL", ftBCD}}),
                {u"FP_VALOR_ID"}, {u"FP_VALOR_ID"})
        .where(u"M.CBTE_ID = :CBTE_ID AND M.FP_ITEM_ID IS NULL")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
