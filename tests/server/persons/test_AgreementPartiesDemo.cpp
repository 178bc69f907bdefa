#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace AgreementPartiesDemoTests {

class AgreementPartiesDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    // Agreements whose counterpart is not of their type's kind, or whose
    // account is not the counterpart's.
    int misplaced()
    {
        return count(u"SELECT COUNT(*) FROM CONVENIOS v JOIN CONV_TIPOS t ON t.CONV_TIPO_ID = v.CONV_TIPO_ID "
                     "LEFT JOIN CUENTAS c ON c.CTA_ID = v.CTA_ID AND c.BZO_ID = v.BZO_ID AND c.ID = v.ID "
                     "WHERE v.BZO_ID <> t.BZO_ID OR c.CTA_ID IS NULL"_qs);
    }
};

// Every demo agreement is made with a counterpart of its type's kind and
// books on that counterpart's account; a database made before moves the
// surcharge and discount agreements off the company and a member's savings
// account to their institutions, once.
TEST_P(AgreementPartiesDemoTest, EachAgreementBooksOnItsCounterpartsAccount)
{
    EXPECT_GT(count(u"SELECT COUNT(*) FROM CONVENIOS"_qs), 0);
    EXPECT_EQ(misplaced(), 0);
    const QString parties = u"SELECT COUNT(*) FROM CONVENIOS v JOIN CLIENTES k ON k.CLI_ID = v.ID JOIN PERSONAS p "
                            "ON p.PER_ID = k.PER_ID JOIN CUENTAS c ON c.CTA_ID = v.CTA_ID AND c.CTA_TIPO_ID = 301 "
                            "WHERE v.BZO_ID = 1 AND (v.CONV_NRO = 10 AND p.RZ_SOC LIKE 'Colegio de Martilleros%' "
                            "OR v.CONV_NRO = 11 AND p.RZ_SOC LIKE 'Cámara de Comercio%')"_qs;
    EXPECT_EQ(count(parties), 2);

    db().exec(u"UPDATE CONVENIOS SET BZO_ID = 5, ID = 1, CTA_ID = 1 WHERE CONV_NRO IN (10, 11)"_qs);
    db().exec(u"DELETE FROM CUENTAS WHERE BZO_ID = 1 AND ID IN (SELECT CLI_ID FROM CLIENTES "
              "WHERE COD_CLI IN ('000010', '000011'))"_qs);
    for (const char* table : {"CLI_PLANES", "CLI_EST_HIST"})
        db().exec(u"DELETE FROM %1 WHERE CLI_ID IN (SELECT CLI_ID FROM CLIENTES WHERE COD_CLI IN ('000010', '000011'))"_qs
                      .arg(QString::fromLatin1(table)));
    db().exec(u"DELETE FROM CLIENTES WHERE COD_CLI IN ('000010', '000011')"_qs);
    db().exec(u"DELETE FROM schema_version WHERE MODULE = 'demo_agreement_parties'"_qs);
    AppServerTestSupport::MigrateCore(db());
    db().exec(u"DELETE FROM schema_version WHERE MODULE = 'demo_agreement_parties'"_qs);
    AppServerTestSupport::MigrateCore(db());

    EXPECT_EQ(misplaced(), 0);
    EXPECT_EQ(count(parties), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI IN ('000010', '000011')"_qs), 2);
}

// The payroll agreement is made with the city that withholds the fees and
// books on its current account; a database made before moves it off the
// first shop client's account to the city, once.
TEST_P(AgreementPartiesDemoTest, ThePayrollAgreementIsMadeWithTheCity)
{
    const QString withTheCity = u"SELECT COUNT(*) FROM CONVENIOS v JOIN CLIENTES k ON k.CLI_ID = v.ID "
                                "JOIN PERSONAS p ON p.PER_ID = k.PER_ID JOIN CUENTAS c ON c.CTA_ID = v.CTA_ID "
                                "AND c.BZO_ID = 1 AND c.ID = k.CLI_ID AND c.CTA_TIPO_ID = 301 "
                                "WHERE v.CONV_NRO = 1 AND v.BZO_ID = 1 AND p.RZ_SOC = 'Municipalidad de Rosario'"_qs;
    EXPECT_EQ(count(withTheCity), 1);

    db().exec(u"UPDATE CONVENIOS SET ID = (SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'), "
              "CTA_ID = (SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CC-000001') WHERE CONV_NRO = 1"_qs);
    const QString city = u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000020'"_qs;
    db().exec(u"DELETE FROM CUENTAS WHERE BZO_ID = 1 AND ID IN (%1)"_qs.arg(city));
    for (const char* table : {"CLI_PLANES", "CLI_EST_HIST"})
        db().exec(u"DELETE FROM %1 WHERE CLI_ID IN (%2)"_qs.arg(QString::fromLatin1(table), city));
    db().exec(u"DELETE FROM CLIENTES WHERE COD_CLI = '000020'"_qs);
    ASSERT_EQ(count(withTheCity), 0);
    for (int run = 0; run < 2; ++run) {
        db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'demo_agreement_parties'"_qs);
        AppServerTestSupport::MigrateCore(db());
    }

    EXPECT_EQ(count(withTheCity), 1);
    EXPECT_EQ(misplaced(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = '000020'"_qs), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, AgreementPartiesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AgreementPartiesDemoTests
