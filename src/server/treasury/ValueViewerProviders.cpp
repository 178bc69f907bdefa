/*
 * Builds the read-only queries behind the value viewers. Two list rows around a value: its account
 * movements, started from CTASMOV, and its vouchers, started from CBTES. The other six read one
 * row of VALORES and share valueProvider, which sets the common columns, the VAL_ID filter and the
 * read-only mark; a kind then adds its own joins and columns and calls build. The column
 * expressions are plain SQL text, so an alias they use must match the one its table gets in the
 * joins.
 */
#include "server/treasury/ValueViewerProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TransferValues.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ValueViewerProvidersDetail {

// The value's own row with what every viewer shows: the day it came in, its
// amount, note, kind and state.
ProviderBuilder valueProvider(QStringView name, QStringView joins = {})
{
    // FECHA and NOTA follow different rules: FECHA is the earliest date among the value's
    // movements, NOTA the note of the movement with the lowest id. With movement 10 on 5 March and
    // movement 12 on 3 March, FECHA is 3 March and NOTA comes from movement 10, even if that one
    // is empty. Both are subqueries, so a value with several movements still gives one row. MDA_ID
    // and MONEDA are constant NULLs. The caller's joins come last and can refer to V, VT and VE,
    // which they must not declare again.
    ProviderBuilder provider(name, Tables::Valores(), u"V");
    provider.take({u"VAL_ID"})
        .join(u"JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = V.VAL_EST_ID "_qs
              + joins.toString())
        .computed(u"FECHA", u"(SELECT MIN(F.FEC_MOV) FROM CTASMOV F WHERE F.VAL_ID = V.VAL_ID)", ftDate)
        .take({u"IMPORTE"})
        .computed(u"NOTA",
                  u"(SELECT CAST(N.NOTA AS VARCHAR(256)) FROM CTASMOV N WHERE N.CTA_MOV_ID = "
                  "(SELECT MIN(N2.CTA_MOV_ID) FROM CTASMOV N2 WHERE N2.VAL_ID = V.VAL_ID))",
                  ftString, 256)
        .take({u"VAL_TIPO_ID", u"VAL_EST_ID"})
        .computed(u"MDA_ID", u"NULL", ftSmallint)
        .computed(u"MONEDA", u"CAST(NULL AS VARCHAR(10))", ftString, 10)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .where(u"V.VAL_ID = :VAL_ID")
        .param(u"VAL_ID")
        .readOnly();
    // Handed back unbuilt, so that a kind can still add columns. The kind's own join decides what
    // a missing record does: an inner join leaves the viewer without a row, a left join keeps the
    // value's row with those columns empty.
    return provider;
}

