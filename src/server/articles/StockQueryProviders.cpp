/*
 * Declares the providers that read stock: stock per article and deposit, the history of a serial,
 * an article's movements, the stock vouchers and the valued batches. Each is assembled from SQL
 * fragments over StockExistenceRows, StockPairRows or the voucher list's joins. The two movement
 * lists share movementJoins, whose aliases movementColumns and movementVoucher then read, so an
 * alias renamed there must be renamed in all three. batchRows does the costing in SQL for
 * StockValuedBatchesProvider, and the two list functions at the end group the providers for their
 * callers.
 */
#include "server/articles/StockQueryProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticleProviders.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace StockQueryProvidersDetail {

using namespace Tables;

// The processes of the stock vouchers and of the internal delivery note.
constexpr int InitialStockProcess = 40;
constexpr int AdjustmentProcess = 42;
constexpr int InternalDeliveryProcess = 86;

// The movements as each deposit sees them, under STOCKMOV (the name the
// clients' conditions give them), over the deposit they are in.
QString movementJoins()
{
    // STOCKMOV gives the movement as one deposit sees it, with the sign turned at a transfer's
    // destination. SM is the stored row joined back by key, for what StockExistenceRows does not
    // carry: the voucher line, the destination, the user and FEC_ALTA. The voucher joins are LEFT
    // joins so that a movement without a voucher line stays in the list; an inner join at any step
    // of that chain would drop it.
    return u"JOIN "_qs + StockExistenceRows()
           + u" STOCKMOV ON STOCKMOV.DEP_ID = DEPOSITOS.DEP_ID "
             "JOIN STOCK_MOV SM ON SM.STK_MOV_ID = STOCKMOV.STK_MOV_ID "
             "JOIN ARTICULOS ART ON ART.ART_ID = STOCKMOV.ART_ID "
             "LEFT JOIN CBTE_DET CD ON CD.CBTEDET_ID = SM.CBTEDET_ID "
             "LEFT JOIN CBTES CBTE ON CBTE.CBTE_ID = CD.CBTE_ID "
             "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
             "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
             "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
             "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
             "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = DEF.BZO_ID "
             "LEFT JOIN USUARIOS USR ON USR.USR_ID = SM.USR_ID"_qs;
}

// The voucher of a movement and its counterparty as the voucher printed it;
// a movement without a voucher (an opening stock) counts as current.
ProviderBuilder& movementVoucher(ProviderBuilder& provider)
{
    // Works only on a provider that has the aliases of movementJoins. RZ_SOC is a subquery with
    // MAX rather than a join, so a voucher with several CBTE_DATOS rows still gives one row per
    // movement. Without a voucher CBTE_EST_ID reads 1, but CBTE_ESTADO stays null, as it comes
    // from the joined state.
    return provider.computed(u"CBTE_ID", u"CBTE.CBTE_ID", ftInteger)
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .computed(u"ID", u"CBTE.ID", ftInteger)
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTEDEF_ID", u"CBTE.CBTEDEF_ID", ftSmallint)
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"CBTE.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"CBTE.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"CBTE.CBTE_LETRA", ftString, 1)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .computed(u"RZ_SOC", u"(SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID)", ftString, 170)
        .computed(u"CBTE_EST_ID", u"COALESCE(CBTE.CBTE_EST_ID, 1)", ftSmallint)
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30);
}

// Deposit and quantity come from STOCKMOV, not SM, so that a transfer's second row shows the
// destination and a positive quantity. The builder is returned for the caller to go on with its
// own columns.
ProviderBuilder& movementColumns(ProviderBuilder& provider)
{
    return provider.computed(u"STK_MOV_ID", u"STOCKMOV.STK_MOV_ID", ftInteger)
        .computed(u"DEP_ID", u"STOCKMOV.DEP_ID", ftSmallint)
        .computed(u"ART_ID", u"STOCKMOV.ART_ID", ftInteger)
        .computed(u"FEC_MOV", u"STOCKMOV.FEC_MOV", ftDate)
        .computed(u"CANT_MOV", u"STOCKMOV.CANT_MOV", ftFloat)
        .computed(u"NRO_SERIE", u"STOCKMOV.NRO_SERIE", ftString, 50)
        .computed(u"FEC_ALTA", u"SM.FEC_ALTA", ftDateTime)
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 15)
        .computed(u"DESCRIPCION", u"ART.DESCRIPCION", ftString, 150)
        .take({u"DEP_COD", u"DEP_DSCR"});
}

