/*
 * Tests the accounting server module end to end against a real test database: a test logs in
 * through one module, calls the accounting module by method number with the session id in front,
 * then reads back the reply and the stored rows. The base fixture migrates the schema, logs in and
 * offers helpers for module calls and provider reads. The derived fixture adds builders that
 * insert vouchers, article lines and footers directly with SQL, plus readers that turn a booked
 * entry into comparable text. Tests therefore follow one path: store vouchers and their relations,
 * ask for an entry, compare its lines or its refusal. Setup order matters, because the session
 * must exist before a module call and a voucher's payments, imputations and links must be stored
 * before its entry is requested. The suites are parameterised, so each test runs once for each
 * backend that is listed.
 */
#include "server/RdmMDB.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/AccountingDemo.h"
#include "server/accounting/JournalEntries.h"
#include "server/credit/CreditConceptsDemo.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/PricingParameters.h"

#include <QSqlQuery>

namespace RdmMDBTests {

using namespace AppServerTestSupport;

// Shared state is the modules, one connection session and the session id from the login. Helpers
// build a fresh CallContext for each call over these members, so a test that logs in again must
// replace both the session and the id.
class RdmMDBTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because everything below works on db(). The schema has to be
        // migrated before the login, which is answered by a module working on that same database.
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext context{db(), m_session, *m_modules, login};
        // Call 1 of the login module answers an array whose first element is the session id. It is
        // kept as text because the accounting calls expect it as their first argument.
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    // Calls the accounting module as the fixture's logged-in user. The arguments are taken by
    // value, so putting the session id in front changes this copy and a caller can pass the same
    // array twice.
    Variant mdb(int number, VariantArray arguments = {})
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDB"_qs).call(number, context);
    }

    // Opens one provider by a single named parameter and decodes the packet it answers. Unlike
    // mdb() it goes straight to ProviderEngine, so no session id is involved.
    DataPacket read(const QString& name, const QString& param, const Variant& value)
    {
        ProviderEngine engine(db());
        // Parameters travel as an array of [name, value] pairs, so even a single parameter needs
        // the outer array.
        const Variant params = Variant::arrayOf({Variant::arrayOf({param, value})});
        return decodePacket(
            engine.getRecords(m_modules->find(u"rdmMDB"_qs).providers().find(name), -1, params, RequestEnvelope(Variant()))
                .packet);
    }

    // The modules are built once for each test object and shared by the helpers, so the login and
    // the later calls go through the same instances.
    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // Passed to the contexts together with m_sessionId; the two belong to the same login and are
    // replaced together when a test logs in again.
    ConnectionSession m_session;
    QString m_sessionId;
};

// Each provider opens by its key with its nested rows under the names the
// client's datasets read.
TEST_P(RdmMDBTest, EveryProviderOpensByItsKeyWithItsNestedRows)
{
    // One row for each provider: the key parameter it opens by, a key value the demo data holds,
    // and the names of the nested datasets expected in its rows. An empty list means no nested
    // dataset is checked.
    struct Case
    {
        QString provider, param;
        int key;
        QStringList nested;
    };
    const QList<Case> cases{
        {u"prCbl"_qs, u"CBL_ID"_qs, 1, {}},
        {u"prCblModelo"_qs, u"CBL_MODEL_ID"_qs, 1, {u"qrCblModeloDet"_qs}},
        {u"prCblGrupo"_qs, u"CBL_GRP_ID"_qs, 1, {}},
        {u"prCblPlanesConf"_qs, u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral, {}},
        {u"prCblAsi"_qs, u"CBL_ASI_ID"_qs, 1, {u"qrCblAsiDet"_qs}},
        {u"prCblAsiClasif"_qs, u"CBL_ASI_CLASIF_ID"_qs, 1, {}},
        {u"prCblEjercicio"_qs, u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual, {u"qrCblEjercicioDet"_qs}},
        {u"prCblPlan"_qs, u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral, {u"qrCblPlanDet"_qs}},
        {u"prCblOperacion"_qs, u"CBL_OPER_ID"_qs, 1, {}},
    };
    for (const Case& c : cases) {
        // Opened again for each case with its own parameter name and key, so a provider that fails
        // is reported by name and does not hide the ones after it.
        const DataPacket packet = read(c.provider, c.param, c.key);
        const RecordStore& store = packet.levels.front().store;
        EXPECT_GE(store.rowCount(), 1) << c.provider.toStdString();
        for (const QString& nested : c.nested) {
            const int column = store.indexOf(nested);
            // This has to be an ASSERT: a missing field gives a negative column, and the next line
            // would use it as an index.
            ASSERT_GE(column, 0) << nested.toStdString();
            // Nested rows are not stored inside the parent's store. The parent's field holds the
            // number of the child level, and that level of the packet carries the rows.
            EXPECT_GT(packet.levels[store.field(column).childLevel].store.rowCount(), 0) << nested.toStdString();
        }
    }
    // The opening entry books no voucher, but the field is there.
    EXPECT_GE(read(u"prCblAsi"_qs, u"CBL_ASI_ID"_qs, 1).levels.front().store.indexOf(u"qrCblAsiCbte"), 0);
    // Here the exact count matters and not just that there are rows: the general plan has four
    // configuration rows.
    EXPECT_EQ(read(u"prCblPlanesConf"_qs, u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral).levels[0].store.rowCount(), 4);
}

TEST_P(RdmMDBTest, TheDefaultsOfNewRecordsComeFromTheStoredRows)
{
    // Call 4 maps a small selector to a fiscal year: 2 gives the current one, 1 the open one, 3
    // the year 2024. A selector that matches nothing, such as 9, gives -1 and not an error.
    EXPECT_EQ(mdb(4, {2}).toInt(), DemoAccounting::EjercicioActual);
    EXPECT_EQ(mdb(4, {1}).toInt(), DemoAccounting::EjercicioAbierto);
    EXPECT_EQ(mdb(4, {3}).toInt(), DemoAccounting::Ejercicio2024);
    EXPECT_EQ(mdb(4, {9}).toInt(), -1);
    EXPECT_EQ(mdb(6).toInt(), 2);
    EXPECT_EQ(mdb(33).toInt(), DemoAccounting::PlanGeneral);
    // With no plan flagged as default, call 33 has nothing to return and must answer 0, which
    // shows that the value is read from the rows on each call.
    db().exec(u"UPDATE CBL_PLANES SET DEFECTO = 'N'"_qs);
    EXPECT_EQ(mdb(33).toInt(), 0);
}

TEST_P(RdmMDBTest, BusinessObjectItemsRunOnlyTheKindsStoredQuery)
{
    // Call 17 answers an encoded packet, so it has to be decoded before its rows can be checked.
    // The first column must be named ID.
    const DataPacket articles = decodePacket(mdb(17, {DemoAccounting::ArticlesKind}).toBytes());
    const RecordStore& store = articles.levels.front().store;
    EXPECT_GT(store.rowCount(), 0);
    EXPECT_EQ(store.field(0).name, u"ID");
    // The same call for the banks kind throws and does not answer an empty list, so a caller can
    // tell a refusal from a kind that has no items.
    EXPECT_THROW(mdb(17, {DemoAccounting::BanksKind}), Exception);

    // A stored text that writes is stopped by the read-only runner.
    db().exec(u"INSERT INTO CBL_BZO_SQL (BZO_ID, SQL_TEXT) VALUES (4, 'DELETE FROM CBL_GRUPOS')"_qs);
    EXPECT_THROW(mdb(17, {DemoAccounting::BanksKind}), Exception);
    // Checks the effect and not just the exception: the groups must still be there, so the DELETE
    // was stopped before it touched the table.
    EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM CBL_GRUPOS"_qs).toInt(), 0);
}

TEST_P(RdmMDBTest, OnlyTheJournalEntriesGroupWritesEntries)
{
    const ServerModule& module = m_modules->find(u"rdmMDB"_qs);
    SessionUser clerk;
    // Built by hand and not through a login, since checkWriteRight looks at the user it is handed.
    // Group 3 is not the group that keeps entries; group 7, used below, is.
    clerk.groups = StoredGroupSet({3});
    EXPECT_THROW(module.checkWriteRight(u"prCblAsi"_qs, clerk), Exception);
    // Models are written from their own window, which a cashier's menu does not show.
    EXPECT_THROW(module.checkWriteRight(u"prCblModelo"_qs, clerk, &db()), Exception);
    SessionUser bookkeeper;
    bookkeeper.groups = StoredGroupSet({7});
    // Shows that the refusals above depend on the group: the same provider and the same call pass
    // once the user carries group 7.
    EXPECT_NO_THROW(module.checkWriteRight(u"prCblAsi"_qs, bookkeeper));
}

// The demo has an accountant who keeps entries (group 7) and a supervisor who
// annuls (group 8) but keeps no entries.
TEST_P(RdmMDBTest, TheDemosAccountantKeepsEntriesAndItsSupervisorAnnuls)
{
    // Builds a SessionUser from the group bytes stored for a user name, without logging in, so the
    // checks below run on the demo's stored rights. A name that is not stored would give an empty
    // group set and the inGroup checks would report it.
    const auto user = [this](const char16_t* name) {
        SessionUser stored;
        stored.groups = db().scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_NAME = ?"_qs, {QString::fromUtf16(name)})
                            .toByteArray();
        return stored;
    };
    const SessionUser accountant = user(DemoAccountantUser);
    const SessionUser supervisor = user(DemoSupervisorUser);
    EXPECT_TRUE(accountant.inGroup(7));
    EXPECT_FALSE(accountant.inGroup(8));
    EXPECT_TRUE(supervisor.inGroup(8));
    const ServerModule& module = m_modules->find(u"rdmMDB"_qs);
    EXPECT_NO_THROW(module.checkWriteRight(u"prCblAsi"_qs, accountant));
    // Annulling and keeping entries are separate rights: membership of group 8 does not open the
    // journal entries provider for writing.
    EXPECT_THROW(module.checkWriteRight(u"prCblAsi"_qs, supervisor), Exception);
}

