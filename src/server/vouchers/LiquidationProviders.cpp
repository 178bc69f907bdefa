/*
 * Declares the providers that read, save and print the rows of a liquidation. The editable one
 * hooks into saving twice: before the first row it reads in batches the vouchers that new rows
 * name, then a rule checks each row against those stored values. Both hooks share one cache kept
 * in the state of the apply, and a change to a saved row empties it because balances may have
 * moved. Provider liquidations branch off to their own rule after the common checks. The print
 * providers extend the same row query and are read-only.
 */
#include "server/vouchers/LiquidationProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/vouchers/LiquidationEditCalls.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/ProviderLiquidation.h"
#include "server/vouchers/VoucherBalances.h"

#include "packet/DataPacket.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <any>

namespace LiquidationProvidersDetail {

constexpr int LiquidationType = 5;
constexpr int Annulled = 0;
constexpr int Rejected = 9;
constexpr int Final = 12;
constexpr int Providers = 2;

// The member voucher, its definition, class and state, the member and the
// member's code in the liquidation's agreement (the bank account key of an
// agreement of automatic debit).
const QString RowJoins =
    u"JOIN CBTES C ON C.CBTE_ID = L.CBTE_CANCEL_ID "
    "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
    "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
    "JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
    "JOIN CBTES LQ ON LQ.CBTE_ID = L.CBTE_ID "
    "LEFT JOIN CLIENTES CL ON D.BZO_ID = 1 AND CL.CLI_ID = C.ID "
    "LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
    "LEFT JOIN CLI_CONVENIOS CC ON CC.CLI_CONV_ID = (SELECT MIN(X.CLI_CONV_ID) FROM CLI_CONVENIOS X "
    "WHERE X.CLI_ID = C.ID AND X.CONV_ID = LQ.CONV_CLI_ID)"_qs;

// Relies on the alias CC from the joins above. MIN keeps the subquery to one value should a
// membership have several default codes; without one the code is null.
const QString MemberCode = u"(SELECT MIN(CD.COD_CONV) FROM CLI_CONV_COD CD WHERE CD.CLI_CONV_ID = CC.CLI_CONV_ID "
                           "AND CD.DEFECTO = 'S')"_qs;

// A default entry stands for a voucher that is not in the database. Its state 0 equals Annulled,
// so found has to be tested before estId means anything.
struct StoredVoucher
{
    bool found = false;
    int bzoId = 0;
    int tipoId = 0;
    int estId = 0;
    Currency saldo;
};

using StoredVouchers = QHash<qint64, StoredVoucher>;

// Ids bound per query: far below what either database takes, and large
// enough that a liquidation of a whole agreement reads in a few hundred.
constexpr int ReadBatch = 500;

// An amount cell of SQLite as its Qt driver gives it.
QVariant sqliteAmount(sqlite3_stmt* row, int column)
{
    // SQLite types each value, not the column, so amounts of one column may arrive as integer,
    // real or text from row to row. The type is therefore asked for every cell.
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(row, column);
    default:
        // The byte count is passed along so the text is taken at its full length without searching
        // for a terminator.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                 sqlite3_column_bytes(row, column));
    }
}

