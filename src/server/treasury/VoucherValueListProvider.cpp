/*
 * Declares the read-only list of the values one voucher moved, started from its account movements.
 * Direction, dates and amount come from the movement, but kind and VAL_ESTADO from the value
 * itself, so the state shown is its present one, even if a later voucher changed it.
 */
#include "server/treasury/VoucherValueListProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"

// Both state tables are left-joined, so a row without a state stays with an empty name; value,
// kind and account must exist for the movement to show.
std::shared_ptr<const ProviderDecl> VoucherValueListProvider()
{
    // A value's further accounts are its own business, not the voucher's.
    return ProviderBuilder(u"prCbteValores", Tables::CtasMov(), u"M")
        .join(u"JOIN VALORES V ON V.VAL_ID = M.VAL_ID JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "JOIN VW_CTAS C ON C.CTA_ID = M.CTA_ID LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = V.VAL_EST_ID "
              "LEFT JOIN CTAMOV_ESTADOS ME ON ME.CTAMOV_EST_ID = M.CTAMOV_EST_ID")
        .take({u"CTA_MOV_ID", u"CBTE_ID", u"VAL_ID"})
        .show(Tables::Valores(), u"V", {u"VAL_TIPO_ID"})
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .take({u"CTA_ID"})
        .computed(u"CUENTA", u"C.NRO_CTA || '-' || C.CUENTA", ftString, 90)
        .take({u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID"})
        .computed(u"CTAMOV_ESTADO", u"ME.CTAMOV_ESTADO", ftString, 30)
        .take({u"FEC_MOV", u"FEC_CD", u"IMPORTE"})
        .show(Tables::Valores(), u"V", {u"VAL_EST_ID"})
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .format(u"IMPORTE", u"#,##0.00")
        .where(u"M.CBTE_ID = :CBTE_ID AND M.FP_ITEM_ID IS NULL")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
