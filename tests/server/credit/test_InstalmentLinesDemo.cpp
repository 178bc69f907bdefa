#include "server/credit/InstalmentLinesDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/credit/InstalmentParts.h"

#include <QSqlQuery>

namespace InstalmentLinesDemoTests {

class InstalmentLinesDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // The instalments of a demo loan, by its member and number.
    QString instalmentsOf(const QString& member, int number)
    {
        return u"SELECT r.CBTE_ID FROM CBTE_CBTE r JOIN CBTES p ON p.CBTE_ID = r.CBTE_REL_ID JOIN CLIENTES k "
               "ON k.CLI_ID = p.ID WHERE r.CBTEREL_CLASIF_ID = 2 AND p.CBTEDEF_ID = 33 AND k.COD_CLI = '%1' "
               "AND p.CBTE_NRO = %2"_qs.arg(member)
            .arg(number);
    }

    // Each instalment's capital, interest and expenses as the credit viewer
    // reads them, in instalment order.
    QStringList parts(const QString& instalments)
    {
        QStringList rows;
        db().select(u"SELECT %1, %2, %3 FROM CBTES C WHERE C.CBTE_ID IN (%4) ORDER BY C.CBTE_ID"_qs
                        .arg(InstalmentPartAmount(u"C.CBTE_ID"_qs, InstalmentPart::Capital),
                             InstalmentPartAmount(u"C.CBTE_ID"_qs, InstalmentPart::Interest),
                             InstalmentPartAmount(u"C.CBTE_ID"_qs, InstalmentPart::Expenses), instalments),
                    {}, [&](const QSqlQuery& row) {
                        rows.append(u"%1/%2/%3"_qs.arg(row.value(0).toDouble())
                                        .arg(row.value(1).toDouble())
                                        .arg(row.value(2).toDouble()));
                    });
        return rows;
    }

    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

// Every instalment the demo ships owes through lines whose classes the
// credit rules know, adding up to what the instalment is worth.
TEST_P(InstalmentLinesDemoTest, EveryDemoInstalmentOwesThroughConceptsTheRulesRead)
{
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES q WHERE q.CBTEDEF_ID = 34 AND NOT EXISTS "
                    "(SELECT 1 FROM CBTE_DET d WHERE d.CBTE_ID = q.CBTE_ID)"_qs),
              0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET d JOIN CBTES q ON q.CBTE_ID = d.CBTE_ID "
                    "WHERE q.CBTEDEF_ID = 34 AND d.ART_CLASIF_ID = 11"_qs),
              0);
    QStringList unbalanced;
    db().select(u"SELECT q.CBTE_ID, q.IMPORTE, (SELECT SUM(d.IMPORTE) FROM CBTE_DET d WHERE d.CBTE_ID = q.CBTE_ID) "
                "FROM CBTES q WHERE q.CBTEDEF_ID = 34"_qs,
                {}, [&](const QSqlQuery& row) {
                    if (qRound64(row.value(1).toDouble() * 100) != qRound64(row.value(2).toDouble() * 100))
                        unbalanced.append(row.value(0).toString());
                });
    EXPECT_TRUE(unbalanced.isEmpty()) << unbalanced.join(u", "_qs).toStdString();

    EXPECT_EQ(parts(instalmentsOf(u"A000001"_qs, 1)), QStringList(3, u"900/100/0"_qs));
    EXPECT_EQ(parts(instalmentsOf(u"A000002"_qs, 2)), QStringList(2, u"1000/0/0"_qs));
    EXPECT_EQ(parts(instalmentsOf(u"A000091"_qs, 901)), QStringList(3, u"10000/0/0"_qs));
}