// The stored vouchers of ids, each one found or not, read in batches; on
// SQLite straight from its rows, as a large liquidation reads one per row.
void readVouchers(Database& database, const QList<qint64>& ids, StoredVouchers& into)
{
    const SqlDialect& dialect = database.dialect();
    // Shared by both database branches so that a row is stored alike whichever driver read it; the
    // dialect turns the raw balance into a Currency.
    const auto take = [&](qint64 id, int bzoId, int tipoId, int estId, const QVariant& saldo) {
        StoredVoucher& stored = into[id];
        stored.found = true;
        stored.bzoId = bzoId;
        stored.tipoId = tipoId;
        stored.estId = estId;
        stored.saldo = dialect.fromSqlValue(saldo, ftBCD, u"SALDO"_qs).toCurrency();
    };
    into.reserve(into.size() + ids.size());
    // 1200 ids are read as 500, 500 and 200; with no ids the loop does not run and no query is
    // sent.
    for (qsizetype first = 0; first < ids.size(); first += ReadBatch) {
        const qsizetype count = qMin<qsizetype>(ReadBatch, ids.size() - first);
        QVariantList binds;
        binds.reserve(count);
        QString marks;
        for (qsizetype i = first; i < first + count; ++i) {
            binds.append(ids[i]);
            // A blank entry goes in before the query, so an id without a row stays cached as not
            // found and is not asked for again. SaveReads::find depends on this entry being there.
            // An id that was cached before is reset and read afresh.
            into.insert(ids[i], StoredVoucher());
            marks += i == first ? u"?"_qs : u", ?"_qs;
        }
        // The order of the selected columns is the order in which both branches below pick them by
        // index, so a change here must be made in all three places.
        const QString sql = u"SELECT C.CBTE_ID, D.BZO_ID, D.CBTETIPO_ID, C.CBTE_EST_ID, %1 FROM CBTES C "
                            "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE C.CBTE_ID IN (%2)"_qs
                                .arg(dialect.selectExpression(u"C.SALDO"_qs, ftBCD), marks);
        if (dialect.isPostgres()) {
            database.select(sql, binds, [&](const QSqlQuery& row) {
                take(row.value(0).toLongLong(), row.value(1).toInt(), row.value(2).toInt(), row.value(3).toInt(),
                     row.value(4));
            });
        } else {
            // The column indexes start at 0, as in the other branch; only the balance goes through
            // sqliteAmount, because its type varies.
            database.selectSqlite(sql, binds, [&](sqlite3_stmt* row) {
                take(sqlite3_column_int64(row, 0), sqlite3_column_int(row, 1), sqlite3_column_int(row, 2),
                     sqlite3_column_int(row, 3), sqliteAmount(row, 4));
            });
        }
    }
}

// The stored liquidations and member vouchers the rows of one apply name,
// read inside its transaction: those of the new rows in batches before the
// first row, any other when a row first names it. A row that changes a
// saved one may move a voucher's balance, so what was read is dropped then.
struct SaveReads
{
    StoredVouchers stored;

    // Returns a copy, so the caller's voucher outlives a later clear of the cache. An id that is
    // null or not numeric gives an entry that is not found, without a query.
    StoredVoucher find(Database& database, const Variant& id)
    {
        if (!id.isNumeric())
            return {};
        const qint64 key = id.toInt64();
        auto found = stored.constFind(key);
        if (found == stored.constEnd()) {
            readVouchers(database, {key}, stored);
            // The lookup is repeated because inserting may have invalidated the earlier iterator.
            // It cannot fail now, since readVouchers leaves an entry for every id it is given.
            found = stored.constFind(key);
        }
        return *found;
    }
};

// Creates the cache on first use, whether by the batch read or by a row, and returns the same one
// from then on. The state must be empty or already hold a SaveReads, because the cast result is
// dereferenced without a test.
SaveReads& saveReads(std::any* state)
{
    if (!state->has_value())
        state->emplace<SaveReads>();
    return *std::any_cast<SaveReads>(state);
}

// Before the first row: the member vouchers every new row names.
void readNewRowsVouchers(ApplyCompanions& companions)
{
    // Without a shared state there is nowhere to keep what is read, so each row then does its own
    // reading.
    if (!companions.applyState || companions.delta.levels.isEmpty())
        return;
    const PacketLevel& level = companions.delta.levels.front();
    // A delta that does not carry the voucher column has nothing to read ahead.
    const int voucher = level.store.indexOf(u"CBTE_CANCEL_ID");
    if (voucher < 0)
        return;
    QList<qint64> ids;
    ids.reserve(level.store.rowCount());
    for (int row = 0; row < level.store.rowCount(); ++row) {
        // The detail flag is masked out first, so an inserted row that also has detail updates
        // still counts as inserted. Changed and deleted rows are passed over: they drop the cache
        // and are not checked against the voucher's balance here.
        if ((level.rowStates[size_t(row)] & ~rsDetailUpdates) != rsInserted || level.store.isNull(RecordStore::RowId(row), voucher))
            continue;
        const Variant id = level.store.value(RecordStore::RowId(row), voucher);
        if (id.isNumeric())
            ids.append(id.toInt64());
    }
    // Sorting brings equal ids together, which unique needs in order to remove them; each voucher
    // is then bound once even if several rows name it.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    readVouchers(companions.database, ids, saveReads(companions.applyState).stored);
}

