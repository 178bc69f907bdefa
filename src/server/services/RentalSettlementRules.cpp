/*
 * Decides whether a rental liquidation and the invoices of its rents may be saved, and answers two
 * calls that count liquidations and find invoices. RentInvoiceRelationRule carries most of the
 * weight: it loads the related liquidation, tests its state and the invoiced client, and asks
 * FindRentInvoice for an earlier invoice of the month. An invoice that passes is remembered for
 * its session in a registry in memory, which the three session functions share under one mutex.
 * RentalSettlementKind describes rental liquidations to the rules they have in common with other
 * kinds.
 */
#include "server/services/RentalSettlementRules.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "common/Currency.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/services/SettlementRules.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlQuery>

namespace RentalSettlementRulesDetail {

constexpr int Final = 12;

struct StoredSettlement
{
    // Stays false when no voucher has the key, which tells a missing one from a stored one whose
    // state is 0.
    bool found = false;
    int process = 0;
    int state = 0;
    Variant period;
};

qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// With lock, PostgreSQL holds the selected rows until the transaction ends, so a second save waits
// here and checks its rents after the first has finished. FOR UPDATE names no table and so covers
// the CBTE_DEF row too: liquidations of one definition also wait for each other. Other dialects
// run the plain select.
StoredSettlement loadSettlement(Database& database, qint64 id, bool lock)
{
    StoredSettlement stored;
    // Two invoicings of one liquidation check its rents one after the other.
    const QString sql = u"SELECT D.PRC_ID, C.CBTE_EST_ID, C.FEC_IMPUT FROM CBTES C JOIN CBTE_DEF D "
                        "ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE C.CBTE_ID = ?"_qs
                        + (lock && database.dialect().isPostgres() ? u" FOR UPDATE"_qs : QString());
    database.select(sql, {id}, [&](const QSqlQuery& query) {
        stored.found = true;
        stored.process = query.value(0).toInt();
        stored.state = query.value(1).toInt();
        stored.period = query.value(2).isNull() ? Variant() : Variant(query.value(2).toString());
    });
    return stored;
}

// The session is argument 0, as declared in AddRentalSettlementCalls, so the caller's own
// arguments start at 1.
Variant countSettlements(CallContext& context)
{
    return CountSettlements(context.database, RentalSettlementProcess, context.arguments[1].toDateTime());
}

Variant findInvoice(CallContext& context)
{
    const VariantArray& args = context.arguments;
    // exceptInvoice keeps its default of 0, so no invoice is left out of the search.
    return int(FindRentInvoice(context.database, key(args[1]), key(args[2]), key(args[3])));
}

// Sessions may save at the same time, and a QHash cannot be written while another thread uses it.
// Hold this lock around every use of registry().
QMutex registryLock;
// Maps a session to the invoices it saved. It lasts as long as the process, and a session's entry
// stays until ForgetSessionSettlementInvoices removes it.
QHash<QString, QSet<qint64>>& registry()
{
    static QHash<QString, QSet<qint64>> invoices;
    return invoices;
}

} // namespace RentalSettlementRulesDetail

void AddRentalSettlementCalls(ServerModule& module)
{
    using namespace RentalSettlementRulesDetail;
    module.addCall({69, u"CountCbteLiqAlqPeriodo"_qs, {u"SessionID"_qs, u"Fecha"_qs}, CallSession::FirstArgument, -1,
                    countSettlements});
    module.addCall({70, u"FindAlqCbteEnPeriodo"_qs, {u"SessionID"_qs, u"LiqID"_qs, u"AlqID"_qs, u"FactID"_qs},
                    CallSession::FirstArgument, -1, findInvoice});
}

qint64 FindRentInvoice(Database& database, qint64 settlementId, qint64 rentalId, qint64 clientId, qint64 exceptInvoice)
{
    // Liquidations of one month share its first day as FEC_IMPUT.
    return database
        .scalar(u"SELECT COALESCE(MAX(I.CBTE_ID), 0) FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID "
                "JOIN CBTES L ON L.CBTE_ID = R.CBTE_REL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = L.CBTEDEF_ID "
                "JOIN CBTES S ON S.CBTE_ID = ? "
                "WHERE R.ALQUILER_ID = ? AND I.ID = ? AND I.CBTE_EST_ID <> 0 AND I.CBTE_ID <> ? "
                "AND D.PRC_ID = ? AND L.CBTE_EST_ID <> 0 AND L.FEC_IMPUT = S.FEC_IMPUT"_qs,
                {settlementId, rentalId, clientId, exceptInvoice, RentalSettlementProcess})
        .toLongLong();
}

