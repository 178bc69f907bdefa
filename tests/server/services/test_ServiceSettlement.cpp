/*
 * Checks the liquidation of clients' services from listing what is pending to invoicing it, on
 * each test backend. The tests put liquidations and invoices straight into the tables with
 * settlement() and invoice(), then go through read(), apply() or callInSession() and compare
 * packets, refusal texts and stored rows. A liquidation has to be made before its invoice, which
 * needs its id. Expected counts rest on the demo data, three clients with five services between
 * them, so a change there shifts the numbers here. In these tests state 11 is a draft, 12 a final
 * liquidation and 0 an annulled document.
 */
#include "server/services/ServiceSettlementRules.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/DateTime.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/StoredAmounts.h"
#include "server/services/ServiceSettlementSchema.h"
#include "server/services/SettlementInvoiceLines.h"

namespace ServiceSettlementTests {

using namespace AppServerTestSupport;

class ServiceSettlementTest : public ClerkSessionTest
{
protected:
    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }

    QVariant first(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds); }

    static Variant day(int year, int month, int dayOfMonth)
    {
        return Variant(TDateTime::encodeDate(year, month, dayOfMonth));
    }
    // A name and value pair, the form in which read() hands parameters to a provider.
    static Variant param(const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); }

    // Runs the provider with its own engine on the fixture's database and decodes the packet it
    // answers. The tests compare whole results, so -1 stands where a page size would go.
    DataPacket read(const QString& module, const QString& name, const VariantArray& params)
    {
        ProviderEngine engine(db());
        return decodePacket(
            engine.getRecords(provider(module, name), -1, Variant(params), RequestEnvelope(Variant())).packet);
    }

    // The texts of the demo's pending services of November 2026, "CLI_ID:NRO_SERVICIO:IMPORTE".
    QStringList pendingNovember()
    {
        // The first day, the two bounds and the text "11/2026" all name the same month and must be
        // changed together, along with the dates settlement() writes.
        const DataPacket packet =
            read(u"rdmMDC"_qs, u"prSrvCptosPeriodo"_qs,
                 {param(u"PERIODO"_qs, day(2026, 11, 1)), param(u"FEC_INI_PERIODO"_qs, day(2026, 11, 1)),
                  param(u"FEC_FIN_PERIODO"_qs, day(2026, 11, 30)), param(u"PERIODO_STR"_qs, u"11/2026"_qs),
                  param(u"CBTEDEF_ID"_qs, ServiceInvoiceDefinition)});
        const QStringList clients = ColumnTexts(packet, u"CLI_ID"_qs);
        const QStringList numbers = ColumnTexts(packet, u"NRO_SERVICIO"_qs);
        const QStringList amounts = ColumnTexts(packet, u"IMPORTE"_qs);
        QStringList rows;
        // The three columns are joined by position, so entry i of each belongs to the same
        // service. Packet order is kept, which lets a comparison with this list check the order as
        // well.
        for (int i = 0; i < clients.size(); ++i)
            rows.append(u"%1:%2:%3"_qs.arg(clients[i], numbers[i], amounts[i]));
        return rows;
    }

    // A liquidation of November 2026 in state, with a line per demo service
    // (each of amount 100 and one VAT row of 21 on it) unless bare.
    qint64 settlement(int state, bool bare = false)
    {
        // The definition is looked up by process, and MIN settles on one if the process has
        // several. FEC_IMPUT is the first of the month whatever FEC_EMISION says. IMPORTE starts
        // at 0 because the lines can only be written once this row has its CBTE_ID.
        const qint64 id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
            "SELECT MIN(CBTEDEF_ID), 21, ?, 1, '2026-11-30', '2026-11-01', 0, 1 FROM CBTE_DEF WHERE PRC_ID = ?"_qs,
            {state, ServiceSettlementProcess}, u"CBTE_ID"_qs).toLongLong();
        // A bare liquidation keeps its amount of 0 and gets no lines, for tests that send their
        // own.
        if (bare)
            return id;
        // Each service of the invoice definition gives one line of 100, whatever its own price, so
        // the five demo services give five lines.
        db().exec(u"INSERT INTO CBTE_LIQ_SERV (CBTE_ID, CLI_ID, ART_ID, TEXTO, IMPORTE, CBTEDEF_ID, CLI_SERV_ID) "
                  "SELECT ?, CLI_ID, ART_ID, 'Servicio', 100, CBTEDEF_ID, CLI_SERV_ID FROM CLI_SERVICIOS "
                  "WHERE CBTEDEF_ID = ?"_qs,
                  {id, ServiceInvoiceDefinition});
        // The tax rows take their keys from the lines just inserted, so this must follow that
        // insert. Exactly one row per line results: 21 percent of 100 is 21.
        db().exec(u"INSERT INTO CBTE_LIQ_SERV_IMPTO (CBTE_LIQ_SERV_ID, IMPTO_ID, ALICUOTA, MONTO_FIJO, BASE_IMPONIBLE, "
                  "IMPORTE) SELECT CBTE_LIQ_SERV_ID, (SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE ALICUOTA = 21), 21, 0, "
                  "100, 21 FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs,
                  {id});
        // The header must equal its lines plus their taxes, a rule the server checks when a
        // liquidation becomes final. With five lines of 100 + 21 it comes to 605.
        db().exec(u"UPDATE CBTES SET IMPORTE = 121 * (SELECT COUNT(*) FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?) "
                  "WHERE CBTE_ID = ?"_qs,
                  {id, id});
        return id;
    }

    // A live invoice to the client related to the liquidation.
    qint64 invoice(qint64 settlementId, qint64 client, int state = 1)
    {
        // Writes only the header: no detail lines are added, so a test that needs them inserts its
        // own. State 0 makes the invoice an annulled one, and the client goes into the ID column.
        const qint64 id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
            "VALUES (?, 1, ?, ?, '2026-12-01', 100, 1)"_qs,
            {ServiceInvoiceDefinition, state, client}, u"CBTE_ID"_qs).toLongLong();
        // The direction matters: the invoice is CBTE_ID and the liquidation it bills is
        // CBTE_REL_ID.
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 1)"_qs,
                  {id, settlementId});
        return id;
    }

    // Sends the delta through the provider's update path and returns the first error's message, or
    // an empty string when nothing was refused. Further errors are dropped, so a test sees just
    // the first.
    QString apply(const QString& module, const QString& name, const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        const ApplyResult result =
            engine.applyUpdates(provider(module, name), delta.packet, 0, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }

    // Sorted by id, so that clients[0] is the same client here and in the rows the providers
    // return by client.
    QVariantList demoClients()
    {
        QVariantList clients;
        db().select(u"SELECT DISTINCT CLI_ID FROM CLI_SERVICIOS WHERE CBTEDEF_ID = ? ORDER BY CLI_ID"_qs,
                    {ServiceInvoiceDefinition}, [&](const QSqlQuery& row) { clients.append(row.value(0)); });
        return clients;
    }
};

