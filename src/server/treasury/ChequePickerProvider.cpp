/*
 * Declares a read-only list of the cheques in a given state that are still in an account and that
 * a given process can take. It is built on the account movements, not on the cheques, so a row
 * stands for the movement that brought the cheque in and carries that movement's date, amount and
 * account. Value, cheque and bank data are joined to it.
 */
#include "server/treasury/ChequePickerProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/vouchers/ValuesSchema.h"

// VAL_EST_ID filters twice: on the cheque's present state and on the initial state of the
// transitions in VAL_EST_EVOL that PRC_ID is linked to. Only value types with such a transition
// are listed.
std::shared_ptr<const ProviderDecl> ChequesByStateProvider()
{
    // An entry (operation 1) is dropped when a live exit (operation 2) of the same value from the
    // same account has a higher CTA_MOV_ID. With entry 10, exit 15 and entry 20, row 10 is dropped
    // and row 20 stays, so a cheque that came back is listed by its return.
    return ProviderBuilder(u"prChqByEst", Tables::CtasMov(), u"CTASMOV")
        .take({u"CTA_MOV_ID", u"FEC_MOV", u"VAL_ID"})
        .join(u"JOIN VALORES ON VALORES.VAL_ID = CTASMOV.VAL_ID "
              "JOIN VAL_CHEQUES CH ON CH.VAL_ID = VALORES.VAL_ID "
              "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = VALORES.VAL_EST_ID "
              "LEFT JOIN BANCOS B ON B.BCO_ID = CH.BCO_ID LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID")
        // When the cheque is cashed, as the value's "Cobro" tells; the day it
        // came into the account is FEC_MOV.
        .computed(u"FECHA", u"COALESCE(CH.FEC_CD, CTASMOV.FEC_MOV)", ftDate)
        .take({u"IMPORTE"})
        .computed(u"VAL_EST_ID", u"VALORES.VAL_EST_ID", ftSmallint)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .show(Tables::ValCheques(), u"CH",
              {u"FEC_EMISION", u"NRO_CHQ", u"BCO_ID", u"BCO_NRO_CTA", u"BCO_NRO_SUC", u"CP", u"HS_CLERING", u"FEC_CD"})
        .computed(u"COD_BCO", u"B.COD_BCO", ftString, 10)
        .computed(u"RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .computed(u"SELEC", u"'N'", ftString, 1)
        .show(Tables::ValCheques(), u"CH", {u"BENEF_CHQ"})
        .take({u"CTA_ID"})
        .computed(u"VAL_TIPO_ID", u"VALORES.VAL_TIPO_ID", ftSmallint)
        .where(u"VALORES.VAL_EST_ID = :VAL_EST_ID AND CTASMOV.CTAMOV_OPER_ID = 1 AND CTASMOV.CTAMOV_EST_ID <> 0 "
               "AND NOT EXISTS (SELECT 1 FROM CTASMOV GONE WHERE GONE.VAL_ID = CTASMOV.VAL_ID "
               "AND GONE.CTA_ID = CTASMOV.CTA_ID AND GONE.CTAMOV_OPER_ID = 2 AND GONE.CTAMOV_EST_ID <> 0 "
               "AND GONE.CTA_MOV_ID > CTASMOV.CTA_MOV_ID) "
               "AND VALORES.VAL_TIPO_ID IN (SELECT R.VAL_TIPO_ID FROM VAL_EST_EVOL R JOIN PRCSECDEF D "
               "ON D.ID = R.VALESTEVOL_ID AND D.PRCSEC_ID = 3 WHERE D.PRC_ID = :PRC_ID "
               "AND R.VALEST_INI_ID = :VAL_EST_ID)")
        .label(u"VAL_ID", u"Id.")
        .label(u"NRO_CHQ", u"Nº Cheque")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"FEC_CD", u"Fec. Venc.")
        .label(u"FECHA", u"Fec. Cobro")
        .label(u"IMPORTE", u"Importe")
        .label(u"VAL_ESTADO", u"Estado")
        .label(u"BENEF_CHQ", u"Beneficiario")
        .label(u"BCO_NRO_CTA", u"Nº Cuenta")
        .label(u"BCO_NRO_SUC", u"Nº Suc.")
        .label(u"COD_BCO", u"Cód. Banco")
        .label(u"RZ_SOC", u"Banco")
        .label(u"CP", u"C.P.")
        .searchable(u"NRO_CHQ", u"Nº Cheque")
        .searchable(u"COD_BCO", u"Cód. Banco")
        .searchable(u"RZ_SOC", u"Banco")
        .searchable(u"BENEF_CHQ", u"Beneficiario")
        .format(u"IMPORTE", u"#,##0.00")
        .param(u"VAL_EST_ID", ftSmallint)
        .param(u"PRC_ID", ftSmallint)
        .readOnly()
        .build();
}
