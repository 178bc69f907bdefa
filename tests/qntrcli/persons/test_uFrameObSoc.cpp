/*
 * Checks the health insurer picker's lookup by code, with and without its filter on active
 * insurers. The fixture inserts one active insurer with an acronym and one inactive without, then
 * gives the code box the focus in a real window. The single test builds on its own earlier steps:
 * the inactive code is first refused and then accepted once the filter is off.
 */
#include "qntrcli/persons/uFrameObSoc.h"

#include "PersonsFixture.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/persons/uSelectObSoc.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FrameObSocTests {

class FrameObSocTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        exec(u"INSERT INTO OB_SOCIALES (CODIGO, SIGLA, NOMBRE, ACTIVA) VALUES ('90001', 'OSPRU', 'Obra de prueba', 'S')"_qs);
        // The empty SIGLA and the N in ACTIVA serve two checks: the filter must hide this row, and
        // its text must carry no acronym prefix.
        exec(u"INSERT INTO OB_SOCIALES (CODIGO, SIGLA, NOMBRE, ACTIVA) VALUES ('90002', '', 'Obra cerrada', 'N')"_qs);
        auto* layout = new QVBoxLayout(&window);
        frame = new TfrmObSocial(&window);
        next = new TTextEdit(&window);
        layout->addWidget(frame);
        layout->addWidget(next);
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
        window.show();
        QApplication::setActiveWindow(&window);
        frame->edCodObSoc()->setFocus();
    }

    QWidget window;
    TfrmObSocial* frame = nullptr;
    TTextEdit* next = nullptr;
    QList<bool> changes;
};

TEST_F(FrameObSocTest, AnActiveInsurerIsFoundByItsCodeAndAnInactiveOneOnlyThroughThePicker)
{
    QTest::keyClicks(frame->edCodObSoc(), u"90001"_qs);
    QTest::keyClick(frame->edCodObSoc(), Qt::Key_Return);
    EXPECT_GT(frame->ObSocID(), 0);
    EXPECT_EQ(frame->edObSoc()->text(), u"OSPRU - Obra de prueba"_qs);
    EXPECT_EQ(changes, QList<bool>{true});
    EXPECT_TRUE(next->hasFocus());

    changes.clear();
    frame->edCodObSoc()->setFocus();
    // The box still holds 90001, so it is selected for the new code to replace it instead of being
    // appended.
    frame->edCodObSoc()->selectAll();
    QTest::keyClicks(frame->edCodObSoc(), u"90002"_qs);
    DriveModal([&] { QTest::keyClick(frame->edCodObSoc(), Qt::Key_Return); },
               [](QWidget* widget) { return qobject_cast<TdlgSelectObSoc*>(widget) != nullptr; },
               [](QWidget* widget) { qobject_cast<TdlgSelectObSoc*>(widget)->SetModalResult(mrCancel); });
    // Cancelling the picker drops the insurer loaded before, unlike a lookup that was never
    // answered: the frame is empty and reports found false.
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_EQ(changes, QList<bool>{false});
    EXPECT_FALSE(mdo->tbObSoc->Active());

    // Without the active filter the name alone shows when there is no acronym.
    frame->SetOnlyActive(false);
    // The picker that closed took the active window with it, so the window is activated again
    // before the box gets the focus.
    QApplication::setActiveWindow(&window);
    frame->edCodObSoc()->setFocus();
    // Nothing is retyped: the box kept 90002 after the cancelled lookup, and the same code is
    // found now that inactive insurers count.
    QTest::keyClick(frame->edCodObSoc(), Qt::Key_Return);
    EXPECT_EQ(frame->edObSoc()->text(), u"Obra cerrada"_qs);
}

} // namespace FrameObSocTests
