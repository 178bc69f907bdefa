/*
 * Read-only lists of cheques and card coupons for the value browsers, and the database view the
 * cheque list reads. Both lists pass through valueColumns, which adds the columns any value shows
 * and the joins behind them; it leans on an alias that the caller's query must already hold. The
 * cheque list gets its value's type, state, amount and first day from the view, while the coupon
 * list joins the value itself and works the day out per row. The view has to exist before the
 * cheque list is opened, and its SELECT must keep giving the columns its table declaration names.
 */
#include "server/treasury/ValueBrowserProviders.h"

#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/ValueDataSchema.h"

namespace ValueBrowserProvidersDetail {

// The process of the bank's value management, whose day the cheques view shows.
constexpr int ValueManagementProcess = 32;

// What every list of values shows of its value's kind, state and currency.
// The value's own movement (not a further account row) names its voucher.
ProviderBuilder& valueColumns(ProviderBuilder& provider, QStringView alias)
{
    // The alias must carry VAL_ID, VAL_TIPO_ID and VAL_EST_ID; arg puts it at every %1. MIN makes
    // each subquery yield a single value when several movements match, and null when none does.
    // The type is an inner join because the code and name depend on it, while the state is a left
    // join so that a value without one stays listed. A type outside 2 to 5, such as 7, shows as
    // 'VAL'. The aliases t and e are taken here, so callers must not use them.
    return provider.computed(u"COD_VALTIPO", u"CASE %1.VAL_TIPO_ID WHEN 2 THEN 'CH' WHEN 3 THEN 'CP' "
                                             "WHEN 4 THEN 'TC' WHEN 5 THEN 'TD' ELSE 'VAL' END"_qs.arg(alias),
                             ftString, 5)
        .computed(u"VAL_TIPO", u"t.VAL_TIPO", ftString, 50)
        .computed(u"VAL_ESTADO", u"e.VAL_ESTADO", ftString, 25)
        .computed(u"NOTA",
                  u"(SELECT MIN(m.NOTA) FROM CTASMOV m WHERE m.VAL_ID = %1.VAL_ID AND m.FP_ITEM_ID IS NULL)"_qs.arg(
                      alias),
                  ftString, 250)
        .computed(u"CBTE_ID",
                  u"(SELECT MIN(m.CBTE_ID) FROM CTASMOV m WHERE m.VAL_ID = %1.VAL_ID AND m.FP_ITEM_ID IS NULL)"_qs
                      .arg(alias),
                  ftInteger)
        .join(u"JOIN VAL_TIPOS t ON t.VAL_TIPO_ID = %1.VAL_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS e ON e.VAL_EST_ID = %1.VAL_EST_ID "_qs.arg(alias));
}

} // namespace ValueBrowserProvidersDetail

// Describes the view's columns to the providers. Names and types must follow the SELECT in
// CreateChequesView: a column added to one belongs in the other too. The declaration is built on
// the first call and lives as long as the program, so the reference can be kept.
const TableDecl& Tables::VwCheques()
{
    using namespace TableColumns;
    static const TableDecl table{u"VW_CHEQUES", {
        Key(u"VAL_CHQ_ID"),
        Integer(u"VAL_ID"),
        Text(u"NRO_CHQ", 10),
        Integer(u"BCO_ID"),
        Text(u"BCO_NRO_SUC", 10),
        Text(u"BCO_NRO_CTA", 20),
        Text(u"CP", 10),
        Date(u"FEC_EMISION"),
        Date(u"FEC_CD"),
        Text(u"CUIT", 11),
        Text(u"A_LA_ORDEN", 1),
        Text(u"CHQ_3ROS", 1),
        Text(u"CHQ_DIF", 1),
        Integer(u"CHEQUERA_ID"),
        Text(u"BENEF_CHQ", 170),
        Text(u"LIBRADOR_CHQ", 170),
        Smallint(u"VAL_TIPO_ID"),
        Smallint(u"VAL_EST_ID"),
        Bcd(u"IMPORTE", 18, 2),
        Date(u"FECHA"),
    }};
    return table;
}

void CreateChequesView(Database& database)
{
    // VAL_ID is unique in VAL_CHEQUES, so the join gives one row per cheque. FECHA looks at all
    // movements of the value, further account rows included, and is null for a value that never
    // moved. Working it out inside the view turns it into a plain column that a WHERE can name.
    database.exec(u"CREATE VIEW VW_CHEQUES AS SELECT c.VAL_CHQ_ID, c.VAL_ID, c.NRO_CHQ, c.BCO_ID, c.BCO_NRO_SUC, "
                  "c.BCO_NRO_CTA, c.CP, c.FEC_EMISION, c.FEC_CD, c.CUIT, c.A_LA_ORDEN, c.CHQ_3ROS, c.CHQ_DIF, "
                  "c.CHEQUERA_ID, c.BENEF_CHQ, c.LIBRADOR_CHQ, v.VAL_TIPO_ID, v.VAL_EST_ID, v.IMPORTE, "
                  "(SELECT MIN(m.FEC_MOV) FROM CTASMOV m WHERE m.VAL_ID = c.VAL_ID) AS FECHA "
                  "FROM VAL_CHEQUES c JOIN VALORES v ON v.VAL_ID = c.VAL_ID"_qs);
}