// A registered (definitive) entry balances whatever the client sent, also
// when only its lines change; an entry in another state may wait unbalanced.
TEST_P(RdmMDBTest, ARegisteredEntryMustBalanceAlsoWhenOnlyItsLinesChange)
{
    // The draft state is added because the test needs a second state to compare with. State 1 is
    // the definitive one, whose entries must balance.
    db().exec(u"INSERT INTO CBL_ASI_ESTADOS (CBL_ASI_EST_ID, CBL_ASI_ESTADO) VALUES (2, 'Borrador')"_qs);
    const ProviderDecl& provider = m_modules->find(u"rdmMDB"_qs).providers().find(u"prCblAsi"_qs);
    const int year = DemoAccounting::EjercicioActual;
    // Looks accounts up by code within plan 1, because the generated ids differ between databases
    // while the codes are fixed by the demo.
    const auto account = [&](const char16_t* code) {
        return db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = ?"_qs,
                           {QString::fromUtf16(code)})
            .toInt();
    };
    const int cash = account(DemoAccounting::CashAccount);
    const int sales = account(DemoAccounting::SalesAccount);
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    // The level number of the entry's lines is searched by provider name, so the test does not
    // depend on the order in which nested providers are declared. It stays -1 when the name is not
    // found.
    int lines = -1;
    const QList<ProviderLevel> levels = ProviderLevels(provider);
    for (int level = 0; level < levels.size(); ++level)
        if (levels[level].provider->name == u"qrCblAsiDet")
            lines = level;
    // Level 0 is the entry itself, so a valid detail level is above zero. This one check catches
    // both a missing name and a match on the root.
    ASSERT_GT(lines, 0);
    // Builds the delta a client would send for a new entry with one cash debit and one sales
    // credit. The amounts are parameters so that the same shape can be balanced or one cent off.
    const auto entry = [&](int number, int state, const QString& debit, const QString& credit) {
        ProviderDelta delta(provider);
        // New rows carry negative temporary keys. The header is -1 and both lines name -1 as their
        // entry, while the lines are -1 and -2 so that they differ from each other.
        const auto header = delta.add(0, rsInserted,
                                      {{u"CBL_ASI_ID"_qs, -1}, {u"NRO_ASIENTO"_qs, number},
                                       {u"FECHA"_qs, TDateTime::encodeDate(2026, 8, 3)}, {u"CBL_ASI_TIPO_ID"_qs, 2},
                                       {u"CBL_ASI_EST_ID"_qs, state}, {u"CBL_EJER_ID"_qs, year},
                                       {u"CBL_ASIENTO_DSCR"_qs, u"Ajuste"_qs}});
        delta.add(lines, rsInserted,
                  {{u"CBL_ASI_DET_ID"_qs, -1}, {u"CBL_ASI_ID"_qs, -1}, {u"CBL_ID"_qs, cash},
                   {u"IMP_DEBE"_qs, Currency::parse(debit)}, {u"IMP_HABER"_qs, Currency()}},
                  header);
        delta.add(lines, rsInserted,
                  {{u"CBL_ASI_DET_ID"_qs, -2}, {u"CBL_ASI_ID"_qs, -1}, {u"CBL_ID"_qs, sales},
                   {u"IMP_DEBE"_qs, Currency()}, {u"IMP_HABER"_qs, Currency::parse(credit)}},
                  header);
        return delta;
    };
    // Applies a delta and returns the first error's message, or an empty string when it was
    // accepted. A refusal and a success can then be compared with the same EXPECT_EQ.
    const auto refusal = [&](const ProviderDelta& delta) {
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(provider, delta.packet, -1, ApplyRequest{admin, Variant(), {}});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    };
    const QString unbalanced = u"El estado del asiento es Definitivo. Por lo tanto, no puede estar desbalanceado"_qs;
    // The pair of cases isolates the state: the same 100.00 against 99.99 is refused for state 1
    // and stored for state 2. The third case shows that state 1 is accepted once both sides are
    // 100.00.
    EXPECT_EQ(refusal(entry(9001, 1, u"100.00"_qs, u"99.99"_qs)), unbalanced);
    EXPECT_EQ(refusal(entry(9002, 2, u"100.00"_qs, u"99.99"_qs)), QString());
    EXPECT_EQ(refusal(entry(9003, 1, u"100.00"_qs, u"100.00"_qs)), QString());

    // A line added alone to the registered entry unbalances it.
    const int stored = db().scalar(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs).toInt();
    ProviderDelta added(provider);
    // The header is sent unmodified, as the parent the new line hangs from. Its state also needs
    // the detail-updates flag, which tells that the row itself is unchanged but its nested rows
    // are not.
    const auto header = added.add(0, rsUnmodified, {{u"CBL_ASI_ID"_qs, stored}});
    added.packet.levels[0].rowStates[header] = quint8(rsUnmodified | rsDetailUpdates);
    // Adds 5.00 to the debit of an entry holding 100.00 on each side, which would leave 105.00
    // against 100.00. The balance has to be worked out from stored and new lines together, since
    // the delta holds just this one.
    added.add(lines, rsInserted,
              {{u"CBL_ASI_DET_ID"_qs, -1}, {u"CBL_ASI_ID"_qs, stored}, {u"CBL_ID"_qs, cash},
               {u"IMP_DEBE"_qs, Currency::parse(u"5.00")}, {u"IMP_HABER"_qs, Currency()}},
              header);
    EXPECT_EQ(refusal(added), unbalanced);
    // The refused line must not stay behind: the entry still has its two original lines.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID = ?"_qs, {stored}).toInt(), 2);
}

// Vouchers stored as a save leaves them, and the entries the server books.
class JournalEntryTest : public RdmMDBTest
{
protected:
    // Turns readable text into the value the current backend stores for an amount column. Binding
    // the text directly would skip the dialect's own representation, which can differ from one
    // backend to another.
    QVariant amount(const char16_t* text)
    {
        return db().dialect().toSqlValue(Variant(Currency::parse(text)), ftBCD, u"IMPORTE"_qs);
    }

    // Definition 1 is an invoice; its one line nets `net` and its footer
    // carries the VAT row.
    qint64 voucher(const QString& date, const char16_t* total, const char16_t* net, const char16_t* vat,
                   int definition = 1)
    {
        // Point of sale, number and letter are the same for every voucher made here, so they are
        // all described as 3-217/A and must be told apart by id. The voucher is in state 1,
        // belongs to client 1 and owes its whole total.
        const qint64 cbte = db()
                                .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                                 "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                                                 "VALUES (?, 1, 1, ?, 3, 217, 'A', ?, ?, 1)"_qs,
                                                 {definition, date, amount(total), amount(total)}, u"CBTE_ID"_qs)
                                .toLongLong();
        // The line's IMPORTE is the gross total while PR_NETO_DR carries the net, which is what
        // the entry books on the article's account. The two are given separately so that a test
        // can leave a rounding gap between them.
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, 1 FROM ARTICULOS WHERE ART_ID = ?"_qs,
                  {cbte, amount(net), amount(total), article()});
        // Kind 17 with the tax's id ties the footer row to its tax, and through it to the account
        // the VAT is booked on. Order 100 places the row after the total, which other tests store
        // at order 0.
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
                  "VALUES (?, 100, 'IVA 21%', 17, ?, ?, ?)"_qs,
                  {cbte, vatTax(), amount(vat), amount(vat)});
        return cbte;
    }

    // A voucher of credit line 2 issued 18/8/2026, owing its whole total.
    qint64 lineTwoVoucher(int definition, int type, const char16_t* total, int number, const QString& letter)
    {
        // Unlike voucher(), this sets the voucher type itself, because the loan tests depend on
        // it, and adds neither lines nor footer. A test must add those before it asks for the
        // entry.
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, LN_CRED_ID) "
                             "VALUES (?, ?, 1, 1, '2026-08-18', 0, ?, ?, ?, ?, 1, 2)"_qs,
                             {definition, type, number, letter, amount(total), amount(total)}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // A line of the article coded `code`, of its class, netting `net`.
    void articleLine(qint64 cbte, const char* code, const char16_t* net)
    {
        // INSERT ... SELECT copies the article's data and its class. A code that matches no
        // article inserts no line at all and raises no error, so a mistyped code shows up later as
        // a missing booking.
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, ART_CLASIF_ID) "
                  "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = ?"_qs,
                  {cbte, amount(net), amount(net), QString::fromLatin1(code)});
    }

    // Pending approval (7) or rejected (9) by the tax authority.
    qint64 inState(qint64 cbte, int state)
    {
        // Hands the same id back so that the call can wrap voucher() inside a table of cases.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {state, cbte});
        return cbte;
    }

    // The lowest article id is a stable choice within a test: voucher() uses it for its line, and
    // the tests that remove an account assignment use it to hit that same article.
    int article() { return db().scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt(); }
    int vatTax() { return db().scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs).toInt(); }
    int entries() { return db().scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs).toInt(); }

    // "code debit credit" per line, debits first.
    QStringList lines(qint64 entry)
    {
        QStringList result;
        db().select(u"SELECT c.CBL_CODCTA, CAST(d.IMP_DEBE AS VARCHAR(30)), CAST(d.IMP_HABER AS VARCHAR(30)) "
                    "FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID = ? "
                    "ORDER BY d.CBL_ASI_DET_ID"_qs,
                    {entry}, [&](const QSqlQuery& row) {
                        // The amounts are cast to text in SQL and parsed again through Currency,
                        // because backends may write trailing zeros differently. After this,
                        // 121.0100 and 121.01 both read as 121.01.
                        result.append(u"%1 %2 %3"_qs.arg(row.value(0).toString(),
                                                         Currency::parse(row.value(1).toString()).toString(),
                                                         Currency::parse(row.value(2).toString()).toString()));
                    });
        return result;
    }

    // Same as mdb() but for another login: session and id are given by the caller, so the
    // fixture's administrator stays logged in beside it.
    Variant mdbAs(const QString& sessionId, ConnectionSession& session, int number, VariantArray arguments)
    {
        arguments.prepend(sessionId);
        CallContext context{db(), session, *m_modules, arguments};
        return m_modules->find(u"rdmMDB"_qs).call(number, context);
    }

    // Fills the session passed in and returns its id. The two must be used together in mdbAs().
    QString loginClerk(ConnectionSession& session)
    {
        VariantArray login = LoginArguments(QString::fromUtf16(DemoClerkUser), ClerkPassword);
        CallContext context{db(), session, *m_modules, login};
        return m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    // The demo administrator, made a bookkeeper, logged in again.
    void makeAdminBookkeeper()
    {
        // Replaces the administrator's whole group set and not just one entry, so 1 and 2 have to
        // be listed next to the new 7.
        db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
        // Starts from an empty session and then overwrites m_sessionId, so later mdb() calls run
        // with the new groups. Ids handed out before this point are no longer used by the fixture.
        m_session = ConnectionSession();
        VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext context{db(), m_session, *m_modules, login};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }
};

