/*
 * Follows one withholding article through the catalog: it is inserted, found in the browser,
 * edited and viewed. The catalog functions open the modal dialog, a callback fills it in, and the
 * ARTICULOS table is queried for the outcome. Each step relies on the previous one, because the
 * record RET01 created first is the one later given a category and then shown read-only.
 */
#include "qntrcli/persons/uArtRetencion.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/core/uArticleCategoryTreeServices.h"
#include "qntrcli/persons/uCatalogBrowser.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "vcl/PopupEdit.h"

#include <gtest/gtest.h>

namespace ArtRetencionTests {

// The category comes from the stock's category tree.
class ArtRetencionTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        RegisterArticleCategoryTree();
    }

    // Tells DriveModal which window to act on; the cast gives null for any other widget.
    static bool isWithholding(QWidget* widget) { return qobject_cast<TdlgArtRetencion*>(widget) != nullptr; }
};

TEST_F(ArtRetencionTest, AWithholdingIsGroupThreeClassSixNeedsADescriptionAndTakesATreeCategory)
{
    const TCatalogMember& member = *FindCatalogMember(u"acArtRetenciones"_qs);
    DriveModal([&] { InsertCatalogRecord(member); }, isWithholding,
               [&](QWidget* widget) {
                   auto& dialog = *qobject_cast<TdlgArtRetencion*>(widget);
                   dialog.DataSet()->FieldByName(u"COD_ART"_qs)->SetAsString(u"RET01"_qs);
                   // Only the code has been entered, so OK must be refused: the dialog stays open
                   // and names the missing description. The second OK, with the description set,
                   // closes it.
                   dialog.acOk()->Execute();
                   EXPECT_TRUE(dialog.isVisible());
                   ASSERT_FALSE(boxes.boxes.isEmpty());
                   EXPECT_EQ(boxes.boxes.last().text, u"Debe modificar la Descripción de la retención."_qs);
                   dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Retención de prueba"_qs);
                   dialog.acOk()->Execute();
                   EXPECT_FALSE(dialog.isVisible());
               });
    // The test never enters a group or class, so 3 and 6 come from the insertion itself. COALESCE
    // is needed because joining a null category would turn the whole text null.
    EXPECT_EQ(stored(u"SELECT ART_GRP_ID || '/' || ART_CLASIF_ID || '/' || COALESCE(ART_CATEG_ID, 'ninguna') "
                     "FROM ARTICULOS WHERE COD_ART = 'RET01'"_qs)
                  .toString(),
              u"3/6/ninguna"_qs);

    // The browser lists withholdings only.
    TwndCatalog* browser = ShowCatalogBrowser(member);
    // The search loads the new record, and Locate makes it the current row, which is the one the
    // edit and view calls below work on.
    browser->DoSearch(true);
    ASSERT_TRUE(browser->tbList->Locate(u"COD_ART"_qs, u"RET01"_qs));
    // The category is looked up by name, so the test does not depend on a fixed ID.
    const int services = stored(u"SELECT ART_CATEG_ID FROM ART_CATEG WHERE ART_CATEG = 'Servicios'"_qs).toInt();
    DriveModal([&] { EditCatalogRecord(member, *browser->tbList); }, isWithholding, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArtRetencion*>(widget);
        ASSERT_NE(dialog.ArtCategTree(), nullptr);
        // The box starts empty because the record was saved without a category. Choosing one in
        // the tree by its ID must put its name in the box.
        EXPECT_TRUE(dialog.cbArtCateg->text().isEmpty());
        dialog.ArtCategTree()->SetCategID(services);
        EXPECT_EQ(dialog.cbArtCateg->text(), u"Servicios"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(stored(u"SELECT ART_CATEG_ID FROM ARTICULOS WHERE COD_ART = 'RET01'"_qs).toInt(), services);
    // Viewing shows the category in a box that cannot change it.
    DriveModal([&] { ViewCatalogRecord(member, *browser->tbList); }, isWithholding, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArtRetencion*>(widget);
        EXPECT_EQ(dialog.cbArtCateg->text(), u"Servicios"_qs);
        EXPECT_FALSE(dialog.cbArtCateg->isEnabled());
        dialog.acCancel()->Execute();
    });
    browser->DoSearch(true);
    // With no rows the loop below would check nothing and still pass.
    ASSERT_GT(browser->tbList->RecordCount(), 0);
    for (browser->tbList->First(); !browser->tbList->Eof(); browser->tbList->Next())
        EXPECT_EQ(browser->tbList->FieldByName(u"ART_CLASIF"_qs)->AsString(), u"Retenciones"_qs);
    // Having fewer rows than the whole table proves that articles of other classes exist and were
    // left out.
    EXPECT_LT(browser->tbList->RecordCount(), stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt());
}

} // namespace ArtRetencionTests
