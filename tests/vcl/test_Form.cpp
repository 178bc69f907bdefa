/*
 * Tests the form class through small forms of its own: creation and destruction steps, component
 * names and order, modal results, MDI children, border styles and a record dialog worked by
 * keyboard. The forms append to one shared list of steps, which is emptied before each test and
 * compared to prove which steps ran and in what order. MDI children are freed by deferred
 * deletion, so those tests deliver the pending deletions by hand before they check that a child is
 * gone. The dialog tests run a real modal loop and drive it from a callback.
 */
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "EditorFixture.h"
#include "vcl/KeyControl.h"
#include "common/Exceptions.h"
#include "vcl/Form.h"
#include "vcl/ModalResult.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FormTestForms {

// Records the order in which creation and destruction steps ran.
QStringList steps;

// Base of the test forms. It logs its create and destroy steps and can fail in creation, either
// with an error to be shown or with a silent abort.
class TfrmBase : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
    bool failInBase = false;
    bool abortInBase = false;

protected:
    void FormCreate() override
    {
        // Logged before either failure, so the list shows that the step was entered even when it
        // does not finish.
        steps << "base create";
        if (abortInBase)
            Abort();
        if (failInBase)
            throw Exception(QStringLiteral("No se encontró el formulario"));
    }
    // The name goes into the entry, so the order can be told apart when several forms are
    // destroyed.
    void FormDestroy() override { steps << "destroy " + Name(); }
};

// Adds a second creation step and one component, to show that a failure in the base step keeps the
// derived one from running.
class TdlgCliente : public TfrmBase
{
    Q_OBJECT

public:
    explicit TdlgCliente(QWidget* owner, bool fail = false, bool abort = false)
        : TfrmBase(owner)
    {
        // Setting the flags in the constructor is early enough, since FormCreate runs after the
        // form has been constructed.
        failInBase = fail;
        abortInBase = abort;
        edNombre = CreateComponent<QLineEdit>(QStringLiteral("edNombre"), this);
    }
    QLineEdit* edNombre;

protected:
    void FormCreate() override
    {
        // The base step comes first; when it throws, the entry below is never added.
        TfrmBase::FormCreate();
        steps << "derived create";
    }
};

class TwndBrowser : public TfrmBase
{
    Q_OBJECT

public:
    using TfrmBase::TfrmBase;

protected:
    // caFree makes closing destroy the form, which the MDI tests rely on.
    void FormClose(TCloseAction& action) override { action = TCloseAction::caFree; }
};

} // namespace FormTestForms

class FormTest : public testing::Test
{
protected:
    using TfrmBase = FormTestForms::TfrmBase;
    using TdlgCliente = FormTestForms::TdlgCliente;
    using TwndBrowser = FormTestForms::TwndBrowser;

    // The list is global and outlives a test, so entries of the previous one must be dropped
    // first.
    void SetUp() override { steps.clear(); }

    // Refers to the same list the forms write to; a copy would stay empty.
    QStringList& steps = FormTestForms::steps;
    RecordingMessageBoxes boxes;
};

TEST_F(FormTest, ComponentsKeepCreationOrderAfterTheActionList)
{
    auto form = CreateUnownedForm<TdlgCliente>();
    auto* acOk = form->CreateAction(QStringLiteral("acOk"), QStringLiteral("Aceptar"));

    // The three are the action list the form brings along, the edit made in the constructor and
    // the action added just now.
    ASSERT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(form->Component(0), form->ActionList());
    EXPECT_EQ(form->Component(1), form->edNombre);
    EXPECT_EQ(form->Component(2), acOk);
    // The lookup ignores case: the action was named "acOk".
    EXPECT_EQ(form->FindComponent(QStringLiteral("ACOK")), acOk);
    EXPECT_TRUE(form->ActionList()->Actions().contains(acOk));

    // A name can be taken once per form. The refused component must leave no trace, so the count
    // stays at 3.
    EXPECT_THROW(form->CreateComponent<QLineEdit>(QStringLiteral("edNombre"), form.get()), Exception);
    EXPECT_EQ(form->ComponentCount(), 3);

    // Deleting a component directly must also unregister it from the form: the count falls to 2
    // and its name is no longer found.
    delete form->edNombre;
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->FindComponent(QStringLiteral("edNombre")), nullptr);
}