// 100.00 net and 21.00 of VAT against a total of 121.01: the cent goes to
// the rounding account on the side that balances the entry.
TEST_P(JournalEntryTest, AnInvoiceBooksABalancedEntryWithItsRoundingCent)
{
    const qint64 cbte = voucher(u"2026-08-10"_qs, u"121.01", u"100", u"21");
    // Counted before booking, because the new entry's number is expected to be this count plus
    // one. That holds while the year's entries are numbered without gaps.
    const int booked = db().scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ?"_qs,
                                   {DemoAccounting::EjercicioActual})
                           .toInt();
    // Call 1 answers [entry id, message]. A year of 0 lets the server find the fiscal year from
    // the voucher's date, and an empty message goes with success.
    const Variant reply = mdb(1, {cbte, 0, true});
    ASSERT_EQ(reply[1].toString(), QString());
    const qint64 entry = reply[0].toInt64();
    ASSERT_GT(entry, 0);
    EXPECT_EQ(lines(entry), (QStringList{u"1.1.02.001 121.01 0"_qs, u"2.1.01.001 0 21"_qs, u"4.1.01.001 0 100"_qs,
                                         u"5.1.01.002 0 0.01"_qs}));
    // Call 16 goes the other way, from a voucher to its entry. Other tests rely on it answering -1
    // when there is none.
    EXPECT_EQ(mdb(16, {cbte}).toInt64(), entry);
    // The year's next entry, automatic, dated as the voucher.
    EXPECT_EQ(db().scalar(u"SELECT NRO_ASIENTO FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}).toInt(), booked + 1);
    EXPECT_EQ(db().scalar(u"SELECT CBL_EJER_ID FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}).toInt(),
              DemoAccounting::EjercicioActual);
    // The description is put together from the definition's name, point of sale 3, number 217 and
    // letter A, as stored by voucher().
    EXPECT_EQ(mdb(36, {cbte}).toString(), u"Factura 3-217/A"_qs);
    // The sales account's inventory query runs with the ledger's four values bound.
    const int sales = db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = '4.1.01.001'"_qs).toInt();
    // The lambda is called twice, before and after a query is stored on the account, with the same
    // account, year and date range. What differs between the two answers is therefore the stored
    // text alone.
    const auto inventory = [&] {
        const Variant reply = mdb(32, {sales, DemoAccounting::EjercicioActual, Variant(TDateTime::encodeDate(2026, 8, 1)),
                                       Variant(TDateTime::encodeDate(2026, 8, 31)), Variant()});
        return decodePacket(reply.toBytes());
    };
    EXPECT_EQ(inventory().levels.front().store.rowCount(), 0) << "no query, no rows";
    // The query names its values :CBL_ID, :CBL_EJER_ID, :FEC_INI and :FEC_FIN. It joins through
    // the voucher links, so an entry that was not booked from a voucher cannot appear in the
    // result.
    db().exec(u"UPDATE CBLS SET SQL_TEXT = ? WHERE CBL_ID = ?"_qs,
              {u"SELECT a.CBTE_ID, e.NRO_ASIENTO FROM CBL_ASI_CBTES a JOIN CBL_ASIENTOS e ON e.CBL_ASI_ID = a.CBL_ASI_ID "
               "JOIN CBL_ASIENTOS_DET d ON d.CBL_ASI_ID = e.CBL_ASI_ID WHERE d.CBL_ID = :CBL_ID "
               "AND e.CBL_EJER_ID = :CBL_EJER_ID AND e.FECHA BETWEEN :FEC_INI AND :FEC_FIN"_qs,
               sales});
    const DataPacket packet = inventory();
    const RecordStore& movements = packet.levels.front().store;
    // This is still the one voucher booked in the test, so exactly one movement is expected.
    // Moving the credit note's booking above this line would change the count.
    ASSERT_EQ(movements.rowCount(), 1);
    EXPECT_EQ(movements.value(0, movements.indexOf(u"CBTE_ID")).toInt64(), cbte);

    // A credit note books the other way round.
    const qint64 credit = voucher(u"2026-08-11"_qs, u"60.5", u"50", u"10.5", 3);
    const Variant creditReply = mdb(1, {credit, 0, true});
    ASSERT_GT(creditReply[0].toInt64(), 0) << creditReply[1].toString().toStdString();
    EXPECT_EQ(lines(creditReply[0].toInt64()),
              (QStringList{u"2.1.01.001 10.5 0"_qs, u"4.1.01.001 50 0"_qs, u"1.1.02.001 0 60.5"_qs}));

    // One paid back in cash at once leaves the client's account as it was.
    const qint64 paidBack = voucher(u"2026-08-11"_qs, u"60.5", u"50", u"10.5", 3);
    const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                                {amount(u"60.5")}, u"VAL_ID"_qs);
    // Operation 2 records the value as leaving the cash box, where the receipts in the other tests
    // use 1 for one that comes in. This movement is what makes the server credit cash and leave
    // out the client.
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "VALUES (?, ?, ?, 2, 1, '2026-08-11', ?)"_qs,
              {db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs),
               paidBack, value, amount(u"60.5")});
    const Variant paidBackReply = mdb(1, {paidBack, 0, true});
    ASSERT_GT(paidBackReply[0].toInt64(), 0) << paidBackReply[1].toString().toStdString();
    EXPECT_EQ(lines(paidBackReply[0].toInt64()),
              (QStringList{u"2.1.01.001 10.5 0"_qs, u"4.1.01.001 50 0"_qs, u"1.1.01.001 0 60.5"_qs}));
}

// The capital article is a loan's and a fixed-term deposit's: a voucher of
// a line that assigns its capital concept an account books it there, any
// other voucher where the article books.
TEST_P(JournalEntryTest, ACreditLinesConceptBooksOnTheLinesAccountBeforeTheArticles)
{
    const QVariant fixedTerm = db().scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'PFCMP'"_qs);
    // Picks the lowest credit line that offers the capital article but has no account of its own
    // for it. Kind 12 assignments belong to a line's concept, that is, to a LINEA_ART row and not
    // to the article.
    const QVariant loans = db().scalar(
        u"SELECT MIN(LN_CRED_ID) FROM LINEA_ART a WHERE a.ART_ID = ? AND NOT EXISTS (SELECT 1 FROM CBL_BZO b "
        "WHERE b.BZO_ID = 12 AND b.ID = a.LN_ART_ID)"_qs,
        {DemoCreditConcepts::Capital});
    // MIN over no rows gives null, and a null line is a case of its own further down. Without
    // these checks the test could pass while covering that case three times.
    ASSERT_FALSE(fixedTerm.isNull());
    ASSERT_FALSE(loans.isNull());
    // Books a voucher of the given credit line whose only content is 1,000 of capital, and returns
    // the credit side of its entry. A null line stores a voucher that belongs to no credit line.
    const auto capitalBooking = [&](const QVariant& line) {
        const qint64 cbte =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                                 "CBTE_LETRA, IMPORTE, SALDO, USR_ID, LN_CRED_ID) VALUES (1, 1, 1, '2026-08-10', 3, 218, "
                                 "'A', ?, ?, 1, ?)"_qs,
                                 {amount(u"1000"), amount(u"1000"), line}, u"CBTE_ID"_qs)
                .toLongLong();
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ART_CLASIF_ID FROM ARTICULOS "
                  "WHERE ART_ID = ?"_qs,
                  {cbte, amount(u"1000"), amount(u"1000"), DemoCreditConcepts::Capital});
        const Variant reply = mdb(1, {cbte, 0, true});
        EXPECT_EQ(reply[1].toString(), QString());
        const QStringList booked = lines(reply[0].toInt64());
        // With two lines the second is the credit, since debits come first. Any other number of
        // lines is returned whole, so a failed comparison shows the full entry and not an index
        // error.
        return booked.size() == 2 ? booked[1] : booked.join(u" | ");
    };
    const QString credit = u" 0 1000"_qs;
    // The three results follow the order of lookup: the line's own account for its concept wins,
    // and both a line without one and a voucher without a line fall back to the article's account.
    EXPECT_EQ(capitalBooking(fixedTerm), QString::fromUtf16(DemoAccounting::FixedTermAccount) + credit);
    EXPECT_EQ(capitalBooking(loans), QString::fromUtf16(DemoAccounting::LoansAccount) + credit);
    EXPECT_EQ(capitalBooking(QVariant()), QString::fromUtf16(DemoAccounting::LoansAccount) + credit);
}

// Two lines of 1.00 at 21 %: each one's net rounds to 0.83 on its own, but
// the footer split 2.00 into 1.65 and 0.35. The entry books the footer's
// figures, the cent between them on a line, and needs no rounding line.
TEST_P(JournalEntryTest, AnInvoiceBooksItsFootersNetAndTaxesExactly)
{
    // 1.00 at 21 % is 0.8264 net. Rounded one line at a time, two lines give 0.83 + 0.83 = 1.66,
    // which with 0.35 of VAT makes 2.01 against a total of 2.00.
    const qint64 cbte = voucher(u"2026-08-10"_qs, u"2", u"0.8264", u"0.35");
    // voucher() stored the whole total on its single line. It is cut to 1.00 before the line is
    // copied, so that the two lines add up to the voucher's 2.00.
    db().exec(u"UPDATE CBTE_DET SET IMPORTE = ? WHERE CBTE_ID = ?"_qs, {amount(u"1"), cbte});
    db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, ART_CLASIF_ID) "
              "SELECT CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, ART_CLASIF_ID FROM CBTE_DET "
              "WHERE CBTE_ID = ?"_qs,
              {cbte});
    // Gives the VAT row its taxable base. The 1.65 in the footer is the net the entry has to
    // reach, whatever the lines round to.
    db().exec(u"UPDATE CBTE_PIE SET BASE_IMPONIBLE = ? WHERE CBTE_ID = ?"_qs, {amount(u"1.65"), cbte});
    // Adds the subtotal and total rows that voucher() leaves out, at orders -100 and 0 and so on
    // both sides of the point where taxes start. Both carry the split 1.65 + 0.35 = 2.00.
    for (const auto& [order, text] : {std::pair{-100, u"Subtotal"}, std::pair{0, u"Total"}})
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                  {cbte, order, QString::fromUtf16(text), amount(u"1.65"), amount(u"0.35"), amount(u"2")});
    const Variant reply = mdb(1, {cbte, 0, true});
    ASSERT_EQ(reply[1].toString(), QString());
    EXPECT_EQ(lines(reply[0].toInt64()),
              (QStringList{u"1.1.02.001 2 0"_qs, u"2.1.01.001 0 0.35"_qs, u"4.1.01.001 0 1.65"_qs}));
}

