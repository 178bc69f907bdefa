/*
 * Checks what the locality picker does with a postal code when Enter is pressed or the focus
 * leaves the box. The frame sits in a real window with a second edit after it, so the tests can
 * see whether the focus moves on. Each case starts from Rafaela through reset, which makes a kept
 * locality distinguishable from a newly loaded one. Refusals show up in the recorded message
 * boxes, and accepted codes in the changes list.
 */
#include "qntrcli/core/uFrameLocalidad.h"

#include "PersonsFixture.h"
#include "server/Database.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/core/uSelectLoc.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace FrameLocalidadTests {

// The frame in a window with a field after it, holding Rafaela (2300).
class FrameLocalidadTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        auto* layout = new QVBoxLayout(&window);
        frame = new TfrmLocalidad(&window);
        next = new TTextEdit(&window);
        layout->addWidget(frame);
        layout->addWidget(next);
        // Connected before reset, which then has to empty the list again because loading Rafaela
        // may report a change.
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
        window.show();
        reset();
    }

    // Back to Rafaela, the focus in the postal-code box.
    void reset()
    {
        // The order matters: the locality is loaded first and the list cleared after it, so
        // changes holds just what the test itself causes.
        frame->SetLocID(localityKey(u"Rafaela"_qs));
        changes.clear();
        // A picker that closed leaves no window active offscreen.
        QApplication::setActiveWindow(&window);
        frame->edCodPostal()->setFocus();
    }

    // Opens its own connection to the test's database file for the one query and closes it on
    // return.
    int localityKey(const QString& name) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        return database.scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = ?"_qs, {name}).toInt();
    }

    // Deleting the old text explicitly is needed for the empty case: keyClicks with an empty
    // string sends no key, so a mere selection would leave the previous code in place.
    void typeAndEnter(const QString& code)
    {
        frame->edCodPostal()->selectAll();
        frame->edCodPostal()->del();
        QTest::keyClicks(frame->edCodPostal(), code);
        QTest::keyClick(frame->edCodPostal(), Qt::Key_Return);
    }

    QWidget window;
    TfrmLocalidad* frame = nullptr;
    TTextEdit* next = nullptr;
    QList<bool> changes;
};

TEST_F(FrameLocalidadTest, EnterOnAPostalCode)
{
    {
        // The inner block closes this connection before the frame starts its lookups.
        Database database(DatabaseSettings::sqlite(databaseFile()));
        const int province = database.scalar(u"SELECT PCIA_ID FROM PROVINCIAS WHERE PROVINCIA = 'Córdoba'"_qs).toInt();
        // Both localities share code 5999, which makes the lookup find two rows; the first one
        // inserted is the one expected.
        for (const QString& name : {u"Villa Primera"_qs, u"Villa Segunda"_qs})
            database.exec(u"INSERT INTO LOCALIDADES (CP, LOCALIDAD, PCIA_ID) VALUES ('5999', ?, ?)"_qs,
                          {name, province});
    }
    // One Enter press and the state expected afterwards; reset runs before each, so the cases do
    // not depend on their order.
    struct Case
    {
        const char* name;
        QString typed;
        // The picker opens and is cancelled.
        bool picks;
        int locID;
        QString localidad, provincia;
        // Empty when the frame must not report anything, as for a refused, empty or unchanged
        // code.
        QList<bool> changes;
        // Whether Enter passes the focus to the next field; a refused code keeps it in the box so
        // it can be corrected.
        bool focusMoves;
    };
    const int rafaela = localityKey(u"Rafaela"_qs);
    const Case cases[]{
        {"found", u"2000"_qs, false, localityKey(u"Rosario"_qs), u"Rosario"_qs, u"Santa Fe"_qs, {true}, true},
        {"several found: the first", u"5999"_qs, false, localityKey(u"Villa Primera"_qs), u"Villa Primera"_qs,
         u"Córdoba"_qs, {true}, true},
        {"none, picker cancelled: refused, Rafaela kept", u"1111"_qs, true, rafaela, u"Rafaela"_qs, u"Santa Fe"_qs,
         {}, false},
        {"empty", QString(), false, rafaela, u"Rafaela"_qs, u"Santa Fe"_qs, {}, true},
        {"unchanged", u"2300"_qs, false, rafaela, u"Rafaela"_qs, u"Santa Fe"_qs, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.picks) {
            // The callbacks recognise the locality picker by its type and cancel it; the call
            // returns once the typing that opened it has finished.
            DriveModal([&] { typeAndEnter(c.typed); },
                       [](QWidget* widget) { return qobject_cast<TdlgSelectLoc*>(widget) != nullptr; },
                       [](QWidget* widget) { qobject_cast<TdlgSelectLoc*>(widget)->SetModalResult(mrCancel); });
        } else {
            typeAndEnter(c.typed);
        }
        EXPECT_EQ(frame->LocID(), c.locID);
        EXPECT_EQ(frame->edLocalidad()->text(), c.localidad);
        EXPECT_EQ(frame->Provincia(), c.provincia);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(next->hasFocus(), c.focusMoves);
        // The lookup's data set in the shared module must be closed again, whichever way the
        // lookup ended.
        EXPECT_FALSE(mdo->tbLocalidad->Active());
        if (c.picks) {
            ASSERT_FALSE(boxes.boxes.isEmpty());
            EXPECT_EQ(boxes.boxes.last().text, u"Cod. Postal: no existe una localidad con el código 1111."_qs);
        }
        if (!c.focusMoves) {
            // Leaving the box puts back the code of the locality it still shows.
            QApplication::setActiveWindow(&window);
            // Until the focus leaves, the refused 1111 stays visible although the frame still
            // holds Rafaela, 2300.
            EXPECT_EQ(frame->edCodPostal()->text(), u"1111"_qs);
            next->setFocus();
            EXPECT_EQ(frame->edCodPostal()->text(), u"2300"_qs);
        }
    }
}

// Leaving the box with a code typed takes it as Enter would; a code that
// names no locality is refused by name and the locality shown stays.
TEST_F(FrameLocalidadTest, LeavingThePostalCodeTakesItOrSaysItNamesNone)
{
    const struct
    {
        QString typed;
        int locID;
        QList<bool> changes;
        // The text of the last box, or empty when no box may appear.
        QString message;
    } cases[] = {
        {u"2000"_qs, localityKey(u"Rosario"_qs), {true}, {}},
        {u"1111"_qs, localityKey(u"Rafaela"_qs), {}, u"Cod. Postal: no existe una localidad con el código 1111."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        reset();
        // reset does not touch the recorded boxes, so they are emptied here to keep one round's
        // message out of the next.
        boxes.boxes.clear();
        frame->edCodPostal()->selectAll();
        QTest::keyClicks(frame->edCodPostal(), c.typed);
        // Moving the focus is the only trigger in this test; no Enter is sent.
        next->setFocus();
        EXPECT_EQ(frame->LocID(), c.locID);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text, c.message);
        // Holds for both rounds: the accepted 2000 stays, and the refused 1111 gives way to the
        // 2300 of the locality kept.
        EXPECT_EQ(frame->edCodPostal()->text(), frame->CodPostal());
    }
}

} // namespace FrameLocalidadTests