// The month's pending services come by client; one a live liquidation of
// the month holds is pending no more, until that liquidation is annulled.
TEST_P(ServiceSettlementTest, PendingServicesAreThoseNoLiveLiquidationOfTheMonthHolds)
{
    const QVariantList clients = demoClients();
    // The rows below index clients 0 to 2, so the test stops here if the demo has fewer.
    ASSERT_EQ(clients.size(), 3);
    const auto row = [&](int client, const char* number, const char* amount) {
        return u"%1:%2:%3"_qs.arg(clients[client].toString(), QLatin1String(number), QLatin1String(amount));
    };
    // Two services for the first client, one for the second and two for the third. A service
    // without a number shows an empty middle part, and amounts are text with a decimal comma, as
    // in "33,33".
    EXPECT_EQ(pendingNovember(), (QStringList{row(0, "INET-8501", "1000"), row(0, "", "100"), row(1, "", "33,33"),
                                              row(2, "INET-8502", "2000"), row(2, "AGUA-8503", "500")}));
    // A draft is enough to hold the services: its five lines name all five, so none stays pending.
    const qint64 held = settlement(11);
    EXPECT_TRUE(pendingNovember().isEmpty());
    // Only the header's state changes. The lines remain in the table, so the services return
    // because of the state and not because the lines went away.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {held});
    EXPECT_EQ(pendingNovember().size(), 5);
}

