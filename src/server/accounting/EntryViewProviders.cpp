/*
 * Declares the read-only queries behind the screens that show one journal entry, and the ledger of
 * one account. The single-entry queries share the parameter CBL_ASI_ID, so a caller can fill all
 * of them from the same id, and they show the entry whatever its state. The ledger query instead
 * takes an account, a year and a date range, and leaves annulled entries out. Voucher details come
 * from the view VW_CBTES_CBL, which must exist before those queries run.
 */
#include "server/accounting/EntryViewProviders.h"

#include "server/ProviderColumns.h"
#include "server/accounting/AccountingSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace EntryViewProvidersDetail {

// Only ledgerLines() filters by this state, as an annulled entry must not count in an account's
// movements but can still be opened and looked at.
constexpr int AnnulledEntry = 0;

// The year, class, state and kind are left joins, so an entry that lacks one of them still returns
// its row, with that description null. An inner join would make such an entry look as if it didn't
// exist.
std::shared_ptr<const ProviderDecl> header()
{
    return ProviderBuilder(u"prCblAsiento", Tables::CblAsientos(), u"E")
        .take({u"CBL_ASI_ID", u"NRO_ASIENTO", u"NRO_MINUTA", u"FECHA", u"CBL_ASIENTO_DSCR", u"CBL_EJER_ID",
               u"CBL_ASI_TIPO_ID", u"CBL_ASI_EST_ID", u"CBL_ASI_CLASIF_ID"})
        .join(u"LEFT JOIN CBL_EJERCICIOS Y ON Y.CBL_EJER_ID = E.CBL_EJER_ID "
              "LEFT JOIN CBL_ASI_CLASIF C ON C.CBL_ASI_CLASIF_ID = E.CBL_ASI_CLASIF_ID "
              "LEFT JOIN CBL_ASI_ESTADOS S ON S.CBL_ASI_EST_ID = E.CBL_ASI_EST_ID "
              "LEFT JOIN CBL_ASI_TIPOS T ON T.CBL_ASI_TIPO_ID = E.CBL_ASI_TIPO_ID")
        .show(Tables::CblEjercicios(), u"Y", {u"NRO_EJERCICIO", u"CBL_EJER_DSCR"})
        .show(Tables::CblAsiClasif(), u"C", {u"CBL_ASI_CLASIF"})
        .show(Tables::CblAsiEstados(), u"S", {u"CBL_ASI_ESTADO"})
        .show(Tables::CblAsiTipos(), u"T", {u"CBL_ASI_TIPO"})
        .where(u"E.CBL_ASI_ID = :CBL_ASI_ID")
        .param(u"CBL_ASI_ID")
        .readOnly()
        .build();
}

// The account is an inner join because a line makes no sense without it, while the group is a left
// join, so a line whose account has no group is still listed. Dropping it would leave the debit
// and credit shown out of balance.
std::shared_ptr<const ProviderDecl> lines()
{
    return ProviderBuilder(u"prAsientosDet", Tables::CblAsientosDet(), u"D")
        .take({u"CBL_ASI_DET_ID", u"CBL_ID", u"IMP_DEBE", u"IMP_HABER"})
        .join(u"JOIN CBLS C ON C.CBL_ID = D.CBL_ID LEFT JOIN CBL_GRUPOS G ON G.CBL_GRP_ID = C.CBL_GRP_ID")
        .show(Tables::Cbls(), u"C", {u"CBL_CODCTA", u"CBL_COD", u"CBL_COD_EXT", u"CBL_DSCR"})
        .show(Tables::CblGrupos(), u"G", {u"CBL_GRUPO_DSCR"})
        .where(u"D.CBL_ASI_ID = :CBL_ASI_ID")
        .param(u"CBL_ASI_ID")
        .readOnly()
        .build();
}

