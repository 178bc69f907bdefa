#include "server/reports/BookReportsDemo.h"

#include "reports/ReportProvidersTest.h"

namespace BookReportsDemoTests {

using BookReportsDemoTest = ReportProvidersTest;

// Whatever book a clerk's voucher is numbered from, saving or reprinting it
// prints something: a fiscal book its ticket, a legalization its form, any
// other book the report of its kind.
TEST_P(BookReportsDemoTest, EveryAssignedBookPrintsTheReportOfItsKind)
{
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                          "JOIN CBTE_DEF d ON d.CBTEDEF_ID = a.CBTEDEF_ID WHERE t.IMPR_FISCAL_ID IS NULL "
                          "AND d.CBTETIPO_ID <> 32 AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS r "
                          "JOIN REP_SYS_TPL s ON s.REP_SYS_ID = r.REP_SYS_ID AND s.DEFECTO = 'S' "
                          "WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs)
                  .toInt(),
              0);
    const struct
    {
        const char* book;
        int report;
    } cases[] = {{"Facturas A electrónicas - Punto de venta 8", 58},
                 {"Facturas B electrónicas - Punto de venta 8", 59},
                 {"Notas de Débito A MiPyME - Punto de venta 8", 58},
                 {"Comprobantes de stock X", 69},
                 {"Remitos internos X", 69},
                 {"Reintegros X - Punto de venta 116", 69},
                 {"Constancias de retención", 91},
                 // Set up by their own demos.
                 {"Órdenes de pago X - Punto de venta 1", 76},
                 {"Liquidaciones X - Punto de venta 12", 78}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        const QVariantList book{QString::fromUtf8(c.book)};
        const int assignments = db().scalar(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = "
                                            "a.TAL_ID WHERE t.DESCRIPCION = ?"_qs,
                                            book)
                                    .toInt();
        EXPECT_GT(assignments, 0);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                              "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID "
                              "WHERE t.DESCRIPCION = ? AND r.REP_SYS_ID = ? AND r.OPC_IMP_ID = 4"_qs,
                              {book[0], c.report})
                      .toInt(),
                  assignments);
    }
    // The certificates print where their payment orders are paid.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PC_USR_TAL p JOIN CBTE_DEF o ON o.CBTEDEF_ID = p.CBTEDEF_ID "
                          "WHERE o.CBTETIPO_ID = 7 AND NOT EXISTS (SELECT 1 FROM PC_USR_TAL c JOIN CBTE_DEF d "
                          "ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.CBTETIPO_ID = 29 AND c.PC_ID = p.PC_ID "
                          "AND c.USR_ID = p.USR_ID)"_qs)
                  .toInt(),
              0);
}

// A demo voucher of a client or provider carries its counterparty as it was
// issued, so it prints to whom it is: the refund to its member with his
// address, the credit note to its shop, the certificate to its provider.
TEST_P(BookReportsDemoTest, DemoVouchersCarryTheirCounterparty)
{
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                          "WHERE d.BZO_ID IN (1, 2) AND c.ID > 0 AND NOT EXISTS (SELECT 1 FROM CBTE_DATOS x "
                          "WHERE x.CBTE_ID = c.CBTE_ID)"_qs)
                  .toInt(),
              0);
    const auto counterparty = [this](int definition, int number, const char* column) {
        return db()
            .scalar(u"SELECT MIN(x.%1) FROM CBTES c JOIN CBTE_DATOS x ON x.CBTE_ID = c.CBTE_ID "
                    "WHERE c.CBTEDEF_ID = ? AND c.CBTE_NRO = ?"_qs.arg(QString::fromLatin1(column)),
                    {definition, number})
            .toString();
    };
    EXPECT_EQ(counterparty(9116, 1, "RZ_SOC"), u"Pérez Juan Carlos"_qs);
    EXPECT_EQ(counterparty(74, 90001, "RZ_SOC"), u"Distribuidora del Sur S.A."_qs);
    EXPECT_EQ(counterparty(74, 90001, "CUIT"), u"30712345671"_qs);
    EXPECT_FALSE(counterparty(9116, 1, "DOMICILIO").isEmpty());
    EXPECT_FALSE(counterparty(3, 7601, "IVA_CLASIF").isEmpty());
    // The aid paid out to its member, whose loan demo stored her name alone.
    EXPECT_EQ(counterparty(9001, 9001, "CUIT"), u"27402223338"_qs);
    EXPECT_FALSE(counterparty(9001, 9001, "IVA_CLASIF").isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_DATOS WHERE CUIT IS NULL AND NRO_DOC IS NULL "
                          "AND IVA_CLASIF_ID IS NULL AND DOMICILIO IS NULL"_qs)
                  .toInt(),
              0);
}

// A MiPyME note reads "Nota de Débito - MiPyME" as its kind and classification.
TEST_P(BookReportsDemoTest, MiPymeNotesAreNamedByTheirKind)
{
    const auto name = [this](int definition) {
        return db()
            .scalar(u"SELECT d.CBTE_DSCR || ' - ' || c.CBTE_CLASIF FROM CBTE_DEF d JOIN CBTES_CLASIF c "
                    "ON c.CBTECLASIF_ID = d.CBTECLASIF_ID WHERE d.CBTEDEF_ID = ?"_qs,
                    {definition})
            .toString();
    };
    EXPECT_EQ(name(108), u"Nota de Débito - MiPyME"_qs);
    EXPECT_EQ(name(10), u"Nota de Crédito - MiPyME"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, BookReportsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace BookReportsDemoTests
