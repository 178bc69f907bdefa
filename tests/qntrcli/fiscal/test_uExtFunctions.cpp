/*
 * Checks how script functions are entered, listed, picked and protected. The first tests use the
 * editing dialog, the browser and the picker; the next put the frame that holds one function on a
 * bare window and type ids or descriptions into it. The last ones log on as a clerk, to whom the
 * frame offers no button for the text and whose change the server refuses. Dialogs are driven
 * while they are open, and results are read from the database or from the list of notifications.
 */
#include "qntrcli/fiscal/uExtFunction.h"
#include "qntrcli/fiscal/uExtFunctions.h"
#include "qntrcli/fiscal/uFrameExtFunction.h"
#include "qntrcli/fiscal/uSelectExtFunction.h"

#include "WithholdingsFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace ExtFunctionsTests {

using ExtFunctionsTest = WithholdingsFixture;

// A text of blanks and line breaks is no function; a kept one loses its
// trailing blank lines; an unchecked " Habilitada" stores "N".
TEST_F(ExtFunctionsTest, AFunctionNeedsItsTextWhichIsStoredWithoutTrailingBlankLines)
{
    driveModal<TdlgExtFunction>([] { TwndExtFunctions::InsertExtFunction(); }, [&](TdlgExtFunction& dialog) {
        EXPECT_TRUE(dialog.chkEnabled->isChecked());
        // A line of the function reads whole in the editor.
        EXPECT_GE(dialog.edFuncion->viewport()->width(), dialog.edFuncion->fontMetrics().horizontalAdvance(QString(60, u'0')));
        typeInto(dialog.edDescripcion, u"Retención de IIBB"_qs);
        // The category goes straight into the dialog's record, so that the refusal below can come
        // from the missing text alone.
        dialog.DataSet()->FieldByName(u"EXT_FUNC_CATEG_ID"_qs)->SetAsInteger(3);
        dialog.edFuncion->setPlainText(u"  \n\t\n  "_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), u"Debe ingresar una función."_qs);
        // Enter breaks the function's lines.
        dialog.edFuncion->clear();
        QTest::keyClicks(dialog.edFuncion, u"begin Importe := 10;"_qs);
        QTest::keyClick(dialog.edFuncion, Qt::Key_Return);
        QTest::keyClicks(dialog.edFuncion, u"end."_qs);
        QTest::keyClick(dialog.edFuncion, Qt::Key_Return);
        // A Qt check box reacts to clicks on its mark and label and not on the empty space beside
        // them, so the click goes 5 pixels from the left edge at mid height.
        QTest::mouseClick(dialog.chkEnabled, Qt::LeftButton, {}, QPoint(5, dialog.chkEnabled->height() / 2));
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // Joins the three columns so that one comparison covers them. The text ends at "end." although
    // Enter was pressed after it, while the line break inside the function is kept. The 1 in
    // EVENTO_ID was not entered by the test.
    EXPECT_EQ(stored(u"SELECT FUNCION || '|' || ENABLED || '|' || EVENTO_ID FROM EXT_FUNCTIONS "
                     "WHERE DESCRIPCION = 'Retención de IIBB'"_qs)
                  .toString(),
              u"begin Importe := 10;\nend.|N|1"_qs);
}

// The browser lists every function with its category; the picker only the
// categories it is given.
TEST_F(ExtFunctionsTest, TheBrowserListsEveryFunctionAndThePickerOnlyItsCategories)
{
    TwndExtFunctions* window = ShowMDIChild<TwndExtFunctions>();
    ASSERT_NE(window, nullptr);
    window->DoSearch(true);
    ASSERT_TRUE(window->tbExtFunctions->Locate(u"DESCRIPCION"_qs, u"Retención de ganancias por escala"_qs));
    EXPECT_EQ(window->tbExtFunctions->FieldByName(u"EXT_FUNC_CATEGORIA"_qs)->AsString(), u"Retenciones"_qs);
    // The browser's own count is what the picker has to match when it gets no filter, so functions
    // added to the demo do not break that case.
    const int all = window->tbExtFunctions->RecordCount();

    const struct
    {
        // A filter is null for no restriction, one category id, or an array of ids. Categories 2
        // and 4 have one function each, so the array {2, 4} gives 2, and 99 matches nothing.
        Variant filter;
        int expected;
    } cases[] = {
        {Variant::null(), all},
        {2, 1},
        {Variant::arrayOf({2, 4}), 2},
        {Variant::arrayOf({99}), 0},
    };
    for (const auto& test : cases) {
        // Starts at a count no list can have, so that a picker that never opened cannot pass for
        // the empty result expected of category 99.
        int listed = -1;
        driveModal<TdlgSelectExtFunction>(
            [&] {
                Variant result;
                ExecuteWithResult<TdlgSelectExtFunction>({test.filter, false}, result);
            },
            [&](TdlgSelectExtFunction& picker) {
                picker.DoSearch(true);
                listed = picker.tbExtFunctions->RecordCount();
                picker.close();
            });
        EXPECT_EQ(listed, test.expected) << test.filter.toString().toStdString();
    }
}

// Puts the frame on a window of its own, limited to category 2, and keeps one id inside that
// category and one outside it.
class ExtFunctionFrameTest : public ExtFunctionsTest
{
protected:
    void SetUp() override
    {
        ExtFunctionsTest::SetUp();
        if (HasFatalFailure())
            return;
        host.reset(new QWidget());
        // The host is the parent and deletes the frame, which is why the frame is held by a plain
        // pointer.
        frame = new TfrmExtFunction(host.get());
        frame->CategFilter = 2;
        frame->OnChange = [this](TfrmPicker&, bool Found) { changes.append(Found); };
        // isVisible() is false for a child of a hidden window, so the tests on the frame's buttons
        // need the host shown.
        host->show();
        withholding = stored(u"SELECT EXT_FUNC_ID FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 2"_qs).toInt();
        plan = stored(u"SELECT EXT_FUNC_ID FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 4"_qs).toInt();
        ASSERT_GT(withholding, 0);
        ASSERT_GT(plan, 0);
    }
    void TearDown() override
    {
        // Takes the frame down with its host while the session of the base fixture still exists.
        host.reset();
        ExtFunctionsTest::TearDown();
    }
    std::unique_ptr<QWidget> host;
    TfrmExtFunction* frame = nullptr;
    // One entry for each notification, in order: true when a function was found and false when
    // none was.
    QList<bool> changes;
    int withholding = 0;
    int plan = 0;
};

// An id typed of a function of the frame's category loads it; one of
// another category finds nothing and opens the picker, which, cancelled,
// leaves no function.
TEST_F(ExtFunctionFrameTest, ATypedIdOutsideTheCategoryFindsNothingAndOpensThePicker)
{
    typeInto(frame->edFunction(), QString::number(withholding));
    pressEnter(frame->edFunction());
    EXPECT_EQ(frame->ExtFuncID(), withholding);
    // The id typed is replaced by the function's description once it has been found.
    EXPECT_EQ(frame->edFunction()->text(), u"Retención de ganancias por escala"_qs);
    EXPECT_TRUE(frame->Funcion().contains(u"GetRetEscalaData"_qs));
    EXPECT_TRUE(frame->edFunction()->Button(TfrmExtFunction::TextButton)->isVisible());
    EXPECT_TRUE(frame->edFunction()->Button(TfrmExtFunction::ClearButton)->isVisible());

    bool pickerShown = false;
    // Enter on an id that is not found opens the picker and does not return until it closes, so
    // the typing itself has to be the function that opens the modal.
    driveModal<TdlgSelectExtFunction>(
        [&] {
            typeInto(frame->edFunction(), QString::number(plan));
            pressEnter(frame->edFunction());
        },
        [&](TdlgSelectExtFunction& picker) {
            pickerShown = true;
            picker.close();
        });
    EXPECT_TRUE(pickerShown);
    // The function loaded before is not kept: after the failed search the frame holds -1, its
    // value for none.
    EXPECT_EQ(frame->ExtFuncID(), -1);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// Clearing forgets the function and its buttons without notifying; a
// description typed is looked up as it stands.
TEST_F(ExtFunctionFrameTest, ClearingNotifiesNothingAndADescriptionIsLookedUp)
{
    typeInto(frame->edFunction(), u"Retención de ganancias por escala"_qs);
    pressEnter(frame->edFunction());
    ASSERT_EQ(frame->ExtFuncID(), withholding);
    ASSERT_EQ(changes.size(), 1);
    frame->edFunction()->Button(TfrmExtFunction::ClearButton)->trigger();
    EXPECT_EQ(frame->ExtFuncID(), -1);
    EXPECT_TRUE(frame->edFunction()->text().isEmpty());
    EXPECT_FALSE(frame->edFunction()->Button(TfrmExtFunction::ClearButton)->isVisible());
    EXPECT_FALSE(frame->edFunction()->Button(TfrmExtFunction::TextButton)->isVisible());
    // The one notification is that of the lookup above; clearing added no false to it.
    EXPECT_EQ(changes.size(), 1);
}

// Functions run with the server's rights: a clerk's change is refused.
class ClerkExtFunctionTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // The clerk logs on before the session is given to the modules, so that their requests go
        // out with the clerk's rights.
        ASSERT_TRUE(md->Login(u"cajero"_qs, ClerkPassword));
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdo.reset();
        mdg.reset();
        SessionFixture::TearDown();
    }
    std::unique_ptr<TMDG> mdg;
    std::unique_ptr<TMDO> mdo;
};

