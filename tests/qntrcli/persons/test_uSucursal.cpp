/*
 * Tests the branch dialog, opened on the row located in the branches browser, for two rules of its
 * save: when the locality is rewritten and how the two dates limit each other. The fixture shows
 * the browser, searches and stands on branch 1 before a test begins, because EditSucursal works on
 * the current row. Results are read back from SUCURSALES with SQL, not from the dialog.
 */
#include "qntrcli/core/uSucursal.h"

#include "PersonsFixture.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "server/Database.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/core/uSelectLoc.h"
#include "qntrcli/core/uSucursales.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace SucursalTests {

class SucursalTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        browser = ShowMDIChild<TwndSucursales>();
        ASSERT_NE(browser, nullptr);
        browser->DoSearch(true);
        ASSERT_TRUE(browser->tbSucursales->Locate(u"NRO_SUC"_qs, 1));
    }

    // Edits Casa Central, running drive on the dialog.
    void editCentral(const std::function<void(TdlgSucursal&)>& drive)
    {
        // The predicate picks the dialog by type, so that drive is run on the branch dialog and
        // not on another window.
        DriveModal([&] { EditSucursal(*browser->tbSucursales); },
                   [](QWidget* widget) { return qobject_cast<TdlgSucursal*>(widget) != nullptr; },
                   [&](QWidget* widget) { drive(*qobject_cast<TdlgSucursal*>(widget)); });
    }

    static void typePostalCode(TdlgSucursal& dialog, const QString& code)
    {
        QApplication::setActiveWindow(&dialog);
        TButtonEdit* box = dialog.frmLocalidad->edCodPostal();
        box->setFocus();
        box->selectAll();
        // The box is emptied by hand because an empty code types nothing. Enter is pressed only
        // after a code, so the emptied box has to be noticed when the dialog saves.
        box->del();
        QTest::keyClicks(box, code);
        if (!code.isEmpty())
            QTest::keyClick(box, Qt::Key_Return);
    }

    TwndSucursales* browser = nullptr;
};

// The branch keeps a locality unless the clerk chose another or emptied the box.
TEST_F(SucursalTest, TheLocalityIsWrittenOnlyWhenChosenAndClearedOnlyWhenEmptied)
{
    const QString rosario = stored(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Rosario'"_qs).toString();
    const QString cordoba = stored(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Córdoba'"_qs).toString();
    // Branch 1 starts in Rosario in each case. Typing 1111 opens the lookup, which is cancelled,
    // and Rosario stays; 5000 resolves to Córdoba without a lookup; an emptied box stores null,
    // read back as empty text.
    const struct
    {
        const char* name;
        QString typed;
        bool picks;
        QString stored;
    } cases[]{
        {"a lookup cancelled keeps it", u"1111"_qs, true, rosario},
        {"another postal code", u"5000"_qs, false, cordoba},
        {"an empty box", QString(), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts Rosario back, since the case before may have left another locality or none.
        exec(u"UPDATE SUCURSALES SET LOC_ID = ? WHERE NRO_SUC = 1"_qs, {rosario.toInt()});
        editCentral([&](TdlgSucursal& dialog) {
            EXPECT_EQ(dialog.frmLocalidad->edLocalidad()->text(), u"Rosario"_qs);
            if (c.picks) {
                // The lookup is itself modal and opens from the Enter key, so the typing has to
                // run inside a second DriveModal.
                DriveModal([&] { typePostalCode(dialog, c.typed); },
                           [](QWidget* widget) { return qobject_cast<TdlgSelectLoc*>(widget) != nullptr; },
                           [](QWidget* widget) { qobject_cast<TdlgSelectLoc*>(widget)->SetModalResult(mrCancel); });
            } else {
                typePostalCode(dialog, c.typed);
            }
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(stored(u"SELECT LOC_ID FROM SUCURSALES WHERE NRO_SUC = 1"_qs).toString(), c.stored);
    }
}

TEST_F(SucursalTest, AClosingDateBeforeTheOpeningIsRefusedAndEitherAloneIsAccepted)
{
    editCentral([&](TdlgSucursal& dialog) {
        // Written to the data set, not typed. The test relies on the branch having an opening date
        // later than the first of January 2010.
        dialog.DataSet()->FieldByName(u"FEC_BAJA"_qs)->SetAsDateTime(TDateTime::encodeDate(2010, 1, 1));
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"La fecha de baja no puede ser menor a la fecha de alta."_qs);
        // With no opening date there is nothing to compare, so the same closing date now passes in
        // the same dialog.
        dialog.DataSet()->FieldByName(u"FEC_ALTA"_qs)->Clear();
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(stored(u"SELECT FEC_ALTA FROM SUCURSALES WHERE NRO_SUC = 1"_qs).isNull());
}

} // namespace SucursalTests