// An article's sale taxes with their rates, fixed amounts and classes.
TEST_P(ServiceSettlementTest, AnArticlesSaleTaxesAreListed)
{
    const QVariant fee = first(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'SRVTASA'"_qs);
    const DataPacket taxes = read(u"rdmMDC"_qs, u"prSrvCptosImptosPeriodo"_qs, {param(u"ART_ID"_qs, fee.toInt())});
    QStringList rows = ColumnTexts(taxes, u"ALICUOTA"_qs);
    const QStringList fixed = ColumnTexts(taxes, u"MONTO_IMPTO"_qs);
    // Each row becomes rate/fixed amount: "21/0" is a tax of 21 percent, "0/150" one of a fixed
    // 150.
    for (int i = 0; i < rows.size(); ++i)
        rows[i] += u"/"_qs + fixed[i];
    // Sorted as text, so the test does not depend on the order in which the provider lists the
    // taxes.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u"0/150"_qs, u"21/0"_qs}));
}

// Lines with their taxes go in with a new liquidation; once it is final
// neither changes, and a draft never keeps no lines.
TEST_P(ServiceSettlementTest, LinesAndTheirTaxesChangeOnlyWhileADraftThatKeepsLines)
{
    // Made without lines, so whatever is found under it later came from the delta.
    const qint64 fresh = settlement(11, true);
    const QVariant service = first(u"SELECT MIN(CLI_SERV_ID) FROM CLI_SERVICIOS WHERE CBTEDEF_ID = ?"_qs,
                                   {ServiceInvoiceDefinition});
    const QVariant client = first(u"SELECT CLI_ID FROM CLI_SERVICIOS WHERE CLI_SERV_ID = ?"_qs, {service});
    const QVariant vat = first(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE ALICUOTA = 21"_qs);
    const ProviderDecl& lines = provider(u"rdmMDC"_qs, u"prCbteLiqSrv"_qs);
    {
        ProviderDelta delta(lines);
        // New rows carry the provisional key -1. The tax row is sent with the same -1 for its line
        // and is also tied to it through the parent argument.
        const auto line = delta.add(0, rsInserted,
                                    {{u"CBTE_LIQ_SERV_ID"_qs, -1}, {u"CBTE_ID"_qs, int(fresh)}, {u"CLI_ID"_qs, client.toInt()},
                                     {u"ART_ID"_qs, 1}, {u"TEXTO"_qs, u"Servicio de internet (INET-8501) 11/2026"_qs},
                                     {u"IMPORTE"_qs, Currency::fromInt(1000)}, {u"CLI_SERV_ID"_qs, service.toInt()}});
        delta.add(1, rsInserted,
                  {{u"ITEM_ID"_qs, -1}, {u"CBTE_LIQ_SERV_ID"_qs, -1}, {u"IMPTO_ID"_qs, vat.toInt()},
                   {u"ALICUOTA"_qs, Currency::fromInt(21)}, {u"BASE_IMPONIBLE"_qs, Currency::fromInt(1000)},
                   {u"IMPORTE"_qs, Currency::fromInt(210)}},
                  line);
        EXPECT_EQ(apply(u"rdmMDC"_qs, u"prCbteLiqSrv"_qs, delta), u""_qs);
    }
    // Counted through the line, so the tax row is found only if it was stored under the key its
    // line really received.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM CBTE_LIQ_SERV_IMPTO t JOIN CBTE_LIQ_SERV l ON l.CBTE_LIQ_SERV_ID = "
                    "t.CBTE_LIQ_SERV_ID WHERE l.CBTE_ID = ?"_qs,
                    {fresh})
                  .toInt(),
              1);
    const ProviderDecl& header = provider(u"rdmMDC"_qs, u"prCbte"_qs);
    // Saves the header with another state and amount. The stored values are read anew on each call
    // and sent twice, first as the original row and then with the two fields replaced, so
    // everything else stays as it was.
    const auto saveAs = [&](qint64 id, int state, int amount) {
        ProviderDelta delta(header);
        Values original = StoredValues(db(), header, u"CBTE_ID"_qs, int(id));
        Values changed = original;
        for (auto& [name, value] : changed) {
            if (name == u"CBTE_EST_ID")
                value = state;
            if (name == u"IMPORTE")
                value = Currency::fromInt(amount);
        }
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, changed);
        return apply(u"rdmMDC"_qs, u"prCbte"_qs, delta).toStdString();
    };
    // The line is 1000 and its tax 210, so the header must say 1210; 1000 alone is refused.
    EXPECT_EQ(saveAs(fresh, 12, 1000), "El importe de la liquidación no coincide con la suma de sus conceptos.")
        << "the taxes count";
    // Accepted, and from here on the liquidation is final, which the refused tax change below
    // depends on.
    EXPECT_EQ(saveAs(fresh, 12, 1210), "");

    const qint64 stored = first(u"SELECT MIN(ITEM_ID) FROM CBTE_LIQ_SERV_IMPTO t JOIN CBTE_LIQ_SERV l ON "
                                "l.CBTE_LIQ_SERV_ID = t.CBTE_LIQ_SERV_ID WHERE l.CBTE_ID = ?"_qs,
                                {fresh})
                              .toLongLong();
    const qint64 storedLine = first(u"SELECT MIN(CBTE_LIQ_SERV_ID) FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs, {fresh}).toLongLong();
    ProviderDelta taxChange(lines);
    // The line itself does not change; it is in the delta only as the parent of the tax row that
    // does. The refusal must therefore come from a change to the taxes alone.
    const auto master = taxChange.add(0, rsDetailUpdates, StoredValues(db(), lines, u"CBTE_LIQ_SERV_ID"_qs, int(storedLine)));
    const ProviderDecl& taxes = *lines.details.front().provider;
    Values tax = StoredValues(db(), taxes, u"ITEM_ID"_qs, int(stored));
    // The original goes in before the loop overwrites IMPORTE in the same variable, from 210 to 1.
    taxChange.add(1, rsOriginal, tax, master);
    for (auto& [name, value] : tax)
        if (name == u"IMPORTE")
            value = Currency::fromInt(1);
    taxChange.add(1, rsModified, tax, master);
    EXPECT_EQ(apply(u"rdmMDC"_qs, u"prCbteLiqSrv"_qs, taxChange),
              u"Sólo puede modificarse una liquidación de servicios en estado Borrador."_qs);

    // The first liquidation is final by now and would be refused for its state, so the rule about
    // lines needs a draft of its own.
    const qint64 draft = settlement(11);
    ProviderDelta deleteAll(lines);
    QList<int> drafted;
    db().select(u"SELECT CBTE_LIQ_SERV_ID FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs, {draft},
                [&](const QSqlQuery& row) { drafted.append(row.value(0).toInt()); });
    for (const int id : drafted) {
        // As the client sends it: the line's taxes go first.
        const auto line = deleteAll.add(0, rsDeleted, StoredValues(db(), lines, u"CBTE_LIQ_SERV_ID"_qs, id));
        // settlement() writes one tax row per line, so this query has a single row to give.
        const int item = first(u"SELECT ITEM_ID FROM CBTE_LIQ_SERV_IMPTO WHERE CBTE_LIQ_SERV_ID = ?"_qs, {id}).toInt();
        deleteAll.add(1, rsDeleted, StoredValues(db(), taxes, u"ITEM_ID"_qs, item), line);
    }
    EXPECT_EQ(apply(u"rdmMDC"_qs, u"prCbteLiqSrv"_qs, deleteAll), u"No puede emitir una liquidación sin conceptos"_qs);
}