// The text of a function is the administrators': a clerk's frame has no
// button to show it.
TEST_F(ClerkExtFunctionTest, AClerkNeverSeesTheButtonThatShowsTheText)
{
    QWidget host;
    auto* frame = new TfrmExtFunction(&host);
    host.show();
    // Set by id from code, with no category filter on this frame.
    frame->SetExtFuncID(1);
    ASSERT_EQ(frame->ExtFuncID(), 1);
    // The clear button is there, so a function is loaded and the frame shows its buttons; the text
    // button is missing because of the user and not because the frame is empty.
    EXPECT_TRUE(frame->edFunction()->Button(TfrmExtFunction::ClearButton)->isVisible());
    EXPECT_FALSE(frame->edFunction()->Button(TfrmExtFunction::TextButton)->isVisible());
}

TEST_F(ClerkExtFunctionTest, TheServerRefusesAClerksFunctionChange)
{
    TFBClientDataSet& function = *mdg->tbExtFunction;
    // The table is opened for a single function, so its id has to be set before Open.
    function.Params().ParamByName(u"EXT_FUNC_ID"_qs).SetAsInteger(1);
    function.Open();
    ASSERT_FALSE(function.IsEmpty());
    function.Edit();
    function.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Cambiada por un cajero"_qs);
    // Post keeps the change in the client's own copy. The server first sees it in ApplyUpdates,
    // which is where the refusal is expected.
    function.Post();
    try {
        function.ApplyUpdates(0);
        ADD_FAILURE() << "a clerk changed a script function";
    } catch (const Exception& error) {
        // The wording is checked as well, so that an unrelated error, such as a lost connection,
        // does not count as the refusal.
        EXPECT_TRUE(error.message().contains(u"no tiene permiso"_qs)) << error.message().toStdString();
    }
}

} // namespace ExtFunctionsTests
