#include "server/treasury/VoucherValueProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"

namespace VoucherValueProvidersDetail {

struct EmptyColumn
{
    const char16_t* name;
    TFieldType type;
    int size = 0;
};

// What the voucher entry keeps of a value beyond its kind, account and amount
// (cheque, card, transfer and withholding data): not stored with the saved
// values yet, so it comes back empty.
const EmptyColumn unstoredColumns[] = {
    {u"MDA_ID", ftSmallint}, {u"MONEDA", ftString, 10}, {u"FEC_EMISION", ftDate}, {u"FEC_CD", ftDate},
    {u"BCO_ID", ftInteger}, {u"BANCO", ftString, 170}, {u"BCO_NRO_SUC", ftString, 3},
    {u"BCO_NRO_CTA", ftString, 30}, {u"CP", ftString, 10}, {u"HS_CLERING", ftSmallint},
    {u"DIAS_CLEARING", ftSmallint}, {u"DIAS_ACRED", ftSmallint}, {u"DIAS_MIN_VENC", ftSmallint}, {u"COEF", ftBCD},
    {u"NRO_CHQ", ftString, 10}, {u"CUIT", ftString, 11}, {u"A_LA_ORDEN", ftString, 1}, {u"CHQ_3ROS", ftString, 1},
    {u"CHQ_DIF", ftString, 1}, {u"CHEQUERA_ID", ftInteger}, {u"BENEF_CHQ", ftString, 170},
    {u"LIBRADOR_CHQ", ftString, 170}, {u"SELEC", ftString, 1}, {u"TASA_INT_ID", ftSmallint},
    {u"PORC_INTERES", ftBCD}, {u"IMP_GTOS", ftBCD}, {u"ACCION_ID", ftSmallint}, {u"TRJ_ID", ftSmallint},
    {u"NRO_TRJ", ftString, 30}, {u"CANT_CUOTAS", ftSmallint}, {u"LOTE", ftString, 15}, {u"CUPON", ftString, 15},
    {u"IMP_TRJ", ftBCD}, {u"PORC_INT", ftBCD}, {u"TITULAR", ftString, 170}, {u"TRJ_DSCR", ftString, 50},
    {u"TRJ_TIPO", ftString, 25}, {u"NRO_CONSTANCIA", ftString, 30}, {u"CONV_MULTI", ftString, 1},
    {u"BZO_ID", ftSmallint}, {u"ID", ftInteger}, {u"BASE_IMPONIBLE", ftBCD}, {u"ALICUOTA", ftBCD},
    {u"IMPTO_TIPO_OPER_ID", ftSmallint}, {u"CBTE_RET_ID", ftInteger}, {u"CBU_NRO", ftString, 22},
    {u"CBU_ALIAS", ftString, 22}, {u"CONCEPTO", ftString, 50}, {u"MOTIVO", ftString, 3},
    {u"REFERENCIA", ftString, 12}, {u"EMAIL", ftString, 254}, {u"TIPO_EXPORT", ftSmallint},
    {u"PER_BCO_ID", ftInteger}, {u"CTA_TIPO_VIRTUAL_ID", ftSmallint}, {u"CTA_VIRTUAL_ID", ftInteger},
    {u"CTA_CHQ_RECH_ID", ftInteger}, {u"ENTIDAD_ID", ftInteger},
};

template <class Columns>
ProviderBuilder& addEmpty(ProviderBuilder& provider, const Columns& columns)
{
    // An untyped NULL leaves PostgreSQL unable to format it as a date.
    for (const EmptyColumn& column : columns)
        provider.computed(column.name, column.type == ftDate ? u"CAST(NULL AS DATE)" : u"NULL", column.type,
                          column.size);
    return provider;
}

// A value's further accounts and concept lines, which the save does not keep:
// the levels come empty.
std::shared_ptr<const ProviderDecl> emptyDetail(QStringView name, std::initializer_list<EmptyColumn> columns)
{
    ProviderBuilder provider(name, Tables::CtasMov(), u"D");
    // A key the rows are ordered by, which PostgreSQL refuses to be a bare NULL.
    provider.computed(u"ITEM_ID", u"D.CTA_MOV_ID", ftInteger);
    return addEmpty(provider, columns).keys({u"ITEM_ID"}).where(u"1 = 0").readOnly().build();
}

} // namespace VoucherValueProvidersDetail

std::shared_ptr<const ProviderDecl> VoucherValuesProvider()
{
    using namespace VoucherValueProvidersDetail;
    // The values are written whole by the voucher's save, never through here.
    ProviderBuilder provider(u"prFPValores", Tables::CtasMov(), u"M");
    provider.computed(u"FP_VALOR_ID", u"CAST(ROW_NUMBER() OVER (ORDER BY M.CTA_MOV_ID) AS INTEGER)", ftInteger)
        .take({u"VAL_ID"})
        .join(u"JOIN VALORES V ON V.VAL_ID = M.VAL_ID JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "JOIN VW_CTAS C ON C.CTA_ID = M.CTA_ID")
        .show(Tables::Valores(), u"V", {u"VAL_TIPO_ID"})
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .take({u"CTA_ID"})
        .computed(u"CUENTA", u"C.NRO_CTA || '-' || C.CUENTA", ftString, 90)
        .computed(u"CTA_TIPO_ID", u"C.CTA_TIPO_ID", ftSmallint)
        .take({u"CTA_MOV_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID", u"IMPORTE"})
        .computed(u"FECHA", u"M.FEC_MOV", ftDate)
        .computed(u"VAL_EST_ID", u"NULL", ftSmallint)
        .computed(u"VAL_EST_INI_ID", u"NULL", ftSmallint)
        .computed(u"VAL_ESTADO", u"NULL", ftString, 25)
        .computed(u"CTA_DST_ID", u"NULL", ftInteger)
        .computed(u"FEC_CBTE", u"CAST(NULL AS DATE)", ftDate)
        .take({u"CBTE_ID"})
        .computed(u"NOTA", u"CAST(M.NOTA AS VARCHAR(256))", ftString, 256);
    return addEmpty(provider, unstoredColumns)
        .detail(u"qrFPCtas",
                emptyDetail(u"prFPValoresCtas", {{u"FP_VALOR_ID", ftInteger},
                                                 {u"CTA_ID", ftInteger}, {u"CUENTA", ftString, 90},
                                                 {u"CTAMOV_OPER_ID", ftSmallint}, {u"CTAMOV_EST_ID", ftSmallint}}),
                {u"FP_VALOR_ID"}, {u"FP_VALOR_ID"})
        .detail(u"qrFPCptos",
                emptyDetail(u"prFPValoresCptos", {{u"FP_VALOR_ID", ftInteger},
                                                  {u"ART_ID", ftInteger}, {u"COD_ART", ftString, 15},
                                                  {u"DESCRIPCION", ftString, 150}, {u"CANT", ftBCD},
                                                  {u"IMPORTE", ftBCD}}),
                {u"FP_VALOR_ID"}, {u"FP_VALOR_ID"})
        .where(u"M.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
