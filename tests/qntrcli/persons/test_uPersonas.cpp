#include "qntrcli/persons/uPersonas.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/uPersona.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

namespace PersonasTest {

class PersonasBrowserTest : public PersonDialogsFixture
{
};

TEST_F(PersonasBrowserTest, AnEditedPersonIsReadAgainAloneAndKeepsItsPlace)
{
    auto browser = CreateUnownedForm<TwndPersonas>();
    browser->acFetchAll()->Execute();
    ASSERT_TRUE(browser->tbPersonas->Locate(u"CUIT"_qs, u"20251234567"_qs));
    const int position = browser->tbPersonas->RecNo();
    // Another clerk renames someone else meanwhile: that row is not read again.
    exec(u"UPDATE PERSONAS SET RZ_SOC = 'Otro nombre' WHERE CUIT = '27402223338'"_qs);
    driveModal<TdlgPersona>([&] { browser->acEdit()->Execute(); }, [&](TdlgPersona& dialog) {
        typeInto(dialog.edNombres, u"Juan Pablo"_qs);
        dialog.acOk()->Execute();
    });
    EXPECT_EQ(browser->tbPersonas->RecNo(), position);
    EXPECT_EQ(browser->tbPersonas->FieldByName(u"RZ_SOC"_qs)->AsString(), u"Pérez Juan Pablo"_qs);
    ASSERT_TRUE(browser->tbPersonas->Locate(u"CUIT"_qs, u"27402223338"_qs));
    EXPECT_NE(browser->tbPersonas->FieldByName(u"RZ_SOC"_qs)->AsString(), u"Otro nombre"_qs);
}

} // namespace PersonasTest