// A liquidation takes rows only while it is neither annulled nor final; a
// new row liquidates a live member voucher at the balance the server holds,
// and records nothing collected yet.
void liquidationRowRule(ApplyRow& row)
{
    const bool inserted = row.kind == ApplyKind::Insert;
    const Variant cancelled = row.current(u"CBTE_CANCEL_ID"_qs);
    // Stands in for the shared cache when the apply has none, so the rest of the rule need not
    // tell the two cases apart.
    SaveReads unshared;
    SaveReads& reads = row.applyState ? saveReads(row.applyState) : unshared;
    // The liquidation is itself a voucher, so it is read through the same cache; the rows of one
    // liquidation normally cost a single query for it.
    const StoredVoucher liquidation = reads.find(row.database, row.current(u"CBTE_ID"_qs));
    // Must follow the read of the liquidation, whose copy stays usable. Rows that come later read
    // their balances again, after whatever this one changes.
    if (!inserted)
        reads.stored.clear();
    // For a changed or deleted row this stays blank, and the rule returns before looking at it.
    const StoredVoucher voucher = inserted ? reads.find(row.database, cancelled) : StoredVoucher();
    // Comes before the state test because a liquidation that was not found would otherwise be
    // reported as annulled, its default state being 0.
    if (!liquidation.found || liquidation.tipoId != LiquidationType)
        throw Exception(u"La fila no pertenece a una liquidación."_qs);
    if (liquidation.estId == Annulled || liquidation.estId == Final)
        throw Exception(u"La liquidación está anulada o es definitiva: no se pueden cambiar sus comprobantes."_qs);
    // Provider liquidations leave here, so none of the member checks or server-set values below
    // apply to them.
    if (liquidation.bzoId == Providers) {
        ProviderLiquidationRowRule(row);
        return;
    }
    // Runs for inserts, changes and deletions alike, as it decides from the state whether the row
    // may be touched at all. What follows concerns new rows only.
    SavedLiquidationRowRule(row, liquidation.estId);
    if (!inserted)
        return;
    if (!voucher.found || voucher.bzoId != 1)
        throw Exception(u"El comprobante a liquidar no es un comprobante de un socio."_qs);
    // A function instead of a value, so the voucher's description is fetched only when an error
    // message needs it.
    const auto named = [&] { return DescribeVoucher(row.database, cancelled.toInt64()); };
    if (voucher.estId == Annulled || voucher.estId == Rejected)
        throw Exception(u"El comprobante %1 está anulado."_qs.arg(named()));
    const Currency surcharge = AmountOrZero(row.current(u"IMP_RGO"_qs));
    const Currency discount = AmountOrZero(row.current(u"IMP_DTO"_qs));
    const Currency amount = AmountOrZero(row.current(u"IMPORTE"_qs));
    // Tested before the balance check, since a negative surcharge would shift the limit computed
    // there.
    if (surcharge < Currency() || discount < Currency() || amount < Currency())
        throw Exception(u"Los importes de la liquidación del comprobante %1 no pueden ser negativos."_qs.arg(named()));
    // With a balance of 1000 and a surcharge of 50, up to 1050 may be liquidated. The discount
    // takes no part in this limit.
    if (amount > voucher.saldo + surcharge)
        throw Exception(u"El importe a liquidar del comprobante %1 supera su saldo."_qs.arg(named()));
    // Overwrites whatever the client sent: the balance is the one stored, and both imputation
    // amounts start at zero.
    row.values.insert(u"SALDO_CBTE"_qs, Variant(voucher.saldo));
    row.values.insert(u"MONTO_IMPUT"_qs, Variant(Currency()));
    row.values.insert(u"MONTO_APLIC"_qs, Variant(Currency()));
    // Only an empty mark becomes "N"; one that was sent is kept.
    if (row.current(u"APLICAR"_qs).isEmptyOrNull())
        row.values.insert(u"APLICAR"_qs, u"N"_qs);
}

