/*
 * Asks the server for a clerk's invoice books at one till, once for letter A and once for B, and
 * looks the returned book up in the database.
 */
#include "ClerkSessionTest.h"

namespace ServicesDemoTests {

using ServicesDemoTest = ClerkSessionTest;

// The services' invoice definition finds the invoice books of both letters
// assigned to the clerk at the till, as invoicing a month's services asks.
TEST_P(ServicesDemoTest, TheServicesInvoiceFindsItsBooksAtTheTill)
{
    const int definition = db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
    const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    for (const QString& letter : {u"A"_qs, u"B"_qs}) {
        SCOPED_TRACE(letter.toStdString());
        const Variant books = callInSession(u"rdmMDC"_qs, 4, {clerk, u"PC-CAJA-1"_qs, definition, letter});
        ASSERT_TRUE(books.isArray());
        ASSERT_EQ(books.array().size(), 1);
        // Turns the returned id into letter, PTO_VTA and number of reports, so "A 3 1" is a book
        // of letter A with PTO_VTA 3 and one report. The LEFT JOIN keeps a book without reports,
        // which would show 0 instead of vanishing.
        EXPECT_EQ(db().scalar(u"SELECT t.LETRA_CBTE || ' ' || t.PTO_VTA || ' ' || COUNT(r.PCUSRTAL_REPSYS_ID) "
                              "FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID LEFT JOIN PCUSRTAL_REPSYS r "
                              "ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE a.PC_USR_TAL_ID = ? "
                              "GROUP BY t.LETRA_CBTE, t.PTO_VTA"_qs,
                              {books.array().front().toInt()})
                      .toString(),
                  letter + u" 3 1"_qs);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServicesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ServicesDemoTests
