/*
 * Declares the read-only cheque list, built on the cheque row with its value, type, state,
 * chequebook and bank joined to it. The value and its type are required, while the chequebook,
 * bank and state may be missing and then leave their columns empty.
 */
#include "server/treasury/OwnChequeListProvider.h"

#include "server/ProviderColumns.h"
#include "server/treasury/ValueDataSchema.h"

// The subqueries use MIN so that a cheque with several movements still gives one row. FECHA looks
// at all its movements, whereas NOTA and CBTE_ID look only at those without FP_ITEM_ID; each
// minimum is taken separately. The currency comes from the chequebook's account, so it is empty
// for a cheque without a chequebook. Type 3 is coded 'CP' and other types 'CH'.
std::shared_ptr<const ProviderDecl> OwnChequeListProvider()
{
    // The cheque's own movement (not a further account row) names its voucher.
    return ProviderBuilder(u"prCheques", Tables::ValCheques(), u"c")
        .take({u"VAL_CHQ_ID", u"NRO_CHQ", u"BENEF_CHQ", u"CHQ_3ROS", u"A_LA_ORDEN", u"CHQ_DIF", u"CUIT",
               u"FEC_EMISION"})
        .join(u"JOIN VALORES v ON v.VAL_ID = c.VAL_ID "
              "JOIN VAL_TIPOS t ON t.VAL_TIPO_ID = v.VAL_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS e ON e.VAL_EST_ID = v.VAL_EST_ID "
              "LEFT JOIN CHEQUERAS q ON q.CHEQUERA_ID = c.CHEQUERA_ID "
              "LEFT JOIN BANCOS b ON b.BCO_ID = c.BCO_ID "
              "LEFT JOIN PERSONAS p ON p.PER_ID = b.PER_ID")
        .computed(u"FECHA", u"(SELECT MIN(m.FEC_MOV) FROM CTASMOV m WHERE m.VAL_ID = c.VAL_ID)", ftDate)
        .take({u"BCO_NRO_SUC", u"BCO_NRO_CTA", u"CP", u"FEC_CD"})
        .computed(u"IMPORTE", u"v.IMPORTE", ftBCD)
        .take({u"VAL_ID"})
        .computed(u"VAL_TIPO_ID", u"v.VAL_TIPO_ID", ftSmallint)
        .computed(u"VAL_EST_ID", u"v.VAL_EST_ID", ftSmallint)
        .computed(u"COD_VALTIPO", u"CASE WHEN v.VAL_TIPO_ID = 3 THEN 'CP' ELSE 'CH' END", ftString, 5)
        .computed(u"VAL_TIPO", u"t.VAL_TIPO", ftString, 50)
        .computed(u"MONEDA",
                  u"(SELECT MIN(d.MONEDA) FROM CTA_MDAS a JOIN MONEDAS d ON d.MDA_ID = a.MDA_ID "
                  "WHERE a.CTA_ID = q.CTA_ID)",
                  ftString, 10)
        .computed(u"NRO_CHEQUERA", u"q.NRO_CHEQUERA", ftInteger)
        .computed(u"VAL_ESTADO", u"e.VAL_ESTADO", ftString, 25)
        .computed(u"COD_BCO", u"b.COD_BCO", ftString, 10)
        .computed(u"BCO_RZ_SOC", u"p.RZ_SOC", ftString, 100)
        .computed(u"BCO_NOM_SUC", u"b.SUCURSAL", ftString, 60)
        .computed(u"NOTA", u"(SELECT MIN(m.NOTA) FROM CTASMOV m WHERE m.VAL_ID = c.VAL_ID AND m.FP_ITEM_ID IS NULL)",
                  ftString, 250)
        .computed(u"CBTE_ID",
                  u"(SELECT MIN(m.CBTE_ID) FROM CTASMOV m WHERE m.VAL_ID = c.VAL_ID AND m.FP_ITEM_ID IS NULL)",
                  ftInteger)
        .take({u"CHEQUERA_ID"})
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}