// A line deleted without its tax rows in the delta takes them with it.
TEST_P(ServiceSettlementTest, ALineDeletedAloneTakesItsTaxesWithIt)
{
    const qint64 draft = settlement(11);
    const ProviderDecl& lines = provider(u"rdmMDC"_qs, u"prCbteLiqSrv"_qs);
    const int line = first(u"SELECT MIN(CBTE_LIQ_SERV_ID) FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs, {draft}).toInt();
    ProviderDelta alone(lines);
    alone.add(0, rsDeleted, StoredValues(db(), lines, u"CBTE_LIQ_SERV_ID"_qs, line));
    EXPECT_EQ(apply(u"rdmMDC"_qs, u"prCbteLiqSrv"_qs, alone), u""_qs);
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM CBTE_LIQ_SERV_IMPTO WHERE CBTE_LIQ_SERV_ID = ?"_qs, {line}).toInt(), 0);
    // The other lines stay, four of the five, so the rule that a draft keeps at least one line
    // does not stand in the way of the deletion.
    EXPECT_GT(first(u"SELECT COUNT(*) FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs, {draft}).toInt(), 0);
}

// The services to invoice come together by client whatever order they were
// written in; an invoice of the month marks its client's services as billed
// and is found for each of them.
TEST_P(ServiceSettlementTest, ServicesToInvoiceComeByClientAndAnInvoiceIsFound)
{
    const QVariantList clients = demoClients();
    const qint64 final = settlement(12);
    // A second liquidation of the same month with the same services, to which no invoice is ever
    // related. The calls below ask with this one and still have to find the invoice tied to the
    // first.
    const qint64 other = settlement(12);
    const DataPacket rows = read(u"rdmMDQ"_qs, u"prCliSrvGenFact"_qs, {param(u"CBTE_ID"_qs, int(final))});
    const QStringList order = ColumnTexts(rows, u"CLI_ID"_qs);
    QStringList sorted = order;
    // Compared as numbers, because as text "10" would come before "9".
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(order, sorted);
    EXPECT_EQ(ColumnTexts(rows, u"FACTURADO"_qs), QStringList(5, u"N"_qs));

    const QVariant service = first(u"SELECT MIN(CLI_SERV_ID) FROM CLI_SERVICIOS WHERE CLI_ID = ? AND CBTEDEF_ID = ?"_qs,
                                   {clients[0], ServiceInvoiceDefinition});
    // The arguments are the liquidation, the service and the client. The answer is the invoice's
    // id, or 0 when there is none.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 85, {int(other), service.toInt(), clients[0].toInt()}).toInt(), 0);
    invoice(final, clients[0].toLongLong(), 0);
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 85, {int(other), service.toInt(), clients[0].toInt()}).toInt(), 0)
        << "annulled";
    const qint64 billed = invoice(final, clients[0].toLongLong());
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 85, {int(other), service.toInt(), clients[0].toInt()}).toInt64(), billed);
    const DataPacket after = read(u"rdmMDQ"_qs, u"prCliSrvGenFact"_qs, {param(u"CBTE_ID"_qs, int(final))});
    // The invoice has no detail lines, so the mark goes by client: both services of the first
    // client, which come first in the packet, turn to S and the other three stay N.
    EXPECT_EQ(ColumnTexts(after, u"FACTURADO"_qs), (QStringList{u"S"_qs, u"S"_qs, u"N"_qs, u"N"_qs, u"N"_qs}));
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 84, {day(2026, 11, 15)}).toInt(), 2);
}