// Reads the vouchers through the view instead of CBTES, so the type shown is already resolved
// between the voucher and its definition. The types and text widths given here repeat those
// declared in Tables::VwCbtesCbl(), for example 30 for CBTE_ESTADO, so a change there has to be
// carried over by hand.
std::shared_ptr<const ProviderDecl> vouchers()
{
    return ProviderBuilder(u"prCblCbte", Tables::CblAsiCbtes(), u"A")
        .take({u"CBL_ASI_CBTE_ID"})
        .join(u"JOIN VW_CBTES_CBL V ON V.CBTE_ID = A.CBTE_ID")
        .computed(u"CBTE_ID", u"V.CBTE_ID", ftInteger)
        .computed(u"CBTE_PTOVTA", u"V.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"V.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"V.CBTE_LETRA", ftString, 1)
        .computed(u"FEC_EMISION", u"V.FEC_EMISION", ftDate)
        .computed(u"FEC_IMPUT", u"V.FEC_IMPUT", ftDate)
        .computed(u"FEC_VENC", u"V.FEC_VENC", ftDate)
        .computed(u"IMPORTE", u"V.IMPORTE", ftBCD)
        .computed(u"SALDO", u"V.SALDO", ftBCD)
        .computed(u"CBTE_DSCR", u"V.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"V.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_ESTADO", u"V.CBTE_ESTADO", ftString, 30)
        .computed(u"OBJ_NAME", u"V.OBJ_NAME", ftString, 50)
        .computed(u"CBTEDEF_ID", u"V.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"V.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTECLASIF_ID", u"V.CBTECLASIF_ID", ftSmallint)
        .computed(u"BZO_ID", u"V.BZO_ID", ftSmallint)
        .where(u"A.CBL_ASI_ID = :CBL_ASI_ID")
        .param(u"CBL_ASI_ID")
        .readOnly()
        .build();
}

// An entry's relations, seen from either side.
std::shared_ptr<const ProviderDecl> related()
{
    // The CASE joins E to the other end of the relation. For a row linking entry 10 to entry 12,
    // asking for 10 shows entry 12, and asking for 12 shows entry 10. The WHERE accepts the id on
    // either side to match. CBL_ASI_ID in the result is therefore the related entry, not the one
    // asked for, and the debit and credit totals are summed over that entry's lines, null if it
    // has none.
    return ProviderBuilder(u"prCblAsiRel", Tables::CblAsiRel(), u"R")
        .take({u"CBL_ASI_REL_ID"})
        .join(u"JOIN CBL_ASIENTOS E ON E.CBL_ASI_ID = CASE WHEN R.CBL_ASI_ID = :CBL_ASI_ID THEN R.CBL_ASI_ID_REL "
              "ELSE R.CBL_ASI_ID END "
              "LEFT JOIN CBL_ASI_TIPOS T ON T.CBL_ASI_TIPO_ID = E.CBL_ASI_TIPO_ID "
              "LEFT JOIN CBL_ASI_CLASIF C ON C.CBL_ASI_CLASIF_ID = E.CBL_ASI_CLASIF_ID "
              "LEFT JOIN CBL_ASI_ESTADOS S ON S.CBL_ASI_EST_ID = E.CBL_ASI_EST_ID")
        .computed(u"CBL_ASI_ID", u"E.CBL_ASI_ID", ftInteger)
        .computed(u"NRO_ASIENTO", u"E.NRO_ASIENTO", ftInteger)
        .computed(u"NRO_MINUTA", u"E.NRO_MINUTA", ftInteger)
        .computed(u"FECHA", u"E.FECHA", ftDate)
        .show(Tables::CblAsiTipos(), u"T", {u"CBL_ASI_TIPO"})
        .show(Tables::CblAsiClasif(), u"C", {u"CBL_ASI_CLASIF"})
        .show(Tables::CblAsiEstados(), u"S", {u"CBL_ASI_ESTADO"})
        .computed(u"IMP_DEBE", u"(SELECT SUM(L.IMP_DEBE) FROM CBL_ASIENTOS_DET L WHERE L.CBL_ASI_ID = E.CBL_ASI_ID)", ftBCD)
        .computed(u"IMP_HABER", u"(SELECT SUM(L.IMP_HABER) FROM CBL_ASIENTOS_DET L WHERE L.CBL_ASI_ID = E.CBL_ASI_ID)",
                  ftBCD)
        .take({u"CBL_ASI_RELACION"})
        .where(u"R.CBL_ASI_ID = :CBL_ASI_ID OR R.CBL_ASI_ID_REL = :CBL_ASI_ID")
        .param(u"CBL_ASI_ID")
        .readOnly()
        .build();
}

// The user is a left join, so an audit row remains in the history even when its USR_ID matches no
// user; only USR_NAME is then null.
std::shared_ptr<const ProviderDecl> audit()
{
    return ProviderBuilder(u"prCblAudit", Tables::CblAsiAudit(), u"A")
        .take({u"AUDIT_ID", u"TIPO_MOV", u"FECHA_HORA", u"USR_ID"})
        .join(u"LEFT JOIN USUARIOS U ON U.USR_ID = A.USR_ID")
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 50)
        .where(u"A.CBL_ASI_ID = :CBL_ASI_ID")
        .param(u"CBL_ASI_ID")
        .readOnly()
        .build();
}

// The ledger: each line of the account in the period, with the voucher the
// entry books (the first, when it books several).
std::shared_ptr<const ProviderDecl> ledgerLines()
{
    // MIN picks one voucher per entry, so each ledger line appears once. If an entry books
    // vouchers 31 and 40, its line of 100.00 shows voucher 31; joining CBL_ASI_CBTES directly
    // would list it twice and count 200.00. An entry with no voucher keeps its lines, with the
    // voucher columns null. SALDO_DEUDOR and SALDO_ACREEDOR are always null here, the cast only
    // giving them a numeric type. CBL_ASI_DET_ID closes the key because one entry can hold several
    // lines on the same account, all with equal date and number.
    return ProviderBuilder(u"prCblMayorDet", Tables::CblAsientosDet(), u"D")
        .computed(u"FECHA", u"E.FECHA", ftDate)
        .computed(u"NRO_ASIENTO", u"E.NRO_ASIENTO", ftInteger)
        .take({u"CBL_ASI_DET_ID", u"CBL_ID", u"CBL_ASI_ID"})
        .join(u"JOIN CBL_ASIENTOS E ON E.CBL_ASI_ID = D.CBL_ASI_ID "
              "LEFT JOIN VW_CBTES_CBL V ON V.CBTE_ID = (SELECT MIN(A.CBTE_ID) FROM CBL_ASI_CBTES A "
              "WHERE A.CBL_ASI_ID = E.CBL_ASI_ID) "
              "LEFT JOIN CBL_ASI_TIPOS T ON T.CBL_ASI_TIPO_ID = E.CBL_ASI_TIPO_ID "
              "LEFT JOIN CBL_ASI_ESTADOS S ON S.CBL_ASI_EST_ID = E.CBL_ASI_EST_ID "
              "LEFT JOIN CBL_ASI_CLASIF C ON C.CBL_ASI_CLASIF_ID = E.CBL_ASI_CLASIF_ID")
        .computed(u"CBL_ASIENTO_DSCR", u"E.CBL_ASIENTO_DSCR", ftString, 200)
        .computed(u"DEBE", u"D.IMP_DEBE", ftBCD)
        .computed(u"HABER", u"D.IMP_HABER", ftBCD)
        .computed(u"SALDO_DEUDOR", u"CAST(NULL AS NUMERIC(18, 2))", ftBCD)
        .computed(u"SALDO_ACREEDOR", u"CAST(NULL AS NUMERIC(18, 2))", ftBCD)
        .computed(u"CBTE_ID", u"V.CBTE_ID", ftInteger)
        .computed(u"OBJ_NAME", u"V.OBJ_NAME", ftString, 50)
        .computed(u"CBTE_DSCR", u"V.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"V.CBTE_CLASIF", ftString, 50)
        .computed(u"NRO_MINUTA", u"E.NRO_MINUTA", ftInteger)
        .computed(u"CBL_EJER_ID", u"E.CBL_EJER_ID", ftInteger)
        .computed(u"CBL_ASI_TIPO_ID", u"E.CBL_ASI_TIPO_ID", ftSmallint)
        .show(Tables::CblAsiTipos(), u"T", {u"CBL_ASI_TIPO"})
        .show(Tables::CblAsiEstados(), u"S", {u"CBL_ASI_ESTADO"})
        .show(Tables::CblAsiClasif(), u"C", {u"CBL_ASI_CLASIF"})
        .keys({u"FECHA", u"NRO_ASIENTO", u"CBL_ASI_DET_ID"})
        .where(u"D.CBL_ID = :CBL_ID AND E.CBL_EJER_ID = :CBL_EJER_ID AND E.CBL_ASI_EST_ID <> %1 "
               "AND E.FECHA >= :FEC_INI AND E.FECHA <= :FEC_FIN"_qs.arg(AnnulledEntry))
        .param(u"CBL_ID")
        .param(u"CBL_EJER_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

} // namespace EntryViewProvidersDetail

// Each call builds new declarations, so a caller that needs them for long should keep the returned
// list.
QList<std::shared_ptr<const ProviderDecl>> EntryViewProviders()
{
    using namespace EntryViewProvidersDetail;
    return {header(), lines(), vouchers(), related(), audit(), ledgerLines()};
}
