/*
 * Declares the read-only list of cheques a client handed over between two dates. Its rows are
 * account movements rather than cheques, so the date and the amount are those of the movement,
 * while the bank, the state and the voucher that brought the cheque in come through joins. The
 * client and the date range are parameters that the condition applies to the voucher and to the
 * movement.
 */
#include "server/vouchers/ClientChequeProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"

// The join to VAL_CHEQUES leaves cash out: of a receipt of 500 paid with a 300 cheque and 200 in
// cash, only the 300 shows. Bank, state, class and user are left joins, so a cheque lacking one of
// them is still listed with those columns null.
std::shared_ptr<const ProviderDecl> ClientReceivedChequesProvider()
{
    // A cheque comes in by the value's own movement (not a further account
    // of it); an own cheque only ever goes out, so it never shows here.
    ProviderBuilder provider(u"prCliChequesIng", Tables::CtasMov(), u"M");
    // C.ID is compared with a client's key only because D.BZO_ID = 1 stands beside it; without
    // that, another kind of holder with the same number would match. Vouchers in state 0 or 9 and
    // movements in state 0 are excluded, and both ends of the range count. Cheque and voucher each
    // have an issue date, so the cheque's is renamed FEC_EMISION_VAL. COALESCE keeps VALOR_STR
    // from turning null when the cheque has no number. The date alone would not tell apart two
    // cheques received the same day, so the key adds VAL_ID.
    return provider
        .join(u"JOIN VALORES V ON V.VAL_ID = M.VAL_ID JOIN VAL_CHEQUES CH ON CH.VAL_ID = V.VAL_ID "
              "JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = V.VAL_EST_ID "
              "LEFT JOIN BANCOS B ON B.BCO_ID = CH.BCO_ID LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID "
              "JOIN CBTES C ON C.CBTE_ID = M.CBTE_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = C.USR_ID")
        .take({u"VAL_ID"})
        .computed(u"NRO_CHQ", u"CH.NRO_CHQ", ftString, 10)
        .label(u"NRO_CHQ", u"Nº Cheque")
        .computed(u"FEC_EMISION_VAL", u"CH.FEC_EMISION", ftDate)
        .label(u"FEC_EMISION_VAL", u"Fec. Emisión Chq.")
        .computed(u"FECHA", u"M.FEC_MOV", ftDate)
        .label(u"FECHA", u"Fecha")
        .computed(u"FEC_CD", u"CH.FEC_CD", ftDate)
        .label(u"FEC_CD", u"Fec. Cobro")
        .computed(u"IMPORTE", u"M.IMPORTE", ftBCD)
        .label(u"IMPORTE", u"Importe")
        .computed(u"VAL_EST_ID", u"V.VAL_EST_ID", ftSmallint)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .label(u"VAL_ESTADO", u"Estado")
        .computed(u"CUIT_CHQ", u"CH.CUIT", ftString, 11)
        .label(u"CUIT_CHQ", u"C.U.I.T.")
        .computed(u"BCO_NRO_CTA", u"CH.BCO_NRO_CTA", ftString, 20)
        .label(u"BCO_NRO_CTA", u"Nº Cuenta")
        .computed(u"BCO_RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .label(u"BCO_RZ_SOC", u"Banco")
        .computed(u"BCO_NOM_SUC", u"B.SUCURSAL", ftString, 60)
        .label(u"BCO_NOM_SUC", u"Sucursal")
        // Values are kept in the voucher's currency, which they do not name.
        .computed(u"MONEDA", u"NULL", ftString, 10)
        .label(u"MONEDA", u"Moneda")
        .computed(u"VAL_NOTA", u"CAST(M.NOTA AS VARCHAR(256))", ftString, 256)
        .label(u"VAL_NOTA", u"Nota valor")
        .computed(u"VAL_TIPO", u"VT.VAL_TIPO", ftString, 50)
        .computed(u"VALOR_STR", u"VT.VAL_TIPO || ' Nº ' || COALESCE(CH.NRO_CHQ, '')", ftString, 70)
        .label(u"VALOR_STR", u"Valor")
        .computed(u"BENEF_CHQ", u"CH.BENEF_CHQ", ftString, 170)
        .take({u"CBTE_ID"})
        .label(u"CBTE_ID", u"CID")
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .label(u"CBTE_DSCR", u"Comprobante")
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .label(u"CBTE_CLASIF", u"Clasificación")
        .computed(u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint)
        .label(u"CBTE_PTOVTA", u"Pto. Vta.")
        .computed(u"CBTE_NRO", u"C.CBTE_NRO", ftInteger)
        .label(u"CBTE_NRO", u"Número")
        .computed(u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1)
        .label(u"CBTE_LETRA", u"Letra")
        .computed(u"FEC_EMISION", u"C.FEC_EMISION", ftDate)
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .computed(u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate)
        .computed(u"FEC_ALTA", u"C.FEC_ALTA", ftDateTime)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 50)
        .computed(u"CBTE_NOTA", u"CAST(C.NOTA AS VARCHAR(256))", ftString, 256)
        .where(u"D.BZO_ID = 1 AND C.ID = :CLI_ID AND C.CBTE_EST_ID NOT IN (0, 9) AND M.CTAMOV_EST_ID <> 0 "
               "AND M.CTAMOV_OPER_ID = 1 AND M.FP_ITEM_ID IS NULL AND M.FEC_MOV BETWEEN :FEC_INI AND :FEC_FIN")
        .param(u"CLI_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .keys({u"FECHA", u"VAL_ID"})
        .readOnly()
        .build();
}