// A client service is known as liquidated once a liquidation line names it.
TEST_P(ServiceSettlementTest, AServiceIsLiquidatedOnceALineNamesIt)
{
    const QVariant service = first(u"SELECT MIN(CLI_SERV_ID) FROM CLI_SERVICIOS WHERE CBTEDEF_ID = ?"_qs,
                                   {ServiceInvoiceDefinition});
    EXPECT_FALSE(callInSession(u"rdmMDP"_qs, 20, {service.toInt()}).toBool());
    // A draft's line already counts, and the same call that answered false now answers true.
    settlement(11);
    EXPECT_TRUE(callInSession(u"rdmMDP"_qs, 20, {service.toInt()}).toBool());
}

// A client's service invoice bills his services of the liquidation with the
// taxes stored on them, each once; a tax of another amount or left out
// refuses the line that carries it.
TEST_P(ServiceSettlementTest, AServiceInvoiceBillsTheStoredLinesWithTheirTaxes)
{
    const qint64 client = demoClients().first().toLongLong();
    const qint64 final = settlement(12);
    QList<qint64> articles;
    db().select(u"SELECT ART_ID FROM CBTE_LIQ_SERV WHERE CBTE_ID = ? AND CLI_ID = ? ORDER BY CBTE_LIQ_SERV_ID"_qs,
                {final, client}, [&](const QSqlQuery& row) { articles.append(row.value(0).toLongLong()); });
    ASSERT_EQ(articles.size(), 2);
    const int vat = first(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE ALICUOTA = 21"_qs).toInt();
    const int otherTax = first(u"SELECT MAX(IMPTO_ID) FROM IMPUESTOS WHERE IMPTO_ID <> ?"_qs, {vat}).toInt();
    const qint64 id = invoice(final, client);
    using Taxes = QList<std::pair<int, const char*>>;
    // Line numbers start at 1, and the amount quoted is the line's 100 without its taxes.
    const auto refusedLine = [&](int line) {
        return u"La línea %1 (Servicio) de la factura, de %2, no sigue ningún concepto a facturar de la liquidación %3."_qs
            .arg(line)
            .arg(AmountText(Currency::fromInt(100)))
            .arg(final);
    };
    const struct
    {
        const char* name;
        Taxes first;
        Taxes second;
        QString refusal;
    } cases[] = {
        {"the stored taxes", {{vat, "21"}}, {{vat, "21"}}, {}},
        {"a tax row of nothing besides", {{vat, "21"}, {otherTax, "0"}}, {{vat, "21"}}, {}},
        {"another amount of tax", {{vat, "21"}}, {{vat, "20"}}, refusedLine(2)},
        {"a tax left out", {}, {{vat, "21"}}, refusedLine(1)},
        {"another tax", {{otherTax, "21"}}, {{vat, "21"}}, refusedLine(1)},
    };
    for (const auto& test : cases) {
        // One invoice serves all the cases, so its detail is cleared before each. The taxes go
        // first because they are found through the lines deleted next.
        db().exec(u"DELETE FROM CBTE_DET_IMPTO WHERE CBTEDET_ID IN (SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ?)"_qs,
                  {id});
        db().exec(u"DELETE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {id});
        for (int i = 0; i < 2; ++i) {
            // One unit at 100 matches the amount settlement() stores, so only the taxes differ
            // from case to case.
            const qint64 line = db().insertReturning(
                u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, ART_CLASIF_ID) "
                "VALUES (?, ?, 'SRV', 'Servicio', 1, 100, 1)"_qs,
                {id, articles[i]}, u"CBTEDET_ID"_qs).toLongLong();
            for (const auto& [tax, amount] : i == 0 ? test.first : test.second)
                db().exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, BASE_IMPONIBLE, MONTO_IMPTO) "
                          "VALUES (?, ?, 100, ?)"_qs,
                          {line, tax, QString::fromLatin1(amount)});
        }
        QString refusal;
        try {
            // The packet is empty, so the check has to work from the rows just stored. It refuses
            // by throwing; if it returns, refusal stays empty and matches the cases that must
            // pass.
            CheckSettlementInvoiceLines(db(), DataPacket(), id, false);
        } catch (const Exception& error) {
            refusal = error.message();
        }
        EXPECT_EQ(refusal.toStdString(), test.refusal.toStdString()) << test.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceSettlementTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ServiceSettlementTests
