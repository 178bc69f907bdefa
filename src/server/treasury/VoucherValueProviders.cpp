#include "server/treasury/VoucherValueProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"

std::shared_ptr<const ProviderDecl> VoucherValuesProvider()
{
    // The values are written whole by the voucher's save, never through here.
    return ProviderBuilder(u"prFPValores", Tables::CtasMov(), u"M")
        .computed(u"FP_VALOR_ID", u"CAST(ROW_NUMBER() OVER (ORDER BY M.CTA_MOV_ID) AS INTEGER)", ftInteger)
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
        .take({u"CBTE_ID", u"NOTA"})
        .where(u"M.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
