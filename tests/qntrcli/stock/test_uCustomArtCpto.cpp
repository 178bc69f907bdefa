#include "qntrcli/stock/uCustomArtCpto.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uArtCptos.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "vcl/Actions.h"
#include "vcl/PopupEdit.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace CustomArtCptoTests {

using CustomArtCptoTest = ArticlesFixture;

bool isConceptDialog(QWidget* widget) { return qobject_cast<TdlgCustomArtCpto*>(widget) != nullptr; }

// How each kind takes the category box on saving an existing concept of
// category 4 ("Servicios") whose box the clerk emptied.
TEST_F(CustomArtCptoTest, EachKindTakesTheCategoryBoxItsOwnWay)
{
    const int concept_ = articleId(u"GTOADM"_qs);
    const struct
    {
        int group;
        const char* stored;
    } cases[] = {
        // Social concepts take the box: empty is no category; class 3 on save.
        {3, "3/3/ninguna"},
        // Cash concepts take it too (no category is stored as none).
        {4, "4/0/ninguna"},
        // Administration concepts keep their category when none is picked.
        {6, "6/0/4"},
    };
    for (const auto& c : cases) {
        exec(u"UPDATE ARTICULOS SET ART_GRP_ID = ?, ART_CLASIF_ID = 0, ART_CATEG_ID = 4 WHERE ART_ID = ?"_qs,
             {c.group, concept_});
        DriveModal([&] { EXPECT_TRUE(ArticuloDispatch::EditArt(c.group, concept_)); }, isConceptDialog,
                   [](QWidget* widget) {
                       auto* dialog = qobject_cast<TdlgCustomArtCpto*>(widget);
                       EXPECT_FALSE(dialog->cbArtCateg->text().isEmpty());
                       dialog->frmArtCateg->SetKeyValue(0);
                       dialog->cbArtCateg->clear();
                       dialog->acOk()->Execute();
                       EXPECT_FALSE(dialog->isVisible());
                   });
        EXPECT_EQ(stored(u"SELECT ART_GRP_ID || '/' || ART_CLASIF_ID || '/' || COALESCE(ART_CATEG_ID, 'ninguna') "
                         "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                         {concept_})
                      .toString(),
                  QString::fromLatin1(c.stored))
            << c.group;
    }
}

TEST_F(CustomArtCptoTest, APlaceholderDescriptionIsRefusedWithTheKindsMessage)
{
    DriveModal([] { TdlgArtCptos::InsertArt(5); }, isConceptDialog, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCustomArtCpto*>(widget);
        dialog->acOk()->Execute();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe modificar la descripción del Concepto."_qs);
        boxes.answers = {mrYes};
        dialog->acCancel()->Execute();
    });
    EXPECT_FALSE(mda->tbArticulo->Active());
}

} // namespace CustomArtCptoTests
