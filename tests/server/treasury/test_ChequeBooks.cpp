/*
 * Checks which cheque book a number belongs to and which own cheques a voucher may be paid with.
 * SetUp logs a clerk in, keeps the session id that mdc() puts before the arguments of its calls,
 * and registers three books from whose ranges the tests pick their numbers. pay() saves a voucher
 * with a single cheque and returns the refusal, or an empty string. Saved cheques remain for the
 * rest of a test, so the order of the calls matters: a number paid once is refused the next time.
 */
#include "server/treasury/ChequeBooks.h"

#include "AppServerTestSupport.h"
#include "ConcurrentOutcomes.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/treasury/VoucherValueProviders.h"
#include "server/vouchers/VoucherValues.h"


namespace ChequeBooksTests {

using namespace AppServerTestSupport;

constexpr int ReceiptDefinition = 4;

class ChequeBooksTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        // The first element of the login's answer is the session id. The login and the later calls
        // share m_session and m_modules, so the session opened here is the one mdc() works in.
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        m_bank = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 201"_qs).toInt();
        ASSERT_GT(m_bank, 0);
        // 1001-1050 deferred and in force, 2001-2050 not deferred, 3001-3050 expired.
        m_deferred = book(1, 1001, 1050, u"S"_qs, u"2099-12-31"_qs);
        m_plain = book(2, 2001, 2050, u"N"_qs, QString());
        // The id is not kept, because the tests reach this book only through its numbers and
        // expect it to be turned down.
        book(3, 3001, 3050, u"S"_qs, u"2020-01-31"_qs);
    }

    // An empty activeUntil is stored as NULL, a book without an end date; the plain book made that
    // way still accepts cheques.
    int book(int number, int first, int last, const QString& deferred, const QString& activeUntil)
    {
        return db()
            .insertReturning(u"INSERT INTO CHEQUERAS (CTA_ID, NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN, CHQ_DIF, "
                             "FEC_ACTIVA) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                             {m_bank, number, first, last, deferred,
                              activeUntil.isEmpty() ? QVariant() : QVariant(activeUntil)},
                             u"CHEQUERA_ID"_qs)
            .toInt();
    }

    // The arguments are taken by value because the session id is put in front: {m_bank, "1001"} is
    // sent as session, account, number.
    Variant mdc(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    // The error of saving a voucher paid with the own cheque; empty when it saved.
    QString pay(Database& database, const QString& number, TDateTime issued, TDateTime collected, int book = 999)
    {
        // The default book, 999, is not the one the tests expect to see stored, which lets them
        // tell the server's own choice of book from the client's.
        ProviderDelta values(*VoucherValuesProvider());
        values.packet.isDelta = false;
        values.add(0, rsUnmodified,
                   {{u"FP_VALOR_ID"_qs, 1}, {u"VAL_TIPO_ID"_qs, 3}, {u"CTA_ID"_qs, m_bank}, {u"CTAMOV_OPER_ID"_qs, 2},
                    {u"IMPORTE"_qs, Currency::fromInt(100)}, {u"NRO_CHQ"_qs, number}, {u"FEC_EMISION"_qs, issued},
                    {u"FECHA"_qs, collected}, {u"CHEQUERA_ID"_qs, book}});
        // Together with isDelta off, this leaves plain rows without change states.
        values.packet.levels[0].rowStates.clear();
        try {
            // The header is always dated 2 March 2026, whatever the cheque's own dates. It shares
            // the transaction with the values, so a refused cheque is not meant to leave a header
            // behind.
            database.writeTransaction([&] {
                const qint64 cbte = database
                                        .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                                         "USR_ID) SELECT ?, 1, 1, '2026-03-02', MIN(USR_ID) FROM USUARIOS"_qs,
                                                         {ReceiptDefinition}, u"CBTE_ID"_qs)
                                        .toLongLong();
                StoreVoucherValues(database, cbte, values.packet);
            });
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
    int m_bank = 0;
    int m_deferred = 0;
    int m_plain = 0;
};

// The book of a number, and whether the number was used, as the own-cheque
// dialog asks before it posts.
TEST_P(ChequeBooksTest, ANumberNamesItsActiveBookUntilItIsUsed)
{
    // 1001 and 01050 lie within 1001-1050, the leading zero making no difference. 1051 is one past
    // the end and "abc" is no number, so both give -1; 3010 falls in the expired book and gives
    // -2.
    const struct
    {
        const char* number;
        int book; // 0: the deferred book
    } cases[] = {{"1001", 0}, {"01050", 0}, {"1051", -1}, {"3010", -2}, {"abc", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(mdc(1, {m_bank, QString::fromLatin1(c.number)}).toInt(), c.book == 0 ? m_deferred : c.book);
    }
    EXPECT_FALSE(mdc(7, {m_deferred, u"1001"_qs}).toBool());
    const TDateTime day = TDateTime::encodeDate(2026, 3, 2);
    ASSERT_EQ(pay(db(), u"1001"_qs, day, day), QString());
    // The number was saved as 1001 and is asked for as 001001: use is matched by numeric value,
    // not by text.
    EXPECT_TRUE(mdc(7, {m_deferred, u"001001"_qs}).toBool());
    EXPECT_EQ(db().scalar(u"SELECT CHEQUERA_ID FROM VAL_CHEQUES WHERE NRO_CHQ = '1001'"_qs).toInt(), m_deferred)
        << "the server's book, not the 999 the client sent";
    // The dialog names the cheque's own book: the cheque is not counted as issued before it.
    EXPECT_EQ(pay(db(), u"1005"_qs, day, day, m_deferred), QString());
}

// A voucher paid with an own cheque is refused, with nothing stored, unless
// the cheque belongs to an active book of its account, is unused, is
// collected on its issue date when the book is not deferred, and outside a
// reconciled period.
TEST_P(ChequeBooksTest, AnOwnChequeIsSavedOnlyFromItsBookWithinItsRules)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 3, 2);
    const TDateTime later = TDateTime::encodeDate(2026, 3, 20);
    // Saved before the period is closed, since its collection date, 20 March, falls inside it. It
    // also makes 1002 the used number for the cases below.
    ASSERT_EQ(pay(db(), u"1002"_qs, issued, later), QString()) << "a deferred book";
    // March and April closed by a definitive reconciliation of the account.
    db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, USR_ID) "
              "SELECT MIN(d.CBTEDEF_ID), 12, 1, ?, '2026-05-02', '2026-03-01', '2026-04-30', "
              "(SELECT MIN(USR_ID) FROM USUARIOS) FROM CBTE_DEF d WHERE d.PRC_ID = 62"_qs,
              {m_bank});
    // Every case collects between 1 March and 30 April, inside the reconciled period, yet only the
    // last expects that refusal. The other rules must therefore be reported ahead of it; a change
    // in the order of the checks would change these messages.
    const struct
    {
        const char* what;
        const char* number;
        TDateTime collected;
        QString refusal;
    } cases[] = {
        {"no book", "9999", later, u"El Nro. de cheque ingresado no corresponde a ninguna chequera registrada."_qs},
        {"an expired book", "3001", later, u"El Nro. de cheque pertenece a una chequera que no está activa."_qs},
        {"used", "1002", later, u"El Nro. de cheque ingresado ya fue cargado"_qs},
        {"collected before issue", "1003", TDateTime::encodeDate(2026, 3, 1),
         u"La fecha de cobro debe ser mayor o igual que la fecha de emisión."_qs},
        {"a book not deferred", "2001", later,
         u"La chequera no es de cheques diferidos: la fecha de cobro debe ser la de emisión."_qs},
        {"a reconciled period", "1003", later,
         u"La fecha de cobro del cheque pertenece a un período cuyos movimientos ya han sido conciliados."_qs},
    };
    // Counted after 1002 was saved, so the later comparison covers just the refused cheques.
    const int cheques = db().scalar(u"SELECT COUNT(*) FROM VAL_CHEQUES"_qs).toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pay(db(), QString::fromLatin1(c.number), issued, c.collected), c.refusal);
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM VAL_CHEQUES"_qs).toInt(), cheques);
    // 4 May is past the period's end on 30 April. Number 2001 was refused above and is accepted
    // here, so a refusal does not use a number up.
    const TDateTime afterReconciled = TDateTime::encodeDate(2026, 5, 4);
    EXPECT_EQ(pay(db(), u"2001"_qs, afterReconciled, afterReconciled), QString())
        << "a plain book collected on the issue date, after the reconciled period";
}

// Two vouchers writing the same own cheque at once: one saves.
TEST_P(ChequeBooksTest, TwoVouchersWritingOneNumberAtOnceGiveOneSave)
{
    const TDateTime day = TDateTime::encodeDate(2026, 3, 2);
    // Each worker opens its own connection and only reads m_bank from the fixture. Which one saves
    // is not fixed, so the comparison relies on the empty outcome coming first in the list.
    const QStringList outcomes = ConcurrentOutcomes(2, [&] {
        Database own(dbSettings());
        return pay(own, u"1040"_qs, day, day);
    });
    EXPECT_EQ(outcomes, (QStringList{QString(), u"El Nro. de cheque ingresado ya fue cargado"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ChequeBooksTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ChequeBooksTests
