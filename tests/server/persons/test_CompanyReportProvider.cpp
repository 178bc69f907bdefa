/*
 * Checks the one-row company header that reports print. Mail and phone rows are added to the own
 * company's person, the prEmpresa provider is read through the shared report fixture, and its
 * columns are compared with the demo's data.
 */
#include "server/persons/CompanyReportProvider.h"

#include "reports/ReportProvidersTest.h"

namespace CompanyReportProviderTests {

using CompanyReportProviderTest = ReportProvidersTest;

// The own company's header: its name, tax number and main address, and the
// default mail and phone over the others.
TEST_P(CompanyReportProviderTest, TheCompanyHeaderComesFromTheOwnCompanysPerson)
{
    // SISTEMA names the person who is the own company; the rows below are tied to it.
    const QVariant own = db().scalar(u"SELECT PER_ID FROM SISTEMA"_qs);
    // The default mail is inserted second, so taking simply the first one would fail.
    db().exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) VALUES (?, 'otro@mutual.org', 'N'), "
              "(?, 'info@mutual.org', 'S')"_qs,
              {own, own});
    db().exec(u"INSERT INTO PER_TEL (PER_ID, COD_AREA, NRO_TEL) VALUES (?, '0351', '4221100')"_qs, {own});
    const DataPacket company = read(u"rdmMDR"_qs, u"prEmpresa"_qs, {});
    ASSERT_EQ(rows(company), 1);
    EXPECT_EQ(ColumnTexts(company, u"RZ_SOC"_qs), QStringList{u"Mutual de Ayuda Recíproca del Centro"_qs});
    EXPECT_EQ(ColumnTexts(company, u"CUIT"_qs), QStringList{u"30710001118"_qs});
    EXPECT_EQ(ColumnTexts(company, u"DOMICILIO"_qs), QStringList{u"Deán Funes 365"_qs});
    EXPECT_EQ(ColumnTexts(company, u"MAIL"_qs), QStringList{u"info@mutual.org"_qs});
    // Area code and number arrive joined by a space.
    EXPECT_EQ(ColumnTexts(company, u"NRO_TEL"_qs), QStringList{u"0351 4221100"_qs});
    // These columns may be empty in the demo, so only their presence is checked.
    for (const char* name : {"IVA_CLASIF", "WEB", "IMAGEN"})
        EXPECT_TRUE(fieldNames(company).contains(QString::fromLatin1(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyReportProviderTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CompanyReportProviderTests