// The gross-income perception row the footer adds names its tax, so the
// entry books it on that tax's account.
TEST_P(JournalEntryTest, TheGrossIncomePerceptionBooksOnItsTaxesAccount)
{
    // The total of 124 already includes the perception: 100 of net, 21 of VAT and 3 that the row
    // added below has to explain. Without that row the parts would be 3.00 short.
    const qint64 cbte = voucher(u"2026-08-10"_qs, u"124", u"100", u"21");
    const IibbPerception perception = LoadIibbPerception(db());
    // The tax id is optional in the parameters. The test is about booking on that tax's account,
    // so it stops here if the demo does not name one.
    ASSERT_TRUE(perception.imptoId.has_value());
    FooterRow total;
    total.nroOrden = FooterTotalOrder;
    total.baseImponible = Currency::parse(u"100");
    // The row is made by the server's own pricing code from a total row with a base of 100, so the
    // test books what a real footer would hold and not a copy written by hand.
    const FooterRow row = PerceptionRow({total}, perception.rate, perception.imptoId, 2);
    ASSERT_EQ(row.importe, Currency::parse(u"3"));
    // Kind and id come from the computed row. They are what links the amount to its tax account,
    // so they are stored as they were returned.
    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
              {cbte, row.nroOrden, row.texto, *row.bzoId, *row.id, amount(u"3"), amount(u"3")});
    const Variant reply = mdb(1, {cbte, 0, true});
    ASSERT_EQ(reply[1].toString(), QString());
    EXPECT_EQ(lines(reply[0].toInt64()),
              (QStringList{u"1.1.02.001 124 0"_qs, u"2.1.01.001 0 24"_qs, u"4.1.01.001 0 100"_qs}));
}

// The values a voucher was paid with are booked on their types' accounts: a
// receipt's cash balances the client's credit, and an invoice paid in cash
// settles the client's debit in the same entry.
TEST_P(JournalEntryTest, TheValuesOfAVoucherBookOnTheirTypesAccounts)
{
    // Cash box 1 is found by its kind, id and account type because its CTA_ID is generated. The
    // value movements below need that id.
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    // Stores one payment: a value of the given type and the movement that brings it into the box
    // for the voucher. The value comes first because the movement refers to its id.
    const auto paid = [&](qint64 cbte, int valueType, const char16_t* value) {
        const QVariant valId = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                                    {valueType, amount(value)}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, 1, 1, '2026-08-12', ?)"_qs,
                  {box, cbte, valId, amount(value)});
    };
    // The receipt has no lines and no footer, so its entry can come only from its values and its
    // total. Its balance is 0.
    const qint64 receipt =
        db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (4, 1, 1, '2026-08-12', 3, 9, 'X', ?, 0, 1)"_qs,
                             {amount(u"150")}, u"CBTE_ID"_qs)
            .toLongLong();
    paid(receipt, 1, u"100");
    paid(receipt, 6, u"50");
    const Variant reply = mdb(1, {receipt, 0, true});
    ASSERT_EQ(reply[1].toString(), QString());
    EXPECT_EQ(lines(reply[0].toInt64()),
              (QStringList{u"1.1.01.001 100 0"_qs, u"1.1.01.002 50 0"_qs, u"1.1.02.001 0 150"_qs}));

    const qint64 invoice = voucher(u"2026-08-12"_qs, u"121", u"100", u"21");
    paid(invoice, 1, u"121");
    const Variant cash = mdb(1, {invoice, 0, true});
    ASSERT_EQ(cash[1].toString(), QString());
    // The client's account is absent: the 121 it would owe is settled by the 121 of cash in the
    // same entry, so cash takes the debit side in its place.
    EXPECT_EQ(lines(cash[0].toInt64()),
              (QStringList{u"1.1.01.001 121 0"_qs, u"2.1.01.001 0 21"_qs, u"4.1.01.001 0 100"_qs}));
}

// A receipt of 25,211.00 paying an invoice with 20,570.00 in cash and a
// credit note in favour of 4,641.00: the credit note applied takes back, on
// its definition's account, the credit it left the client, so the client's
// account is credited only by what the cash paid and the entry balances.
TEST_P(JournalEntryTest, AReceiptBooksTheCreditNoteInFavourItApplies)
{
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    // Stores a whole new set of invoice, credit note, receipt, cash and imputations on each call.
    // It is used twice because a voucher that already has an entry would be refused the second
    // time.
    const auto receiptWithCreditNote = [&] {
        const qint64 invoice = voucher(u"2026-08-10"_qs, u"25211", u"20835.54", u"4375.46");
        const qint64 creditNote = voucher(u"2026-08-11"_qs, u"4641", u"3835.54", u"805.46", 3);
        const qint64 receipt =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                                 "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                                 "VALUES (4, 1, 1, '2026-08-12', 3, 11, 'X', ?, 0, 1)"_qs,
                                 {amount(u"25211")}, u"CBTE_ID"_qs)
                .toLongLong();
        const QVariant cash = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                                   {amount(u"20570")}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, 1, 1, '2026-08-12', ?)"_qs,
                  {box, receipt, cash, amount(u"20570")});
        // One statement serves both imputations: after the receipt that makes it come the voucher
        // being cancelled, the voucher applied to it and the amount.
        const QString imputation = u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, "
                                   "BZO_ID, ID) VALUES (?, ?, ?, ?, 1, 1)"_qs;
        // The invoice is cancelled by the receipt for the full 25,211. The second row applies the
        // credit note to the receipt for 4,641, leaving 20,570 to be covered by cash.
        db().exec(imputation, {receipt, invoice, receipt, amount(u"25211")});
        db().exec(imputation, {receipt, receipt, creditNote, amount(u"4641")});
        return receipt;
    };
    const auto booked = [&](qint64 receipt) {
        const Variant reply = mdb(1, {receipt, 0, true});
        EXPECT_EQ(reply[1].toString(), QString());
        return lines(reply[0].toInt64());
    };

    // The credit note and the client share an account at this point, so the debit of 4,641 and the
    // credit of 25,211 are netted to a credit of 20,570, equal to the cash.
    EXPECT_EQ(booked(receiptWithCreditNote()), (QStringList{u"1.1.01.001 20570 0"_qs, u"1.1.02.001 0 20570"_qs}));

    // Booked on an account of its own, the credit note's is debited by what
    // the receipt applied of it, against the whole receipt on the client's.
    const QVariant notes = db().insertReturning(
        u"INSERT INTO CBLS (CBL_PLAN_ID, PARENT_ID, CBL_CODCTA, CBL_DSCR, NRO_NIVEL, RECIBE_ASIENTO) "
        "SELECT CBL_PLAN_ID, PARENT_ID, '1.1.02.009', 'Notas de crédito a aplicar', NRO_NIVEL, 'S' FROM CBLS "
        "WHERE CBL_CODCTA = '1.1.02.001'"_qs,
        {}, u"CBL_ID"_qs);
    // Kind 6 assignments are for voucher definitions, and 3 is the credit note's. From here on its
    // amount goes to the new account, so this must stay after the first comparison.
    db().exec(u"UPDATE CBL_BZO SET CBL_ID = ? WHERE BZO_ID = 6 AND ID = 3"_qs, {notes});
    // Now nothing is netted: 20,570 of cash and 4,641 on the credit note's account stand against
    // the whole 25,211 on the client's.
    EXPECT_EQ(booked(receiptWithCreditNote()),
              (QStringList{u"1.1.01.001 20570 0"_qs, u"1.1.02.009 4641 0"_qs, u"1.1.02.001 0 25211"_qs}));
}

// What we owe a provider is a liability: its invoice credits the provider's
// account against the purchase and the VAT, and the payment order that pays
// it in cash debits that account against the cash going out.
TEST_P(JournalEntryTest, AProvidersVouchersBookItsAccountOnTheLiabilitySide)
{
    constexpr int ProviderInvoice = 116;
    constexpr int ProviderPaymentOrder = 8201;
    // Earlier assignments of both definitions are removed first, so that the rows inserted next
    // are the ones that decide the account.
    db().exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 6 AND ID IN (?, ?)"_qs, {ProviderInvoice, ProviderPaymentOrder});
    for (const int definition : {ProviderInvoice, ProviderPaymentOrder})
        db().exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID) SELECT 6, ?, 1, CBL_ID FROM CBLS "
                  "WHERE CBL_CODCTA = '2.1.02.001'"_qs,
                  {definition});
    const qint64 invoice = voucher(u"2026-08-10"_qs, u"121", u"100", u"21", ProviderInvoice);
    const Variant booked = mdb(1, {invoice, 0, true});
    ASSERT_EQ(booked[1].toString(), QString());
    // The sides are those of a sales invoice turned round: 21 and 100 are debits and the
    // provider's liability account takes the 121 as a credit.
    EXPECT_EQ(lines(booked[0].toInt64()),
              (QStringList{u"2.1.01.001 21 0"_qs, u"4.1.01.001 100 0"_qs, u"2.1.02.001 0 121"_qs}));

    const qint64 order =
        db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, 1, '2026-08-12', 3, 10, 'X', ?, 0, 1)"_qs,
                             {ProviderPaymentOrder, amount(u"121")}, u"CBTE_ID"_qs)
            .toLongLong();
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    const QVariant cash = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                               {amount(u"121")}, u"VAL_ID"_qs);
    // Operation 2 takes the cash out of the box, which is why the entry credits 1.1.01.001.
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "VALUES (?, ?, ?, 2, 1, '2026-08-12', ?)"_qs,
              {box, order, cash, amount(u"121")});
    const Variant paid = mdb(1, {order, 0, true});
    ASSERT_EQ(paid[1].toString(), QString());
    // Over the two entries the provider's account is credited 121 and then debited 121, so the
    // debt is cancelled.
    EXPECT_EQ(lines(paid[0].toInt64()), (QStringList{u"2.1.02.001 121 0"_qs, u"1.1.01.001 0 121"_qs}));
}

