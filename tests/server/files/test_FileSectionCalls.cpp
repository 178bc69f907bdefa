/*
 * Runs queries stored in QUERYS through the numbered calls of rdmMDS and compares the rows with
 * the same reads made directly on the database. A test stores a statement, passes its id as the
 * first argument and the values after it, then decodes the packet that comes back. The other tests
 * cover refusals, the row cap of ReadOnlyRunner and the agreement that call 2 finds for a voucher.
 */
#include "server/files/FileSectionCalls.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ReadOnlyRunner.h"

namespace FileSectionCallsTests {

using namespace AppServerTestSupport;

class FileSectionCallsTest : public ClerkSessionTest
{
protected:
    // The statement is itself a bound value, so its quotes and its :NAME markers reach the table
    // as plain text and are resolved only when a call runs it.
    int query(const QString& sql)
    {
        return db().insertReturning(u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID) VALUES ('x', ?, 'S', 1)"_qs,
                                    {sql}, u"QRY_ID"_qs)
            .toInt();
    }

    QStringList column(const Variant& packet, const QString& field)
    {
        return ColumnTexts(decodePacket(packet.toBytes()), field);
    }

    // The control side of a comparison: it bypasses the calls and keeps the first column only.
    // Lists compare in order, so a statement that may give several rows needs the same ORDER BY as
    // the stored one.
    QStringList expected(const QString& sql, const QVariantList& binds)
    {
        QStringList values;
        db().select(sql, binds, [&](const QSqlQuery& row) { values << row.value(0).toString(); });
        return values;
    }

