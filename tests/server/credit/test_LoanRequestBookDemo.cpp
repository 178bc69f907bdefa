#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace LoanRequestBookDemoTests {

class LoanRequestBookDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    int count(const QString& sql, const QVariantList& binds = {})
    {
        return db().scalar(sql, binds).toInt();
    }
    // Computers and users without a request book that prints the request.
    int unprinted()
    {
        return count(u"SELECT COUNT(*) FROM PCS p CROSS JOIN USUARIOS u WHERE NOT EXISTS (SELECT 1 FROM PC_USR_TAL a "
                     "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID JOIN REP_SYS_TPL t "
                     "ON t.REP_SYS_ID = r.REP_SYS_ID AND t.DEFECTO = 'S' WHERE a.PC_ID = p.PC_ID "
                     "AND a.USR_ID = u.USR_ID AND a.CBTEDEF_ID = 110)"_qs);
    }
};

// The request's book has the letter its type is looked up by, and every
// computer and user numbers and prints requests from it; a database made
// before gets only what it lacks, and a clerk's own assignment stays.
TEST_P(LoanRequestBookDemoTest, EveryComputerNumbersAndPrintsRequestsFromTheirBook)
{
    const QVariant book = db().scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 110"_qs);
    ASSERT_GT(book.toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TALONARIOS t JOIN CBTE_DEF d ON d.CBTEDEF_ID = 110 "
                    "JOIN CBTE_TIPOS_LETRAS l ON l.CBTETIPO_ID = d.CBTETIPO_ID AND l.CBTE_LETRA = t.LETRA_CBTE "
                    "WHERE t.TAL_ID = ? AND t.CBTETIPO_ID = d.CBTETIPO_ID AND t.NRO_AUTOMATICO = 'S'"_qs,
                    {book}),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                    "WHERE d.BZO_ID = 6 AND d.ID = 110 AND p.PROP_NAME = 'USA_TALONARIO' AND d.VALOR = 'S'"_qs),
              1);
    EXPECT_EQ(unprinted(), 0);

    // Made before: no request book, no assignment, no template; one clerk
    // has already assigned definition 110 a book of their own choice.
    db().exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID IN (SELECT PC_USR_TAL_ID FROM PC_USR_TAL "
              "WHERE CBTEDEF_ID = 110)"_qs);
    db().exec(u"DELETE FROM PC_USR_TAL WHERE CBTEDEF_ID = 110"_qs);
    db().exec(u"UPDATE CBTES SET TAL_ID = NULL, CBTE_PTOVTA = 0 WHERE CBTEDEF_ID = 110"_qs);
    db().exec(u"DELETE FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 110"_qs);
    db().exec(u"DELETE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book});
    db().exec(u"DELETE FROM REP_SYS_TPL WHERE REP_SYS_ID = 116"_qs);
    db().exec(u"DELETE FROM schema_version WHERE MODULE = 'loan_request_book_demo'"_qs);
    const QVariant clerkBook = db().scalar(u"SELECT MIN(TAL_ID) FROM TALONARIOS"_qs);
    db().exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT MIN(PC_ID), "
              "(SELECT MIN(USR_ID) FROM USUARIOS), ?, 110, 'S' FROM PCS"_qs,
              {clerkBook});
    AppServerTestSupport::MigrateCore(db());
    AppServerTestSupport::MigrateCore(db());

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 110"_qs), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REP_SYS_TPL WHERE REP_SYS_ID = 116"_qs), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PC_USR_TAL WHERE CBTEDEF_ID = 110 AND TAL_ID = ?"_qs, {clerkBook}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM (SELECT PC_ID, USR_ID FROM PC_USR_TAL WHERE CBTEDEF_ID = 110 "
                    "GROUP BY PC_ID, USR_ID HAVING COUNT(*) > 1) x"_qs),
              0);
    // The clerk's assignment prints what the clerk chose: nothing yet.
    EXPECT_EQ(unprinted(), 1);
}

// Requests are of the type the request viewer opens; a database made before
// moves its shipped type 30 there with the book and the requests, unless a
// definition of the clerks' own also uses 30.
TEST_P(LoanRequestBookDemoTest, RequestsAreOfTheTypeTheirViewerOpens)
{
    const QString requestsOf36 = u"SELECT COUNT(*) FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID "
                                 "AND t.CBTETIPO_ID = 36 WHERE c.CBTEDEF_ID = 110 AND c.CBTETIPO_ID = 36"_qs;
    ASSERT_EQ(count(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = 110"_qs), 36);
    const int requests = count(requestsOf36);
    ASSERT_GT(requests, 0);

    for (const bool clerksOwn : {false, true}) {
        SCOPED_TRACE(clerksOwn ? "a definition of the clerks' own uses 30" : "as shipped");
        db().exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (30, 'Solicitud', 0)"_qs);
        for (const char16_t* table : {u"CBTE_TIPOS_LETRAS", u"TALONARIOS", u"CBTES", u"CBTE_DEF"})
            db().exec(u"UPDATE %1 SET CBTETIPO_ID = 30 WHERE CBTETIPO_ID = 36"_qs.arg(QString::fromUtf16(table)));
        db().exec(u"DELETE FROM CBTE_TIPOS WHERE CBTETIPO_ID = 36"_qs);
        if (clerksOwn)
            db().exec(u"UPDATE CBTE_DEF SET CBTETIPO_ID = 30 WHERE CBTEDEF_ID = (SELECT MIN(CBTEDEF_ID) "
                      "FROM CBTE_DEF WHERE CBTEDEF_ID <> 110)"_qs);
        db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'loan_request_book_demo'"_qs);
        AppServerTestSupport::MigrateCore(db());

        EXPECT_EQ(count(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = 110"_qs), clerksOwn ? 30 : 36);
        EXPECT_EQ(count(requestsOf36), clerksOwn ? 0 : requests);
        if (clerksOwn)
            break;
        db().exec(u"DELETE FROM CBTE_TIPOS WHERE CBTETIPO_ID = 30"_qs);
    }
}

// The demo's requests name their book and its point of sale; in a database
// made before, those still as shipped take them, and one a clerk numbered
// by hand keeps its number.
TEST_P(LoanRequestBookDemoTest, TheDemoRequestsCarryTheirBook)
{
    const QString numbered = u"SELECT COUNT(*) FROM CBTES c JOIN TALONARIO_CBTEDEF b ON b.TAL_ID = c.TAL_ID "
                             "AND b.CBTEDEF_ID = 110 WHERE c.CBTEDEF_ID = 110 AND c.CBTE_PTOVTA = 147 "
                             "AND c.CBTE_NRO BETWEEN 9101 AND 9103"_qs;
    EXPECT_EQ(count(numbered), 3);

    db().exec(u"UPDATE CBTES SET TAL_ID = NULL, CBTE_PTOVTA = 0, NRO_PERIODO = NULL WHERE CBTEDEF_ID = 110"_qs);
    db().exec(u"UPDATE CBTES SET CBTE_PTOVTA = 3 WHERE CBTEDEF_ID = 110 AND CBTE_NRO = 9103"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'loan_request_book_demo'"_qs);
    AppServerTestSupport::MigrateCore(db());

    EXPECT_EQ(count(numbered), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 110 AND CBTE_NRO = 9103 AND CBTE_PTOVTA = 3 "
                    "AND TAL_ID IS NULL"_qs),
              1);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoanRequestBookDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanRequestBookDemoTests
