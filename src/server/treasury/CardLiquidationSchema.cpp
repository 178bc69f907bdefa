#include "server/treasury/CardLiquidationSchema.h"

#include "server/TableDecl.h"
#include "server/core/CardsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VouchersSchema.h"

const TableDecl& Tables::CbteLiqTrj()
{
    using namespace TableColumns;
    // A coupon whose liquidation is annulled goes back to its box and may be
    // settled again: a value may have several rows.
    static const TableDecl table{u"CBTE_LIQ_TRJ", {
        Key(u"CBTE_LIQ_TRJ_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"VAL_ID").required().references(Valores()),
        Smallint(u"TRJ_ID").references(Tarjetas()),
        Smallint(u"CANT_CUOTAS"),
        Text(u"NRO_TRJ", 30),
        Text(u"LOTE", 15),
        Text(u"CUPON", 15),
        Bcd(u"PORC_INT", 18, 4),
        Amount(u"IMPORTE"),
        Text(u"TITULAR", 170),
        Date(u"FECHA"),
        Integer(u"CTA_ID").references(Cuentas()),
    }, {Index(u"CBTE_LIQ_TRJ_CBTE", u"CBTE_ID"), Index(u"CBTE_LIQ_TRJ_VAL", u"VAL_ID")}};
    return table;
}
