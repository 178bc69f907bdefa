/*
 * Sends manual journal entries through the "prCblAsi" provider on each test backend and checks
 * what is refused, numbered and audited. The fixture builds change packets for a new, edited or
 * deleted entry, save() applies them with ProviderEngine, and the tests compare the returned
 * refusal text and then query the tables to see what was really stored. Deletion is also tried
 * through call 19, which needs a logged-in session first. Entries that must already sit in a
 * closed period are inserted by plain SQL, since the provider would refuse them. The packet
 * builders depend on the account and user ids that SetUp reads from the demo data.
 */
#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/accounting/AccountingDemo.h"

#include <QSqlQuery>

#include <thread>

namespace ManualJournalEntriesTests {

using namespace AppServerTestSupport;

constexpr int CurrentYear = DemoAccounting::EjercicioActual; // 2026, first half closed
constexpr int ClosedYear = DemoAccounting::Ejercicio2024;

// Entries a clerk saves through "prCblAsi", as the entry dialog sends them.
class ManualJournalEntryTest : public StorageTest
{
protected:
    // The schema must be migrated before the ids are read, because the user and the accounts come
    // from the migrated data. The admin user is given groups 1, 2 and 7 before any test saves or
    // logs in.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {StoredGroupSet({1, 2, 7}), m_admin});
        m_cash = account(DemoAccounting::CashAccount);
        m_sales = account(DemoAccounting::SalesAccount);
    }

    const ProviderDecl& entries() const { return m_modules->find(u"rdmMDB"_qs).providers().find(u"prCblAsi"_qs); }

