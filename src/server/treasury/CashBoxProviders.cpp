/*
 * Declares two read-only queries over an account's movements. One nets the cash of a box into a
 * single available amount; the other lists the remaining kinds of value that came in and have not
 * gone out since. Both work the answer out from the movement rows when queried, and both take the
 * currency from the same SQL fragment.
 */
#include "server/treasury/CashBoxProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/TreasurySchema.h"

namespace CashBoxProvidersDetail {

// The lowest currency id set up for the account, or 1 when it has none; %1 is the SQL expression
// that names the account in the query using it.
const QString BoxCurrency = u"COALESCE((SELECT MIN(a.MDA_ID) FROM CTA_MDAS a WHERE a.CTA_ID = %1), 1)"_qs;

} // namespace CashBoxProvidersDetail

std::shared_ptr<const ProviderDecl> CashAvailableProvider()
{
    using namespace CashBoxProvidersDetail;
    // One fragment feeds both the sum and the EXISTS test, so the two agree on which movements
    // count. With 20000 in and 5000 out the row shows 15000; with 20000 out it still appears,
    // showing 0.
    const QString cash = u"FROM CTASMOV x JOIN VALORES v ON v.VAL_ID = x.VAL_ID "
                         "WHERE x.CTA_ID = CUENTAS.CTA_ID AND v.VAL_TIPO_ID = 1 AND x.CTAMOV_EST_ID <> 0"_qs;
    return ProviderBuilder(u"prEfvoDisp", Tables::Cuentas(), u"CUENTAS")
        .take({u"CTA_ID"})
        .join(u"JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = %1"_qs.arg(BoxCurrency.arg(u"CUENTAS.CTA_ID"_qs)))
        .computed(u"MDA_ID", u"MONEDAS.MDA_ID", ftSmallint)
        .computed(u"MONEDA", u"MONEDAS.MONEDA", ftString, 10)
        .computed(u"IMPORTE",
                  u"(SELECT COALESCE(%1, 0) %2)"_qs.arg(
                      AmountSum(u"CASE x.CTAMOV_OPER_ID WHEN 1 THEN x.IMPORTE ELSE -x.IMPORTE END"_qs), cash),
                  ftBCD)
        .computed(u"IMP_MOV", u"0 * CUENTAS.CTA_ID", ftBCD)
        .label(u"MONEDA", u"Moneda")
        .label(u"IMPORTE", u"Importe")
        .label(u"IMP_MOV", u"Importe Mov.")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"IMP_MOV", u"#,##0.00")
        .where(u"CUENTAS.CTA_ID = :CTA_ID AND EXISTS (SELECT 1 %1)"_qs.arg(cash))
        .param(u"CTA_ID")
        .readOnly()
        .build();
}

// A movement in stands for a held value until a later movement takes it out of the same account;
// one in state 0 does not count. In as 10, out as 14 and in again as 20 lists 20 alone.
std::shared_ptr<const ProviderDecl> HeldValuesProvider()
{
    using namespace CashBoxProvidersDetail;
    // A null cheque number makes its whole piece of the text null, so COALESCE moves on to the
    // coupon and then to the value's id in brackets.
    return ProviderBuilder(u"prValCtasMov", Tables::CtasMov(), u"CTASMOV")
        .take({u"CTA_MOV_ID", u"FEC_MOV", u"VAL_ID"})
        .join(u"JOIN VALORES V ON V.VAL_ID = CTASMOV.VAL_ID JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN VAL_CHEQUES CH ON CH.VAL_ID = V.VAL_ID LEFT JOIN VAL_TARJETAS TJ ON TJ.VAL_ID = V.VAL_ID")
        .computed(u"VAL_TIPO_ID", u"V.VAL_TIPO_ID", ftSmallint)
        .computed(u"VAL_EST_ID", u"V.VAL_EST_ID", ftSmallint)
        .computed(u"FECHA", u"COALESCE(CH.FEC_CD, CTASMOV.FEC_MOV)", ftDate)
        .computed(u"MDA_ID", BoxCurrency.arg(u"CTASMOV.CTA_ID"_qs), ftSmallint)
        .take({u"IMPORTE"})
        .computed(u"SELEC", u"'N'", ftString, 1)
        .computed(u"Valor",
                  u"VT.VAL_TIPO || COALESCE(' Nº ' || CH.NRO_CHQ, ' Cupón ' || TJ.CUPON, ' [' || V.VAL_ID || ']')",
                  ftString, 100)
        .computed(u"NRO_CHQ", u"CH.NRO_CHQ", ftString, 10)
        .label(u"FEC_MOV", u"Fec. Mov.")
        .label(u"NRO_CHQ", u"Número")
        .label(u"IMPORTE", u"Importe")
        .label(u"SELEC", u"Selec.")
        .label(u"FECHA", u"Fecha Cobro")
        .format(u"IMPORTE", u"#,##0.00")
        .where(u"CTASMOV.CTA_ID = :CTA_ID AND CTASMOV.CTAMOV_OPER_ID = 1 AND CTASMOV.CTAMOV_EST_ID = :CTAMOV_EST_ID "
               "AND V.VAL_TIPO_ID <> 1 AND NOT EXISTS (SELECT 1 FROM CTASMOV GONE WHERE GONE.VAL_ID = CTASMOV.VAL_ID "
               "AND GONE.CTA_ID = CTASMOV.CTA_ID AND GONE.CTAMOV_OPER_ID = 2 AND GONE.CTAMOV_EST_ID <> 0 "
               "AND GONE.CTA_MOV_ID > CTASMOV.CTA_MOV_ID)")
        .param(u"CTA_ID")
        .param(u"CTAMOV_EST_ID", ftSmallint)
        .readOnly()
        .build();
}