const SettlementKind& RentalSettlementKind()
{
    static const SettlementKind kind{
        RentalSettlementProcess, u"CBTE_LIQ_ALQ"_qs, u"El comprobante %1 no es una liquidación de alquileres."_qs,
        u"Sólo puede modificarse una liquidación de alquileres en estado Borrador."_qs,
        [](Database& database, qint64 settlement, int& lines) {
            // The amounts are added up as Currency, one row at a time. lines is increased but not
            // reset, so the caller sets its starting value; a liquidation without lines gives 0.
            Currency total;
            database.select(u"SELECT IMPORTE FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {settlement},
                            [&](const QSqlQuery& query) {
                                total += StoredAmount(query.value(0));
                                ++lines;
                            });
            return total;
        }};
    return kind;
}

void CheckRentalSettlementHeader(ApplyRow& row) { CheckSettlementHeader(row, RentalSettlementKind()); }

void RentInvoiceRelationRule(ApplyRow& row)
{
    using namespace RentalSettlementRulesDetail;
    // Removing a relation bills nothing, so it passes without a query.
    if (row.kind == ApplyKind::Delete)
        return;
    const qint64 related = key(row.current(u"CBTE_REL_ID"_qs));
    const qint64 rental = key(row.current(u"ALQUILER_ID"_qs));
    // Taken with the lock before any check, so that the state and the earlier invoices are read
    // afterwards.
    const StoredSettlement settlement = loadSettlement(row.database, related, true);
    const bool toSettlement = settlement.found && settlement.process == RentalSettlementProcess;
    // Relations between other vouchers pass untouched, unless they name a rent.
    if (!toSettlement) {
        if (rental > 0)
            throw Exception(u"El alquiler %1 sólo puede facturarse desde una liquidación de alquileres."_qs.arg(rental));
        return;
    }
    // Refuses every update that ends in a rental liquidation, even one that leaves the liquidation
    // as it was.
    if (row.kind != ApplyKind::Insert)
        throw Exception(u"La factura de un alquiler no puede cambiar su liquidación."_qs);
    if (settlement.state != Final)
        throw Exception(u"Solo puede facturar liquidaciones en estado Definitivo."_qs);
    const qint64 invoice = key(row.current(u"CBTE_ID"_qs));
    // The invoice's stored client, and whether the liquidation billed the rent to him.
    qint64 client = 0;
    bool settledToClient = false;
    // The client comes from the stored invoice, so the invoice must be written before its
    // relation. If it is not found, settledToClient stays false and the save is refused.
    row.database.select(u"SELECT I.ID, (SELECT COUNT(*) FROM CBTE_LIQ_ALQ A WHERE A.CBTE_ID = ? AND A.ALQUILER_ID = ? "
                        "AND A.CLI_FACT_ID = I.ID) FROM CBTES I WHERE I.CBTE_ID = ?"_qs,
                        {related, rental, invoice}, [&](const QSqlQuery& query) {
                            client = query.value(0).toLongLong();
                            settledToClient = query.value(1).toInt() > 0;
                        });
    if (!settledToClient)
        throw Exception(u"El alquiler %1 no se liquidó al cliente del comprobante."_qs.arg(rental));
    // The invoice being saved is excluded, so that it is not reported as its own predecessor.
    if (const qint64 earlier = FindRentInvoice(row.database, related, rental, client, invoice); earlier > 0)
        throw Exception(
            u"Ya se ha facturado el alquiler en el período seleccionado. Consulte el cbte CID: %1"_qs.arg(earlier));
    if (!row.request.sessionId.isEmpty())
        RememberSessionSettlementInvoice(row.request.sessionId, invoice);
}

void RememberSessionSettlementInvoice(const QString& sessionId, qint64 invoiceId)
{
    using namespace RentalSettlementRulesDetail;
    const QMutexLocker locker(&registryLock);
    // The operator creates the session's set at its first invoice; adding the same one again
    // changes nothing.
    registry()[sessionId].insert(invoiceId);
}

bool IsSessionSettlementInvoice(const QString& sessionId, qint64 invoiceId)
{
    using namespace RentalSettlementRulesDetail;
    const QMutexLocker locker(&registryLock);
    // value returns an empty set for an unknown session, so asking adds no entry.
    return !sessionId.isEmpty() && registry().value(sessionId).contains(invoiceId);
}

void ForgetSessionSettlementInvoices(const QString& sessionId)
{
    using namespace RentalSettlementRulesDetail;
    const QMutexLocker locker(&registryLock);
    registry().remove(sessionId);
}
