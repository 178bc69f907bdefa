#include "server/ProviderCatalog.h"

#include "server/ProviderError.h"
#include "ServerTestDatabase.h"

namespace ProviderCatalogTests {

TEST(ProviderCatalog, FindsProvidersByNameAndRefusesUnknownOnes)
{
    ProviderCatalog catalog;
    const TestProviders providers = MakeTestProviders();
    catalog.add(providers.clients);
    catalog.add(providers.localities);
    EXPECT_EQ(&catalog.find(u"PRCLIENTES"_qs), providers.clients.get());
    try {
        catalog.find(u"prNoExiste"_qs);
        ADD_FAILURE();
    } catch (const EProviderError& error) {
        EXPECT_EQ(error.message(), u"No existe el proveedor \"prNoExiste\"."_qs);
    }
    EXPECT_THROW(catalog.add(providers.clients), EProviderError);
}

TEST(ProviderCatalog, BrokenDeclarationsAreRefusedWhenAdded)
{
    const auto broken = [](auto change) {
        auto provider = std::make_shared<ProviderDecl>(*MakeTestProviders().clients);
        change(*provider);
        return provider;
    };
    const std::shared_ptr<ProviderDecl> cases[] = {
        broken([](ProviderDecl& p) { p.columns[0].key = false; }),
        broken([](ProviderDecl& p) { p.columns[1].name = u"CLI_ID"_qs; }),
        broken([](ProviderDecl& p) { p.columns[1].expression = u"UPPER(c.NOMBRE)"_qs; }),
        broken([](ProviderDecl& p) { p.details[0].masterKeys = {u"NO_HAY"_qs}; }),
        broken([](ProviderDecl& p) { p.details[0].detailKeys = {u"CLI_ID"_qs, u"TEXTO"_qs}; }),
        broken([](ProviderDecl& p) { p.from.clear(); }),
        // Rows computed by the server are neither selected nor written.
        broken([](ProviderDecl& p) { p.computedRows = [](Database&, const Variant&, const SessionUser*) {
            return QList<VariantArray>();
        }; }),
    };
    for (const auto& provider : cases) {
        ProviderCatalog catalog;
        EXPECT_THROW(catalog.add(provider), EProviderError);
    }
    // A computed column that is only read is fine.
    ProviderCatalog catalog;
    catalog.add(broken([](ProviderDecl& p) {
        p.columns[1].expression = u"UPPER(c.NOMBRE)"_qs;
        p.columns[1].table.clear();
    }));
}

} // namespace ProviderCatalogTests