// The loan a new aid refinances follows a French plan at its line's rate:
// each instalment still 10,000.00, its capital growing as its service rate
// falls; the loan lends what the capitals add up to, at that rate, with
// lines of its own; what is still owed is the balance of the lines.
TEST_P(InstalmentLinesDemoTest, TheRefinanceableLoanHasARealSchedule)
{
    const QString instalments = instalmentsOf(u"R000001"_qs, 9201);
    EXPECT_EQ(parts(instalments), (QStringList{u"8374.84/1625.16/0"_qs, u"8626.09/1373.91/0"_qs,
                                               u"8884.87/1115.13/0"_qs, u"9151.42/848.58/0"_qs,
                                               u"9425.96/574.04/0"_qs, u"9708.73/291.27/0"_qs}));
    const QString loan = u"SELECT p.CBTE_ID FROM CBTES p JOIN CLIENTES k ON k.CLI_ID = p.ID WHERE p.CBTEDEF_ID = 33 "
                         "AND k.COD_CLI = 'R000001' AND p.CBTE_NRO = 9201"_qs;
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID IN (%1) AND PORC_INTERES = 36.5 AND IMPORTE = 60000 "
                    "AND IMP_SOLICITADO = 54171.91 AND IMP_DOCUMENTADO = 54171.91 AND TASA_INT_ID IS NOT NULL"_qs.arg(loan)),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID IN (%1) AND (ART_CLASIF_ID = 1 AND IMPORTE = 54171.91 "
                    "OR ART_CLASIF_ID = 2 AND IMPORTE = 5828.09)"_qs.arg(loan)),
              2);
    QStringList owed;
    db().select(u"SELECT q.SALDO, (SELECT SUM(d.SALDO) FROM CBTE_DET d WHERE d.CBTE_ID = q.CBTE_ID) FROM CBTES q "
                "WHERE q.CBTE_ID IN (%1) ORDER BY q.CBTE_NRO"_qs.arg(instalments),
                {}, [&](const QSqlQuery& row) {
                    owed.append(u"%1=%2"_qs.arg(row.value(0).toDouble()).arg(row.value(1).toDouble()));
                });
    EXPECT_EQ(owed, (QStringList{u"0=0"_qs, u"0=0"_qs, u"0=0"_qs, u"10000=10000"_qs, u"10000=10000"_qs,
                                 u"10000=10000"_qs}));

    // A database made before takes it once; a loan a clerk gave a rate keeps its own.
    db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'demo_instalment_lines'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID IN (%1)"_qs.arg(instalments)), 12);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID IN (%1)"_qs.arg(loan)), 2);
}

// A database made before: the shipped lines and concepts are brought in
// line, twice with the same result, while an instalment a clerk gave lines
// of their own keeps them.
TEST_P(InstalmentLinesDemoTest, ADatabaseMadeBeforeTakesThemWhereRowsAreAsShipped)
{
    const QString firstLoan = instalmentsOf(u"A000001"_qs, 1);
    for (const auto& [code, target] : {std::pair{u"CAPITAL"_qs, 5}, std::pair{u"INTCUOTA"_qs, 8}}) {
        db().exec(u"UPDATE CBTE_DET SET ART_ID = a.ART_ID, COD_ART = a.COD_ART, ART_CLASIF_ID = 11 FROM "
                  "(SELECT ART_ID, COD_ART FROM ARTICULOS WHERE COD_ART = ?) a WHERE CBTE_DET.ART_ID = ? "
                  "AND CBTE_DET.CBTE_ID IN (%1)"_qs.arg(firstLoan),
                  {code, target});
        db().exec(u"UPDATE LINEA_ART SET ART_ID = (SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?) "
                  "WHERE LN_CRED_ID = 1 AND ART_ID = ?"_qs,
                  {code, target});
    }
    db().exec(u"DELETE FROM CBTE_DET WHERE CBTE_ID IN (%1) OR CBTE_ID IN (%2)"_qs.arg(
        instalmentsOf(u"R000001"_qs, 9201), instalmentsOf(u"A000091"_qs, 901)));
    const QVariant clerks = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTE_ID IN (%1)"_qs.arg(
        instalmentsOf(u"A000091"_qs, 901)));
    db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, IMPORTE, "
              "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 10000, 10000, 10000, 10000, ART_CLASIF_ID "
              "FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs,
              {clerks});
    ASSERT_EQ(parts(firstLoan), QStringList(3, u"0/0/1000"_qs));

    GiveDemoInstalmentsTheirConcepts(db());
    GiveDemoInstalmentsTheirConcepts(db());

    EXPECT_EQ(parts(firstLoan), QStringList(3, u"900/100/0"_qs));
    EXPECT_EQ(parts(instalmentsOf(u"R000001"_qs, 9201)), QStringList(6, u"10000/0/0"_qs));
    EXPECT_EQ(parts(instalmentsOf(u"A000091"_qs, 901)),
              (QStringList{u"0/0/10000"_qs, u"10000/0/0"_qs, u"10000/0/0"_qs}));
    QStringList concepts;
    db().select(u"SELECT ART_ID FROM LINEA_ART WHERE LN_CRED_ID = 1 AND NRO_ORDEN IN (1, 2) ORDER BY NRO_ORDEN"_qs, {},
                [&](const QSqlQuery& row) { concepts.append(row.value(0).toString()); });
    EXPECT_EQ(concepts, (QStringList{u"5"_qs, u"8"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, InstalmentLinesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace InstalmentLinesDemoTests