// One row per account movement of the value, including those on its further accounts, which
// MOV_VIRTUAL marks with 'S'. The voucher and state tables are left-joined, so a movement without
// a voucher still appears with empty voucher columns; the account comes by an inner join, so a
// movement needs one found in VW_CTAS.
std::shared_ptr<const ProviderDecl> movements()
{
    // FEC_CD is a subquery on the value's check and stays NULL for a value that has none; it
    // relies on at most one VAL_CHEQUES row per value, as a second would make the query fail.
    // CTAMOV_OPERACION reads 'Ingreso' for 1 and 'Egreso' for anything else, a NULL direction
    // included.
    return ProviderBuilder(u"prValCbte", Tables::CtasMov(), u"M")
        .take({u"CTA_MOV_ID", u"CBTE_ID"})
        .join(u"LEFT JOIN CBTES C ON C.CBTE_ID = M.CBTE_ID LEFT JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID JOIN VW_CTAS A ON A.CTA_ID = M.CTA_ID "
              "LEFT JOIN CTAMOV_ESTADOS ME ON ME.CTAMOV_EST_ID = M.CTAMOV_EST_ID")
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"C.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1)
        .computed(u"FEC_EMISION", u"C.FEC_EMISION", ftDate)
        .take({u"FEC_MOV"})
        .computed(u"FEC_CD", u"(SELECT Q.FEC_CD FROM VAL_CHEQUES Q WHERE Q.VAL_ID = M.VAL_ID)", ftDate)
        .take({u"CTAMOV_OPER_ID"})
        .computed(u"CTAMOV_OPERACION", u"CASE M.CTAMOV_OPER_ID WHEN 1 THEN 'Ingreso' ELSE 'Egreso' END", ftString, 20)
        .computed(u"CUENTA", u"A.NRO_CTA || '-' || A.CUENTA", ftString, 90)
        .take({u"CTAMOV_EST_ID"})
        .computed(u"CTAMOV_ESTADO", u"ME.CTAMOV_ESTADO", ftString, 30)
        .computed(u"CBTETIPO_ID", u"C.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate)
        .computed(u"FEC_VENC", u"C.FEC_VENC", ftDate)
        .computed(u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        // A further account of the value (a cashier's, an account voucher's).
        .computed(u"MOV_VIRTUAL", u"CASE WHEN M.FP_ITEM_ID IS NULL THEN 'N' ELSE 'S' END", ftString, 1)
        .where(u"M.VAL_ID = :VAL_ID")
        .param(u"VAL_ID")
        .readOnly()
        .build();
}

// One row per voucher, however many movements of the value it holds: the filter tests CBTE_ID with
// IN instead of joining CTASMOV, which would repeat the voucher. If voucher 40 moved the value by
// movements 101 and 102, it shows once, with CBTE_VAL_ID 101, the lower id.
std::shared_ptr<const ProviderDecl> vouchers()
{
    // The parameter sits in the join of VALORES, which ties the one value asked for to each
    // voucher row; the filter and CBTE_VAL_ID then go through S.VAL_ID, so :VAL_ID is written
    // once. A NULL parameter matches no value and gives no rows. IMPORTE is the voucher's amount,
    // not the value's.
    return ProviderBuilder(u"prVal_Cbte", Tables::Cbtes(), u"C")
        .computed(u"CBTE_VAL_ID",
                  u"(SELECT MIN(F.CTA_MOV_ID) FROM CTASMOV F WHERE F.VAL_ID = S.VAL_ID AND F.CBTE_ID = C.CBTE_ID)",
                  ftInteger)
        .take({u"CBTE_ID"})
        .join(u"JOIN VALORES S ON S.VAL_ID = :VAL_ID LEFT JOIN VAL_ESTADOS SE ON SE.VAL_EST_ID = S.VAL_EST_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = "
              "D.CBTECLASIF_ID JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID")
        // The vouchers keep no state of the value of their own: the value's current one.
        .computed(u"VAL_EST_ID", u"S.VAL_EST_ID", ftSmallint)
        .take({u"CBTEDEF_ID"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .take({u"CBTETIPO_ID"})
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .take({u"CBTE_EST_ID"})
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"IMPORTE", u"FEC_EMISION", u"FEC_VENC"})
        .computed(u"VAL_ESTADO", u"SE.VAL_ESTADO", ftString, 25)
        .computed(u"RZ_SOC", u"CAST(NULL AS VARCHAR(170))", ftString, 170)
        .where(u"C.CBTE_ID IN (SELECT F.CBTE_ID FROM CTASMOV F WHERE F.VAL_ID = S.VAL_ID)")
        .param(u"VAL_ID")
        .readOnly()
        .build();
}

} // namespace ValueViewerProvidersDetail

// The names in this list are what tells the queries apart: "prValDepBanc" and "prValGen" are both
// the plain valueProvider row and differ in nothing else.
QList<std::shared_ptr<const ProviderDecl>> ValueViewerProviders()
{
    using namespace ValueViewerProvidersDetail;
    // A check or card needs its record to give a row, and a card also its TARJETAS entry, while
    // the transfer's record is left-joined, so a transfer without one still shows the common
    // columns. RZ_SOC is the name of the bank's person for checks and transfers, but a constant
    // NULL for withholdings. There the CBTE columns describe the voucher named by RT.CBTE_ID,
    // which may be absent.
    return {
        movements(),
        vouchers(),
        valueProvider(u"prCheque",
                      u"JOIN VAL_CHEQUES CH ON CH.VAL_ID = V.VAL_ID LEFT JOIN BANCOS B ON B.BCO_ID = CH.BCO_ID "
                      "LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID")
            .show(Tables::ValCheques(), u"CH",
                  {u"VAL_CHQ_ID", u"NRO_CHQ", u"BCO_ID", u"BCO_NRO_SUC", u"BCO_NRO_CTA", u"CP", u"HS_CLERING",
                   u"FEC_EMISION", u"FEC_CD", u"CUIT", u"A_LA_ORDEN", u"CHQ_3ROS", u"CHQ_DIF", u"CHEQUERA_ID",
                   u"BENEF_CHQ", u"LIBRADOR_CHQ"})
            .computed(u"COD_BCO", u"B.COD_BCO", ftString, 10)
            .computed(u"RZ_SOC", u"BP.RZ_SOC", ftString, 170)
            .build(),
        valueProvider(u"prTarjeta",
                      u"JOIN VAL_TARJETAS TJ ON TJ.VAL_ID = V.VAL_ID JOIN TARJETAS T ON T.TRJ_ID = TJ.TRJ_ID "
                      "LEFT JOIN TARJETAS_TIPOS TT ON TT.TRJ_TIPO_ID = T.TRJ_TIPO_ID")
            .show(Tables::ValTarjetas(), u"TJ",
                  {u"VAL_TRJ_ID", u"TRJ_ID", u"NRO_TRJ", u"PORC_INT", u"IMP_TRJ", u"CANT_CUOTAS", u"LOTE", u"CUPON",
                   u"TITULAR"})
            .computed(u"TRJ_DESCRIPCION", u"T.TRJ_DESCRIPCION", ftString, 50)
            .computed(u"TARJETA_TIPO", u"TT.TARJETA_TIPO", ftString, 25)
            .build(),
        valueProvider(u"prValDepBanc").build(),
        // The bank is the one the transfer went to, named by its owner.
        valueProvider(u"prValTrf",
                      u"LEFT JOIN VAL_TRANSFERENCIAS TR ON TR.VAL_ID = V.VAL_ID "
                      "LEFT JOIN BANCOS TB ON TB.BCO_ID = TR.BCO_ID LEFT JOIN PERSONAS TP ON TP.PER_ID = TB.PER_ID")
            .show(Tables::ValTransferencias(), u"TR",
                  {u"VAL_TRF_ID", u"BCO_ID", u"CBU_NRO", u"CBU_ALIAS", u"CONCEPTO", u"MOTIVO", u"REFERENCIA",
                   u"EMAIL"})
            .computed(u"RZ_SOC", u"TP.RZ_SOC", ftString, 170)
            .show(Tables::ValTransferencias(), u"TR", {u"BCO_CTA_TIPO", u"BCO_CTA_NRO"})
            .build(),
        valueProvider(u"prValCbteRet",
                      u"JOIN VAL_RETENCIONES RT ON RT.VAL_ID = V.VAL_ID "
                      "LEFT JOIN IMPTO_TIPO_OPER O ON O.IMPTO_TIPO_OPER_ID = RT.IMPTO_TIPO_OPER_ID "
                      "LEFT JOIN IMPTO_CLASIF IC ON IC.IMPTOCLASIF_ID = O.IMPTOCLASIF_ID "
                      "LEFT JOIN CBTES RC ON RC.CBTE_ID = RT.CBTE_ID LEFT JOIN CBTE_DEF RD ON RD.CBTEDEF_ID = RC.CBTEDEF_ID")
            .show(Tables::ValRetenciones(), u"RT",
                  {u"VAL_RET_ID", u"NRO_CONSTANCIA", u"CONV_MULTI", u"BASE_IMPONIBLE", u"ALICUOTA"})
            .computed(u"CUIT", u"CAST(NULL AS VARCHAR(11))", ftString, 11)
            .computed(u"RZ_SOC", u"CAST(NULL AS VARCHAR(170))", ftString, 170)
            .computed(u"CODIGO", u"O.CODIGO", ftString, 10)
            .computed(u"IMPTO_CLASIF", u"IC.IMPTO_CLASIF", ftString, 60)
            .computed(u"MOTIVO", u"O.MOTIVO", ftString, 60)
            .computed(u"OPERACION", u"O.OPERACION", ftString, 60)
            .computed(u"FEC_EMISION", u"RC.FEC_EMISION", ftDate)
            .computed(u"CBTE_ID", u"RT.CBTE_ID", ftInteger)
            .computed(u"CBTE_DSCR", u"RD.CBTE_DSCR", ftString, 50)
            .computed(u"CBTE_LETRA", u"RC.CBTE_LETRA", ftString, 1)
            .computed(u"CBTE_NRO", u"RC.CBTE_NRO", ftInteger)
            .computed(u"CBTE_IMPORTE", u"RC.IMPORTE", ftBCD)
            .computed(u"BZO_ID", u"RD.BZO_ID", ftSmallint)
            .computed(u"CBTETIPO_ID", u"RC.CBTETIPO_ID", ftSmallint)
            .computed(u"CBTEDEF_ID", u"RC.CBTEDEF_ID", ftSmallint)
            .build(),
        valueProvider(u"prValGen").build(),
    };
}