TEST_F(FormTest, FailureInACreationStepIsShownAndSkipsTheRest)
{
    // The argument is the constructor's fail flag; the form is still handed back although its
    // creation step threw.
    auto form = CreateUnownedForm<TdlgCliente>(true);

    EXPECT_EQ(steps, QStringList{"base create"});
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].text, "No se encontró el formulario");
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtError);

    // The window still opens.
    form->show();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormTest, SilentAbortInACreationStepShowsNothing)
{
    auto form = CreateUnownedForm<TdlgCliente>(false, true);
    EXPECT_EQ(steps, QStringList{"base create"});
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FormTest, NamesFollowTheClassAndAreNumberedPerOwner)
{
    TForm owner;
    auto* first = CreateForm<TdlgCliente>(&owner);
    auto* second = CreateForm<TdlgCliente>(&owner);
    EXPECT_EQ(first->Name(), "dlgCliente");
    // The second form of the same class under the same owner gets the suffix _1; the first keeps
    // the class name without its leading T.
    EXPECT_EQ(second->Name(), "dlgCliente_1");
    EXPECT_EQ(steps.count("derived create"), 2);
}

TEST_F(FormTest, DestroyRunsTheOwnedFormsDestroyStepsFirst)
{
    auto* owner = CreateForm<TdlgCliente>(nullptr);
    owner->SetName(QStringLiteral("owner"));
    auto* owned = CreateForm<TdlgCliente>(owner);
    owned->SetName(QStringLiteral("owned"));
    // Drops the entries of the two creations, so that only destruction is compared.
    steps.clear();

    // The guard turns null when the object is deleted, so it can be tested after the pointer
    // itself has become invalid.
    QPointer<TForm> ownedGuard = owned;
    DestroyForm(owner);

    EXPECT_EQ(steps, (QStringList{"destroy owned", "destroy owner"}));
    EXPECT_TRUE(ownedGuard.isNull());
}