    // Looks a code up in chart 1 alone, since the same database holds other charts. A code that is
    // not found gives 0, because a null scalar converts to 0.
    int account(const char16_t* code)
    {
        return db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = ?"_qs,
                           {QString::fromUtf16(code)})
            .toInt();
    }

    // Finds the detail level by its provider's name, so the tests do not depend on the order in
    // which the levels are declared. Callers use the result directly as a level index, so the -1
    // of a missing level is not a usable value.
    int linesLevel() const
    {
        const QList<ProviderLevel> levels = ProviderLevels(entries());
        for (int level = 0; level < levels.size(); ++level)
            if (levels[level].provider->name == u"qrCblAsiDet")
                return level;
        return -1;
    }

    // Builds a header with two lines, the debit on the cash account first and the credit on the
    // sales account second. Different debit and credit texts give an unbalanced entry, for example
    // 100 against 90, and debitAccount = false leaves the first line's account null. It reads no
    // database, which lets the two-connection test call it from its threads.
    ProviderDelta newEntry(int year, TDateTime date, int state, const char16_t* debit, const char16_t* credit,
                           const QString& description = u"Ajuste"_qs, bool debitAccount = true)
    {
        ProviderDelta delta(entries());
        // Negative keys stand for rows that have no stored id yet. The lines repeat the header's
        // -1 in CBL_ASI_ID and are also added under the header row, which ties them to it.
        const auto header = delta.add(0, rsInserted,
                                      {{u"CBL_ASI_ID"_qs, -1}, {u"FECHA"_qs, date}, {u"CBL_ASI_TIPO_ID"_qs, 2},
                                       {u"CBL_ASI_EST_ID"_qs, state}, {u"CBL_EJER_ID"_qs, year},
                                       {u"CBL_ASIENTO_DSCR"_qs, description}});
        delta.add(linesLevel(), rsInserted,
                  {{u"CBL_ASI_DET_ID"_qs, -1}, {u"CBL_ASI_ID"_qs, -1},
                   {u"CBL_ID"_qs, debitAccount ? Variant(m_cash) : Variant::null()},
                   {u"IMP_DEBE"_qs, Currency::parse(debit)}, {u"IMP_HABER"_qs, Currency()}},
                  header);
        delta.add(linesLevel(), rsInserted,
                  {{u"CBL_ASI_DET_ID"_qs, -2}, {u"CBL_ASI_ID"_qs, -1}, {u"CBL_ID"_qs, m_sales},
                   {u"IMP_DEBE"_qs, Currency()}, {u"IMP_HABER"_qs, Currency::parse(credit)}},
                  header);
        return delta;
    }

    // The stored header's columns, changed as given.
    ProviderDelta editEntry(qint64 entry, const Values& changes)
    {
        // Changes are matched by field name against the stored columns, so a name that is not
        // among them is silently dropped and the packet carries no change for it.
        const Values stored = StoredValues(db(), entries(), u"CBL_ASI_ID"_qs, entry);
        Values changed = stored;
        for (const auto& [name, value] : changes)
            for (auto& [field, old] : changed)
                if (field == name)
                    old = value;
        ProviderDelta delta(entries());
        // A change travels as a pair of rows, the original values followed directly by the
        // modified ones. The packet holds the header alone, so the entry's lines are not resent.
        delta.add(0, rsOriginal, stored);
        delta.add(0, rsModified, changed);
        return delta;
    }

    ProviderDelta deleteEntry(qint64 entry)
    {
        ProviderDelta delta(entries());
        delta.add(0, rsDeleted, StoredValues(db(), entries(), u"CBL_ASI_ID"_qs, entry));
        return delta;
    }

    // The first refusal's text; empty when saved.
    QString save(const ProviderDelta& delta, Database* database = nullptr)
    {
        // Each save gets its own engine on the chosen connection, the fixture's unless the caller
        // passes another. The request carries m_admin, the user the audit rows are later expected
        // to name.
        ProviderEngine engine(database ? *database : db());
        const ApplyResult outcome = engine.applyUpdates(entries(), delta.packet, -1, ApplyRequest{m_admin, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    // Writes a header without lines straight into the table, so none of the provider's checks run
    // and the date may fall in a closed month or year. The fixed number 900, type 2 and state 1
    // are the same for each entry stored this way.
    qint64 storedEntry(int year, const QString& date)
    {
        return db()
            .insertReturning(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
                             "CBL_EJER_ID, CBL_ASIENTO_DSCR) VALUES (900, ?, 2, 1, ?, 'Guardado')"_qs,
                             {date, year}, u"CBL_ASI_ID"_qs)
            .toLongLong();
    }

    // Call 19's answer, or the text it raised.
    QString call19(qint64 entry)
    {
        // The same session object must serve both calls: call 1 of rdmMain logs the user in and
        // returns the session id as its first element, and call 19 receives that id before the
        // entry's key.
        ConnectionSession session;
        VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext loginContext{db(), session, *m_modules, login};
        const QString sid = m_modules->find(u"rdmMain"_qs).call(1, loginContext)[0].toString();
        VariantArray arguments{sid, entry};
        CallContext context{db(), session, *m_modules, arguments};
        // A refusal arrives as an exception. Returning its message lets a test compare one string
        // for both outcomes: "1" when the entry was deleted, the refusal text otherwise.
        try {
            return m_modules->find(u"rdmMDB"_qs).call(19, context).toString();
        } catch (const Exception& error) {
            return error.message();
        }
    }

    // Reads any single integer, so the tests use it for MAX and plain columns as well as for
    // counts. A null result reads as 0.
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

    // entries() returns a reference obtained through these modules, so they have to live as long
    // as the packets built from it.
    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_admin = 0;
    int m_cash = 0;
    int m_sales = 0;
};

// What the server refuses of a new manual entry, whatever the dialog checked.
TEST_P(ManualJournalEntryTest, ANewEntryIsRefusedOutsideAnOpenPeriodOrUnbalancedWhenDefinitive)
{
    // State 2 is added here so that the draft case has a state to refer to; the other cases use
    // state 1, which the server's message calls Definitivo.
    db().exec(u"INSERT INTO CBL_ASI_ESTADOS (CBL_ASI_EST_ID, CBL_ASI_ESTADO) VALUES (2, 'Borrador')"_qs);
    struct Case
    {
        const char* name;
        int year;
        TDateTime date;
        int state;
        const char16_t* debit;
        const char16_t* credit;
        QString refusal;
    };
    // Each refused case breaks one rule and keeps the others. The 2026-03-02 entry balances but
    // falls in the closed first half, 2025-12-31 is one day before 2026, and the 2024 entry has a
    // date inside its own year, so the refusal comes from the year being closed. The 100 against
    // 90 entry appears twice, refused in state 1 and saved in state 2.
    const QList<Case> cases{
        {"balanced", CurrentYear, TDateTime::encodeDate(2026, 8, 3), 1, u"100", u"100", {}},
        {"unbalanced definitive", CurrentYear, TDateTime::encodeDate(2026, 8, 3), 1, u"100", u"90",
         u"El estado del asiento es Definitivo. Por lo tanto, no puede estar desbalanceado"_qs},
        {"unbalanced draft", CurrentYear, TDateTime::encodeDate(2026, 8, 3), 2, u"100", u"90", {}},
        {"closed sub-period", CurrentYear, TDateTime::encodeDate(2026, 3, 2), 1, u"100", u"100",
         u"La fecha del asiento está dentro de un subperíodo contable cerrado."_qs},
        {"outside the year", CurrentYear, TDateTime::encodeDate(2025, 12, 31), 1, u"100", u"100",
         u"La fecha ingresada está fuera del período de validez del Ejercicio [Ejercicio 2026]"_qs},
        {"closed year", ClosedYear, TDateTime::encodeDate(2024, 8, 3), 1, u"100", u"100",
         u"No es posible modificar asientos del ejercicio [Ejercicio 2024]: no se encuentra en un período vigente o "
         "abierto."_qs},
    };
    for (const Case& c : cases) {
        const int before = count(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs);
        EXPECT_EQ(save(newEntry(c.year, c.date, c.state, c.debit, c.credit)), c.refusal) << c.name;
        // An empty refusal means one more header must be stored; with a refusal the count must
        // stay as it was, so a half-saved entry would fail here.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs), before + (c.refusal.isEmpty() ? 1 : 0)) << c.name;
    }
}

// An entry is listed by its description and each line books an account:
// neither goes missing, and the refusal names what the dialog calls it.
TEST_P(ManualJournalEntryTest, AnEntryWithoutDescriptionOrALineWithoutAccountIsRefused)
{
    const TDateTime date = TDateTime::encodeDate(2026, 8, 3);
    const int before = count(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs);
    // Three spaces stand for a missing description, so a text made of blanks has to be refused
    // like an empty one.
    EXPECT_EQ(save(newEntry(CurrentYear, date, 1, u"100", u"100", u"   "_qs)),
              u"El campo \"Descripción\" es obligatorio."_qs);
    EXPECT_EQ(save(newEntry(CurrentYear, date, 1, u"100", u"100", u"Ajuste"_qs, false)),
              u"El campo \"Cta. Contable\" es obligatorio."_qs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs), before);
}

// A line books a positive amount on an account of the year's chart that
// takes entries and is active, as the dialog offers them; a stored line keeps
// its account when that account has since been made inactive.
TEST_P(ManualJournalEntryTest, ALineIsRefusedOnAnAccountTheDialogWouldNotOfferOrWithoutAnAmount)
{
    // The cash account's parent is a title account, which groups others and takes no entries.
    // Together with the same-named account of another chart and the bank account made inactive
    // below, it covers the accounts a line may not use.
    const int parent = db().scalar(u"SELECT PARENT_ID FROM CBLS WHERE CBL_ID = ?"_qs, {m_cash}).toInt();
    const int otherChart = db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = ? AND CBL_CODCTA = '1.01.001'"_qs,
                                       {DemoAccounting::PlanSimplificado})
                               .toInt();
    const int inactive = account(DemoAccounting::BankAccount);
    db().exec(u"UPDATE CBLS SET ACTIVA = 'N' WHERE CBL_ID = ?"_qs, {inactive});
    const TDateTime date = TDateTime::encodeDate(2026, 8, 3);
    struct Case
    {
        const char* name;
        int account;
        const char16_t* debit;
        const char16_t* credit;
        QString refusal;
    };
    // Both amounts of a case are equal, even 0 and 0 or -100 and -100, so the entry balances and
    // the refusal must come from the account or the amount itself.
    const QList<Case> cases{
        {"a title account", parent, u"100", u"100", u"La cuenta [1.1.01.000 Caja y bancos] no recibe asientos."_qs},
        {"an inactive account", inactive, u"100", u"100",
         u"La cuenta [1.1.01.002 Banco de la Nación Argentina cuenta corriente] no está activa."_qs},
        {"another chart's account", otherChart, u"100", u"100",
         u"La cuenta [1.01.001 Caja] no pertenece al plan de cuentas del ejercicio [Ejercicio 2026]."_qs},
        {"no amount", m_cash, u"0", u"0", u"No deben ingresarse cuentas con importe 0 en el debe y haber"_qs},
        {"a negative amount", m_cash, u"-100", u"-100",
         u"Los importes del debe y del haber no pueden ser negativos."_qs},
    };
    const int before = count(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs);
    for (const Case& c : cases) {
        ProviderDelta delta = newEntry(CurrentYear, date, 1, c.debit, c.credit);
        // The account is replaced inside the finished packet. Row 0 of the lines is the debit line
        // because newEntry adds it first; adding the credit first would move the bad account to
        // the other line.
        RecordStore& lines = delta.packet.levels[linesLevel()].store;
        lines.setValue(RecordStore::RowId(0), lines.indexOf(u"CBL_ID"_qs), Variant(c.account));
        EXPECT_EQ(save(delta), c.refusal) << c.name;
    }
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs), before);

    // Saved on the cash account, which is then retired: the entry's other
    // changes still save.
    ASSERT_EQ(save(newEntry(CurrentYear, date, 1, u"100", u"100")), QString());
    // The highest id is the entry just saved, as nothing else writes to the table during this
    // test.
    const qint64 entry = db().scalar(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs).toLongLong();
    db().exec(u"UPDATE CBLS SET ACTIVA = 'N' WHERE CBL_ID = ?"_qs, {m_cash});
    EXPECT_EQ(save(editEntry(entry, {{u"CBL_ASIENTO_DSCR"_qs, u"Corregido"_qs}})), QString());
}

