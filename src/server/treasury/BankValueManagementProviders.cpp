/*
 * Declares two read-only queries for handling values in bank accounts: one traces a value back to
 * the voucher that brought it in, the other lists the accounts of the session's user. Both are
 * built from table declarations plus joins and computed columns.
 */
#include "server/treasury/BankValueManagementProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"

// The inner query takes the value's highest incoming movement that is not annulled and has a
// voucher. With entries 10 and 15, the latter annulled, the voucher of 10 is returned. A value
// whose entries have no voucher gives no row.
std::shared_ptr<const ProviderDecl> ValueEntryVoucherProvider()
{
    return ProviderBuilder(u"prValCtaIngreso", Tables::Cbtes(), u"C")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"IMPORTE"})
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = D.BZO_ID")
        .computed(u"CBTETIPO_ID", VoucherTypeOf(u"C"_qs, u"D"_qs), ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 100)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .take({u"ID"})
        .computed(u"RZ_SOC", u"(SELECT MAX(X.RZ_SOC) FROM CBTE_DATOS X WHERE X.CBTE_ID = C.CBTE_ID)", ftString, 170)
        .where(u"C.CBTE_ID = (SELECT M.CBTE_ID FROM CTASMOV M WHERE M.CTA_MOV_ID = (SELECT MAX(I.CTA_MOV_ID) "
               "FROM CTASMOV I WHERE I.VAL_ID = :VAL_ID AND I.CTAMOV_OPER_ID = 1 AND I.CTAMOV_EST_ID <> 0 "
               "AND I.CBTE_ID IS NOT NULL))")
        .param(u"VAL_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}

// The join yields one row per assignment, not per account, so an account assigned twice to the
// user appears twice, told apart by PC_USR_CTA_ID. The user's key is taken from the session.
std::shared_ptr<const ProviderDecl> UserAccountsProvider()
{
    return ProviderBuilder(u"prCtasUsr", Tables::VwCtas(), u"VW_CTAS")
        .take({u"CTA_ID", u"NRO_CTA", u"CUENTA", u"CTA_TIPO_ID", u"CTA_TIPO", u"CTA_TIPO_RAIZ", u"CTA_EST_ID",
               u"DEFECTO"})
        .join(u"JOIN PC_USR_CTA ON PC_USR_CTA.CTA_ID = VW_CTAS.CTA_ID")
        .show(Tables::PcUsrCta(), u"PC_USR_CTA", {u"PC_USR_CTA_ID"})
        .where(u"PC_USR_CTA.USR_ID = :USR_ID")
        .sessionUserParam(u"USR_ID", ftSmallint)
        .readOnly()
        .build();
}