TEST_F(FormTest, ModalRunReturnsTheResultItWasClosedWith)
{
    auto form = CreateUnownedForm<TdlgCliente>();
    int result = mrNone;

    // ShowModal blocks until the form closes, so the result is set from the callback while the
    // modal loop is running.
    DriveModal([&] { result = form->ShowModal(); }, [&](QWidget* w) { return w == form.get(); },
               [&](QWidget*) { form->SetModalResult(mrOk); });
    EXPECT_EQ(result, mrOk);

    // Closing by the border is a cancel.
    DriveModal([&] { result = form->ShowModal(); }, [&](QWidget* w) { return w == form.get(); },
               [&](QWidget*) { form->close(); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(FormTest, MdiChildThatFreesOnCloseRunsItsDestroyStepAndGoes)
{
    auto mainForm = CreateUnownedForm<TfrmBase>();
    auto* area = new QMdiArea(mainForm.get());
    // The form has to know its MDI area before a child can be shown in it.
    mainForm->SetMdiArea(area);
    (new QVBoxLayout(mainForm.get()))->addWidget(area);
    mainForm->show();

    QPointer<TwndBrowser> child = CreateForm<TwndBrowser>(mainForm.get());
    child->ShowAsMDIChild(mainForm.get());
    EXPECT_TRUE(child->IsMDIChild());
    EXPECT_EQ(mainForm->ActiveMDIChild(), child.data());

    steps.clear();
    area->closeAllSubWindows();
    // Closing only schedules the deletion. No event loop runs in this test, so the deferred
    // deletes are delivered here; without this the child would still exist below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(steps, QStringList{"destroy wndBrowser"});
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(mainForm->MDIChildren().isEmpty());
}

// Esc or a "Cerrar" action closes the form itself, not its frame.
TEST_F(FormTest, MdiChildClosingItselfTakesItsFrameAlong)
{
    auto mainForm = CreateUnownedForm<TfrmBase>();
    auto* area = new QMdiArea(mainForm.get());
    mainForm->SetMdiArea(area);
    (new QVBoxLayout(mainForm.get()))->addWidget(area);
    mainForm->show();
    QPointer<TwndBrowser> child = CreateForm<TwndBrowser>(mainForm.get());
    child->ShowAsMDIChild(mainForm.get());
    // The frame is the subwindow that wraps the child. It is guarded too, because an empty frame
    // left in the area would be easy to miss.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());

    steps.clear();
    EXPECT_TRUE(child->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(steps, QStringList{"destroy wndBrowser"});
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(FormTest, FixedBordersKeepTheirSizeAndHaveNoMinimiseOrMaximise)
{
    using enum TFormBorderStyle;
    struct Case
    {
        TFormBorderStyle style;
        bool fixed;
    };
    // Three styles fix the size and two leave it free; each gets a form of its own, so no flags
    // carry over from the case before.
    for (const Case& c : {Case{bsDialog, true}, Case{bsSingle, true}, Case{bsToolWindow, true},
                          Case{bsSizeable, false}, Case{bsSizeToolWin, false}}) {
        SCOPED_TRACE(int(c.style));
        auto form = CreateUnownedForm<TdlgCliente>();
        form->SetBorderStyle(c.style);
        // The size is set after the style and before showing. A fixed border has to lock this
        // size, not an earlier one, so it is checked again once the form is visible.
        form->resize(320, 200);
        form->show();
        EXPECT_EQ(form->HasFixedBorder(), c.fixed);
        // Equal minimum and maximum sizes are what stops a window from being resized; for the
        // sizeable styles the two must differ.
        EXPECT_EQ(form->minimumSize() == form->maximumSize(), c.fixed);
        EXPECT_EQ(form->size(), QSize(320, 200));
        if (c.fixed) {
            EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        }
    }
    // A sizeable frame shows the buttons its icons ask for.
    auto sizeable = CreateUnownedForm<TdlgCliente>();
    sizeable->SetBorderStyle(bsSizeable);
    EXPECT_TRUE(sizeable->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // With the system menu alone, the minimise and maximise buttons go and the close button stays.
    sizeable->SetBorderIcons(TBorderIcon::biSystemMenu);
    EXPECT_FALSE(sizeable->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(sizeable->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(sizeable->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(FormTest, MdiChildThatAsksToBeMaximisedFillsTheArea)
{
    auto mainForm = CreateUnownedForm<TfrmBase>();
    auto* area = new QMdiArea(mainForm.get());
    mainForm->SetMdiArea(area);
    (new QVBoxLayout(mainForm.get()))->addWidget(area);
    mainForm->show();

    QPointer<TwndBrowser> plain = CreateForm<TwndBrowser>(mainForm.get());
    plain->ShowAsMDIChild(mainForm.get());
    EXPECT_FALSE(qobject_cast<QMdiSubWindow*>(plain->parentWidget())->isMaximized());

    QPointer<TwndBrowser> maximised = CreateForm<TwndBrowser>(mainForm.get());
    // The state is asked of the form before it has a frame; ShowAsMDIChild must pass it on to the
    // subwindow, which is what the check reads.
    maximised->setWindowState(Qt::WindowMaximized);
    maximised->ShowAsMDIChild(mainForm.get());
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(maximised->parentWidget())->isMaximized());
    // Frees both children before the main form goes, again by delivering their deferred deletion.
    area->closeAllSubWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


namespace FormTestForms {

// A record dialog as a clerk meets it: Enter moves on, F10 saves, Esc cancels.
class TdlgClienteEdit : public TForm
{
    Q_OBJECT

public:
    TdlgClienteEdit(QWidget* owner, TDataSource* source)
        : TForm(owner)
    {
        auto* layout = new QVBoxLayout(this);
        edNombre = CreateComponent<TDBTextEdit>(QStringLiteral("edNombre"), this);
        cbActivo = CreateComponent<TDBCheckBox>(QStringLiteral("cbActivo"), this);
        // Both editors share one source, so an edit begun in either belongs to the same record.
        // The list is typed by the common base because the two classes differ.
        for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{edNombre, cbActivo})
            edit->DataBinding()->SetDataSource(source);
        edNombre->DataBinding()->SetDataField(QStringLiteral("NOMBRE"));
        cbActivo->DataBinding()->SetDataField(QStringLiteral("ACTIVO"));
        layout->addWidget(edNombre);
        layout->addWidget(cbActivo);
        auto* acOk = CreateAction(QStringLiteral("acOk"), QStringLiteral("Aceptar"));
        acOk->SetShortCut(QKeySequence(Qt::Key_F10));
        acOk->SetOnExecute([this, source](TAction&) {
            // Post comes before the result: if it throws, SetModalResult is not reached and the
            // dialog stays open with what was typed.
            source->DataSet()->Post();
            SetModalResult(mrOk);
        });
        auto* acCancel = CreateAction(QStringLiteral("acCancel"), QStringLiteral("Cancelar"));
        acCancel->SetShortCut(QKeySequence(Qt::Key_Escape));
        acCancel->SetOnExecute([this, source](TAction&) {
            // The changes are dropped before the dialog closes, so the table is back in browse
            // state when ShowModal returns.
            source->DataSet()->Cancel();
            SetModalResult(mrCancel);
        });
    }

    TDBTextEdit* edNombre;
    TDBCheckBox* cbActivo;

protected:
    // Runs once the constructor has built the editors and actions, so the key control is attached
    // to a complete form.
    void FormCreate() override { new TKeyControl(this); }
};

} // namespace FormTestForms

using FormKeyboardTest = EditorFixture;

TEST_F(FormKeyboardTest, ClerkTypesMovesWithEnterAndSavesWithF10)
{
    auto dialog = CreateUnownedForm<FormTestForms::TdlgClienteEdit>(&source);
    int result = mrNone;
    DriveModal([&] { result = dialog->ShowModal(); }, [&](QWidget* w) { return w == dialog.get(); },
               [&](QWidget*) {
                   dialog->edNombre->setFocus();
                   // Selecting the text makes the typing replace "Pérez" and not add to it.
                   dialog->edNombre->selectAll();
                   QTest::keyClicks(dialog->edNombre, QStringLiteral("Lopez"));
                   QTest::keyClick(dialog->edNombre, Qt::Key_Return);
                   // Return has moved the focus on, so the keys now go to whichever widget holds
                   // it. Space ticks the check box there, which turns the field from null to "S".
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                   // F10 is pressed in the check box, although the action belongs to the form: it
                   // must run from whichever editor has the focus.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
               });

    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(table.State(), dsBrowse);
    // Typed in the editor and stored by the post that F10 triggered; no step of the test writes
    // the field directly.
    EXPECT_EQ(field("NOMBRE")->AsString(), "Lopez");
    EXPECT_EQ(field("ACTIVO")->AsString(), "S");
}

TEST_F(FormKeyboardTest, EscCancelsAndLeavesTheRowAsItWas)
{
    auto dialog = CreateUnownedForm<FormTestForms::TdlgClienteEdit>(&source);
    int result = mrNone;
    DriveModal([&] { result = dialog->ShowModal(); }, [&](QWidget* w) { return w == dialog.get(); },
               [&](QWidget*) {
                   dialog->edNombre->setFocus();
                   // The text is typed without selecting first, which is enough to begin an edit
                   // that Esc then has to undo.
                   QTest::keyClicks(dialog->edNombre, QStringLiteral("xx"));
                   QTest::keyClick(dialog->edNombre, Qt::Key_Escape);
               });

    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(field("NOMBRE")->AsString(), "Pérez");
    // The editor must show the field's value again as well, not just the record: the typed "xx" is
    // gone from both.
    EXPECT_EQ(dialog->edNombre->text(), "Pérez");
}

#include "test_Form.moc"