// An order of 2,500.00 that withholds 262.50 of VAT and hands over the
// other 2,237.50 in cash: the provider's account is debited by all it
// settles, the cash and the withholding owed to the tax agency are
// credited, and its line, which only names what the cash pays, books
// nothing.
TEST_P(JournalEntryTest, APaymentOrderBooksWhatItWithholdsAndNotItsLine)
{
    constexpr int ProviderPaymentOrder = 8201;
    constexpr int VatWithholding = 2;
    const qint64 order =
        db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, 1, '2026-08-12', 82, 10, 'X', ?, 0, 1)"_qs,
                             {ProviderPaymentOrder, amount(u"2500")}, u"CBTE_ID"_qs)
            .toLongLong();
    // The line holds 2,237.50, the same amount as the cash. If it were booked as well, that sum
    // would be counted twice and the entry could not balance.
    db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, ART_CLASIF_ID) "
              "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = 'ORDPAG'"_qs,
              {order, amount(u"2237.5"), amount(u"2237.5")});
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    const QVariant cash = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                               {amount(u"2237.5")}, u"VAL_ID"_qs);
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "VALUES (?, ?, ?, 2, 1, '2026-08-12', ?)"_qs,
              {box, order, cash, amount(u"2237.5")});
    // Takes the withholding's type from its definition and records 262.50 against provider 1 of
    // kind 2. With 2,237.50 of cash this completes the order's 2,500.
    db().exec(u"INSERT INTO CBTE_RETENCIONES (CBTE_ID, RET_ID, RET_TIPO_ID, BZO_ID, ID, IMPORTE_RET) "
              "SELECT ?, RET_ID, RET_TIPO_ID, 2, 1, ? FROM RETENCIONES WHERE RET_ID = ?"_qs,
              {order, amount(u"262.5"), VatWithholding});

    const Variant booked = mdb(1, {order, 0, true});
    ASSERT_EQ(booked[1].toString(), QString());
    // The debit of 2,500 equals 2,237.50 + 262.50. The withheld part goes to its own liability
    // account and not to cash, since it has not been paid out.
    EXPECT_EQ(lines(booked[0].toInt64()),
              (QStringList{u"2.1.02.001 2500 0"_qs, u"1.1.01.001 0 2237.5"_qs, u"2.1.01.002 0 262.5"_qs}));

    // The certificate the order hands the provider books nothing of its own,
    // and no grouping entry takes it: the order booked the withholding.
    constexpr int WithholdingCertificate = 74;
    const qint64 certificate =
        db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 29, 1, 1, '2026-08-12', 1, 3, 'X', "
                             "?, 0, 1)"_qs,
                             {WithholdingCertificate, amount(u"262.5")}, u"CBTE_ID"_qs)
            .toLongLong();
    // Ties the certificate to the order's withholding before its entry is asked for, as it would
    // be after a real payment.
    db().exec(u"UPDATE CBTE_RETENCIONES SET CBTE_RET_ID = ? WHERE CBTE_ID = ?"_qs, {certificate, order});
    // Entries are counted around the refused call, so the test also notices an entry that was
    // written although a refusal was answered.
    const int before = entries();
    EXPECT_EQ(mdb(1, {certificate, 0, true})[1].toString(),
              u"La constancia de retención no genera asiento: la orden de pago que retiene registra la retención."_qs);
    EXPECT_EQ(entries(), before);
    const TDateTime day = TDateTime::encodeDate(2026, 8, 12);
    // Call 30 lists what could still be grouped between two dates. The certificate falls on the
    // very day asked for, so its absence comes from its definition and not from the range.
    const DataPacket candidates = decodePacket(
        mdb(30, {0, DemoAccounting::EjercicioActual, Variant(day), Variant(day), Variant()}).toBytes());
    EXPECT_FALSE(ColumnTexts(candidates, u"CBTEDEF_ID"_qs).contains(QString::number(WithholdingCertificate)));
}

// A loan of line 2 lending 1,000.00 with a service rate of 200.00 and its
// 42.00 of VAT (and an expense of 50.00 issued as an invoice of its own,
// which books it), and its instalments: the loan books its whole plan (the
// member owes all of it, the capital where the line's concept books, the
// rate as interest earned, the VAT owed), so its instalments book nothing
// and no grouping entry takes them. Of a loan of a type that books nothing,
// the instalments book the plan.
TEST_P(JournalEntryTest, ALoanBooksItsPlanOnceAndItsInstalmentsNothing)
{
    // Fixes the number and letter for the vouchers of this test, which differ in definition, type
    // and total: 33 with type 6 is the loan and 34 with type 2 an instalment.
    const auto stored = [&](int definition, int type, const char16_t* total) {
        return lineTwoVoucher(definition, type, total, 9101, u"B"_qs);
    };
    // The total is 1,000 + 200 + 42 = 1,242. The expense of 50 stored further down is deliberately
    // not part of it.
    const qint64 loan = stored(33, 6, u"1242");
    articleLine(loan, "CAPPERS", u"1000");
    articleLine(loan, "TASASERV", u"200");
    // A concept the line issues as an invoice of its own, outside the loan's amount.
    db().exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, CBTEDEF_ID) SELECT 2, ART_ID, 0, 1 "
              "FROM ARTICULOS WHERE COD_ART = 'GASVAR'"_qs);
    articleLine(loan, "GASVAR", u"50");
    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
              "VALUES (?, 100, 'IVA 21%', 17, ?, ?, ?)"_qs,
              {loan, vatTax(), amount(u"42"), amount(u"42")});
    QList<qint64> instalments;
    for (int number = 1; number <= 3; ++number) {
        // Each instalment splits its 400 into 333.33 of capital and 66.67 of service rate, so it
        // could be booked on its own if its loan did not already cover it.
        const qint64 instalment = stored(34, 2, u"400");
        articleLine(instalment, "CAPPERS", u"333.33");
        articleLine(instalment, "TASASERV", u"66.67");
        // Relation class 2 marks the voucher as an instalment of the loan. The refusal below
        // depends on this link.
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {instalment, loan});
        instalments.append(instalment);
    }

    const Variant booked = mdb(1, {loan, 0, true});
    ASSERT_EQ(booked[1].toString(), QString());
    EXPECT_EQ(lines(booked[0].toInt64()), (QStringList{u"1.1.02.001 1242 0"_qs, u"2.1.01.001 0 42"_qs,
                                                       u"1.1.02.002 0 1000"_qs, u"4.1.03.001 0 200"_qs}));
    const int before = entries();
    // The refusal is tried after the loan has its entry, and the entry count shows that the
    // instalment added none.
    EXPECT_EQ(mdb(1, {instalments[0], 0, true})[1].toString(),
              u"La cuota no genera asiento: la ayuda económica de la que es parte registra el plan entero."_qs);
    EXPECT_EQ(entries(), before);
    const TDateTime day = TDateTime::encodeDate(2026, 8, 18);
    // A lambda because the list is read twice for the same day, before and after the loan's type
    // changes. It returns just the definition ids of the candidates.
    const auto candidates = [&] {
        return ColumnTexts(
            decodePacket(mdb(30, {0, DemoAccounting::EjercicioActual, Variant(day), Variant(day), Variant()}).toBytes()),
            u"CBTEDEF_ID"_qs);
    };
    EXPECT_FALSE(candidates().contains(u"34"_qs));

    // The delivery note's type books nothing.
    db().exec(u"UPDATE CBTES SET CBTETIPO_ID = (SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = 5) "
              "WHERE CBTE_ID = ?"_qs,
              {loan});
    EXPECT_TRUE(candidates().contains(u"34"_qs));
    // The second instalment is used, as the first has already served for the refusal. Its 333.33 +
    // 66.67 gives the 400 debited to the member.
    const Variant instalment = mdb(1, {instalments[1], 0, true});
    ASSERT_EQ(instalment[1].toString(), QString());
    EXPECT_EQ(lines(instalment[0].toInt64()),
              (QStringList{u"1.1.02.001 400 0"_qs, u"1.1.02.002 0 333.33"_qs, u"4.1.03.001 0 66.67"_qs}));
}

// The payment order handing out that loan's 1,000.00 of capital, 600.00 in
// cash and a cheque of 400.00 from the cash box: the values leave for what
// the loan owed the member, so the order books its capital line against
// them and the member's debt stays the loan's whole plan.
TEST_P(JournalEntryTest, APaymentOrderPaysTheLoansCapitalOutOfItsValues)
{
    // Same shape as in the loan test with another number and letter. The loan is stored here with
    // type 1.
    const auto stored = [&](int definition, int type, const char16_t* total) {
        return lineTwoVoucher(definition, type, total, 9102, u"X"_qs);
    };
    const qint64 loan = stored(33, 1, u"1242");
    articleLine(loan, "CAPPERS", u"1000");
    articleLine(loan, "TASASERV", u"200");
    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
              "VALUES (?, 100, 'IVA 21%', 17, ?, ?, ?)"_qs,
              {loan, vatTax(), amount(u"42"), amount(u"42")});
    // The loan is booked first because the account balances at the end are taken over both
    // entries.
    const Variant loanEntry = mdb(1, {loan, 0, true});
    ASSERT_EQ(loanEntry[1].toString(), QString());

    const qint64 order = stored(9001, 7, u"1000");
    articleLine(order, "CAPPERS", u"1000");
    // Relation class 3 ties the payment order to the loan, where an instalment uses 2. It is
    // stored before the order's entry is requested.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {order, loan});
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    // The capital leaves as two values, 600 of type 1 and 400 of type 2. Both are movements out of
    // the box, and their sum matches the order's 1,000.
    for (const auto& [type, paid] : {std::pair{1, u"600"}, std::pair{2, u"400"}}) {
        const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                                    {type, amount(paid)}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, 2, 1, '2026-08-18', ?)"_qs,
                  {box, order, value, amount(paid)});
    }
    const Variant orderEntry = mdb(1, {order, 0, true});
    ASSERT_EQ(orderEntry[1].toString(), QString());
    // The debit falls on the loans account and not on the member's: paying out the capital must
    // not add to what the member owes.
    EXPECT_EQ(lines(orderEntry[0].toInt64()),
              (QStringList{u"1.1.02.002 1000 0"_qs, u"1.1.01.001 0 600"_qs, u"1.1.01.003 0 400"_qs}));
    // Debits minus credits of one account over the loan's and the order's entries. The raw SUM
    // goes through StoredAmount so that it can be compared as a Currency on any backend.
    const auto net = [&](const char16_t* code) {
        return StoredAmount(db(),
                            db().scalar(u"SELECT SUM(d.IMP_DEBE) - SUM(d.IMP_HABER) FROM CBL_ASIENTOS_DET d "
                                        "JOIN CBLS c ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID IN (?, ?) "
                                        "AND c.CBL_CODCTA = ?"_qs,
                                        {loanEntry[0].toInt64(), orderEntry[0].toInt64(), QString::fromUtf16(code)}),
                            u"IMPORTE"_qs);
    };
    EXPECT_EQ(net(DemoAccounting::DebtorsAccount), Currency::parse(u"1242"));
    // The loan credited this account 1,000 and the order debited it 1,000, so nothing remains,
    // while the debtors still hold the full 1,242.
    EXPECT_EQ(net(DemoAccounting::LoansAccount), Currency());
}

