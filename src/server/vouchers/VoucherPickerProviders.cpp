/*
 * Declares two read-only views of stored vouchers from a single query, so both offer the same
 * columns and search fields. The query joins each voucher with its definition, state and related
 * names, and with the session user's books. The kind of view chosen changes only the final
 * condition: a state given as a parameter, or a balance still open.
 */
#include "server/vouchers/VoucherPickerProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace VoucherPickerProvidersDetail {

// Picks the condition voucherView adds at its end; joins and columns do not depend on it.
enum class Vouchers { All, Cancellable };

// The joins to the definition and the state are inner, so a voucher without either is not listed;
// business object, type, class and sale condition may be missing and then show as NULL. The join
// to PC_USR_TAL is outer as well: TAL_USR_ID is the session user's id on that user's books and
// NULL on others, which leaves it to the reader's condition to keep only the former. DISTINCT is
// needed because a book assigned to the user on two computers would list its vouchers twice.
std::shared_ptr<ProviderDecl> voucherView(QStringView name, Vouchers which)
{
    // CbteDscr joins the definition's name and the number: Factura, point of sale 3, number 120
    // and letter B give "Factura 3-120-B". A NULL letter becomes empty text, since joining NULL
    // would make the whole description NULL.
    ProviderBuilder provider(name, Tables::Cbtes(), u"CBTE");
    // PC_USR_TAL holds at most one row per voucher: whether the session's user
    // has the voucher's book on some computer. Another user's books are never
    // searched, whatever id a condition names.
    provider
        .join(u"JOIN (SELECT C.CBTE_ID, D.BZO_ID, C.CBTEDEF_ID, C.CBTE_EST_ID, C.ID FROM CBTES C "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID) VW_CBTES ON VW_CBTES.CBTE_ID = CBTE.CBTE_ID "
              "JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = DEF.BZO_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = CBTE.COND_VTA_ID "
              "LEFT JOIN (SELECT DISTINCT A.TAL_ID, A.USR_ID FROM PC_USR_TAL A WHERE A.USR_ID = :SESSION_USR_ID) "
              "PC_USR_TAL ON PC_USR_TAL.TAL_ID = CBTE.TAL_ID")
        .computed(u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .label(u"CBTE_ID", u"CID")
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"BZO_ID", u"VW_CBTES.BZO_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .show(Tables::CbteDef(), u"DEF", {u"CBTETIPO_ID"})
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .label(u"COD_CBTE", u"Cód. Cbte.")
        .show(Tables::CbteDef(), u"DEF", {u"CBTE_DSCR"})
        .label(u"CBTE_DSCR", u"Comprobante")
        .show(Tables::CbteDef(), u"DEF", {u"CBTECLASIF_ID"})
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .label(u"CBTE_CLASIF", u"Clasificación")
        .computed(u"CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID", ftSmallint)
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .label(u"CBTE_ESTADO", u"Estado")
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .take({u"TAL_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC",
               u"TASA_INT_ID", u"PORC_INTERES"})
        .label(u"CBTE_PTOVTA", u"Pto. Vta.")
        .label(u"CBTE_NRO", u"Número")
        .label(u"CBTE_LETRA", u"Letra")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .computed(u"F_PAGO_ID", u"COND.F_PAGO_ID", ftSmallint)
        .take({u"COND_VTA_ID", u"IMPORTE", u"SALDO"})
        .label(u"IMPORTE", u"Importe")
        .label(u"SALDO", u"Saldo")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .take({u"USR_ID"})
        .computed(u"TAL_USR_ID", u"PC_USR_TAL.USR_ID", ftSmallint)
        // What the cashier shows of an order it pays.
        .computed(u"RZ_SOC", u"(SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID)", ftString, 170)
        .computed(u"USR_NAME", u"(SELECT u.USR_NAME FROM USUARIOS u WHERE u.USR_ID = CBTE.USR_ID)", ftString, 50)
        .take({u"IMP_DOCUMENTADO", u"FEC_ALTA"})
        .computed(u"CbteDscr",
                  u"DEF.CBTE_DSCR || ' ' || CAST(CBTE.CBTE_PTOVTA AS VARCHAR(5)) || '-' || "
                  "CAST(CBTE.CBTE_NRO AS VARCHAR(10)) || '-' || COALESCE(CBTE.CBTE_LETRA, '')",
                  ftString, 120)
        .sessionUserParam(u"SESSION_USR_ID", ftSmallint)
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"CBTE_DSCR", u"Comprobante")
        .keys({u"CBTE_ID"});
    // A state that is NULL, 0 or negative lists vouchers of every state, while 5 lists only those
    // in state 5. State 0 therefore cannot be asked for alone. The parameter is declared in this
    // branch only, as the other condition does not use it.
    if (which == Vouchers::All)
        provider.where(u"COALESCE(CAST(:CBTE_EST_ID AS INTEGER), 0) <= 0 OR CBTE.CBTE_EST_ID = :CBTE_EST_ID")
            .param(u"CBTE_EST_ID", ftSmallint);
    else
        // What a payment can still cancel: a balance left on a voucher neither
        // annulled nor rejected.
        provider.where(u"CBTE.SALDO > 0 AND CBTE.CBTE_EST_ID NOT IN (0, 9)");
    // A row mixes columns of several tables with computed ones, and is meant for choosing a
    // voucher, not for saving it.
    return provider.readOnly().build();
}

} // namespace VoucherPickerProvidersDetail

// Each call builds both declarations anew; they differ in name, condition and the state parameter.
QList<std::shared_ptr<const ProviderDecl>> VoucherPickerProviders()
{
    using namespace VoucherPickerProvidersDetail;
    return {voucherView(u"prVwCbtes", Vouchers::All), voucherView(u"prVwCbtesCancel", Vouchers::Cancellable)};
}
