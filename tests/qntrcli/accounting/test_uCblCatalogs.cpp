/*
 * Works the catalogues of account groups, entry classes and operations as a clerk would, adding,
 * editing, deleting and trying to save records without a name. Each list window is opened with
 * ShowMDIChild, its actions open the dialog for one record, and F10 in that dialog saves. Results
 * are mostly read back with SQL, so they show what reached the tables and not just what the screen
 * holds. The last test runs one table of cases over these three catalogues and also over accounts
 * and models, whose refusals are worded by their own dialogs.
 */
#include "qntrcli/accounting/uCblAsiClasifs.h"
#include "qntrcli/accounting/uCblGrupos.h"
#include "qntrcli/accounting/uCblOperaciones.h"

#include "AccountingFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/accounting/uCblAsiClasif.h"
#include "qntrcli/accounting/uCblGrupo.h"
#include "qntrcli/accounting/uCblModelo.h"
#include "qntrcli/accounting/uCblModelos.h"
#include "qntrcli/accounting/uCblOper.h"
#include "qntrcli/accounting/uCbls.h"
#include "qntrcli/core/uWindowClasses.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace CblCatalogsTests {

using CblCatalogsTest = AccountingFixture;

// Lets DriveModal pick out the dialog a test expects; a dialog of another class gives false and is
// not handed to the driving code.
template <class Dialog>
bool is(QWidget* widget)
{
    return qobject_cast<Dialog*>(widget) != nullptr;
}

