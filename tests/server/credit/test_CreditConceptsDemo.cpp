#include "server/credit/CreditConceptsDemo.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/articles/ArticlesDemo.h"

#include <gmock/gmock.h>

#include <QSqlQuery>

namespace CreditConceptsDemoTests {

using namespace AppServerTestSupport;

class CreditConceptsDemoTest : public ClerkSessionTest
{
protected:
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }
};

// The rules read a loan's or a certificate's capital, service rate and
// stimulus by these ids; the withholding and interest articles that sat
// there before keep what refers to them.
TEST_P(CreditConceptsDemoTest, TheConceptsTheRulesNameSitAtTheirIds)
{
    using namespace DemoCreditConcepts;
    const struct
    {
        int id, artClass;
        const char16_t* code;
    } concepts[] = {{Capital, 1, u"CAPPERS"}, {ServiceRate, 2, u"TASASERV"}, {FixedTermStimulus, 8, u"ESTPF"}};
    for (const auto& c : concepts)
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_ID = ? AND ART_CLASIF_ID = ? AND COD_ART = ?"_qs,
                        {c.id, c.artClass, QString::fromUtf16(c.code)}),
                  1)
            << c.id;
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
                    "WHERE a.COD_ART = 'RGAN94' AND a.ART_ID = ?"_qs,
                    {DemoArticles::RetGanancias}),
              1);
    // Loans of the demo lines lend and charge through these concepts.
    EXPECT_GT(count(u"SELECT COUNT(*) FROM CBTE_DET d JOIN CBTES c ON c.CBTE_ID = d.CBTE_ID WHERE c.CBTEDEF_ID = 34 "
                    "AND d.ART_ID = ?"_qs,
                    {Capital}),
              0);
    for (const char16_t* table : {u"CBTE_DET", u"LINEA_ART", u"ART_IMPTO", u"LST_PR_ART", u"STOCK_MOV"})
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1 t WHERE NOT EXISTS (SELECT 1 FROM ARTICULOS a "
                        "WHERE a.ART_ID = t.ART_ID)"_qs.arg(QString::fromUtf16(table))),
                  0)
            << QString::fromUtf16(table).toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBL_BZO b WHERE b.BZO_ID = 3 AND NOT EXISTS (SELECT 1 FROM ARTICULOS a "
                    "WHERE a.ART_ID = b.ID)"_qs),
              0);
}

// González's certificates and the savings captures' show the capital they
// hold, read as the capture list reads it.
TEST_P(CreditConceptsDemoTest, EveryCertificateShowsItsCapital)
{
    ProviderEngine engine(db());
    const ProviderDecl& decl = m_modules->find(u"rdmMDQ"_qs).providers().find(u"prCliCbtesCaptacion"_qs);
    const DataPacket rows = decodePacket(
        engine.getRecords(decl, -1, Variant(), RequestEnvelope(Variant(), Variant::arrayOf({Condition(
                                                                            u"CBTE.CBTEDEF_ID"_qs, 59, 1)})))
            .packet);
    QStringList capitals = ColumnTexts(rows, u"ImpCapital"_qs);
    capitals.sort();
    EXPECT_EQ(capitals, (QStringList{u"100000"_qs, u"3000"_qs, u"5000"_qs, u"50000"_qs}));
}

// A fixed-term deposit's capital goes to what the association owes its
// members, never to its sales.
TEST_P(CreditConceptsDemoTest, AFixedTermDepositsCapitalIsOwedToTheDepositor)
{
    QStringList accounts;
    db().select(u"SELECT DISTINCT c.CBL_DSCR FROM LINEA_ART a JOIN LINEAS_CREDITO l ON l.LN_CRED_ID = a.LN_CRED_ID "
                "JOIN CBL_BZO b ON b.BZO_ID = 12 AND b.ID = a.LN_ART_ID JOIN CBLS c ON c.CBL_ID = b.CBL_ID "
                "WHERE l.CBTEDEF_ID = 59 AND a.ART_ID = ?"_qs,
                {DemoCreditConcepts::Capital}, [&](const QSqlQuery& row) { accounts.append(row.value(0).toString()); });
    EXPECT_EQ(accounts, QStringList{u"Depósitos a plazo fijo de asociados"_qs});
    EXPECT_EQ(db().scalar(u"SELECT MIN(c.CBL_DSCR) FROM CBL_BZO b JOIN CBLS c ON c.CBL_ID = b.CBL_ID "
                          "WHERE b.BZO_ID = 3 AND b.ID = ?"_qs,
                          {DemoCreditConcepts::FixedTermStimulus})
                  .toString(),
              u"Estímulos pagados a ahorristas"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, CreditConceptsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CreditConceptsDemoTests
