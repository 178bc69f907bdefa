#include "qntrcli/credit/uGarantes.h"

#include "GuaranteeBrowsersFixture.h"
#include "vcl/Actions.h"

namespace GarantesTest {

// Whatever the clerk searches, only guarantors and surety bonds are listed.
TEST_F(GuaranteeBrowsersTest, TheGuarantorsBrowserListsGuarantorsAndSuretyBonds)
{
    auto browser = CreateUnownedForm<TwndGarantes>();
    EXPECT_EQ(browser->windowTitle(), u"Garantes"_qs);
    browser->acFetchAll()->Execute();
    ASSERT_TRUE(browser->tbGarantes->Active());
    EXPECT_EQ(browser->tbGarantes->RecordCount(), 2);
    EXPECT_TRUE(browser->tbGarantes->Locate(u"NRO_FZA"_qs, 991));
    EXPECT_FALSE(browser->tbGarantes->FieldByName(u"GARANTE"_qs)->AsString().isEmpty());
}

} // namespace GarantesTest
