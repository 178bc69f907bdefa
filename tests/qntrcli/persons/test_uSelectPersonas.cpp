#include "qntrcli/persons/uSelectPersonas.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

namespace SelectPersonasTest {

class SelectPersonasFixture : public PersonDialogsFixture
{
protected:
    // Searches the name and chooses the row found.
    Variant choose(const QString& name)
    {
        Variant result;
        int modalResult = mrNone;
        driveModal<TdlgSelectPersonas>([&] { modalResult = ExecuteWithResult<TdlgSelectPersonas>({}, result); },
                                       [&](TdlgSelectPersonas& picker) {
                                           picker.edSearch()->setText(name);
                                           picker.acSearch()->Execute();
                                           picker.acSelect()->Execute();
                                       });
        EXPECT_EQ(modalResult, mrOk);
        return result;
    }
};

TEST_F(SelectPersonasFixture, AJuridicalPersonComesBackWithoutNamesOrDocument)
{
    const Variant result = choose(u"Distribuidora"_qs);
    ASSERT_EQ(result.array().size(), 11);
    EXPECT_EQ(result[1].toString(), u"Distribuidora del Sur S.A."_qs);
    EXPECT_EQ(result[2].toString(), u"30712345671"_qs);
    EXPECT_EQ(result[4].toInt(), 0);
    EXPECT_EQ(result[7].toInt(), 1);
    EXPECT_TRUE(result[8].isNull());
    EXPECT_TRUE(result[10].isNull());
}

TEST_F(SelectPersonasFixture, ANaturalPersonComesBackWithItsDocumentAndNames)
{
    const Variant result = choose(u"Pérez"_qs);
    EXPECT_EQ(result[4].toInt(), 25123456);
    EXPECT_EQ(result[5].toInt(), 2);
    EXPECT_EQ(result[7].toInt(), 2);
    EXPECT_EQ(result[8].toString(), u"Pérez"_qs);
    EXPECT_EQ(result[10].toString(), u"Juan Carlos"_qs);
}

} // namespace SelectPersonasTest
