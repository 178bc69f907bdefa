/*
 * Works inside the person dialog: the same disability is inserted twice, and the second attempt
 * must be refused with a message that names it. The row that remains is then opened for editing to
 * see that its kind is locked. The outer dialog stays open throughout, since its insert and edit
 * actions open the inner ones.
 */
#include "qntrcli/persons/uPerDisc.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/uPersona.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"

namespace PerDiscTest {

class PerDiscDialogTest : public PersonDialogsFixture
{
};

TEST_F(PerDiscDialogTest, ADisabilityIsGivenOnceAndItsKindIsNotChangedLater)
{
    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& person) {
        person.pcDatos->SetActivePage(person.tsDiscapacidades);
        QString name;
        for (int attempt = 0; attempt < 2; ++attempt) {
            driveModal<TdlgPerDisc>([&] { person.acInsert->Execute(); }, [&](TdlgPerDisc& disability) {
                disability.cbDiscTipo->SetEditValue(1);
                disability.cbDiscTipo->DataBinding()->CommitUserChange();
                // Taken from the box, so the expected message carries the same text the user saw.
                name = disability.cbDiscTipo->currentText();
                disability.acOk()->Execute();
                // Only the refused second attempt leaves the dialog open, so only that one needs a
                // Cancel.
                if (attempt == 1) {
                    EXPECT_TRUE(disability.isVisible());
                    disability.acCancel()->Execute();
                }
            });
        }
        // Counted after both attempts: the refused one must not leave a row behind.
        EXPECT_EQ(mdp->tbPerDisc->RecordCount(), 1);
        EXPECT_TRUE(boxTexts().contains(u"La Discapacidad [%1] ya ha sido asignada a esta persona."_qs.arg(name)))
            << boxTexts().join(u'\n').toStdString();
        driveModal<TdlgPerDisc>([&] { person.acEdit->Execute(); }, [&](TdlgPerDisc& disability) {
            EXPECT_FALSE(disability.cbDiscTipo->isEnabled());
            disability.acCancel()->Execute();
        });
        person.acCancel()->Execute();
    });
}

} // namespace PerDiscTest