    // Empty when the call went through, otherwise the text of the refusal.
    QString errorOf(int number, VariantArray arguments)
    {
        try {
            callInSession(u"rdmMDS"_qs, number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }
};

// Each call binds its own values by name; the query names those it uses.
TEST_P(FileSectionCallsTest, EachCallRunsTheSectionQueryWithItsValuesBound)
{
    const qint64 voucher = db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong();
    // Account and definition are picked among November's vouchers, so the cases that filter by
    // them have at least one row to find.
    const QString inNovember = u" FROM CBTES WHERE FEC_EMISION BETWEEN '2026-11-01' AND '2026-11-30'"_qs;
    const int account = db().scalar(u"SELECT MIN(CTA_ID)"_qs + inNovember).toInt();
    const int definition = db().scalar(u"SELECT MIN(CBTEDEF_ID)"_qs + inNovember).toInt();
    const TDateTime from = TDateTime::encodeDate(2026, 11, 1);
    const TDateTime to = TDateTime::encodeDate(2026, 11, 30);
    // The same period written twice: with named values for the stored query, with literal dates
    // for the control. Both start with AND, hence the 1 = 1 in the case that has no other filter.
    const QString period = u" AND FEC_EMISION BETWEEN :FEC_INI AND :FEC_FIN ORDER BY CBTE_ID"_qs;
    const QString periodSql = u" AND FEC_EMISION BETWEEN '2026-11-01' AND '2026-11-30' ORDER BY CBTE_ID"_qs;
    const struct
    {
        int number;
        QString sql;
        VariantArray values; // after the query
        QString check;
        QVariantList binds;
    } cases[] = {
        {1, u"SELECT CBTE_ID FROM CBTES WHERE CBTE_ID = :CBTE_ID"_qs, {voucher},
         u"SELECT CBTE_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}},
        {3, u"SELECT CBTE_ID FROM CBTES WHERE 1 = 1"_qs + period, {from, to},
         u"SELECT CBTE_ID FROM CBTES WHERE 1 = 1"_qs + periodSql, {}},
        {8, u"SELECT CBTE_ID FROM CBTES WHERE CTA_ID = :CTA_ID"_qs + period, {account, from, to},
         u"SELECT CBTE_ID FROM CBTES WHERE CTA_ID = ?"_qs + periodSql, {account}},
        {11, u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = :CBTEDEF_ID"_qs + period, {definition, from, to},
         u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = ?"_qs + periodSql, {definition}},
    };
    for (const auto& c : cases) {
        // The query's id goes first and the case's values follow: call 8 gets id, account, from,
        // to.
        VariantArray arguments{query(c.sql)};
        arguments.append(c.values);
        const QStringList rows = column(callInSession(u"rdmMDS"_qs, c.number, arguments), u"CBTE_ID"_qs);
        EXPECT_EQ(rows, expected(c.check, c.binds)) << c.number;
        // Two empty lists would be equal, so the comparison alone could pass without any row being
        // read.
        EXPECT_FALSE(rows.isEmpty()) << c.number;
    }
}

// A value is bound, never spliced into the text; a query that is not a
// single read, names a value the call does not give, or is missing, is
// refused in Spanish and changes nothing.
TEST_P(FileSectionCallsTest, RefusesWhatIsNotASingleReadAndBindsTheValues)
{
    // Counted before the refused statements and again after them: a DELETE that ran would show in
    // the difference.
    const int vouchers = db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    // Spliced into the text, this value would make the condition true for every voucher; here it
    // fails as an integer.
    EXPECT_EQ(errorOf(1, {query(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_ID = :CBTE_ID"_qs), u"1 OR 1=1"_qs}),
              u"'1 OR 1=1' no es un valor entero válido"_qs);
    const struct
    {
        QString sql;
        QString error; // its start
    } cases[] = {
        {u"DELETE FROM CBTES"_qs, u"La consulta no "_qs},
        {u"SELECT 1; DELETE FROM CBTES"_qs, u"La consulta no "_qs},
        {u"SELECT CBTE_ID FROM CBTES WHERE CTA_ID = :CTA_ID"_qs, u"La consulta usa el parámetro CTA_ID"_qs},
        {u"  "_qs, u"La consulta "_qs},
    };
    // The value 1 is a valid integer, so each refusal comes from the statement. Call 1 gives only
    // CBTE_ID, which leaves :CTA_ID without a value.
    for (const auto& [sql, error] : cases)
        EXPECT_TRUE(errorOf(1, {query(sql), 1}).startsWith(error)) << sql.toStdString();
    EXPECT_EQ(errorOf(3, {9999, TDateTime::today(), TDateTime::today()}),
              u"No se encontró la consulta 9999 de la sección del archivo."_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers);
}

TEST_P(FileSectionCallsTest, ARunawayQueryIsRefusedPastTheRowCap)
{
    ReadOnlyRunner runner(db());
    const QString three = u"SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3"_qs;
    // The cap is inclusive: three rows pass a cap of three, and with a cap of two the read is
    // refused, not cut short.
    EXPECT_EQ(runner.select(three, {}, 3).rows.size(), 3);
    try {
        runner.select(three, {}, 2);
        ADD_FAILURE() << "three rows past a cap of two";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), u"La consulta devuelve más de 2 filas."_qs);
    }
}

TEST_P(FileSectionCallsTest, TheAgreementOfASettlementVoucher)
{
    const qint64 voucher = db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong();
    db().exec(u"UPDATE CBTES SET CONV_CLI_ID = 12 WHERE CBTE_ID = ?"_qs, {voucher});
    EXPECT_EQ(callInSession(u"rdmMDS"_qs, 2, {voucher}).toInt(), 12);
    // Both agreement columns are cleared, so the voucher has none on either side.
    db().exec(u"UPDATE CBTES SET CONV_CLI_ID = NULL, CONV_PROV_ID = NULL WHERE CBTE_ID = ?"_qs, {voucher});
    EXPECT_EQ(callInSession(u"rdmMDS"_qs, 2, {voucher}).toInt(), -1);
    // An id above the highest one names no voucher. The answer is also -1, so a caller cannot tell
    // a missing voucher from one without agreement.
    EXPECT_EQ(callInSession(u"rdmMDS"_qs, 2, {voucher + 1000}).toInt(), -1);
}

// The demo payroll file lists the balances of the settlement's agreement.
TEST_P(FileSectionCallsTest, TheDemoPayrollQueryListsTheAgreementsBalances)
{
    // This local hides the fixture's query() for the rest of the test.
    const int query =
        db().scalar(u"SELECT QRY_ID FROM QUERYS WHERE QRY_DSCR = 'Descuentos de la planilla del convenio'"_qs).toInt();
    const int agreement = db().scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS WHERE CONV_NRO = 1"_qs).toInt();
    ASSERT_GT(query, 0);
    QList<qint64> vouchers;
    // Only vouchers with a balance serve, because the payroll query lists balances.
    db().select(u"SELECT CBTE_ID FROM CBTES WHERE SALDO > 0 ORDER BY CBTE_ID"_qs, {},
                [&](const QSqlQuery& row) { vouchers << row.value(0).toLongLong(); });
    ASSERT_GE(vouchers.size(), 2);
    // Its own members' fees, besides the two given to it here.
    const int owed =
        db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CONV_CLI_ID = ? AND SALDO > 0"_qs, {agreement}).toInt();
    // This has to come after the count: with 5 already owed, the call must list 7. The sum holds
    // when neither voucher belonged to the agreement before.
    db().exec(u"UPDATE CBTES SET CONV_CLI_ID = ? WHERE CBTE_ID IN (?, ?)"_qs, {agreement, vouchers[0], vouchers[1]});
    // One voucher is sent, yet the whole agreement is expected: the voucher only leads to the
    // agreement whose balances are listed.
    const Variant rows = callInSession(u"rdmMDS"_qs, 1, {query, vouchers[1]});
    const DataPacket packet = decodePacket(rows.toBytes());
    EXPECT_EQ(packet.levels[0].store.rowCount(), owed + 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, FileSectionCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace FileSectionCallsTests