// USR_ID is the session's user; the list shows every deposit to every user.
std::shared_ptr<const ProviderDecl> stockPerArticle()
{
    ProviderBuilder provider(u"prStkArticulos", Depositos(), u"DEPOSITOS");
    // STK_ID is null for a pair that has moved stock but has no parameters, which is why the keys
    // are ART_ID and DEP_ID. The price list is tested in the ON of its LEFT JOIN: an article
    // outside LST_PR_ID keeps its row with null prices, where a WHERE would remove it. The join
    // adds no rows as long as an article is in a list only once, the rule PriceRules::ListArticle
    // checks.
    provider.computed(u"STK_ID", u"STOCK.STK_ID", ftInteger)
        .computed(u"DEP_ID", u"STOCK.DEP_ID", ftSmallint)
        .computed(u"ART_ID", u"STOCK.ART_ID", ftInteger)
        // The pairs are named STOCK, as the clients' conditions name the
        // parameters' table.
        .join(u"JOIN "_qs + StockPairRows()
              + u" STOCK ON STOCK.DEP_ID = DEPOSITOS.DEP_ID "
                "JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = STOCK.ART_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = STOCK.ART_ID "
              "LEFT JOIN LST_PR_ART LST_PR_ART ON LST_PR_ART.ART_ID = STOCK.ART_ID "
              "AND LST_PR_ART.LST_PR_ID = :LST_PR_ID"_qs)
        .computed(u"CANT_STK", DepositStockSql(u"STOCK.ART_ID"_qs, u"STOCK.DEP_ID"_qs), ftFloat)
        .show(Stock(), u"STOCK", {u"CANT_MIN", u"CANT_MAX", u"CANT_PTO_PED"})
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Articulos(), u"ARTICULOS", {u"FEC_BAJA"})
        .computed(u"SERIAL", u"COALESCE(MERCADERIAS.SERIAL, 'N')", ftString, 1)
        .show(LstPrArt(), u"LST_PR_ART", {u"PR_NETO", u"PR_FINAL", u"PORC_MARGEN"})
        .computed(u"MTO_IMPTOS", u"LST_PR_ART.PR_FINAL - LST_PR_ART.PR_NETO", ftBCD)
        .computed(u"PROV_REFERENCIA",
                  u"(SELECT MIN(p.RZ_SOC) FROM ART_PROV ap JOIN PROVEEDORES pr ON pr.PROV_ID = ap.PROV_ID "
                  "JOIN PERSONAS p ON p.PER_ID = pr.PER_ID WHERE ap.ART_ID = STOCK.ART_ID AND ap.PROV_REF = 'S')",
                  ftString, 170)
        .param(u"LST_PR_ID")
        .sessionUserParam(u"USR_ID", ftSmallint)
        .keys({u"ART_ID", u"DEP_ID"})
        .label(u"STK_ID", u"Id.")
        .label(u"ART_ID", u"Art.Id.")
        .label(u"CANT_STK", u"Existencia")
        .label(u"CANT_MIN", u"Cant. Mín.")
        .label(u"CANT_MAX", u"Cant. Máx.")
        .label(u"CANT_PTO_PED", u"Pto. Pedido")
        .label(u"DEP_DSCR", u"Depósito")
        .label(u"COD_ART", u"Código")
        .label(u"DESCRIPCION", u"Artículo")
        .label(u"FAMILIA", u"Familia")
        .label(u"PORC_MARGEN", u"Porc. Margen")
        .label(u"PR_NETO", u"Pr. Neto Base")
        .label(u"MTO_IMPTOS", u"Impuestos")
        .label(u"PR_FINAL", u"Pr. Final Base")
        .format(u"PR_NETO", u"#,##0.00")
        .format(u"MTO_IMPTOS", u"#,##0.00")
        .format(u"PR_FINAL", u"#,##0.00")
        .format(u"PORC_MARGEN", u"#,##0.00")
        .searchable(u"COD_ART", u"Código")
        .searchable(u"DESCRIPCION", u"Artículo")
        .searchable(u"DEP_DSCR", u"Depósito")
        .readOnly();
    return provider.build();
}

// A transfer shows twice: leaving its deposit and entering the destination.
std::shared_ptr<const ProviderDecl> serialHistory()
{
    ProviderBuilder provider(u"prStockMovSerial", Depositos(), u"DEPOSITOS");
    provider.join(movementJoins());
    // CANT_STK is the article's stock in the deposit just after this movement, in key order and
    // over all serials. If movement 10 brings in 5 and movement 12 takes out 2, their rows show 5
    // and 3.
    movementColumns(provider)
        .computed(u"CANT_STK",
                  DepositStockSql(u"STOCKMOV.ART_ID"_qs, u"STOCKMOV.DEP_ID"_qs,
                                  u"{m}.STK_MOV_ID <= STOCKMOV.STK_MOV_ID"_qs),
                  ftFloat);
    // TipoMov tests the destination before the sign, so both rows of a transfer read
    // Transferencia; only other movements are told apart by their sign. Those two rows share
    // STK_MOV_ID, so DEP_ID has to be part of the keys.
    movementVoucher(provider)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"TipoMov",
                  u"CASE WHEN SM.DEP_DST_ID IS NOT NULL THEN 'Transferencia' "
                  "WHEN STOCKMOV.CANT_MOV > 0 THEN 'Ingreso' ELSE 'Egreso' END",
                  ftString, 15)
        .where(u"STOCKMOV.ART_ID = :ART_ID AND STOCKMOV.NRO_SERIE = :NRO_SERIE")
        .param(u"ART_ID")
        .param(u"NRO_SERIE", ftString)
        .keys({u"STK_MOV_ID", u"DEP_ID"})
        .label(u"FEC_ALTA", u"Fec. Alta")
        .label(u"OBJ_NAME", u"Entidad")
        .label(u"TipoMov", u"Tipo Mov.")
        .readOnly();
    return provider.build();
}

// In the order they happened; SALDO is the running balance the client writes.
std::shared_ptr<const ProviderDecl> articleMovements()
{
    ProviderBuilder provider(u"prStockMov", Depositos(), u"DEPOSITOS");
    provider.join(movementJoins());
    // Here CANT_STK is the quantity of the movement itself, not a stock figure as in
    // serialHistory.
    movementColumns(provider).computed(u"CANT_STK", u"STOCKMOV.CANT_MOV", ftFloat);
    // The signed quantity is split in two positive columns: -3 gives Ingresos 0 and Egresos 3. A
    // DEP_ID that is null, 0 or below selects every deposit; a transfer then shows as an entry and
    // as an exit of the same size, which cancel out in a balance.
    movementVoucher(provider)
        .computed(u"Ingresos", u"CASE WHEN STOCKMOV.CANT_MOV > 0 THEN STOCKMOV.CANT_MOV ELSE 0 END", ftFloat)
        .computed(u"Egresos", u"CASE WHEN STOCKMOV.CANT_MOV < 0 THEN -STOCKMOV.CANT_MOV ELSE 0 END", ftFloat)
        .clientOnly(u"SALDO", u"0", ftFloat)
        .where(u"STOCKMOV.ART_ID = :ART_ID AND (COALESCE(CAST(:DEP_ID AS INTEGER), 0) <= 0 "
               "OR STOCKMOV.DEP_ID = :DEP_ID)")
        .param(u"DEP_ID")
        .param(u"ART_ID")
        .keys({u"FEC_MOV", u"STK_MOV_ID", u"DEP_ID"})
        .readOnly();
    return provider.build();
}

std::shared_ptr<const ProviderDecl> stockVouchers()
{
    // VW_CBTES, as the voucher browsers name the voucher in their conditions.
    ProviderBuilder provider(u"prCbtesStk", Cbtes(), u"VW_CBTES");
    provider.join(VoucherListJoins(u"VW_CBTES"));
    // Each flag opens its own group of processes: CBTE_STOCK the initial stock and the
    // adjustments, CBTE_REMITO the internal deliveries. With both at 'S' the groups add up, and
    // with neither the list is empty. The outer parentheses keep BZO_ID binding on both groups.
    return VoucherListHead(provider)
        .take({u"IMPORTE"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .where(u"DEF.BZO_ID = :BZO_ID AND ((:CBTE_STOCK = 'S' AND DEF.PRC_ID IN (%1, %2)) "
               "OR (:CBTE_REMITO = 'S' AND DEF.PRC_ID = %3))"_qs.arg(InitialStockProcess)
                   .arg(AdjustmentProcess)
                   .arg(InternalDeliveryProcess))
        .param(u"BZO_ID", ftSmallint)
        .param(u"CBTE_STOCK", ftString)
        .param(u"CBTE_REMITO", ftString)
        .label(u"CBTE_ID", u"CID")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"COD_CBTE", u"Cód. Cbte.")
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"CBTE_CLASIF", u"Clasificación")
        .label(u"CBTE_ESTADO", u"Estado")
        .label(u"CBTE_PTOVTA", u"Pto.Vta.")
        .label(u"CBTE_NRO", u"Número")
        .label(u"CBTE_LETRA", u"Letra")
        .label(u"IMPORTE", u"Importe")
        .label(u"USR_NAME", u"Usuario")
        .format(u"IMPORTE", u"#,##0.00")
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"CBTE_DSCR", u"Comprobante")
        .searchable(u"USR_NAME", u"Usuario")
        .readOnly()
        .build();
}

// Entries as batches with what each has received before it (CUM_IN) and
// the value of the entries up to it; OUT_TOTAL is what left the deposit.
QString batchRows()
{
    // Only positive quantities count as entries, so a transfer is a batch at its destination,
    // marked TIPO_MOV 2. The join to STOCK_MOV fetches the destination and the voucher line. The
    // unit price is the line's PR_NETO_DR, else the article's PR_CTO, else 0. Narrowing to ART_ID
    // here, in the innermost query, keeps the running sums to one article.
    const QString entries =
        u"SELECT e.STK_MOV_ID, e.ART_ID, e.DEP_ID, e.FEC_MOV, e.CANT_MOV, "
        "CASE WHEN s.DEP_DST_ID IS NOT NULL THEN 2 ELSE 1 END AS TIPO_MOV, "
        "COALESCE(d.PR_NETO_DR, a.PR_CTO, 0) AS PR_UNIT FROM %1 e "
        "JOIN STOCK_MOV s ON s.STK_MOV_ID = e.STK_MOV_ID JOIN ARTICULOS a ON a.ART_ID = e.ART_ID "
        "LEFT JOIN CBTE_DET d ON d.CBTEDET_ID = s.CBTEDET_ID WHERE e.CANT_MOV > 0 AND e.ART_ID = :ART_ID"_qs.arg(
            StockExistenceRows());
    // STK_MOV_ID in the window's order separates entries of the same date; by FEC_MOV alone they
    // would be peers and all get the sum of the whole day. OUT_TOTAL covers every exit of the
    // deposit, whatever its date, and is turned positive.
    const QString running =
        u"SELECT b.*, SUM(b.CANT_MOV) OVER w AS CUM_IN, SUM(b.CANT_MOV * b.PR_UNIT) OVER w AS CUM_VAL, "
        "(SELECT COALESCE(-SUM(o.CANT_MOV), 0) FROM %1 o WHERE o.ART_ID = b.ART_ID AND o.DEP_ID = b.DEP_ID "
        "AND o.CANT_MOV < 0) AS OUT_TOTAL FROM (%2) b "
        "WINDOW w AS (PARTITION BY b.ART_ID, b.DEP_ID ORDER BY b.FEC_MOV, b.STK_MOV_ID)"_qs.arg(StockExistenceRows(),
                                                                                                 entries);
    // SALDO is the part of a batch that the exits have not reached. With entries of 10, 20 and 5
    // and 12 taken out, CUM_IN is 10, 30 and 35, and CUM_IN less 12 is -2, 18 and 23: the batches
    // keep 0, 18 and 5. If the first two cost 5 and 8, PR_PROM at the second is 210 / 30 = 7.
    // CUM_IN cannot be 0, as each entry is above 0.
    return u"(SELECT r.STK_MOV_ID AS STK_VAL_ID, r.ART_ID, r.DEP_ID, r.FEC_MOV AS FECHA, r.TIPO_MOV, "
           "r.CANT_MOV AS CANT, CASE WHEN r.CUM_IN - r.OUT_TOTAL <= 0 THEN 0 "
           "WHEN r.CUM_IN - r.OUT_TOTAL >= r.CANT_MOV THEN r.CANT_MOV ELSE r.CUM_IN - r.OUT_TOTAL END AS SALDO, "
           "r.PR_UNIT, r.CUM_VAL / r.CUM_IN AS PR_PROM FROM ("_qs
           + running + u") r)"_qs;
}

} // namespace StockQueryProvidersDetail

using namespace StockQueryProvidersDetail;

// No WHERE is needed, since :ART_ID is already applied inside batchRows. STK_VAL_ID is enough as a
// key: only one side of a movement can be positive, so a movement gives at most one batch.
std::shared_ptr<const ProviderDecl> StockValuedBatchesProvider()
{
    // STOCKMOV is the batch's deposit, as the clients' conditions name it.
    ProviderBuilder provider(u"prStockVal", Depositos(), u"STOCKMOV");
    provider.join(u"JOIN "_qs + batchRows()
                  + u" STOCKVAL ON STOCKVAL.DEP_ID = STOCKMOV.DEP_ID "
                    "JOIN ARTICULOS ART ON ART.ART_ID = STOCKVAL.ART_ID"_qs)
        .computed(u"STK_VAL_ID", u"STOCKVAL.STK_VAL_ID", ftInteger)
        .computed(u"ART_ID", u"STOCKVAL.ART_ID", ftInteger)
        .take({u"DEP_ID"})
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 15)
        .computed(u"DESCRIPCION", u"ART.DESCRIPCION", ftString, 150)
        .take({u"DEP_DSCR"})
        .computed(u"FECHA", u"STOCKVAL.FECHA", ftDate)
        .computed(u"TIPO_MOV", u"STOCKVAL.TIPO_MOV", ftSmallint)
        .computed(u"TIPO_MOV_DSCR", u"CASE WHEN STOCKVAL.TIPO_MOV = 2 THEN 'Transferencia' ELSE 'Ingreso' END",
                  ftString, 30)
        .computed(u"CANT", u"STOCKVAL.CANT", ftFloat)
        .computed(u"SALDO", u"STOCKVAL.SALDO", ftFloat)
        .computed(u"PR_UNIT", u"STOCKVAL.PR_UNIT", ftBCD)
        .computed(u"PR_PROM", u"STOCKVAL.PR_PROM", ftBCD)
        .param(u"ART_ID")
        .keys({u"STK_VAL_ID"})
        .label(u"DEP_DSCR", u"Depósito")
        .label(u"FECHA", u"Fecha")
        .label(u"SALDO", u"Stock")
        .label(u"PR_UNIT", u"Costo")
        .label(u"PR_PROM", u"Costo Prom")
        .label(u"TIPO_MOV", u"Movimiento")
        .readOnly();
    return provider.build();
}

QList<std::shared_ptr<const ProviderDecl>> StockArticleProviders()
{
    return {stockPerArticle(), serialHistory(), DepositTreeProvider()};
}

QList<std::shared_ptr<const ProviderDecl>> StockQueryProviders()
{
    // The prStockMov in this list is articleMovements; stockAtDate in StockReportProviders.cpp
    // uses the same provider name for a different result.
    return {articleMovements(), stockVouchers(), StockValuedBatchesProvider()};
}
