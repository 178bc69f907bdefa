/*
 * Declares the read-only list of movements that one reconciliation voucher took. It joins CTASMOV
 * to CBTE_BCO_CONCIL, so a movement appears once per row the voucher holds for it, and the joins
 * to voucher, value and states are optional.
 */
#include "server/treasury/ReconciledMovementsView.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"

std::shared_ptr<const ProviderDecl> ReconciledMovementsView()
{
    // The current state comes from the movement (E) and the earlier one from the reconciliation
    // row (EP), which kept it. Operation 2 fills ImpDebito and operation 1 ImpCredito: a movement
    // of 250.00 with operation 2 shows 250.00 and 0. A movement without a voucher is described by
    // its value type.
    return ProviderBuilder(u"prCtasMovConcilView", Tables::CtasMov(), u"M")
        .join(u"JOIN CBTE_BCO_CONCIL B ON B.CTA_MOV_ID = M.CTA_MOV_ID "
              "LEFT JOIN CTAMOV_ESTADOS E ON E.CTAMOV_EST_ID = M.CTAMOV_EST_ID "
              "LEFT JOIN CTAMOV_ESTADOS EP ON EP.CTAMOV_EST_ID = B.CTAMOV_EST_ID "
              "LEFT JOIN CBTES C ON C.CBTE_ID = M.CBTE_ID "
              "LEFT JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN VALORES V ON V.VAL_ID = M.VAL_ID "
              "LEFT JOIN VAL_TIPOS T ON T.VAL_TIPO_ID = V.VAL_TIPO_ID")
        .take({u"CTA_MOV_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID"})
        .computed(u"CTAMOV_ESTADO", u"E.CTAMOV_ESTADO", ftString, 30)
        .computed(u"CTAMOV_ESTADO_PREVIOUS", u"EP.CTAMOV_ESTADO", ftString, 30)
        // Reconciliations are of bank accounts.
        .computed(u"CTA_TIPO_RAIZ", u"2", ftSmallint)
        .take({u"CBTE_ID", u"CBTEDET_ID", u"VAL_ID", u"FEC_MOV", u"FEC_CD", u"CTA_ID"})
        .computed(u"CTAMOV_REL_ID", u"NULL", ftInteger)
        .computed(u"DESCRIPCION", u"COALESCE(D.CBTE_DSCR, T.VAL_TIPO)", ftString, 150)
        .computed(u"IMP_CPTO", u"M.IMPORTE", ftBCD)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint)
        .computed(u"ImpDebito", u"CASE WHEN M.CTAMOV_OPER_ID = 2 THEN M.IMPORTE ELSE 0 END", ftBCD)
        .computed(u"ImpCredito", u"CASE WHEN M.CTAMOV_OPER_ID = 1 THEN M.IMPORTE ELSE 0 END", ftBCD)
        .format(u"IMP_CPTO", u"#,##0.00")
        .format(u"ImpDebito", u"#,##0.00")
        .format(u"ImpCredito", u"#,##0.00")
        .where(u"B.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