std::shared_ptr<const ProviderDecl> ChequeListProvider()
{
    using namespace ValueBrowserProvidersDetail;
    ProviderBuilder provider(u"prCheques", Tables::VwCheques(), u"VW_CHEQUES");
    // Left joins, since a cheque may have no cheque book or no bank and must still be listed. The
    // bank's name is not on BANCOS but on the person it points to, hence the third join.
    provider
        .take({u"VAL_CHQ_ID", u"NRO_CHQ", u"BENEF_CHQ", u"LIBRADOR_CHQ", u"CHQ_3ROS", u"A_LA_ORDEN", u"CHQ_DIF",
               u"CUIT", u"FEC_EMISION", u"FECHA", u"BCO_NRO_SUC", u"BCO_NRO_CTA", u"CP", u"FEC_CD", u"IMPORTE",
               u"VAL_ID", u"VAL_TIPO_ID", u"VAL_EST_ID"})
        .join(u"LEFT JOIN CHEQUERAS q ON q.CHEQUERA_ID = VW_CHEQUES.CHEQUERA_ID "
              "LEFT JOIN BANCOS b ON b.BCO_ID = VW_CHEQUES.BCO_ID "
              "LEFT JOIN PERSONAS p ON p.PER_ID = b.PER_ID ");
    // The currency comes through the cheque book's account, so it is null for a cheque without a
    // book; MIN picks one when the account has several currencies. FEC_GESVAL is the latest
    // movement made by a voucher of process 32, and null if there was none.
    return valueColumns(provider, u"VW_CHEQUES")
        .computed(u"MONEDA",
                  u"(SELECT MIN(d.MONEDA) FROM CTA_MDAS a JOIN MONEDAS d ON d.MDA_ID = a.MDA_ID "
                  "WHERE a.CTA_ID = q.CTA_ID)",
                  ftString, 10)
        .computed(u"COD_BCO", u"b.COD_BCO", ftString, 10)
        .computed(u"BCO_RZ_SOC", u"p.RZ_SOC", ftString, 100)
        .computed(u"BCO_NOM_SUC", u"b.SUCURSAL", ftString, 60)
        .take({u"CHEQUERA_ID"})
        .computed(u"NRO_CHEQUERA", u"q.NRO_CHEQUERA", ftInteger)
        .computed(u"FEC_GESVAL",
                  u"(SELECT MAX(m.FEC_MOV) FROM CTASMOV m JOIN CBTES g ON g.CBTE_ID = m.CBTE_ID "
                  "JOIN CBTE_DEF gd ON gd.CBTEDEF_ID = g.CBTEDEF_ID WHERE m.VAL_ID = VW_CHEQUES.VAL_ID "
                  "AND gd.PRC_ID = %1)"_qs.arg(ValueManagementProcess),
                  ftDate)
        .searchable(u"NRO_CHQ", u"Nro. Cheque")
        .searchable(u"LIBRADOR_CHQ", u"Librador")
        .searchable(u"BENEF_CHQ", u"Beneficiario")
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> CouponListProvider()
{
    using namespace ValueBrowserProvidersDetail;
    ProviderBuilder provider(u"prCupones", Tables::ValTarjetas(), u"TJ");
    // VALORES must be joined as v before valueColumns runs, because the joins added there name v.
    // The coupon's table has no type, state or amount of its own, so these are computed from v.
    // MONEDA is always null here, and the cast gives the empty column a text type.
    provider
        .take({u"VAL_TRJ_ID", u"TRJ_ID", u"NRO_TRJ", u"CANT_CUOTAS", u"LOTE", u"CUPON", u"PORC_INT", u"IMP_TRJ",
               u"TITULAR"})
        .join(u"JOIN VALORES v ON v.VAL_ID = TJ.VAL_ID "
              "JOIN TARJETAS k ON k.TRJ_ID = TJ.TRJ_ID "
              "LEFT JOIN TARJETAS_TIPOS kt ON kt.TRJ_TIPO_ID = k.TRJ_TIPO_ID ")
        .computed(u"FECHA", u"(SELECT MIN(m.FEC_MOV) FROM CTASMOV m WHERE m.VAL_ID = TJ.VAL_ID)", ftDate)
        .computed(u"IMPORTE", u"v.IMPORTE", ftBCD)
        .take({u"VAL_ID"})
        .computed(u"VAL_TIPO_ID", u"v.VAL_TIPO_ID", ftSmallint)
        .computed(u"VAL_EST_ID", u"v.VAL_EST_ID", ftSmallint)
        .computed(u"MONEDA", u"CAST(NULL AS VARCHAR(10))", ftString, 10);
    return valueColumns(provider, u"v")
        .computed(u"TRJ_DESCRIPCION", u"k.TRJ_DESCRIPCION", ftString, 50)
        .computed(u"TRJ_TIPO_ID", u"k.TRJ_TIPO_ID", ftSmallint)
        .computed(u"TARJETA_TIPO", u"kt.TARJETA_TIPO", ftString, 25)
        .searchable(u"TITULAR", u"Titular")
        .searchable(u"CUPON", u"Cupón")
        .searchable(u"LOTE", u"Lote")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"IMP_TRJ", u"#,##0.00")
        .format(u"PORC_INT", u"#,##0.00")
        .readOnly()
        .build();
}
