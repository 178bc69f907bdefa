/*
 * Decides whether an invoice may bill a service liquidation, and computes what a liquidation
 * amounts to. The SQL fragment InvoicesOfMonth holds the whole test for an already billed service:
 * FindServiceInvoice runs it for one service, and ServiceInvoicedCondition embeds it in another
 * query. Call 85 and the relation rule both go through FindServiceInvoice, so a change to the
 * fragment reaches them all. Call 84 and the header check hand over to the shared settlement
 * rules.
 */
#include "server/services/ServiceSettlementRules.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/services/RentalSettlementRules.h"
#include "server/services/ServiceSettlementSchema.h"
#include "server/services/SettlementRules.h"

#include <QSqlQuery>

namespace ServiceSettlementRulesDetail {

constexpr int Final = 12;

qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// Invoices I related (R) to live service liquidations L of the month of the
// liquidation S, holding the client's service in a line LL.
const QString InvoicesOfMonth =
    u"FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID JOIN CBTES L ON L.CBTE_ID = R.CBTE_REL_ID "
    "JOIN CBTE_DEF D ON D.CBTEDEF_ID = L.CBTEDEF_ID JOIN CBTES S ON S.CBTE_ID = %1 "
    "JOIN CBTE_LIQ_SERV LL ON LL.CBTE_ID = L.CBTE_ID AND LL.CLI_SERV_ID = %2 AND LL.CLI_ID = I.ID "
    "WHERE I.ID = %3 AND I.CBTE_EST_ID <> 0 AND D.PRC_ID = %4 AND L.CBTE_EST_ID <> 0 AND L.FEC_IMPUT = S.FEC_IMPUT"_qs;

Variant countSettlements(CallContext& context)
{
    return CountSettlements(context.database, ServiceSettlementProcess, context.arguments[1].toDateTime());
}

// The session is argument 0, so the keys start at 1. FactID is used as the client's key, not an
// invoice's.
Variant findInvoice(CallContext& context)
{
    const VariantArray& args = context.arguments;
    return int(FindServiceInvoice(context.database, key(args[1]), key(args[2]), key(args[3])));
}

} // namespace ServiceSettlementRulesDetail

// Adds up the net lines and then their tax rows, while lines counts the net lines alone. A line of
// 1,000.00 with a tax row of 210.00 gives 1,210.00 and one line. The count is increased, not set,
// so the caller has to start it at zero.
const SettlementKind& ServiceSettlementKind()
{
    static const SettlementKind kind{
        ServiceSettlementProcess, u"CBTE_LIQ_SERV"_qs, u"El comprobante %1 no es una liquidación de servicios."_qs,
        u"Sólo puede modificarse una liquidación de servicios en estado Borrador."_qs,
        [](Database& database, qint64 settlement, int& lines) {
            Currency total;
            database.select(u"SELECT IMPORTE FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs, {settlement},
                            [&](const QSqlQuery& query) {
                                total += StoredAmount(query.value(0));
                                ++lines;
                            });
            database.select(u"SELECT T.IMPORTE FROM CBTE_LIQ_SERV_IMPTO T JOIN CBTE_LIQ_SERV L "
                            "ON L.CBTE_LIQ_SERV_ID = T.CBTE_LIQ_SERV_ID WHERE L.CBTE_ID = ?"_qs,
                            {settlement}, [&](const QSqlQuery& query) { total += StoredAmount(query.value(0)); });
            return total;
        }};
    return kind;
}

void AddServiceSettlementCalls(ServerModule& module)
{
    using namespace ServiceSettlementRulesDetail;
    module.addCall({84, u"CountCbteLiqSrvPeriodo"_qs, {u"SessionID"_qs, u"Fecha"_qs}, CallSession::FirstArgument, -1,
                    countSettlements});
    module.addCall({85, u"FindSrvCbteEnPeriodo"_qs, {u"SessionID"_qs, u"LiqID"_qs, u"SrvID"_qs, u"FactID"_qs},
                    CallSession::FirstArgument, -1, findInvoice});
}

