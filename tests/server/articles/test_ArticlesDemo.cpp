#include "server/articles/ArticlesDemo.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

#include <gmock/gmock.h>

namespace ArticlesDemoTests {

using namespace AppServerTestSupport;

using ArticlesDemoTest = ClerkSessionTest;

// The tax picker takes a tax whose class hangs under class 2 for a
// perception: the IIBB perception is one, VAT and the internal tax are not.
TEST_P(ArticlesDemoTest, OnlyThePerceptionsHangUnderThePerceptionsClass)
{
    ProviderEngine engine(db());
    const ProviderDecl& decl = m_modules->find(u"rdmMDA"_qs).providers().find(u"prImpuestos"_qs);
    const DataPacket taxes = decodePacket(engine.getRecords(decl, -1, Variant(), RequestEnvelope(Variant())).packet);
    const QStringList names = ColumnTexts(taxes, u"IMPUESTO"_qs);
    const QStringList parents = ColumnTexts(taxes, u"PARENT_ID"_qs);
    QStringList perceptions;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (parents[i] == QString::number(DemoTaxes::PerceptionsClass))
            perceptions.append(names[i]);
    EXPECT_EQ(perceptions, QStringList{u"Percepción IIBB"_qs});
    EXPECT_THAT(names, testing::IsSupersetOf({u"IVA 21%"_qs, u"IVA 10,5%"_qs, u"Imp. Internos celulares"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ArticlesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ArticlesDemoTests