// The clerk types the name and presses F10; the list is read again to show it.
TEST_F(CblCatalogsTest, AGroupAClassAndAnOperationAreTypedAndSaved)
{
    // Each window must also be found by its class name in text. EXPECT rather than ASSERT lets the
    // loop go on, so each name that is not found is reported.
    for (const char* name : {"TwndCblGrupos", "TwndCblAsiClasif", "TwndCblOperaciones"})
        EXPECT_NE(FindWindowClass(QString::fromLatin1(name)), nullptr) << name;

    TwndCblGrupos* groups = ShowMDIChild<TwndCblGrupos>();
    ASSERT_NE(groups, nullptr);
    DriveModal([&] { groups->acInsert()->Execute(); }, is<TdlgCblGrupo>, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblGrupo*>(widget);
        dialog->edCblGrupo->setFocus();
        QTest::keyClicks(dialog->edCblGrupo, u"Bienes de uso"_qs);
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_GRUPOS WHERE CBL_GRUPO_DSCR = 'Bienes de uso'"_qs).toInt(), 1);
    // The group dataset belongs to mdb and not to the dialog, so the dialog's end does not by
    // itself prove that it was closed.
    EXPECT_FALSE(mdb->tbCblGrupo->Active());

    TwndCblAsiClasif* classes = ShowMDIChild<TwndCblAsiClasif>();
    ASSERT_NE(classes, nullptr);
    DriveModal([&] { classes->acInsert()->Execute(); }, is<TdlgCblAsiClasif>, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiClasif*>(widget);
        dialog->edCblAsiClasif->setFocus();
        QTest::keyClicks(dialog->edCblAsiClasif, u"Refundicion"_qs);
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASI_CLASIF WHERE CBL_ASI_CLASIF = 'Refundicion'"_qs).toInt(), 1);

    TwndCblOperaciones* operations = ShowMDIChild<TwndCblOperaciones>();
    ASSERT_NE(operations, nullptr);
    DriveModal([&] { operations->acInsert()->Execute(); }, is<TdlgCblOper>, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblOper*>(widget);
        // The click further down toggles the box, so it must start unchecked for the operation to
        // be stored with 'S'.
        EXPECT_FALSE(dialog->chkDeveng->isChecked());
        dialog->edCblOperacion->setFocus();
        QTest::keyClicks(dialog->edCblOperacion, u"Pago"_qs);
        QTest::mouseClick(dialog->chkDeveng, Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    EXPECT_EQ(stored(u"SELECT CBL_OPER_DEVENG FROM CBL_OPERACIONES WHERE CBL_OPERACION = 'Pago'"_qs).toString(), u"S");
}

// An edit confirmed shows in the list's row; a delete asks first.
TEST_F(CblCatalogsTest, AnEditedGroupShowsInItsRowAndADeleteAsksFirst)
{
    TwndCblGrupos* groups = ShowMDIChild<TwndCblGrupos>();
    ASSERT_NE(groups, nullptr);
    // The list must be filled before Locate can find a row. The inserts of the test above need no
    // current row and so do without a search.
    groups->DoSearch(true);
    ASSERT_TRUE(groups->tbList->Locate(u"CBL_GRUPO_DSCR"_qs, u"Gastos"_qs));
    DriveModal([&] { groups->acEdit()->Execute(); }, is<TdlgCblGrupo>, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblGrupo*>(widget);
        // Typing replaces the selected text; without the selection the new name would be mixed
        // with the old one.
        dialog->edCblGrupo->selectAll();
        QTest::keyClicks(dialog->edCblGrupo, u"Gastos generales"_qs);
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    // Read without another search, so the edit itself must have brought the new name into the
    // current row.
    EXPECT_EQ(groups->tbList->FieldByName(u"CBL_GRUPO_DSCR"_qs)->AsString(), u"Gastos generales");

    groups->tbList->Locate(u"CBL_GRUPO_DSCR"_qs, u"Gastos generales"_qs);
    // The assignment replaces any answers left over, and it comes before Execute because the
    // question is asked inside it.
    boxes.answers = {mrNo};
    groups->UpdateActions();
    groups->acDelete()->Execute();
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"Se eliminará el registro seleccionado."_qs));
    // After the No the row must still be in the table.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_GRUPOS WHERE CBL_GRUPO_DSCR = 'Gastos generales'"_qs).toInt(), 1);
}

// Saved without its name, each record is refused naming the field as its
// dialog shows it, and the dialog stays open.
TEST_F(CblCatalogsTest, ANamelessRecordIsRefusedNamingTheField)
{
    // The new account is inserted under this one; the first case captures its id by value.
    const int parent = account(u"1.1.01.000"_qs);
    const struct
    {
        // Serves only as the label in the trace of a failing case.
        const char* window;
        std::function<void()> open;
        QString refusal;
    } cases[] = {
        {"Cuentas Contables", [parent] { TwndCbls::InsertCbl(parent); },
         u"Se encontraron los siguientes errores: \r\n- Debe especificar un valor para [Cuenta] "_qs},
        {"Grupos", [] { ShowMDIChild<TwndCblGrupos>()->acInsert()->Execute(); },
         u"Se encontraron los siguientes errores: \r\n- Debe especificar un valor para [Grupo] "_qs},
        {"Clasificación de asientos", [] { ShowMDIChild<TwndCblAsiClasif>()->acInsert()->Execute(); },
         u"Se encontraron los siguientes errores: \r\n- Debe especificar un valor para [Clasificación] "_qs},
        {"Operaciones contables", [] { ShowMDIChild<TwndCblOperaciones>()->acInsert()->Execute(); },
         u"Se encontraron los siguientes errores: \r\n- Debe especificar un valor para [Operación] "_qs},
        {"Modelos", [] { ShowMDIChild<TwndCblModelos>()->acInsert()->Execute(); },
         u"Se ha producido 1 error. 1- El campo \"Descripción\" es obligatorio."_qs},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.window);
        // Emptied for each case, so that last() cannot return the refusal of the case before.
        boxes.boxes.clear();
        // The cases open dialogs of different classes, so the predicate accepts whichever widget
        // comes up.
        DriveModal(item.open, [](QWidget*) { return true; }, [&](QWidget* dialog) {
            QTest::keyClick(dialog, Qt::Key_F10);
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_FALSE(boxes.boxes.isEmpty());
            // simplified() on both sides turns line breaks and runs of spaces into single spaces
            // and trims the ends, so only the wording is compared.
            EXPECT_EQ(boxes.boxes.last().text.simplified(), item.refusal.simplified());
            // Yes is queued in case Escape asks a question. A dialog still visible after that is
            // closed, since the call that opened it does not return while it stays open.
            boxes.answers = {mrYes};
            QTest::keyClick(dialog, Qt::Key_Escape);
            if (dialog->isVisible())
                dialog->close();
        });
    }
}

} // namespace CblCatalogsTests