qint64 FindServiceInvoice(Database& database, qint64 settlementId, qint64 serviceId, qint64 clientId,
                          qint64 exceptInvoice)
{
    using namespace ServiceSettlementRulesDetail;
    // The first arg call turns %1 to %3 into question marks and the second puts the process in %4,
    // so the binds must follow the text: liquidation, service, client, excluded invoice. MAX picks
    // the highest key if several match, and COALESCE turns no match into 0.
    return database
        .scalar(u"SELECT COALESCE(MAX(I.CBTE_ID), 0) "_qs + InvoicesOfMonth.arg(u"?"_qs, u"?"_qs, u"?"_qs).arg(ServiceSettlementProcess)
                    + u" AND I.CBTE_ID <> ?"_qs,
                {settlementId, serviceId, clientId, exceptInvoice})
        .toLongLong();
}

// The alias becomes part of the SQL text and leaves nothing to bind. It must differ from R, I, L,
// D, S and LL, because those names inside the subquery would hide the outer line.
QString ServiceInvoicedCondition(QStringView alias)
{
    using namespace ServiceSettlementRulesDetail;
    const QString line = alias.toString();
    return u"EXISTS (SELECT 1 "_qs
           + InvoicesOfMonth.arg(line + u".CBTE_ID"_qs, line + u".CLI_SERV_ID"_qs, line + u".CLI_ID"_qs)
                 .arg(ServiceSettlementProcess)
           + u")"_qs;
}

// The liquidation's state is not looked at, so a line counts even when its liquidation is no
// longer live.
bool IsClientServiceSettled(Database& database, qint64 serviceId)
{
    return database.scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_SERV WHERE CLI_SERV_ID = ?"_qs, {serviceId}).toInt() > 0;
}

void CheckServiceSettlementHeader(ApplyRow& row) { CheckSettlementHeader(row, ServiceSettlementKind()); }

void ServiceInvoiceRelationRule(ApplyRow& row)
{
    using namespace ServiceSettlementRulesDetail;
    if (row.kind == ApplyKind::Delete)
        return;
    const qint64 related = key(row.current(u"CBTE_REL_ID"_qs));
    // Both stay 0 when the related voucher is not found, and the rule then lets the row pass.
    int process = 0;
    int state = 0;
    // Two invoicings of one liquidation check its clients one after the other.
    row.database.select(u"SELECT D.PRC_ID, C.CBTE_EST_ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                        "WHERE C.CBTE_ID = ?"_qs
                            + (row.database.dialect().isPostgres() ? u" FOR UPDATE"_qs : QString()),
                        {related}, [&](const QSqlQuery& query) {
                            process = query.value(0).toInt();
                            state = query.value(1).toInt();
                        });
    if (process != ServiceSettlementProcess)
        return;
    if (row.kind != ApplyKind::Insert)
        throw Exception(u"La factura de servicios no puede cambiar su liquidación."_qs);
    if (state != Final)
        throw Exception(u"Solo puede facturar liquidaciones en estado Definitivo."_qs);
    const qint64 invoice = key(row.current(u"CBTE_ID"_qs));
    // The client is read from the stored invoice, so its CBTES row has to exist before the
    // relation is applied.
    const qint64 client = row.database.scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toLongLong();
    QList<qint64> services;
    // Lines of zero amount are left out: they do not block an invoice, and a client with no other
    // lines is refused below.
    row.database.select(u"SELECT CLI_SERV_ID FROM CBTE_LIQ_SERV WHERE CBTE_ID = ? AND CLI_ID = ? AND IMPORTE > 0"_qs,
                        {related, client}, [&](const QSqlQuery& query) { services.append(query.value(0).toLongLong()); });
    if (services.isEmpty())
        throw Exception(u"La liquidación no tiene servicios a facturar al cliente del comprobante."_qs);
    // The invoice being saved is excluded so that it cannot be taken for an earlier one. A single
    // service already billed refuses the whole invoice.
    for (const qint64 service : services)
        if (const qint64 earlier = FindServiceInvoice(row.database, related, service, client, invoice); earlier > 0)
            throw Exception(
                u"Ya se ha facturado el servicio en el período seleccionado. Consulte el cbte CID: %1"_qs.arg(earlier));
    if (!row.request.sessionId.isEmpty())
        RememberSessionSettlementInvoice(row.request.sessionId, invoice);
}
