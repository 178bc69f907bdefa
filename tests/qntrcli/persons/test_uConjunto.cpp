/*
 * Takes the dialog for a new set through a refused save, a generated query and an accepted save,
 * then reads the stored text back from CONJUNTOS.
 */
#include "qntrcli/persons/uConjunto.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace ConjuntoTests {

using ConjuntoTest = PersonsFixture;

// A set needs its query; the server proposes one for the chosen table, and
// the text is saved without its trailing line ends.
TEST_F(ConjuntoTest, ANewSetIsSavedWithTheDefaultQueryOfItsTable)
{
    DriveModal([] { NewConjunto(); }, [](QWidget* w) { return qobject_cast<TdlgConjunto*>(w) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgConjunto*>(window);
                   dialog.DataSet()->FieldByName(u"CONJ_DESCRIPCION"_qs)->SetAsString(u"Sucursales norte"_qs);
                   dialog.DataSet()->FieldByName(u"TBL_ID"_qs)->SetAsInteger(2);
                   // Name and table are filled in but the query is not, so this first attempt must
                   // leave the dialog open with exactly one message.
                   dialog.acOk()->Execute();
                   EXPECT_TRUE(dialog.isVisible());
                   EXPECT_TRUE(boxes.boxes.size() == 1 && boxes.boxes.front().text == u"Debe completar la consulta SQL."_qs);
                   dialog.acGenSqlDefault->Execute();
                   EXPECT_TRUE(dialog.edSql->toPlainText().contains(u"SUCURSALES"_qs));
                   // Adds spaces and two line ends after the query, so that the later check on the
                   // last stored character has something to detect; a query without them would
                   // pass even if nothing were trimmed.
                   dialog.edSql->setPlainText(dialog.edSql->toPlainText() + u"  \r\n\r\n"_qs);
                   dialog.acOk()->Execute();
                   EXPECT_FALSE(dialog.isVisible());
               });
    const QString saved =
        stored(u"SELECT SQL_TEXT FROM CONJUNTOS WHERE CONJ_DESCRIPCION = 'Sucursales norte'"_qs).toString();
    EXPECT_TRUE(saved.contains(u"SUCURSALES"_qs));
    EXPECT_FALSE(saved.back().isSpace());
}

} // namespace ConjuntoTests