// Builds the row query shared by the editing and print providers, so a column added here reaches
// all of them. The client and person joins are outer and hold only for members, so other vouchers
// still give a row with code, tax number and name empty.
ProviderBuilder rows(QStringView name)
{
    ProviderBuilder provider(name, Tables::CbteLiq(), u"L");
    provider.join(RowJoins)
        .take({u"CBTE_LIQ_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"SALDO_CBTE", u"IMP_DTO", u"IMP_RGO", u"IMPORTE",
               u"MONTO_IMPUT", u"CBTE_IMPUT_ID", u"MONTO_APLIC", u"APLICAR", u"FEC_PAGOS"})
        .clientOnly(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .clientOnly(u"ID", u"C.ID", ftInteger)
        .clientOnly(u"CTA_ID", u"C.CTA_ID", ftInteger)
        .clientOnly(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .clientOnly(u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint)
        .clientOnly(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .clientOnly(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .clientOnly(u"FEC_EMISION", u"C.FEC_EMISION", ftDate)
        .clientOnly(u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate)
        .clientOnly(u"FEC_VENC", u"C.FEC_VENC", ftDate)
        .clientOnly(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .clientOnly(u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint)
        .clientOnly(u"CBTE_NRO", u"C.CBTE_NRO", ftInteger)
        .clientOnly(u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1)
        .clientOnly(u"LN_CRED_ID", u"C.LN_CRED_ID", ftSmallint)
        .clientOnly(u"CONFIRMADO", u"L.CONFIRMADO", ftString, 1)
        .clientOnly(u"USR_ID", u"L.USR_ID", ftSmallint)
        .clientOnly(u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint)
        .clientOnly(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .clientOnly(u"COD_EXT", MemberCode, ftString, 50)
        .clientOnly(u"COD_BZO", u"CL.COD_CLI", ftString, 15)
        .clientOnly(u"CUIT", u"P.CUIT", ftString, 11)
        .clientOnly(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .clientOnly(u"IMPUT_GUARDADA", u"L.IMPUT_GUARDADA", ftCurrency)
        .clientOnly(u"CONV_CLI_ID", u"LQ.CONV_CLI_ID", ftSmallint)
        .clientOnly(u"CUOTAS", u"C.CUOTAS", ftSmallint)
        .clientOnly(u"NRO_DOC", u"P.NRO_DOC", ftLargeint)
        .take({u"COD_EXT_CBTE", u"NRO_SOLIC", u"NRO_CUOTA"})
        .clientOnly(u"FEC_DEBITO", u"L.FEC_DEBITO", ftDate)
        .clientOnly(u"EST_DEBITO", u"L.EST_DEBITO", ftString, 20)
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .keys({u"CBTE_LIQ_ID"});
    return provider;
}

// The sheet names the counterparty and its voucher as the books print them.
ProviderBuilder printRows(QStringView name)
{
    // Adds to the shared rows the name and code recorded with the voucher itself. MIN limits that
    // join to one data row per voucher, so no line is printed twice, and a voucher without such
    // data still appears. VW_CBTES is the same voucher as C, joined again under the name its two
    // date columns refer to.
    ProviderBuilder provider = rows(name);
    provider.join(u"LEFT JOIN CBTE_DATOS CBTE_DATOS ON CBTE_DATOS.CBTE_DATO_ID = "
                  "(SELECT MIN(X.CBTE_DATO_ID) FROM CBTE_DATOS X WHERE X.CBTE_ID = C.CBTE_ID)")
        .computed(u"CBTE_DATOS_RZ_SOC", u"CBTE_DATOS.RZ_SOC", ftString, 170)
        .computed(u"CBTE_DATOS_COD_BZO", u"CBTE_DATOS.COD_BZO", ftString, 15)
        .computed(u"VW_CBTES_FEC_IMPUT", u"VW_CBTES.FEC_IMPUT", ftDate)
        .computed(u"VW_CBTES_FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .join(u"JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = L.CBTE_CANCEL_ID");
    return provider;
}

} // namespace LiquidationProvidersDetail

std::shared_ptr<const ProviderDecl> LiquidationRowsProvider()
{
    using namespace LiquidationProvidersDetail;
    // The batch read is only a shortcut: the row rule looks up by itself any voucher it does not
    // find in the cache, so the checks are the same without it.
    return rows(u"prCbteLiquidacion")
        .beforeApply(readNewRowsVouchers)
        .beforeUpdateRecord(liquidationRowRule)
        .rulesReadWrittenOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> LiquidationPrintRowsProvider()
{
    // Built from the print rows without the save hooks, as a read-only provider has no rows to
    // check.
    return LiquidationProvidersDetail::printRows(u"prCliCbteLiqDet").readOnly().build();
}

std::shared_ptr<const ProviderDecl> ProviderLiquidationPrintRowsProvider()
{
    // Same query as the customer sheet under another name; the liquidation asked for is picked by
    // the CBTE_ID parameter alone, not by its kind.
    return LiquidationProvidersDetail::printRows(u"prProvCbteLiq").readOnly().build();
}