// Numbers come from the server, whatever the client sent, and a change keeps them.
TEST_P(ManualJournalEntryTest, NumbersAreTheServersAndAChangeKeepsThem)
{
    // Both highest numbers are read before saving, within the year, because the new entry must
    // take the next one of each. The minute number falls back to 0 when the year has none, which
    // makes the first one 1.
    const int last = count(u"SELECT MAX(NRO_ASIENTO) FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ?"_qs, {CurrentYear});
    const int lastMinute = count(u"SELECT COALESCE(MAX(NRO_MINUTA), 0) FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ?"_qs,
                                 {CurrentYear});
    ProviderDelta delta = newEntry(CurrentYear, TDateTime::encodeDate(2026, 8, 3), 1, u"50", u"50");
    ASSERT_EQ(save(delta), QString());
    const qint64 entry = db().scalar(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs).toLongLong();
    EXPECT_EQ(count(u"SELECT NRO_ASIENTO FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}), last + 1);
    EXPECT_EQ(count(u"SELECT NRO_MINUTA FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}), lastMinute + 1);

    // The client asks for 7777 together with a real change. The save succeeds, the description
    // change goes through, and the number must still be last + 1.
    ASSERT_EQ(save(editEntry(entry, {{u"NRO_ASIENTO"_qs, 7777}, {u"CBL_ASIENTO_DSCR"_qs, u"Otro"_qs}})), QString());
    EXPECT_EQ(count(u"SELECT NRO_ASIENTO FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}), last + 1);
    // Inserted, changed: each leaves its audit row with the user.
    QList<int> kinds;
    // Ordering by AUDIT_ID gives the movements in the order they were recorded, so 1 for the
    // insertion must come before 0 for the change.
    db().select(u"SELECT TIPO_MOV, USR_ID FROM CBL_ASI_AUDIT WHERE CBL_ASI_ID = ? ORDER BY AUDIT_ID"_qs, {entry},
                [&](const QSqlQuery& row) {
                    kinds.append(row.value(0).toInt());
                    EXPECT_EQ(row.value(1).toInt(), m_admin);
                });
    EXPECT_EQ(kinds, (QList<int>{1, 0}));
}

// A stored entry in a closed sub-period keeps its date without asking; a new
// date there is refused, and so is deleting it, by the provider or call 19.
TEST_P(ManualJournalEntryTest, AClosedSubPeriodRefusesNewDatesAndDeletionsButNotOtherChanges)
{
    const qint64 closed = storedEntry(CurrentYear, u"2026-03-02"_qs);
    const QString closedText = u"La fecha del asiento está dentro de un subperíodo contable cerrado."_qs;
    EXPECT_EQ(save(editEntry(closed, {{u"CBL_ASIENTO_DSCR"_qs, u"Corregido"_qs}})), QString());
    // Both the old date, March 2, and the new one, March 3, are in closed months: a changed date
    // is checked even when the entry was already there.
    EXPECT_EQ(save(editEntry(closed, {{u"FECHA"_qs, TDateTime::encodeDate(2026, 3, 3)}})), closedText);
    EXPECT_EQ(save(deleteEntry(closed)), closedText);
    EXPECT_EQ(call19(closed), closedText);
    // Two refused deletions came before this, one by the provider and one by call 19, and the
    // entry must have survived both.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {closed}), 1);

    // Moved out of the closed months, it may go.
    EXPECT_EQ(save(editEntry(closed, {{u"FECHA"_qs, TDateTime::encodeDate(2026, 9, 1)}})), QString());
    EXPECT_EQ(call19(closed), u"1"_qs);
    // The audit row of the deletion, kind 2, is found by the id of an entry that no longer exists,
    // so it must outlast the entry.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_ASI_AUDIT WHERE CBL_ASI_ID = ? AND TIPO_MOV = 2"_qs, {closed}), 1);
}

// An entry of a closed year is neither changed nor deleted.
TEST_P(ManualJournalEntryTest, AnEntryOfAClosedYearIsNeitherChangedNorDeleted)
{
    const qint64 entry = storedEntry(ClosedYear, u"2024-08-03"_qs);
    const QString refusal = u"No es posible modificar asientos del ejercicio [Ejercicio 2024]: no se encuentra en un "
                            "período vigente o abierto."_qs;
    EXPECT_EQ(save(editEntry(entry, {{u"CBL_ASIENTO_DSCR"_qs, u"Corregido"_qs}})), refusal);
    EXPECT_EQ(call19(entry), refusal);
    // The description still reads Guardado, which shows in one query that neither the edit nor the
    // deletion took effect.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ? AND CBL_ASIENTO_DSCR = 'Guardado'"_qs,
                    {entry}),
              1);
}

// Two clerks saving entries at once from two connections get consecutive
// numbers, none twice.
TEST_P(ManualJournalEntryTest, EntriesSavedAtOnceFromTwoConnectionsAreNumberedConsecutively)
{
    const int before = count(u"SELECT MAX(NRO_ASIENTO) FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ?"_qs, {CurrentYear});
    constexpr int PerConnection = 15;
    // Each thread appends to its own list, so no lock is needed, and the lists are read after both
    // threads have been joined.
    QStringList refusals[2];
    std::vector<std::thread> clerks;
    for (int clerk = 0; clerk < 2; ++clerk)
        clerks.emplace_back([&, clerk] {
            // The connection is opened inside the thread that uses it, as Qt allows a database
            // connection to be used only from the thread that created it.
            Database own(dbSettings());
            for (int i = 0; i < PerConnection; ++i) {
                const QString refusal = save(newEntry(CurrentYear, TDateTime::encodeDate(2026, 8, 3), 1, u"1", u"1"), &own);
                if (!refusal.isEmpty())
                    refusals[clerk].append(refusal);
            }
        });
    for (std::thread& clerk : clerks)
        clerk.join();
    EXPECT_TRUE(refusals[0].isEmpty()) << refusals[0].join(u"; ").toStdString();
    EXPECT_TRUE(refusals[1].isEmpty()) << refusals[1].join(u"; ").toStdString();
    QList<int> numbers;
    // The numbers above the earlier maximum are read in order and compared with before + 1 up to
    // before + 30, that is 2 times 15. A number given twice shows up as a repeat and a skipped one
    // as a gap, so either makes the lists differ.
    db().select(u"SELECT NRO_ASIENTO FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ? AND NRO_ASIENTO > ? ORDER BY NRO_ASIENTO"_qs,
                {CurrentYear, before}, [&](const QSqlQuery& row) { numbers.append(row.value(0).toInt()); });
    QList<int> expected;
    for (int n = 1; n <= 2 * PerConnection; ++n)
        expected.append(before + n);
    EXPECT_EQ(numbers, expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, ManualJournalEntryTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ManualJournalEntriesTests