// A bank deposit of 1,000.00 in cash and a cheque of 2,500.00 from the cash
// box, and an extraction of 400.00 in cash to it: the bank account's side
// books on the bank's account, each value's other side where its type books
// (the cheque on the values to deposit, not on the cash), and the concept's
// line, which only names the operation, books nothing.
TEST_P(JournalEntryTest, ABankDepositMovesEachValueFromWhereItsTypeBooks)
{
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    // Any bank account of the demo will do, so the lowest is taken. MIN gives null when there is
    // none, hence the check before it is used.
    const QVariant bank = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 4 AND CTA_TIPO_ID = 201"_qs);
    ASSERT_FALSE(bank.isNull());
    // One value moved by the operation. The bank state can differ from value to value within a
    // deposit: the cash is entered with 1 and the cheque with 4.
    struct Value
    {
        int type;
        const char16_t* amount;
        int bankState; // the deposited cheque waits for the bank's crediting
    };
    // The bank movement is 1 when the value enters the bank and 2 when it leaves. The expected
    // lines are part of each case because the two operations book on opposite sides.
    const struct
    {
        const char* what;
        int definition;
        const char16_t* conceptCode;
        int bankMovement;
        std::initializer_list<Value> values;
        QStringList booked;
    } cases[] = {
        {"deposit", 81, u"BCO30", 1, {{1, u"1000", 1}, {2, u"2500", 4}},
         {u"1.1.01.002 3500 0"_qs, u"1.1.01.001 0 1000"_qs, u"1.1.01.003 0 2500"_qs}},
        {"extraction", 82, u"BCO31", 2, {{1, u"400", 1}}, {u"1.1.01.001 400 0"_qs, u"1.1.01.002 0 400"_qs}},
    };
    for (const auto& c : cases) {
        // Adds the operation's name to any failure inside the loop, where both cases share the
        // same assertions.
        SCOPED_TRACE(c.what);
        // The voucher's total is summed from the case's values, 1,000 + 2,500 = 3,500 for the
        // deposit, so the two cannot drift apart when a case is changed.
        Currency total;
        for (const Value& value : c.values)
            total += Currency::parse(value.amount);
        // Converted here because amount() takes text and the total is already a Currency. The type
        // and the column name are the same as in that helper.
        const QVariant stored = db().dialect().toSqlValue(Variant(total), ftBCD, u"IMPORTE"_qs);
        // Selecting from CUENTAS copies the bank account's own ID and CTA_ID into the voucher, so
        // the voucher belongs to the account it moves.
        const qint64 cbte =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, CBTE_PTOVTA, "
                                 "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT ?, 1, ID, CTA_ID, '2026-08-14', "
                                 "20, 31, 'X', ?, ?, 1 FROM CUENTAS WHERE CTA_ID = ?"_qs,
                                 {c.definition, stored, stored, bank}, u"CBTE_ID"_qs)
                .toLongLong();
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, ART_CLASIF_ID) "
                  "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = ?"_qs,
                  {cbte, stored, stored, QString::fromUtf16(c.conceptCode)});
        for (const Value& value : c.values) {
            const QVariant valId = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                                        {value.type, amount(value.amount)}, u"VAL_ID"_qs);
            const QString movement = u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, "
                                     "FEC_MOV, IMPORTE) VALUES (?, ?, ?, ?, ?, '2026-08-14', ?)"_qs;
            db().exec(movement, {bank, cbte, valId, c.bankMovement, value.bankState, amount(value.amount)});
            // The box always does the opposite of the bank: 3 - 1 = 2 takes a deposited value out,
            // and 3 - 2 = 1 brings an extracted one in. Both movements name the same value.
            db().exec(movement, {box, cbte, valId, 3 - c.bankMovement, 1, amount(value.amount)});
        }
        const Variant reply = mdb(1, {cbte, 0, true});
        ASSERT_EQ(reply[1].toString(), QString());
        EXPECT_EQ(lines(reply[0].toInt64()), c.booked);
    }
}

// A receipt of 1,200.00 in cash paying an invoice of 1,000.00 late with a
// surcharge of 200.00: the client's account is credited by what it owed,
// the surcharge is earned on the account of the receipts' surcharge concept.
TEST_P(JournalEntryTest, AReceiptEarnsTheSurchargeItChargesOnTheSurchargesAccount)
{
    // 826.45 of net and 173.55 of VAT make the 1,000 that the client owes. The invoice itself is
    // not booked, as the check is on the receipt's entry alone.
    const qint64 invoice = voucher(u"2026-08-10"_qs, u"1000", u"826.45", u"173.55");
    const qint64 receipt =
        db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (4, 1, 1, '2026-09-12', 3, 12, 'X', ?, 0, 1)"_qs,
                             {amount(u"1200")}, u"CBTE_ID"_qs)
            .toLongLong();
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    const QVariant cash = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                               {amount(u"1200")}, u"VAL_ID"_qs);
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "VALUES (?, ?, ?, 1, 1, '2026-09-12', ?)"_qs,
              {box, receipt, cash, amount(u"1200")});
    // The imputed 1,200 includes the 200 of surcharge, which is also stored by itself in IMP_RGO.
    // The server has to subtract it to find the 1,000 that pays the invoice.
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, IMP_RGO, BZO_ID, ID) "
              "VALUES (?, ?, ?, ?, ?, 1, 1)"_qs,
              {receipt, invoice, receipt, amount(u"1200"), amount(u"200")});

    const Variant booked = mdb(1, {receipt, 0, true});
    ASSERT_EQ(booked[1].toString(), QString());
    // Cash of 1,200 is split into 1,000 for the client and 200 earned. Crediting the client the
    // whole amount would leave it 200 in its favour.
    EXPECT_EQ(lines(booked[0].toInt64()),
              (QStringList{u"1.1.01.001 1200 0"_qs, u"1.1.02.001 0 1000"_qs, u"4.1.03.001 0 200"_qs}));
}

// A receipt of 920.00 in cash paying an invoice of 1,000.00 whole with the
// 80.00 discount its line earns: the client's account is credited by all it
// owed, and the discount given back on the line's own account. A discount
// no line earned has no account to book on and is refused, naming it.
TEST_P(JournalEntryTest, AReceiptsDiscountIsGivenBackOnTheAccountOfTheLineThatEarnedIt)
{
    const qint64 invoice = voucher(u"2026-08-10"_qs, u"1000", u"826.45", u"173.55");
    // The discount is recorded against this line, so its id is needed for the imputation's detail.
    // voucher() stores a single line, which is why the query needs no further condition.
    const QVariant line = db().scalar(u"SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice});
    const QVariant box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    // Stores and books a receipt of 920 whose imputation states the given discount. The detail
    // below always assigns 80 of it to the invoice's line, so a larger discount leaves a part that
    // no line explains.
    const auto receipt = [&](const char16_t* discount) {
        const qint64 cbte =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                                 "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (4, 1, 1, '2026-08-20', 3, 13, "
                                 "'X', ?, 0, 1)"_qs,
                                 {amount(u"920")}, u"CBTE_ID"_qs)
                .toLongLong();
        const QVariant cash = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                                   {amount(u"920")}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, 1, 1, '2026-08-20', ?)"_qs,
                  {box, cbte, cash, amount(u"920")});
        // The id is returned because the detail row refers to its imputation.
        const QVariant imputation = db().insertReturning(
            u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, IMP_DTO, BZO_ID, ID) "
            "VALUES (?, ?, ?, ?, ?, 1, 1)"_qs,
            {cbte, invoice, cbte, amount(u"920"), amount(discount)}, u"CBTEIMPUT_ID"_qs);
        db().exec(u"INSERT INTO CBTE_IMPUT_DET (CBTEIMPUT_ID, CBTEDET_ID, MONTO_DTO, MONTO_IMPUT) VALUES (?, ?, ?, ?)"_qs,
                  {imputation, line, amount(u"80"), amount(u"920")});
        return mdb(1, {cbte, 0, true});
    };
    const Variant earned = receipt(u"80");
    ASSERT_EQ(earned[1].toString(), QString());
    EXPECT_EQ(lines(earned[0].toInt64()),
              (QStringList{u"1.1.01.001 920 0"_qs, u"4.1.01.001 80 0"_qs, u"1.1.02.001 0 1000"_qs}));

    // Counted after the first receipt's entry, so the comparison covers the refused one alone.
    const int before = entries();
    // 100 of discount less the 80 on the line leaves the 20,00 named in the message. The invoice's
    // description comes from the server's own function, so the text follows any change to its
    // format.
    EXPECT_EQ(receipt(u"100")[1].toString(),
              u"El descuento de 20,00 al comprobante %1 no es de ninguna de sus líneas: no hay cuenta donde "
              "registrarlo."_qs.arg(JournalEntries::VoucherEntryDescription(db(), invoice)));
    EXPECT_EQ(entries(), before);
}

// Every refusal answers [0, its cause] and leaves the database as it was.
TEST_P(JournalEntryTest, AnEntryTheServerCannotBuildIsRefusedNamingItsCause)
{
    // Booked while the article still has its account, so that the first case finds a voucher that
    // already has an entry.
    const qint64 booked = voucher(u"2026-08-10"_qs, u"121", u"100", u"21");
    ASSERT_GT(mdb(1, {booked, 0, true})[0].toInt64(), 0);
    const qint64 missingArticle = voucher(u"2026-08-10"_qs, u"121", u"100", u"21");
    db().exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {article()});
    // Code and description are joined in the same form the refusal uses to name an article, and
    // read from the table so that the test does not depend on the demo's wording.
    const QString articleName =
        db().scalar(u"SELECT COD_ART || ' (' || DESCRIPCION || ')' FROM ARTICULOS WHERE ART_ID = ?"_qs, {article()})
            .toString();
    // Puts the article's assignment back before the cases run. Without it each invoice would lack
    // the article's account, and the other causes could not be tested by themselves.
    db().exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID) SELECT 3, ?, 1, CBL_ID FROM CBLS "
              "WHERE CBL_CODCTA = '4.1.01.001'"_qs,
              {article()});
    // Each case breaks one condition of an otherwise bookable 121 = 100 + 21 invoice. The year is
    // 0 when the server is to find it by date; the case that names one checks a date outside it.
    // The vouchers are inserted as the array is built, before the loop starts.
    const struct
    {
        qint64 cbte;
        int year;
        QString text;
    } cases[] = {
        {booked, 0, u"El comprobante ya tiene asiento."_qs},
        {voucher(u"2030-01-10"_qs, u"121", u"100", u"21"), 0,
         u"No existe un ejercicio contable que incluya la fecha 10/01/2030."_qs},
        {voucher(u"2026-03-10"_qs, u"121", u"100", u"21"), 0,
         u"La fecha 10/03/2026 pertenece a un subperíodo contable cerrado del ejercicio Ejercicio 2026."_qs},
        {voucher(u"2026-08-10"_qs, u"122", u"100", u"21"), 0,
         u"El asiento no balancea: la diferencia entre el debe y el haber (1,00) supera el error tolerable del "
         "ejercicio Ejercicio 2026 (0,05)."_qs},
        {voucher(u"2026-08-10"_qs, u"121", u"100", u"21"), DemoAccounting::EjercicioAbierto,
         u"La fecha 10/08/2026 no pertenece al ejercicio contable Ejercicio 2025."_qs},
        {voucher(u"2026-08-10"_qs, u"121", u"100", u"21", 5), 0, u"Los comprobantes de Remito no generan asiento."_qs},
        {inState(voucher(u"2026-08-10"_qs, u"121", u"100", u"21"), 7), 0,
         u"El comprobante no está aprobado: no genera asiento."_qs},
        {inState(voucher(u"2026-08-10"_qs, u"121", u"100", u"21"), 9), 0,
         u"El comprobante no está aprobado: no genera asiento."_qs},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so one unexpected entry is reported once and not again for the
        // cases after it.
        const int before = entries();
        const Variant reply = mdb(1, {c.cbte, c.year, true});
        // A refusal is an id of 0 plus a text, not an exception, so both parts of the reply are
        // checked.
        EXPECT_EQ(reply[0].toInt64(), 0) << c.text.toStdString();
        EXPECT_EQ(reply[1].toString(), c.text);
        EXPECT_EQ(entries(), before) << c.text.toStdString();
    }

    // The article that lost its assignment: named by code and description.
    db().exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {article()});
    const Variant reply = mdb(1, {missingArticle, 0, true});
    EXPECT_EQ(reply[0].toInt64(), 0);
    EXPECT_EQ(reply[1].toString(), u"El artículo %1 no tiene cuenta contable asignada."_qs.arg(articleName));
    EXPECT_EQ(mdb(16, {missingArticle}).toInt(), -1);
}

// Deleting entries is the bookkeepers' right, whatever the client shows.
TEST_P(JournalEntryTest, OnlyTheJournalEntriesGroupDeletesEntries)
{
    const qint64 cbte = voucher(u"2026-08-10"_qs, u"121", u"100", u"21");
    // The clerk has a separate session, so the administrator's login can still be used for the
    // checks in between.
    ConnectionSession clerkSession;
    const QString clerk = loginClerk(clerkSession);
    // Every clerk's save books its voucher.
    const qint64 entry = mdbAs(clerk, clerkSession, 1, {cbte, 0, true})[0].toInt64();
    ASSERT_GT(entry, 0);
    // The three ways of deleting are by entry id (19), by voucher (27) and by date (29). Each has
    // to check the right by itself, so all three are tried.
    for (const auto& [number, arguments] : QList<std::pair<int, VariantArray>>{
             {19, {entry}}, {27, {cbte, true}}, {29, {Variant(TDateTime::encodeDate(2026, 8, 10))}}}) {
        // Caught by hand and not with EXPECT_THROW because the message matters too. ADD_FAILURE
        // reports a call that went through, with its number.
        try {
            mdbAs(clerk, clerkSession, number, arguments);
            ADD_FAILURE() << number;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(),
                      u"El usuario no pertenece al grupo de asientos contables: no puede eliminar asientos."_qs);
        }
    }
    // Checked between the refusals and the authorised delete, to show that none of the clerk's
    // attempts removed the entry.
    EXPECT_EQ(mdb(16, {cbte}).toInt64(), entry);

    makeAdminBookkeeper();
    // The delete answers how many entries it removed. The checks after it show that the voucher's
    // link and the entry's lines are gone as well, not just its header.
    EXPECT_EQ(mdb(27, {cbte, true}).toInt(), 1);
    EXPECT_EQ(mdb(16, {cbte}).toInt(), -1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID = ?"_qs, {entry}).toInt(), 0);
    // A voucher whose entry was deleted can be booked again. The new entry is then removed by its
    // own id, and repeating that answers 0 because nothing is left.
    const qint64 again = mdb(1, {cbte, 0, true})[0].toInt64();
    EXPECT_EQ(mdb(19, {again}).toInt(), 1);
    EXPECT_EQ(mdb(19, {again}).toInt(), 0);
}

// A day's invoices of one definition go into one grouping entry, which a
// delete by date removes.
TEST_P(JournalEntryTest, GroupingEntriesTakeTheDaysVouchersWithoutEntry)
{
    const qint64 first = voucher(u"2026-09-01"_qs, u"121", u"100", u"21");
    const qint64 second = voucher(u"2026-09-01"_qs, u"242", u"200", u"42");
    const TDateTime day = TDateTime::encodeDate(2026, 9, 1);
    const DataPacket candidates = decodePacket(
        mdb(30, {0, DemoAccounting::EjercicioActual, Variant(day), Variant(day), Variant()}).toBytes());
    const RecordStore& store = candidates.levels.front().store;
    // The two invoices share definition and day, so they form one candidate row that counts both,
    // not one row for each voucher.
    ASSERT_EQ(store.rowCount(), 1);
    EXPECT_EQ(store.value(0, store.indexOf(u"CANT_CBTES")).toInt(), 2);

    VariantArray arguments{1, DemoAccounting::EjercicioActual, Variant(day), Variant()};
    const Variant reply = mdb(28, arguments);
    const qint64 entry = reply[0].toInt64();
    ASSERT_GT(entry, 0) << reply[1].toString().toStdString();
    // Accounts are added up over both invoices: 121 + 242 = 363 for the client, 21 + 42 = 63 of
    // VAT and 100 + 200 = 300 of sales.
    EXPECT_EQ(lines(entry), (QStringList{u"1.1.02.001 363 0"_qs, u"2.1.01.001 0 63"_qs, u"4.1.01.001 0 300"_qs}));
    // Both vouchers point to the same entry, which is why a second run finds nothing to group.
    EXPECT_EQ(mdb(16, {first}).toInt64(), entry);
    EXPECT_EQ(mdb(16, {second}).toInt64(), entry);
    EXPECT_EQ(mdb(28, {1, DemoAccounting::EjercicioActual, Variant(day), Variant()})[1].toString(),
              u"No hay comprobantes sin asiento para agrupar."_qs);

    makeAdminBookkeeper();
    // Deleting by date needs the bookkeeper's right, hence the new login just before. It removes
    // one entry and frees both vouchers for the monthly grouping below.
    EXPECT_EQ(mdb(29, {Variant(day)}).toInt(), 1);
    EXPECT_EQ(mdb(16, {first}).toInt(), -1);
    // The voucher's own delete leaves a grouping entry alone.
    const qint64 monthly = mdb(31, {1, DemoAccounting::EjercicioActual, 2026, 9, Variant()})[0].toInt64();
    ASSERT_GT(monthly, 0);
    // A monthly entry is dated on the last day of its month. The text is cut to ten characters
    // because a backend may add a time to the date.
    EXPECT_EQ(db().scalar(u"SELECT FECHA FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {monthly}).toString().left(10),
              u"2026-09-30"_qs);
    // Deleting through one voucher answers 0 here, since the grouping entry also covers the other
    // one.
    EXPECT_EQ(mdb(27, {first, true}).toInt(), 0);
    EXPECT_EQ(mdb(16, {first}).toInt64(), monthly);
}

// The journal book's simulation: per voucher and account what the grouping
// entries of the period would book, by day or by month, numbered by period
// and then definition; each number sums to the entry the builder then makes.
// The journal book's tab reads it through call 37, the grouped entries
// report through its provider: the same rows.
TEST_P(JournalEntryTest, TheGroupingSimulationShowsWhatTheBuilderBooks)
{
    const TDateTime first = TDateTime::encodeDate(2026, 9, 1);
    const TDateTime second = TDateTime::encodeDate(2026, 9, 2);
    voucher(u"2026-09-01"_qs, u"121", u"100", u"21");
    voucher(u"2026-09-02"_qs, u"242", u"200", u"42");
    // The credit note shares its day with the second invoice, so the daily view has to separate
    // them by definition and the monthly view has to merge the two invoices.
    voucher(u"2026-09-02"_qs, u"60.5", u"50", u"10.5", 3);
    const ProviderDecl& provider = m_modules->find(u"rdmMDB"_qs).providers().find(u"prCblAsiAgrupDet"_qs);
    // Asks the provider directly with the four parameters the report sends, and returns the raw
    // reply, so that its bytes and its paging counters can both be checked.
    const auto served = [&](int type, const Variant& paging) {
        const Variant params = Variant::arrayOf({Variant::arrayOf({u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual}),
                                                 Variant::arrayOf({u"FEC_INI"_qs, Variant(first)}),
                                                 Variant::arrayOf({u"FEC_FIN"_qs, Variant(second)}),
                                                 Variant::arrayOf({u"CBL_ASI_GRP_TYPE_ID"_qs, type})});
        ProviderEngine engine(db());
        return engine.getRecords(provider, -1, params, RequestEnvelope(paging));
    };
    const auto simulate = [&](int type) {
        const QByteArray called =
            mdb(37, {DemoAccounting::EjercicioActual, Variant(first), Variant(second), type, Variant()}).toBytes();
        // The encoded packets are compared byte by byte, so field types and row order have to
        // agree too and not just the values.
        EXPECT_EQ(served(type, Variant()).packet, called) << "the report reads what the journal book shows";
        return decodePacket(called);
    };
    // "code debit credit" of each simulated entry, netted per account and sorted.
    const auto entriesOf = [&](const DataPacket& packet) {
        const RecordStore& rows = packet.levels.front().store;
        // Keyed by entry number and then by account code. Amounts are kept as debit minus credit,
        // so several rows of one account fold into one signed figure.
        QMap<int, QMap<QString, Currency>> nets;
        for (int row = 0; row < rows.rowCount(); ++row) {
            Currency& net = nets[rows.value(row, rows.indexOf(u"NRO_ASI")).toInt()]
                                [rows.value(row, rows.indexOf(u"CBL_CODCTA")).toString()];
            net += rows.value(row, rows.indexOf(u"IMP_DEBE")).toCurrency() -
                   rows.value(row, rows.indexOf(u"IMP_HABER")).toCurrency();
        }
        QMap<int, QStringList> entries;
        for (auto entry = nets.cbegin(); entry != nets.cend(); ++entry) {
            // The sign picks the side: a net of 363 becomes "363 0" and one of -63 becomes "0 63".
            for (auto line = entry->cbegin(); line != entry->cend(); ++line)
                entries[entry.key()].append(u"%1 %2 %3"_qs.arg(
                    line.key(), (*line > Currency() ? *line : Currency()).toString(),
                    (*line < Currency() ? -*line : Currency()).toString()));
            entries[entry.key()].sort();
        }
        return entries;
    };

    const DataPacket monthly = simulate(1);
    const RecordStore& monthRows = monthly.levels.front().store;
    // Type 1 groups by month. The month's invoices become number 1 and the credit note number 2,
    // following the order of the definitions.
    EXPECT_EQ(entriesOf(monthly).keys(), (QList<int>{1, 2})) << "one entry per definition in the month";
    EXPECT_EQ(entriesOf(monthly).value(1),
              (QStringList{u"1.1.02.001 363 0"_qs, u"2.1.01.001 0 63"_qs, u"4.1.01.001 0 300"_qs}));
    ASSERT_GT(monthRows.rowCount(), 0);
    EXPECT_EQ(monthRows.value(0, monthRows.indexOf(u"COMPROBANTE")).toString(), u"Factura 3-217/A"_qs);
    // Each row carries the dates that were asked for, which need not be the limits of its month.
    EXPECT_EQ(monthRows.value(0, monthRows.indexOf(u"FEC_INI_QRY")).toDateTime(), first);
    EXPECT_EQ(monthRows.value(0, monthRows.indexOf(u"FEC_FIN_QRY")).toDateTime(), second);

    // Type 0 groups by day: number 1 is the first day's invoice, 2 and 3 the second day's invoice
    // and credit note. This is read before anything is booked, because the loop below uses up the
    // vouchers.
    const QMap<int, QStringList> daily = entriesOf(simulate(0));
    ASSERT_EQ(daily.keys(), (QList<int>{1, 2, 3}));
    // A paged read takes the rows after those it has, without repeating any.
    const int total = simulate(0).levels.front().store.rowCount();
    // More than two rows are needed for the first page of two to leave something over for the
    // second.
    ASSERT_GT(total, 2);
    const RecordsReply firstPage = served(0, Paging(0, 2));
    // Starts after the two rows already read and asks for more than remain, so the count it
    // answers is what was left and hasMore turns false.
    const RecordsReply rest = served(0, Paging(2, total));
    EXPECT_EQ(firstPage.recsOut, 2);
    EXPECT_TRUE(firstPage.hasMore);
    EXPECT_EQ(rest.recsOut, total - 2);
    EXPECT_FALSE(rest.hasMore);
    // The builder books the same lines, day by day and definition by definition.
    const struct
    {
        int definition;
        TDateTime day;
        int number;
    } built[] = {{1, first, 1}, {1, second, 2}, {3, second, 3}};
    for (const auto& entry : built) {
        const Variant reply = mdb(28, {entry.definition, DemoAccounting::EjercicioActual, Variant(entry.day), Variant()});
        ASSERT_GT(reply[0].toInt64(), 0) << reply[1].toString().toStdString();
        QStringList booked = lines(reply[0].toInt64());
        // lines() keeps the order in which the server wrote the lines, while the simulated ones
        // are sorted text. Sorting here leaves accounts and amounts as the only difference that
        // counts.
        booked.sort();
        EXPECT_EQ(booked, daily.value(entry.number)) << entry.number;
    }
    const DataPacket none = simulate(0);
    EXPECT_TRUE(entriesOf(none).isEmpty()) << "vouchers with an entry are not simulated again";
    // With no rows there are no values to take a type from, so the field's declared type is what a
    // reader has to go by.
    EXPECT_EQ(none.levels.front().store.fields()[none.levels.front().store.indexOf(u"IMP_DEBE")].type, ftBCD)
        << "an empty simulation keeps the amounts' type for the report's sums";

    // A voucher the builder would refuse is named with its cause.
    voucher(u"2026-09-02"_qs, u"121", u"100", u"21");
    // Takes the account away from the article that voucher() puts on its line, after storing a
    // voucher that has no entry yet.
    db().exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {article()});
    try {
        simulate(0);
        ADD_FAILURE() << "the simulation went through";
    } catch (const Exception& refusal) {
        // The simulation covers many vouchers, so its refusal starts with the description of the
        // one at fault. It is thrown, unlike call 1, which answers its cause in the reply.
        EXPECT_TRUE(refusal.message().startsWith(u"Factura 3-217/A: El artículo "_qs))
            << refusal.message().toStdString();
    }
}

