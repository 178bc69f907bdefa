/*
 * Opens the Funes record from the catalogue browser in its modal dialog and checks that the
 * department box reacts to the province box. The callback given to DriveModal works on the dialog
 * while EditCatalogRecord is still running. It reads the departments list of mdl directly, because
 * that list's rows show which province is in force. Once the dialog has closed, the database and
 * the same list show what was saved and left behind.
 */
#include "qntrcli/persons/uLocalidades.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/persons/uCatalogBrowser.h"

#include <gtest/gtest.h>

namespace LocalidadesTests {

using LocalidadTest = PersonsFixture;

// The department box follows the province: only its departments, emptied
// when the province changes, disabled without one.
TEST_F(LocalidadTest, TheDepartmentFollowsTheProvince)
{
    const int santaFe = stored(u"SELECT PCIA_ID FROM PROVINCIAS WHERE PROVINCIA = 'Santa Fe'"_qs).toInt();
    const int cordoba = stored(u"SELECT PCIA_ID FROM PROVINCIAS WHERE PROVINCIA = 'Córdoba'"_qs).toInt();
    const TCatalogMember& member = *FindCatalogMember(u"acLocalidades"_qs);
    TwndCatalog* browser = ShowCatalogBrowser(member);
    browser->DoSearch(true);
    ASSERT_TRUE(browser->tbList->Locate(u"LOCALIDAD"_qs, u"Funes"_qs));
    DriveModal([&] { EditCatalogRecord(member, *browser->tbList); },
               [](QWidget* widget) { return qobject_cast<TdlgLocalidad*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto& dialog = *qobject_cast<TdlgLocalidad*>(widget);
                   EXPECT_TRUE(dialog.cbDepartamento()->isEnabled());
                   EXPECT_FALSE(dialog.cbDepartamento()->EditValue().isEmptyOrNull());
                   TFBClientDataSet* departments = mdl->List(u"tbDepartamentos"_qs);
                   for (departments->First(); !departments->Eof(); departments->Next())
                       EXPECT_EQ(departments->FieldByName(u"PCIA_ID"_qs)->AsInteger(), santaFe);

                   // The department loaded with the record belongs to Santa Fe, so it cannot
                   // survive the move to Córdoba.
                   dialog.cbProvincia()->SetEditValue(cordoba);
                   EXPECT_TRUE(dialog.cbDepartamento()->EditValue().isEmptyOrNull());
                   EXPECT_TRUE(dialog.cbDepartamento()->isEnabled());
                   // The loop below would pass on an empty list without checking anything.
                   ASSERT_GT(departments->RecordCount(), 0);
                   for (departments->First(); !departments->Eof(); departments->Next())
                       EXPECT_EQ(departments->FieldByName(u"PCIA_ID"_qs)->AsInteger(), cordoba);

                   dialog.cbProvincia()->SetEditValue(Variant::null());
                   EXPECT_FALSE(dialog.cbDepartamento()->isEnabled());
                   dialog.cbProvincia()->SetEditValue(cordoba);
                   // The field is also set directly, so the record carries Córdoba whether or not
                   // the box has passed it on.
                   dialog.DataSet()->FieldByName(u"PCIA_ID"_qs)->SetAsInteger(cordoba);
                   dialog.acOk()->Execute();
                   EXPECT_FALSE(dialog.isVisible());
               });
    // Funes had a department when the dialog opened, so a null here shows that the clearing
    // reached the table.
    EXPECT_TRUE(stored(u"SELECT DEPTO_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Funes'"_qs).isNull());
    // The shared departments list is left closed and unfiltered.
    EXPECT_FALSE(mdl->List(u"tbDepartamentos"_qs)->Active());
}

} // namespace LocalidadesTests
