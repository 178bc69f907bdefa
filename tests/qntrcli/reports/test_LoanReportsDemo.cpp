/*
 * Follows one stored loan from a newly made book to the text of its two printed reports. The book
 * is linked to definition 33 and assigned to the fixture's computer and user, then the loan is
 * moved to it. Each step needs an id from an earlier one, so their order is fixed.
 */
#include "VoucherPrintFixture.h"

#include <gtest/gtest.h>

// An aid printed from a book of its own reads as the member signs it: the
// aid with its instalments split into capital and service rate, and the
// promissory note for its amount.
namespace LoanReportsDemoTests {

using LoanReportsDemo = VoucherPrintFixture;

TEST_F(LoanReportsDemo, AnAidPrintsItsInstalmentsAndItsPromissoryNote)
{
    exec(u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
         "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Ayudas', 3, 'X', 1, 'S', 1, 0, 2, 1)"_qs);
    const int book = scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS"_qs).toInt();
    exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, 33)"_qs, {book});
    const int assignment = assignBook(book, 33);
    // The third argument orders the reports, 11 before 50, and the indexes into printed below rely
    // on it.
    addReport(assignment, 11, 1, 4);
    addReport(assignment, 50, 2, 4);
    // The loan must already be in the demo data; number and client code pick it together.
    const int loan = scalar(u"SELECT c.CBTE_ID FROM CBTES c JOIN CLIENTES k ON k.CLI_ID = c.ID WHERE c.CBTEDEF_ID = 33 "
                            "AND c.CBTE_NRO = 1 AND k.COD_CLI = 'A000001'"_qs)
                         .toInt();
    exec(u"UPDATE CBTES SET TAL_ID = ? WHERE CBTE_ID = ?"_qs, {book, loan});

    EXPECT_TRUE(mdr->PrintCbteReports(loan, false));

    // Fatal on purpose, since the lines below index both entries.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].repTplId, demoTemplate(11));
    EXPECT_EQ(printed[1].repTplId, demoTemplate(50));
    // Collapsing the column padding lets one expected string span a whole row. The figures agree:
    // 900 capital plus 100 makes 1.000, and 2.700 plus 300 makes 3.000.
    const QString aid = printed[0].text.simplified();
    for (const QString& expected :
         {u"Ayuda económica"_qs, u"A000001 - Pérez Juan Carlos"_qs, u"Número: 0003-00000001"_qs, u"Capital: 2.700,00"_qs, u"Importe: 3.000,00"_qs,
          u"1 10/03/2024 900,00 100,00 0,00 0,00 1.000,00 1.000,00"_qs,
          u"2.700,00 300,00 0,00 0,00 3.000,00"_qs})
        EXPECT_TRUE(aid.contains(expected)) << expected.toStdString() << "\n" << aid.toStdString();
    const QString note = printed[1].text.simplified();
    for (const QString& expected : {u"Pagaré"_qs, u"$ 3.000,00"_qs, u"tres mil"_qs, u"Firmante: Pérez Juan Carlos"_qs,
                                     u"C.U.I.T.: 20-25123456-7"_qs})
        EXPECT_TRUE(note.contains(expected, Qt::CaseInsensitive)) << expected.toStdString() << "\n"
                                                                    << note.toStdString();
}

} // namespace LoanReportsDemoTests