// The chart's and the years' questions, answered from the demo rows.
TEST_P(JournalEntryTest, ChartAndFiscalYearQuestionsReadTheStoredRows)
{
    const auto account = [&](const QString& code) {
        return db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = ?"_qs, {code}).toInt();
    };
    const int cash = account(u"1.1.01.001"_qs);
    // A title account groups others and receives no entries itself, so it gives the opposite
    // answer to the cash account in several of the cases.
    const int title = account(u"1.1.01.000"_qs);
    const int current = DemoAccounting::EjercicioActual;
    const TDateTime jan1 = TDateTime::encodeDate(2026, 1, 1);
    // Each row is one call with its arguments and its exact answer. For example, call 20 refuses
    // 1/12/2026 to 30/11/2027 because it overlaps the current year, accepts 2027, and accepts the
    // current year's own dates when that year is named as the one being edited. Call 14 refuses a
    // code for the account that already has it, and answers true for a different account. Call 2
    // gives credits minus debits, so cash holding 150,000 reads as -150000.
    const struct
    {
        int number;
        VariantArray arguments;
        Variant expected;
    } cases[] = {
        {3, {current}, Variant(jan1)},
        {9, {current}, Variant(TDateTime::encodeDate(2026, 12, 31))},
        {7, {current}, u"Ejercicio 2026"_qs},
        {10, {cash}, u"1.1.01.001"_qs},
        {5, {u"1.1.01.000"_qs, DemoAccounting::PlanGeneral}, u"1.1.01.003"_qs},
        {5, {u"9"_qs, DemoAccounting::PlanGeneral}, u""_qs},
        {11, {cash}, true},
        {11, {title}, false},
        {12, {cash}, true},
        {13, {cash}, true},
        {13, {title}, false},
        {14, {u"1.1.01.001"_qs, cash, DemoAccounting::PlanGeneral}, false},
        {14, {u"1.1.01.001"_qs, title, DemoAccounting::PlanGeneral}, true},
        {15, {DemoAccounting::PlanGeneral}, 4},
        {18, {cash}, u"Disponibilidades"_qs},
        {20, {Variant(TDateTime::encodeDate(2026, 12, 1)), Variant(TDateTime::encodeDate(2027, 11, 30)), 0}, false},
        {20, {Variant(TDateTime::encodeDate(2027, 1, 1)), Variant(TDateTime::encodeDate(2027, 12, 31)), 0}, true},
        {20, {Variant(jan1), Variant(TDateTime::encodeDate(2026, 12, 31)), current}, true},
        {21, {2, DemoAccounting::EjercicioAbierto}, false},
        {21, {2, current}, true},
        {21, {3, current}, true},
        {22, {current}, true},
        {22, {DemoAccounting::EjercicioAbierto}, false},
        {23, {DemoAccounting::PlanGeneral}, false},
        {24, {cash}, true},
        {25, {DemoAccounting::PlanGeneral}, true},
        {26, {cash}, DemoAccounting::PlanGeneral},
        {35, {current, Variant(TDateTime::encodeDate(2026, 6, 30))}, true},
        {35, {current, Variant(TDateTime::encodeDate(2026, 7, 1))}, false},
        // The opening entry's 150,000.00 on cash, before and from its day; the title adds the bank, and the
        // year's receipts and payment orders what they moved.
        {2, {current, cash, Variant(jan1), Variant(jan1)}, Variant(Currency())},
        {2, {current, cash, Variant(jan1), Variant(TDateTime::encodeDate(2026, 1, 2))}, Variant(Currency::parse(u"-150000"))},
        {2, {current, title, Variant(jan1), Variant(TDateTime::encodeDate(2027, 1, 1))}, Variant(Currency::parse(u"-497601.5"))},
    };
    // The call number and the first argument are printed on failure, since the same call appears
    // in several rows.
    for (const auto& c : cases)
        EXPECT_EQ(mdb(c.number, c.arguments), c.expected) << c.number << " " << c.arguments.value(0).toString().toStdString();
}

// Switching generation off for a voucher refuses its entry until it is switched on again.
TEST_P(JournalEntryTest, AVoucherWithGenerationSwitchedOffBooksNothing)
{
    const qint64 cbte = voucher(u"2026-08-10"_qs, u"121", u"100", u"21");
    // Switching is the journal entries group's.
    EXPECT_THROW(mdb(34, {Variant::arrayOf({cbte}), false, Variant()}), Exception);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBL_CBTE_GEN_ASI"_qs).toInt(), 0);
    makeAdminBookkeeper();
    // One known and one unknown voucher go in the same call. The known one is switched, as the
    // count of 1 shows, and the unknown one is reported in the text without undoing it.
    const Variant off = mdb(34, {Variant::arrayOf({cbte, 999999}), false, Variant()});
    EXPECT_EQ(off[0].toInt(), 1);
    EXPECT_EQ(off[1].toString(), u"El comprobante 999999 no existe."_qs);
    EXPECT_EQ(mdb(1, {cbte, 0, true})[1].toString(), u"El comprobante tiene deshabilitada la generación de asientos."_qs);
    // The month's grouping entry passes it by, as its candidates do, and
    // books the month's other invoice.
    const qint64 other = voucher(u"2026-08-20"_qs, u"242", u"200", u"42");
    const Variant grouped = mdb(31, {1, DemoAccounting::EjercicioActual, 2026, 8, Variant()});
    ASSERT_GT(grouped[0].toInt64(), 0) << grouped[1].toString().toStdString();
    EXPECT_EQ(lines(grouped[0].toInt64()),
              (QStringList{u"1.1.02.001 242 0"_qs, u"2.1.01.001 0 42"_qs, u"4.1.01.001 0 200"_qs}));
    EXPECT_EQ(mdb(16, {other}).toInt64(), grouped[0].toInt64());
    // The voucher that was passed by is still without an entry, so switching it on again is enough
    // for it to be booked by itself.
    EXPECT_EQ(mdb(16, {cbte}).toInt(), -1);
    mdb(34, {Variant::arrayOf({cbte}), true, Variant()});
    EXPECT_GT(mdb(1, {cbte, 0, true})[0].toInt64(), 0);
}

// A parameterised test runs only for the values given here. The derived fixture needs its own
// line, because GoogleTest registers suites by class name and does not pass an instantiation on to
// subclasses.
INSTANTIATE_TEST_SUITE_P(Backends, JournalEntryTest, testing::ValuesIn(TestBackends()), BackendName);

// Uses the same backend list and naming function as the suite above, so the tests of both fixtures
// run on the same databases and can be filtered by the same names.
INSTANTIATE_TEST_SUITE_P(Backends, RdmMDBTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDBTests
