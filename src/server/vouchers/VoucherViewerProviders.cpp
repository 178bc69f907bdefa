/*
 * Declares the read-only queries behind the voucher viewers, each built from a base table, its
 * joins, its columns and a filter on named parameters. The lists of other vouchers, read from
 * CBTE_IMPUT or CBTE_CBTE, share one join and one set of columns, and both must get the same alias
 * because the columns name the tables the join introduces. The two tables link pairs of vouchers,
 * so the filter fixes one end of the link and the join shows the other. The reversions declaration
 * is built once and shared, while the others are built anew on each call.
 */
#include "server/vouchers/VoucherViewerProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingSchema.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"
#include "server/vouchers/VoucherHistorySchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherViewerProvidersDetail {

// Another voucher, under the alias given, as the related-voucher lists show
// it: joined with its definition (DEF_x), class and state.
QString relatedVoucherJoin(const QString& alias, const QString& keyExpression)
{
    // With alias GEN this joins CBTES as GEN and its definition, class and state as DEF_GEN,
    // CLASIF_GEN and EST_GEN, the names later columns and filters rely on. The class is a LEFT
    // JOIN, so a class missing from the catalogue gives a Null name; a missing definition or state
    // would drop the row.
    return u"JOIN CBTES %1 ON %1.CBTE_ID = %2 JOIN CBTE_DEF DEF_%1 ON DEF_%1.CBTEDEF_ID = %1.CBTEDEF_ID "
           "LEFT JOIN CBTES_CLASIF CLASIF_%1 ON CLASIF_%1.CBTECLASIF_ID = DEF_%1.CBTECLASIF_ID "
           "JOIN CBTE_ESTADOS EST_%1 ON EST_%1.CBTE_EST_ID = %1.CBTE_EST_ID "_qs.arg(alias, keyExpression);
}

// The related voucher's columns every list carries (NRO_CBTE is the number
// as printed, "0003-00000012-B").
ProviderBuilder& relatedVoucherColumns(ProviderBuilder& builder, const QString& alias, bool withState)
{
    // Puts the alias into an expression: for REV, "DEF_%1.BZO_ID" becomes "DEF_REV.BZO_ID". The
    // builder must therefore have been given relatedVoucherJoin with that same alias, or the SQL
    // names a table that is not joined.
    const auto column = [&](const char16_t* expression) { return QString::fromUtf16(expression).arg(alias); };
    builder.computed(u"BZO_ID", column(u"DEF_%1.BZO_ID"), ftSmallint)
        .computed(u"CBTETIPO_ID", column(u"DEF_%1.CBTETIPO_ID"), ftSmallint)
        .computed(u"CBTEDEF_ID", column(u"%1.CBTEDEF_ID"), ftSmallint)
        .computed(u"CBTE_DSCR", column(u"DEF_%1.CBTE_DSCR"), ftString, 50)
        .computed(u"CBTE_CLASIF", column(u"CLASIF_%1.CBTE_CLASIF"), ftString, 50);
    if (withState)
        builder.computed(u"CBTE_EST_ID", column(u"%1.CBTE_EST_ID"), ftSmallint)
            .computed(u"CBTE_ESTADO", column(u"EST_%1.CBTE_ESTADO"), ftString, 30);
    builder.computed(u"CBTE_PTOVTA", column(u"%1.CBTE_PTOVTA"), ftSmallint)
        .computed(u"CBTE_NRO", column(u"%1.CBTE_NRO"), ftInteger)
        .computed(u"CBTE_LETRA", column(u"%1.CBTE_LETRA"), ftString, 1)
        .computed(u"NRO_CBTE", column(u"%1.NRO_CBTE"), ftString, 20)
        .computed(u"FEC_EMISION", column(u"%1.FEC_EMISION"), ftDate)
        .computed(u"FEC_IMPUT", column(u"%1.FEC_IMPUT"), ftDate)
        .computed(u"FEC_VENC", column(u"%1.FEC_VENC"), ftDate);
    // This is the caller's own builder, so columns chained on the result and a later build() on
    // the caller's variable act on the same declaration.
    return builder;
}

