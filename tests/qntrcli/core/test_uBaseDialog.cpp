/*
 * Tests the behaviour that dialogs inherit from TBaseDialog: keys that accept or cancel, where the
 * focus starts and moves, fixed size, view-only mode, lookup lists and the help icon. Small
 * dialogs derived from it provide the fields, and the form services come from the shared fixture.
 * A typical test builds a bank list, publishes it through bankList, creates the dialog and shows
 * it with ShowNoParams. That call blocks, so DriveModal's callback sends the keys and notes what
 * it sees, and most checks follow once the dialog has closed.
 */
#include "FormServicesFixture.h"

#include "midas/ClientDataSet.h"
#include "vcl/ComboBoxes.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace BaseDialogTests {

// A list of banks for the lookup boxes; one row unless told otherwise.
std::unique_ptr<TFBClientDataSet> newBankList(int rows)
{
    // The caller owns the list and must keep it alive as long as the dialog, which only points to
    // it. Declaring it before the dialog makes the dialog go first.
    auto list = std::make_unique<TFBClientDataSet>();
    list->SetNegativeKeys(false);
    list->AddField(QStringLiteral("BCO_ID"), ftInteger);
    list->AddField(QStringLiteral("NOMBRE"), ftString, 40);
    list->CreateDataSet();
    for (int row = 1; row <= rows; ++row) {
        list->Append();
        // Keys are ten times the row number, so the key 10 of the first bank cannot be mistaken
        // for its position.
        list->FieldByName(QStringLiteral("BCO_ID"))->SetValue(row * 10);
        list->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Banco %1").arg(row));
        list->Post();
    }
    return list;
}

// Hands the list to the TdlgBanco constructor, which CreateUnownedForm calls without a way to pass
// it. It owns nothing and must be set before such a dialog is created.
TClientDataSet* bankList = nullptr;

// Sample dialog with a field of each kind the tests need: a lookup, a plain edit, two data-bound
// memos and a free memo. Its fields are created in the order they appear, which is the order Enter
// and Tab are expected to follow.
class TdlgBanco : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBanco(QWidget* owner)
        : TBaseDialog(owner)
    {
        // The source and its dataset are attached here, but the list is not looked up until
        // OpenLookups or the showing of the dialog.
        dsBancos = CreateComponent<TDataSource>(QStringLiteral("dsBancos"), this);
        dsBancos->SetDataSet(bankList);
        cbBanco = CreateComponent<TLookupComboBox>(QStringLiteral("cbBanco"), ClientArea());
        cbBanco->SetKeyFieldNames(QStringLiteral("BCO_ID"));
        cbBanco->SetListFieldNames(QStringLiteral("NOMBRE"));
        cbBanco->SetListSource(dsBancos);
        edCodigo = CreateComponent<TTextEdit>(QStringLiteral("edCodigo"), ClientArea());
        mmNotas = CreateComponent<TDBMemo>(QStringLiteral("mmNotas"), ClientArea());
        reHistoria = CreateComponent<TDBRichEdit>(QStringLiteral("reHistoria"), ClientArea());
        // The last field, and the one memo of a class not bound to data. Tests about the end of
        // the dialog and about excluding memos depend on both facts.
        mmLibre = CreateComponent<TMemo>(QStringLiteral("mmLibre"), ClientArea());
        auto* layout = new QVBoxLayout(ClientArea());
        layout->addWidget(cbBanco);
        layout->addWidget(edCodigo);
        layout->addWidget(mmNotas);
        layout->addWidget(reHistoria);
        layout->addWidget(mmLibre);
    }

    TDataSource* dsBancos;
    TLookupComboBox* cbBanco;
    TTextEdit* edCodigo;
    TDBMemo* mmNotas;
    TDBRichEdit* reHistoria;
    TMemo* mmLibre;
};

using BaseDialogTest = FormServicesFixture;

// A dialog that names its opening field before it shows, as many do.
class TdlgBancoCodigoPrimero : public TdlgBanco
{
public:
    using TdlgBanco::TdlgBanco;

protected:
    // Asks for the focus while the window is still hidden, after the base class has done its own
    // preparation. The request has to survive the default choice of a first field.
    void BeforeShow() override
    {
        TdlgBanco::BeforeShow();
        TrySetFocus(edCodigo);
    }
};