std::shared_ptr<const ProviderDecl> states()
{
    // One row per state recorded in the history, so a voucher that returned to a state shows it
    // again.
    return ProviderBuilder(u"prCbteEst", Tables::CbteEstHist(), u"CBTE_EST_HIST")
        .join(u"JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE_EST_HIST.CBTE_EST_ID")
        .take({u"ITEM_ID", u"CBTE_ID", u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .take({u"FECHA"})
        .label(u"CBTE_ESTADO", u"Estado")
        .label(u"FECHA", u"Fecha")
        .where(u"CBTE_EST_HIST.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> entries()
{
    // The link to the voucher is tested with IN instead of a join, so an entry tied to it by
    // several CBL_ASI_CBTES rows is still listed once. Only the classification is a LEFT JOIN: an
    // entry without one stays in the list with a Null CBL_ASI_CLASIF.
    return ProviderBuilder(u"prCbteAsi", Tables::CblAsientos(), u"CBL_ASIENTOS")
        .join(u"JOIN CBL_ASI_TIPOS T ON T.CBL_ASI_TIPO_ID = CBL_ASIENTOS.CBL_ASI_TIPO_ID "
              "JOIN CBL_ASI_ESTADOS E ON E.CBL_ASI_EST_ID = CBL_ASIENTOS.CBL_ASI_EST_ID "
              "LEFT JOIN CBL_ASI_CLASIF K ON K.CBL_ASI_CLASIF_ID = CBL_ASIENTOS.CBL_ASI_CLASIF_ID")
        .take({u"CBL_ASI_ID", u"NRO_ASIENTO", u"NRO_MINUTA", u"FECHA", u"CBL_EJER_ID", u"CBL_ASI_TIPO_ID"})
        .computed(u"CBL_ASI_TIPO", u"T.CBL_ASI_TIPO", ftString, 30)
        .computed(u"CBL_ASI_ESTADO", u"E.CBL_ASI_ESTADO", ftString, 30)
        .computed(u"CBL_ASI_CLASIF", u"K.CBL_ASI_CLASIF", ftString, 50)
        .label(u"NRO_ASIENTO", u"Nº Asiento")
        .label(u"NRO_MINUTA", u"Nº Minuta")
        .label(u"FECHA", u"Fecha")
        .label(u"CBL_ASI_TIPO", u"Tipo")
        .label(u"CBL_ASI_ESTADO", u"Estado")
        .label(u"CBL_ASI_CLASIF", u"Clasificación")
        .where(u"CBL_ASIENTOS.CBL_ASI_ID IN (SELECT A.CBL_ASI_ID FROM CBL_ASI_CBTES A WHERE A.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> audit()
{
    // The LEFT JOIN keeps an audit row whose user is not found; only its USR_NAME is then Null.
    return ProviderBuilder(u"prCbteAudit", Tables::CbteAudit(), u"CBTE_AUDIT")
        .join(u"LEFT JOIN USUARIOS U ON U.USR_ID = CBTE_AUDIT.USR_ID")
        .take({u"AUDIT_ID", u"CBTE_ID", u"TIPO_MOV", u"FECHA_HORA", u"USR_ID"})
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .where(u"CBTE_AUDIT.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The vouchers this one imputed (paid, or was paid with).
std::shared_ptr<const ProviderDecl> imputations()
{
    ProviderBuilder builder(u"prCbteImput", Tables::CbteImput(), u"CBTE_IMPUT");
    // CBTE_TIPOS_LETRAS may hold several rows for one type and letter, as its index on them is not
    // unique. Joining just the lowest key keeps each imputation on one row, so amounts are not
    // repeated. This join reads CANCEL and DEF_CANCEL and so must follow the one that introduces
    // them. When no letter row matches, both AFIP columns are Null.
    builder.join(relatedVoucherJoin(u"CANCEL"_qs, u"CBTE_IMPUT.CBTE_CANCEL_ID"_qs))
        .join(u"LEFT JOIN CBTE_TIPOS_LETRAS LETRA ON LETRA.CBTETIPO_LETRA_ID = (SELECT MIN(L.CBTETIPO_LETRA_ID) "
              "FROM CBTE_TIPOS_LETRAS L WHERE L.CBTETIPO_ID = DEF_CANCEL.CBTETIPO_ID AND L.CBTE_LETRA = CANCEL.CBTE_LETRA) "
              "")
        .take({u"CBTEIMPUT_ID", u"CBTE_CANCEL_ID"});
    // SALDO here is the related voucher's balance as it stands now, not the one stored in
    // CBTE_IMPUT, while the surcharge, discount and amount are the imputation's own. The filter
    // goes by the voucher that recorded the imputation and skips rows where it cancels itself:
    // opened on 90, a row cancelling 50 is listed and one cancelling 90 is not.
    relatedVoucherColumns(builder, u"CANCEL"_qs)
        .computed(u"SALDO", u"CANCEL.SALDO", ftCurrency)
        .take({u"IMP_RGO", u"IMP_DTO", u"MONTO_IMPUT"})
        .computed(u"AFIP_CBTETIPO_ID", u"LETRA.AFIP_CBTETIPO_ID", ftSmallint)
        .computed(u"AFIP_CBTE_DSCR",
                  u"(SELECT AT.AFIP_CBTE_DSCR FROM AFIP_CBTETIPOS AT WHERE AT.AFIP_CBTETIPO_ID = LETRA.AFIP_CBTETIPO_ID)",
                  ftString, 100)
        // Definitions carry no voucher group here.
        .computed(u"GRP_DSCR", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .where(u"CBTE_IMPUT.CBTE_ID = :CBTE_ID AND CBTE_IMPUT.CBTE_CANCEL_ID <> CBTE_IMPUT.CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly();
    return builder.build();
}

// The vouchers that cancelled this one (the receipts that paid it).
std::shared_ptr<const ProviderDecl> cancellations()
{
    ProviderBuilder builder(u"prCbteCancel", Tables::CbteImput(), u"CBTE_IMPUT");
    // Reads the same table from the other end. For a row with CBTE_CANCEL_ID 50 and CBTE_APLIC_ID
    // 90, voucher 50 lists 90. The join uses CBTE_APLIC_ID, the paying voucher, because CBTE_ID is
    // only the one that recorded the imputation and may differ.
    builder.join(relatedVoucherJoin(u"APLIC"_qs, u"CBTE_IMPUT.CBTE_APLIC_ID"_qs))
        .take({u"CBTEIMPUT_ID", u"CBTE_APLIC_ID", u"CBTE_CANCEL_ID"});
    // IMPORTE is the paying voucher's whole amount and MONTO_IMPUT the part applied here: a
    // receipt of 1000 that pays 300 of this voucher shows both figures.
    relatedVoucherColumns(builder, u"APLIC"_qs)
        .computed(u"IMPORTE", u"APLIC.IMPORTE", ftCurrency)
        .computed(u"SALDO", u"APLIC.SALDO", ftCurrency)
        .take({u"IMP_RGO", u"IMP_DTO", u"MONTO_IMPUT"})
        .label(u"CBTE_APLIC_ID", u"CID")
        .label(u"CBTE_NRO", u"Nro.")
        .label(u"MONTO_IMPUT", u"Imputación")
        .label(u"CBTE_ESTADO", u"Estado")
        .where(u"CBTE_IMPUT.CBTE_CANCEL_ID = :CBTE_ID AND CBTE_IMPUT.CBTE_APLIC_ID <> CBTE_IMPUT.CBTE_CANCEL_ID")
        .param(u"CBTE_ID")
        .readOnly();
    return builder.build();
}

// "Genera a": the later vouchers related to this one; CBTE_ID is theirs.
std::shared_ptr<const ProviderDecl> generated()
{
    ProviderBuilder builder(u"prCbteOrg", Tables::CbteCbte(), u"CBTE_CBTE");
    // The parameter and the column CBTE_ID are opposite ends of the relation: the parameter is
    // matched with CBTE_REL_ID, the column is the later voucher. With a row CBTE_ID 80,
    // CBTE_REL_ID 50, opening 50 lists 80.
    builder.join(relatedVoucherJoin(u"GEN"_qs, u"CBTE_CBTE.CBTE_ID"_qs))
        .take({u"CBTE_CBTE_ID", u"CBTE_ID"});
    // CBTE_DATOS does not limit a voucher to one row, so MAX in a subquery yields a single value,
    // or Null when there is none, where a join could repeat the relation. Relations of every class
    // are listed; CBTEREL_CLASIF_ID tells them apart.
    relatedVoucherColumns(builder, u"GEN"_qs)
        .computed(u"IMPORTE", u"GEN.IMPORTE", ftCurrency)
        .computed(u"SALDO", u"GEN.SALDO", ftCurrency)
        .take({u"CBTEREL_CLASIF_ID"})
        .computed(u"CAE", u"GEN.CAE", ftString, 20)
        .computed(u"CAE_FEC_VENC", u"GEN.CAE_FEC_VENC", ftDate)
        .computed(u"RZ_SOC", u"(SELECT MAX(D.RZ_SOC) FROM CBTE_DATOS D WHERE D.CBTE_ID = GEN.CBTE_ID)", ftString, 170)
        .computed(u"COD_BZO", u"(SELECT MAX(D.COD_BZO) FROM CBTE_DATOS D WHERE D.CBTE_ID = GEN.CBTE_ID)", ftString, 20)
        .computed(u"FEC_ALTA", u"GEN.FEC_ALTA", ftDateTime)
        .where(u"CBTE_CBTE.CBTE_REL_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly();
    return builder.build();
}

// "Procesado por": the vouchers that name this one as their related voucher.
std::shared_ptr<const ProviderDecl> processedBy()
{
    ProviderBuilder builder(u"prCbteProcPor", Tables::CbteCbte(), u"CBTE_CBTE");
    builder.join(relatedVoucherJoin(u"PROC"_qs, u"CBTE_CBTE.CBTE_ID"_qs)).take({u"CBTE_CBTE_ID"});
    // Same join and filter as generated(), with other columns. CBTE_ORIG_ID repeats CBTE_REL_ID,
    // so on each row it equals the voucher asked for.
    relatedVoucherColumns(builder, u"PROC"_qs)
        .computed(u"IMPORTE", u"PROC.IMPORTE", ftCurrency)
        .computed(u"SALDO", u"PROC.SALDO", ftCurrency)
        .take({u"CBTE_REL_ID", u"CBTE_ID"})
        .computed(u"CBTE_ORIG_ID", u"CBTE_CBTE.CBTE_REL_ID", ftInteger)
        .where(u"CBTE_CBTE.CBTE_REL_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly();
    return builder.build();
}

// The vouchers that reverted this one, or those it reverted (P_PARAM 1 for
// the first, 0 for a receipt's own imputations).
std::shared_ptr<const ProviderDecl> reversions(QStringView name)
{
    ProviderBuilder builder(name, Tables::CbteImput(), u"CBTE_IMPUT");
    // The CASE here and the one in the filter must pick opposite ends of the imputation. For a row
    // cancelling 50 and applied by 70, P_PARAM 1 with CBTE_ID 50 shows 70, and P_PARAM 0 with
    // CBTE_ID 70 shows 50. Any value but 1, Null included, takes the ELSE branch. CBTE_ID is
    // computed from REV because the table's own CBTE_ID is the recording voucher; SALDO is the
    // balance stored with the imputation, SALDO_FINAL the current one.
    builder.join(relatedVoucherJoin(u"REV"_qs, u"CASE WHEN :P_PARAM = 1 THEN CBTE_IMPUT.CBTE_APLIC_ID "
                                               "ELSE CBTE_IMPUT.CBTE_CANCEL_ID END"_qs))
        .take({u"CBTEIMPUT_ID"})
        .computed(u"CBTE_ID", u"REV.CBTE_ID", ftInteger)
        .take({u"CBTE_CANCEL_ID", u"SALDO", u"IMP_RGO", u"IMP_DTO"})
        .computed(u"SALDO_FINAL", u"REV.SALDO", ftCurrency)
        .take({u"MONTO_IMPUT"});
    // The type filter applies to the voucher shown, whichever end that is, so with P_PARAM 0 too
    // only vouchers of type 3 are listed. CUOTAS has no value here; the cast gives its Null the
    // declared type.
    relatedVoucherColumns(builder, u"REV"_qs)
        .computed(u"CBTECLASIF_ID", u"DEF_REV.CBTECLASIF_ID", ftSmallint)
        .computed(u"CUOTAS", u"CAST(NULL AS INTEGER)", ftInteger)
        // Reversing vouchers are the definitions of the reversal processes.
        .where(u"(CASE WHEN :P_PARAM = 1 THEN CBTE_IMPUT.CBTE_CANCEL_ID ELSE CBTE_IMPUT.CBTE_APLIC_ID END) = :CBTE_ID "
               "AND CBTE_IMPUT.CBTE_APLIC_ID <> CBTE_IMPUT.CBTE_CANCEL_ID AND DEF_REV.CBTETIPO_ID = 3")
        .param(u"P_PARAM")
        .param(u"CBTE_ID")
        .readOnly();
    return builder.build();
}

std::shared_ptr<const ProviderDecl> dueDates()
{
    // CODIGO is the numeric COD_QRY_ID turned into text, and stays Null when that is Null.
    // FEC_ALTA is the voucher's, since a due date keeps no creation time of its own; CBTE_ID is
    // the key of CBTES, so the subquery finds one row at most.
    return ProviderBuilder(u"prCbteVenc", Tables::CbteVenc(), u"CBTE_VENC")
        .take({u"CBTE_VENC_ID", u"CBTE_ID", u"NRO_VENC", u"FECHA", u"IMPORTE"})
        .computed(u"CODIGO", u"CAST(CBTE_VENC.COD_QRY_ID AS VARCHAR(20))", ftString, 20)
        .take({u"DIAS_VENC", u"IMP_NETO", u"PORC_TASA", u"IMP_TASA"})
        .computed(u"FEC_ALTA", u"(SELECT C.FEC_ALTA FROM CBTES C WHERE C.CBTE_ID = CBTE_VENC.CBTE_ID)", ftDateTime)
        .take({u"PACTADO"})
        .label(u"NRO_VENC", u"Nº Venc. :")
        .where(u"CBTE_VENC.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> dueDateDetail()
{
    // Keyed by the due date and not by the voucher: the caller passes the CBTE_VENC_ID of a row of
    // prCbteVenc. ART_ID may be Null in a detail row, hence the LEFT JOIN, which keeps such rows
    // without code or description.
    return ProviderBuilder(u"prCbteVencDet", Tables::CbteVencDet(), u"CBTE_VENC_DET")
        .join(u"LEFT JOIN ARTICULOS ART ON ART.ART_ID = CBTE_VENC_DET.ART_ID")
        .take({u"CBTE_VENC_DET_ID", u"CBTE_VENC_ID", u"ART_ID"})
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 20)
        .computed(u"DESCRIPCION", u"ART.DESCRIPCION", ftString, 100)
        .take({u"FEC_INI", u"FEC_FIN", u"DIAS_VENC", u"IMP_NETO", u"PORC_TASA", u"IMP_TASA"})
        .where(u"CBTE_VENC_DET.CBTE_VENC_ID = :CBTE_VENC_ID")
        .param(u"CBTE_VENC_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> processLog()
{
    // ID is only a key within its kind of object, so both parameters are needed: filtering by ID
    // 40 alone would mix the log of voucher 40 with that of any other object numbered 40.
    return ProviderBuilder(u"prBzoPrcLog", Tables::PrcLogs(), u"PRCLOGS")
        .join(u"LEFT JOIN PROCESOS P ON P.PRC_ID = PRCLOGS.PRC_ID LEFT JOIN USUARIOS U ON U.USR_ID = PRCLOGS.USR_ID")
        .take({u"PRC_LOG_ID", u"PRC_ID", u"BZO_ID", u"ID", u"LOG_MSG", u"LOG_DESCRIPCION", u"USR_ID", u"FEC_HORA"})
        .computed(u"PROCESO", u"P.PROCESO", ftString, 50)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .where(u"PRCLOGS.BZO_ID = :BZO_ID AND PRCLOGS.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> webRows()
{
    // ID_QNTR holds the voucher's key on this side and ID_WEB the web's. Unlike VoucherWebIdSql,
    // this list keeps the rows whose ID_WEB is -1, so a voucher the web has not numbered still
    // shows its synchronisation row.
    return ProviderBuilder(u"prCbteWeb", Tables::BzoSync(), u"BZO_SYNC")
        .take({u"BZO_SYNC_ID", u"ID_QNTR", u"ID_WEB", u"FEC_PAGO", u"FEC_PAGO_SYNC", u"CBTE_EST_SYNC", u"FEC_ALTA"})
        .where(u"BZO_SYNC.BZO_ID = :BZO_ID AND BZO_SYNC.ID_QNTR = :CBTE_ID")
        .param(u"BZO_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> rates()
{
    // Each row is one recorded rate, with the user who set it; an unknown user leaves USR_NAME
    // Null and does not hide the rate.
    return ProviderBuilder(u"prCbteTasas", Tables::CbteTasas(), u"CBTE_TASAS")
        .join(u"LEFT JOIN USUARIOS U ON U.USR_ID = CBTE_TASAS.USR_ID")
        .take({u"CBTE_TASA_ID", u"FECHA", u"USR_ID"})
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .take({u"FEC_ALTA", u"PORC_TASA", u"TASA_SERV_ORIG", u"TASA_SERV_CALC", u"AJUSTE_TASA"})
        .where(u"CBTE_TASAS.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

} // namespace VoucherViewerProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VoucherViewerProviders()
{
    using namespace VoucherViewerProvidersDetail;
    // The reversions come from VoucherReversionsProvider() and not from reversions(), so that this
    // list holds the same shared declaration its other callers get. The stock movements are left
    // out because they are served by another module.
    return {states(),      entries(),       audit(),      imputations(), cancellations(), generated(),
            processedBy(), VoucherReversionsProvider(), dueDates(),   dueDateDetail(), processLog(),  webRows(),
            rates()};
}

std::shared_ptr<const ProviderDecl> VoucherReversionsProvider()
{
    // A function-local static is initialised once, even with concurrent first calls, and every
    // caller then shares this constant declaration.
    static const std::shared_ptr<const ProviderDecl> provider = VoucherViewerProvidersDetail::reversions(u"prCbteRever");
    return provider;
}

std::shared_ptr<const ProviderDecl> VoucherStockMovementsProvider()
{
    // The two stock columns differ only in the comparison: "<" leaves the movement out, "<="
    // counts it. If a deposit's movements of an article are 1 with +10 and 2 with -3, row 2 shows
    // CANT_STK 10, Egresos 3 and SALDO 7. Order goes by STK_MOV_ID, not FEC_MOV, so a back-dated
    // movement counts from when it was recorded. Movements reach the voucher through its lines, so
    // one without a CBTEDET_ID is not listed.
    return ProviderBuilder(u"prStkMovCbte", Tables::StockMov(), u"STOCK_MOV")
        .join(u"JOIN ARTICULOS ART ON ART.ART_ID = STOCK_MOV.ART_ID JOIN DEPOSITOS DEP ON DEP.DEP_ID = STOCK_MOV.DEP_ID")
        .take({u"STK_MOV_ID", u"DEP_ID", u"ART_ID", u"FEC_MOV"})
        // What the deposit held of the article before and after the movement.
        .computed(u"CANT_STK",
                  DepositStockSql(u"STOCK_MOV.ART_ID"_qs, u"STOCK_MOV.DEP_ID"_qs,
                                  u"{m}.STK_MOV_ID < STOCK_MOV.STK_MOV_ID"_qs),
                  ftFloat)
        .take({u"FEC_ALTA", u"CANT_MOV", u"NRO_SERIE", u"CBTEDET_ID"})
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 20)
        .computed(u"DESCRIPCION", u"ART.DESCRIPCION", ftString, 100)
        .computed(u"DEP_COD", u"DEP.DEP_COD", ftString, 10)
        .computed(u"DEP_DSCR", u"DEP.DEP_DSCR", ftString, 35)
        .computed(u"SALDO",
                  DepositStockSql(u"STOCK_MOV.ART_ID"_qs, u"STOCK_MOV.DEP_ID"_qs,
                                  u"{m}.STK_MOV_ID <= STOCK_MOV.STK_MOV_ID"_qs),
                  ftFloat)
        .computed(u"Ingresos", u"CASE WHEN STOCK_MOV.CANT_MOV > 0 THEN STOCK_MOV.CANT_MOV ELSE 0 END", ftFloat)
        .computed(u"Egresos", u"CASE WHEN STOCK_MOV.CANT_MOV < 0 THEN -STOCK_MOV.CANT_MOV ELSE 0 END", ftFloat)
        .where(u"STOCK_MOV.CBTEDET_ID IN (SELECT D.CBTEDET_ID FROM CBTE_DET D WHERE D.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