TEST_F(BaseDialogTest, F10AnywhereAcceptsWithTheOkResultAndEscCancels)
{
    auto list = newBankList(1);
    bankList = list.get();
    struct Case
    {
        Qt::Key key;
        int okResult;
        int expected;
        // Plain function pointer that picks the field to type in; the lambdas below can be stored
        // in it because they capture nothing.
        QWidget* (*focused)(TdlgBanco&);
    };
    const auto code = [](TdlgBanco& dialog) -> QWidget* { return dialog.edCodigo; };
    const auto memo = [](TdlgBanco& dialog) -> QWidget* { return dialog.mmNotas; };
    const auto lookup = [](TdlgBanco& dialog) -> QWidget* { return dialog.cbBanco; };
    // F10 is tried from an edit, a memo and a lookup, since each handles keys in its own way. The
    // mrYes case shows that accepting returns the configured result and not a fixed mrOk, while
    // Esc gives mrCancel.
    for (const Case& c : {Case{Qt::Key_F10, mrOk, mrOk, code}, Case{Qt::Key_F10, mrYes, mrYes, code},
                          Case{Qt::Key_F10, mrOk, mrOk, memo}, Case{Qt::Key_F10, mrOk, mrOk, lookup},
                          Case{Qt::Key_Escape, mrOk, mrCancel, code}}) {
        auto dialog = CreateUnownedForm<TdlgBanco>();
        dialog->SetOkResult(c.okResult);
        // No dialog result expected here is -1, so a callback that never acted cannot look like
        // success.
        int result = -1;
        DriveModal([&] { result = dialog->ShowNoParams(); },
                   [&](QWidget* widget) { return widget == dialog.get(); },
                   [&](QWidget*) {
                       QWidget* target = c.focused(*dialog);
                       target->setFocus();
                       // A composite field may pass the focus to an inner editor, so the key goes
                       // to whichever widget really holds it, with the field itself as fallback.
                       QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, c.key);
                   });
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(BaseDialogTest, EnterOnTheLastVisibleFieldAccepts)
{
    auto list = newBankList(1);
    bankList = list.get();
    struct Case
    {
        bool lastHidden;
        bool viewOnly;
        int expected;
    };
    // With its last memo hidden the dialog ends at the formatted text.
    for (const Case& c : {Case{false, false, mrOk}, Case{true, false, mrOk}, Case{false, true, mrCancel}}) {
        // View-only has no OK to trigger, so Enter on the last field must leave the dialog open,
        // and the result is the mrCancel of the Esc that follows.
        auto dialog = CreateUnownedForm<TdlgBanco>();
        dialog->SetViewOnly(c.viewOnly);
        dialog->mmLibre->setVisible(!c.lastHidden);
        // The two memo classes are unrelated pointer types, so one branch is cast to QWidget to
        // give the conditional a common type.
        QWidget* last = c.lastHidden ? static_cast<QWidget*>(dialog->reHistoria) : dialog->mmLibre;
        int result = -1;
        QWidget* afterCode = nullptr;
        bool openAfterLast = false;
        DriveModal([&] { result = dialog->ShowNoParams(); },
                   [&](QWidget* widget) { return widget == dialog.get(); },
                   [&](QWidget*) {
                       // An earlier field only moves on.
                       dialog->edCodigo->setFocus();
                       QTest::keyClick(dialog->edCodigo, Qt::Key_Return);
                       // Read at once, because the next step moves the focus to the last field.
                       afterCode = QApplication::focusWidget();
                       last->setFocus();
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                       // Recorded before Esc is sent, since afterwards the dialog is closed in
                       // every case.
                       openAfterLast = dialog->isVisible();
                       if (openAfterLast)
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   });
        // A field with a focus proxy reports the proxy as focused, so the comparison uses that
        // when there is one.
        EXPECT_EQ(afterCode, dialog->mmNotas->focusProxy() ? dialog->mmNotas->focusProxy() : dialog->mmNotas);
        EXPECT_EQ(openAfterLast, c.viewOnly);
        EXPECT_EQ(result, c.expected);
    }
}

// The buttons come after the fields: the dialog opens on its first field, so
// a stray Space does not accept it, and Tab from the last field reaches OK.
TEST_F(BaseDialogTest, ItOpensOnItsFirstFieldAndTabReachesOkAfterTheLast)
{
    auto list = newBankList(1);
    bankList = list.get();
    auto dialog = CreateUnownedForm<TdlgBanco>();
    // By default a text memo takes Tab as a character; this lets Tab leave it and reach the
    // buttons.
    dialog->mmLibre->setTabChangesFocus(true);
    QWidget* opening = nullptr;
    QWidget* afterLast = nullptr;
    int result = -1;
    DriveModal([&] { result = dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   opening = QApplication::focusWidget();
                   dialog->mmLibre->setFocus();
                   QTest::keyClick(dialog->mmLibre, Qt::Key_Tab);
                   afterLast = QApplication::focusWidget();
                   QTest::keyClick(afterLast, Qt::Key_Escape);
               });
    ASSERT_NE(opening, nullptr);
    // The lookup may give the focus to a widget inside it, so a descendant counts as the field
    // being focused.
    EXPECT_TRUE(opening == dialog->cbBanco || dialog->cbBanco->isAncestorOf(opening))
        << opening->metaObject()->className();
    EXPECT_EQ(afterLast, dialog->btnOk());
    EXPECT_EQ(result, mrCancel);
}

// Its fields on pages, the tab row leading the focus chain.
class TdlgPaginas : public TBaseDialog
{
public:
    // Puts the single field on the first sheet and leaves the second empty. The page control is
    // created before the field, so a search for the first focusable widget would meet it first.
    explicit TdlgPaginas(QWidget* owner)
        : TBaseDialog(owner)
    {
        auto* layout = new QVBoxLayout(ClientArea());
        pages = new TPageControl(ClientArea());
        layout->addWidget(pages);
        auto* datos = new TTabSheet(pages, QStringLiteral("1. Datos"));
        new TTabSheet(pages, QStringLiteral("2. Nota"));
        edNombre = CreateComponent<TTextEdit>(QStringLiteral("edNombre"), datos);
        (new QVBoxLayout(datos))->addWidget(edNombre);
    }

    TPageControl* pages;
    TTextEdit* edNombre;
};

TEST_F(BaseDialogTest, ADialogWhosePagesComeFirstOpensOnTheFirstFieldOfItsPage)
{
    auto dialog = CreateUnownedForm<TdlgPaginas>();
    QWidget* opening = nullptr;
    DriveModal([&] { dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   opening = QApplication::focusWidget();
                   // If nothing has the focus, Esc goes to the dialog, so a failure shows up as a
                   // wrong opening field and not as a test that hangs.
                   QTest::keyClick(opening ? opening : dialog.get(), Qt::Key_Escape);
               });
    EXPECT_EQ(opening, dialog->edNombre);
}

TEST_F(BaseDialogTest, AFieldFocusedBeforeTheDialogShowsHasTheFocusWhenItOpens)
{
    auto list = newBankList(1);
    bankList = list.get();
    auto dialog = CreateUnownedForm<TdlgBancoCodigoPrimero>();
    QWidget* opening = nullptr;
    DriveModal([&] { dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   opening = QApplication::focusWidget();
                   QTest::keyClick(opening ? opening : dialog.get(), Qt::Key_Escape);
               });
    // Without the override the dialog would open on cbBanco, as the earlier test shows, so this
    // field can only come from the request in BeforeShow.
    EXPECT_EQ(opening, dialog->edCodigo);
}

TEST_F(BaseDialogTest, TabSkipsHiddenFields)
{
    auto list = newBankList(1);
    bankList = list.get();
    auto dialog = CreateUnownedForm<TdlgBanco>();
    // Hides a field in the middle of the order; view-only also hides OK, so Tab has to pass over
    // both.
    dialog->edCodigo->hide();
    dialog->SetViewOnly(true);
    // Tab goes round the fields rather than into the memos' text.
    dialog->mmNotas->setTabChangesFocus(true);
    dialog->mmLibre->setTabChangesFocus(true);
    dialog->reHistoria->setTabChangesFocus(true);
    QList<QWidget*> stops;
    DriveModal([&] { dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   dialog->cbBanco->setFocus();
                   // Four fields remain visible, so eight presses go past the last of them and
                   // also cover what comes after the fields.
                   for (int i = 0; i < 8; ++i) {
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                       stops.append(QApplication::focusWidget());
                   }
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
               });
    ASSERT_FALSE(stops.isEmpty());
    for (QWidget* stop : stops) {
        ASSERT_NE(stop, nullptr);
        // The dialog is closed by now and isVisible would be false for each widget; isVisibleTo
        // asks whether it would show if the dialog did.
        EXPECT_TRUE(stop->isVisibleTo(dialog.get())) << stop->objectName().toStdString();
        EXPECT_NE(stop, dialog->edCodigo);
    }
}

TEST_F(BaseDialogTest, ADialogKeepsItsSizeAndHasNoMinimiseOrMaximise)
{
    auto list = newBankList(1);
    bankList = list.get();
    auto dialog = CreateUnownedForm<TdlgBanco>();
    EXPECT_EQ(dialog->BorderStyle(), TFormBorderStyle::bsDialog);
    QSize opened;
    DriveModal([&] { dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   opened = dialog->size();
                   // Tries to enlarge the open dialog. Equal minimum and maximum sizes hold it
                   // back, so the size after closing is still the opening one.
                   dialog->resize(opened + QSize(200, 100));
                   QTest::keyClick(dialog->edCodigo, Qt::Key_Escape);
               });
    EXPECT_EQ(dialog->size(), opened);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(BaseDialogTest, ViewOnlyHidesOkAndCancelReadsClose)
{
    auto list = newBankList(1);
    bankList = list.get();
    auto dialog = CreateUnownedForm<TdlgBanco>();
    // The actions carry visibility and caption, so this can be checked without showing the dialog.
    EXPECT_TRUE(dialog->acOk()->isVisible());
    EXPECT_EQ(dialog->acCancel()->Caption(), "Cancelar");
    dialog->SetViewOnly(true);
    EXPECT_FALSE(dialog->acOk()->isVisible());
    EXPECT_EQ(dialog->acCancel()->Caption(), "Cerrar");
    // View-only can be reversed: leaving it has to bring the original caption back.
    dialog->SetViewOnly(false);
    EXPECT_EQ(dialog->acCancel()->Caption(), "Cancelar");
}

TEST_F(BaseDialogTest, EnterMovesTheFocusExceptInMemosWhenExcluded)
{
    auto list = newBankList(1);
    bankList = list.get();
    auto dialog = CreateUnownedForm<TdlgBanco>();
    ASSERT_NE(dialog->KeyControl(), nullptr);
    // Watching means Enter pressed in the field moves the focus on. Memos are watched too at
    // first, so they cannot take a line break from Enter until they are excluded.
    EXPECT_TRUE(dialog->KeyControl()->Watches(dialog->edCodigo));
    EXPECT_TRUE(dialog->KeyControl()->Watches(dialog->reHistoria));
    dialog->ExcludeMemosFromKeyControl();
    // Every data-bound memo, formatted text included; a memo bound to nothing stays.
    EXPECT_FALSE(dialog->KeyControl()->Watches(dialog->mmNotas));
    EXPECT_FALSE(dialog->KeyControl()->Watches(dialog->reHistoria));
    EXPECT_TRUE(dialog->KeyControl()->Watches(dialog->mmLibre));
    EXPECT_TRUE(dialog->KeyControl()->Watches(dialog->edCodigo));
}

TEST_F(BaseDialogTest, AOneRowListIsChosenForTheClerk)
{
    // With one row the choice is obvious and its key 10 is filled in; with two the value stays
    // null, since picking either would be a guess.
    for (int rows : {1, 2}) {
        auto list = newBankList(rows);
        bankList = list.get();
        auto dialog = CreateUnownedForm<TdlgBanco>();
        dialog->OpenLookups();
        EXPECT_EQ(dialog->cbBanco->EditValue().isNull(), rows != 1) << rows;
        if (rows == 1) {
            EXPECT_EQ(dialog->cbBanco->EditValue().toInt(), 10);
        }
        dialog->CloseLookups();
        // Creating the list left it active, so finding it inactive shows that CloseLookups closed
        // it.
        EXPECT_FALSE(list->Active());
    }
}

TEST_F(BaseDialogTest, ALookupListThatIsNoServerDataSetIsRefused)
{
    // Has the same fields as the bank list but is a plain TClientDataSet, so its class alone is
    // the reason for the refusal.
    TClientDataSet plain;
    plain.AddField(QStringLiteral("BCO_ID"), ftInteger);
    plain.AddField(QStringLiteral("NOMBRE"), ftString, 40);
    plain.CreateDataSet();
    bankList = &plain;
    auto dialog = CreateUnownedForm<TdlgBanco>();
    // The dialog is created outside the expectation: attaching such a list is accepted, and the
    // error comes when the lookups are opened.
    EXPECT_THROW(dialog->OpenLookups(), Exception);
}

TEST_F(BaseDialogTest, HelpIconOnlyForAKnownFormWithHelpAndItOpensTheHelp)
{
    auto list = newBankList(1);
    bankList = list.get();
    services.knownKey = QStringLiteral("dlgBanco");
    // The case without help runs first because shownHelpFor is not reset between rounds; the other
    // way round it would still hold the 7 of the earlier request.
    for (bool hasHelp : {false, true}) {
        services.hasHelp = hasHelp;
        auto dialog = CreateUnownedForm<TdlgBanco>();
        DriveModal([&] { dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
                   [&](QWidget*) {
                       // Checked while the dialog is open, and hasHelp was set before the dialog
                       // was created.
                       EXPECT_EQ(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint), hasHelp);
                       dialog->UpdateActions();
                       // The request counts as handled in both rounds, even when there is no help
                       // to show; what differs is whether the services were asked to show any.
                       EXPECT_TRUE(dialog->ContextHelpRequested());
                       QTest::keyClick(dialog->edCodigo, Qt::Key_Escape);
                   });
        EXPECT_EQ(services.shownHelpFor, hasHelp ? 7 : 0);
    }
}

} // namespace BaseDialogTests

#include "test_uBaseDialog.moc"
