/*
 * Drives a small database dialog with simulated key presses, F10 to save and Escape to cancel, and
 * checks what reaches its dataset. The fixture creates an in-memory dataset and publishes it
 * through the global notas, which the dialog picks up while it is constructed, so the dataset has
 * to exist first. Overridden hooks stand in for the server: BeforeShow can fail at a chosen
 * preparation and ApplyData can reject a save. The globals steer these hooks and count their
 * calls, and SetUp resets the counters and switches before each test.
 */
#include "FormServicesFixture.h"

#include "common/CliError.h"
#include "midas/ConnectionErrors.h"
#include "vcl/DBTextEdits.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "vcl/ModalResult.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QApplication>
#include <QLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace DataBaseDialogTests {

// The dataset a data module would own; the dialog edits it.
TFBClientDataSet* notas = nullptr;
// Makes ApplyData reject the save; a test can clear it while the dialog is open so that the next
// attempt succeeds.
bool failApply = false;
// Counts attempts to save, rejected ones included.
int applies = 0;
// Preparations of a new note, and the one that fails with preparationFailure.
int preparations = 0;
// Counted from 1, so 0 means that no preparation fails.
int failingPreparation = 0;
std::exception_ptr preparationFailure;

// Smallest dialog that exercises the base class: one editor bound to the NOTA field. It replaces
// the two steps that would need a server, preparing a record and applying the changes, and leaves
// the rest of the sequence to TDataBaseDialog.
class TdlgNota : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgNota(QWidget* owner)
        : TDataBaseDialog(owner)
    {
        // The cancel question quotes this caption, as in "El registro de Notas ha cambiado".
        SetCaption(QStringLiteral("Notas"));
        dsNota = CreateComponent<TDataSource>(QStringLiteral("dsNota"), this);
        dsNota->SetDataSet(notas);
        edNota = CreateComponent<TDBTextEdit>(QStringLiteral("edNota"), ClientArea());
        edNota->DataBinding()->SetDataField(QStringLiteral("NOTA"));
        edNota->DataBinding()->SetDataSource(dsNota);
        (new QVBoxLayout(ClientArea()))->addWidget(edNota);
    }

    TDataSource* dsNota;
    TDBTextEdit* edNota;

protected:
    void FormCreate() override
    {
        TDataBaseDialog::FormCreate();
        // Hands the base class the same dataset the editor is bound to through dsNota, so that its
        // insert, edit and cancel steps act on what the clerk types.
        SetDataSet(notas);
    }
    // What a dialog asks the server before its new record is started.
    void BeforeShow() override
    {
        // Counts first and compares afterwards: with failingPreparation at 2, the opening of the
        // dialog passes and the record after the first save fails. Throwing before the base call
        // means the base part of the preparation does not run.
        if (++preparations == failingPreparation)
            std::rethrow_exception(preparationFailure);
        TDataBaseDialog::BeforeShow();
    }
    // The server's verdict, without a server.
    void ApplyData(bool& Handled) override
    {
        ++applies;
        if (failApply) {
            // Returns the dataset to editing before the error leaves, so the rejected record stays
            // open for correction and another F10.
            notas->Edit();
            throw ECliError(QStringLiteral("Se rechazó 1 registro."));
        }
        // Reports the save as done here, so the base class need not apply it itself. Merging the
        // log then leaves no pending changes, as after an accepted save.
        Handled = true;
        notas->MergeChangeLog();
    }
};

// Owns the dataset for the length of one test and gives the tests their ways to run a dialog, type
// into it and read back the notes. The recorded message boxes and the form services come from the
// base fixture.
class DataBaseDialogTest : public FormServicesFixture
{
protected:
    void SetUp() override
    {
        FormServicesFixture::SetUp();
        m_notas = std::make_unique<TFBClientDataSet>();
        notas = m_notas.get();
        notas->SetNegativeKeys(false);
        // The display label is what the message about a missing required value puts in brackets.
        notas->AddField(QStringLiteral("NOTA"), ftString, 40)->SetDisplayLabel(QStringLiteral("Nota"));
        notas->CreateDataSet();
        failApply = false;
        applies = 0;
        preparations = 0;
        failingPreparation = 0;
    }
    void TearDown() override
    {
        // Clears the borrowed pointer before its owner frees the dataset, so the global does not
        // dangle between tests.
        notas = nullptr;
        m_notas.reset();
        FormServicesFixture::TearDown();
    }

    // Gives null for a widget of another class, which lets run() use it both to recognise the
    // dialog and to reach it.
    static TdlgNota* dialogOf(QWidget* widget) { return qobject_cast<TdlgNota*>(widget); }

    // Runs the dialog with params; drive acts on the open dialog.
    int run(const VariantArray& params, const std::function<void(TdlgNota&)>& drive)
    {
        // Stays at -1 if Execute does not return a result, so that case cannot pass for mrOk or
        // mrCancel.
        int result = -1;
        DriveModal([&] { result = Execute<TdlgNota>(params); },
                   [](QWidget* widget) { return dialogOf(widget) != nullptr; },
                   [&](QWidget* widget) { drive(*dialogOf(widget)); });
        return result;
    }

    static void type(TdlgNota& dialog, const QString& text)
    {
        dialog.edNota->setFocus();
        QTest::keyClicks(dialog.edNota, text);
    }

    // Walks the dataset itself, so the cursor ends past the last row; call it once the dialog is
    // closed. Rows that are posted but not yet applied are included.
    QStringList savedNotes() const
    {
        QStringList notes;
        for (notas->First(); !notas->Eof(); notas->Next())
            notes.append(notas->FieldByName(QStringLiteral("NOTA"))->AsString());
        return notes;
    }

private:
    std::unique_ptr<TFBClientDataSet> m_notas;
};

TEST_F(DataBaseDialogTest, ContinuedInsertionSavesAndOffersAFreshRecordUntilCancelled)
{
    // The first parameter is the mode and the second turns continued insertion on: with 1, F10
    // saves and starts another record instead of closing.
    const int result = run({int(dmInsert), 1}, [&](TdlgNota& dialog) {
        type(dialog, QStringLiteral("primera"));
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(notas->State(), dsInsert);
        EXPECT_EQ(dialog.edNota->text(), QString());
        type(dialog, QStringLiteral("segunda"));
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
        // Nothing typed on the third: it goes without a question.
        QTest::keyClick(dialog.edNota, Qt::Key_Escape);
    });
    // The result tells how the dialog was left, not whether anything was saved: two notes are
    // stored and it is still mrCancel.
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(applies, 2);
    EXPECT_EQ(notas->State(), dsBrowse);
    QStringList saved = savedNotes();
    // Sorted because the test is about which notes were saved, not about the order of the rows.
    saved.sort();
    EXPECT_EQ(saved, (QStringList{"primera", "segunda"}));
}

// The next note's preparation breaks off after a save, before its record is
// started. A lost session leaves it to be prepared again once the clerk has
// logged in, so what he types is a new note and not the one saved; any other
// failure leaves the dialog to him then.
TEST_F(DataBaseDialogTest, ANextRecordWhosePreparationLostTheSessionIsPreparedAgainAfterTheLogin)
{
    // Both passes follow the same path up to the failure and differ in the exception type alone,
    // which decides whether SessionRenewed prepares the record again.
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "lost" : "refused");
        // SetUp runs once for the whole test, so the second pass has to drop the first one's notes
        // and counts itself.
        notas->EmptyDataSet();
        preparations = 0;
        // Preparation 1 belongs to the opening of the dialog; 2 is the one that follows the first
        // F10.
        failingPreparation = 2;
        preparationFailure =
            lost ? std::make_exception_ptr(EConnectionLost(QStringLiteral("Se perdió la conexión.")))
                 : std::make_exception_ptr(ECliError(QStringLiteral("No se pudo preparar la nota.")));
        run({int(dmInsert), 1}, [&](TdlgNota& dialog) {
            type(dialog, QStringLiteral("primera"));
            QTest::keyClick(dialog.edNota, Qt::Key_F10);
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(preparations, 2);
            // Called by name through the meta-object system, which returns false if no such
            // invokable method exists; the assertion catches a renamed one.
            ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "SessionRenewed"));
            if (!lost) {
                EXPECT_EQ(preparations, 2);
                // The first note was saved and no new record was started, so the dataset is only
                // browsing and close() has nothing to ask about.
                EXPECT_EQ(notas->State(), dsBrowse);
                dialog.close();
                return;
            }
            EXPECT_EQ(preparations, 3);
            EXPECT_EQ(notas->State(), dsInsert);
            EXPECT_EQ(dialog.edNota->text(), QString());
            // A second renewal with nothing left to prepare must not start over, which would cost
            // the clerk the record he is filling in.
            ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "SessionRenewed"));
            EXPECT_EQ(preparations, 3) << "prepared again once";
            type(dialog, QStringLiteral("segunda"));
            QTest::keyClick(dialog.edNota, Qt::Key_F10);
            QTest::keyClick(dialog.edNota, Qt::Key_Escape);
        });
        QStringList saved = savedNotes();
        saved.sort();
        // After the lost session the text typed later becomes a second row; had it gone into the
        // saved record, "primera" would have been changed instead.
        EXPECT_EQ(saved, lost ? (QStringList{"primera", "segunda"}) : QStringList{"primera"});
    }
}

TEST_F(DataBaseDialogTest, ContinuedInsertionNeedsInsertMode)
{
    notas->Append();
    notas->FieldByName(QStringLiteral("NOTA"))->SetAsString(QStringLiteral("vieja"));
    notas->Post();
    // Continuation is requested with 1, but in edit mode F10 must save and close, hence mrOk and
    // no further record.
    const int result = run({int(dmEdit), 1}, [&](TdlgNota& dialog) {
        EXPECT_EQ(notas->State(), dsEdit);
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
}

TEST_F(DataBaseDialogTest, CancellingChangesAsksAndNoKeepsTheDialogWithTheEdits)
{
    // The first Escape gets No and leaves the dialog open; the second gets Yes and closes it.
    boxes.answers = {mrNo, mrYes};
    const int result = run({int(dmInsert), 0}, [&](TdlgNota& dialog) {
        type(dialog, QStringLiteral("borrador"));
        QTest::keyClick(dialog.edNota, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        // Answering No must not roll anything back: the text is still in the record's field, not
        // just in the editor.
        EXPECT_EQ(notas->FieldByName(QStringLiteral("NOTA"))->AsString(), "borrador");
        QTest::keyClick(dialog.edNota, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].caption, "Confirmar");
    EXPECT_EQ(boxes.boxes[0].text, "El registro de Notas ha cambiado.\r\nSi cancela se perderán todos los cambios "
                                   "realizados.\r\r\n¿CANCELA LAS MODIFICACIONES?");
    EXPECT_EQ(boxes.boxes[0].buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_TRUE(notas->IsEmpty());
    EXPECT_EQ(applies, 0);
}

TEST_F(DataBaseDialogTest, ATypedValueTheFieldRefusesIsNeverSavedAndCanBeDiscarded)
{
    // Adds a masked editor on the same field. A local class cannot carry Q_OBJECT, so the driver
    // recognises the dialog by its base TdlgNota and then casts statically, which holds because
    // Execute creates this very class.
    class TdlgNotaCodigo : public TdlgNota
    {
    public:
        explicit TdlgNotaCodigo(QWidget* owner)
            : TdlgNota(owner)
        {
            edCodigo = CreateComponent<TDBMaskEdit>(QStringLiteral("edCodigo"), ClientArea());
            // Accepts capitals only, so the stored "ABC" fits and the typed "abc" is refused.
            edCodigo->SetEditMask(QStringLiteral("^[A-Z]+$"));
            edCodigo->DataBinding()->SetDataField(QStringLiteral("NOTA"));
            edCodigo->DataBinding()->SetDataSource(dsNota);
            ClientArea()->layout()->addWidget(edCodigo);
        }
        TDBMaskEdit* edCodigo;
    };
    notas->Append();
    notas->FieldByName(QStringLiteral("NOTA"))->SetAsString(QStringLiteral("ABC"));
    notas->Post();
    notas->MergeChangeLog();
    // One reply for each box in order: the two error messages from F10, then No and Yes to the
    // cancel question.
    boxes.answers = {mrOk, mrOk, mrNo, mrYes};
    int result = -1;
    DriveModal([&] { result = Execute<TdlgNotaCodigo>({int(dmEdit), 0}); },
               [](QWidget* widget) { return qobject_cast<TdlgNota*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto& dialog = static_cast<TdlgNotaCodigo&>(*widget);
                   dialog.edCodigo->setFocus();
                   // Selecting the old text makes the typing replace it; otherwise "abc" would be
                   // added to "ABC" and the text check below would fail.
                   dialog.edCodigo->selectAll();
                   QTest::keyClicks(dialog.edCodigo, QStringLiteral("abc"));
                   // OK refuses it every time, with the mask's message.
                   QTest::keyClick(dialog.edCodigo, Qt::Key_F10);
                   QTest::keyClick(dialog.edCodigo, Qt::Key_F10);
                   EXPECT_TRUE(dialog.isVisible());
                   // Cancel asks, as for any change; No keeps the typed text.
                   QTest::keyClick(dialog.edCodigo, Qt::Key_Escape);
                   EXPECT_TRUE(dialog.isVisible());
                   EXPECT_EQ(dialog.edCodigo->text(), "abc");
                   QTest::keyClick(dialog.edCodigo, Qt::Key_Escape);
               });
    EXPECT_EQ(result, mrCancel);
    QStringList captions;
    for (const auto& box : boxes.boxes)
        captions.append(box.caption);
    EXPECT_EQ(captions, (QStringList{"Error", "Error", "Confirmar", "Confirmar"}));
    EXPECT_EQ(savedNotes(), QStringList{"ABC"});
    // The row was merged into the baseline before the dialog opened, so 0 means that neither the
    // refused text nor its cancellation left a change behind.
    EXPECT_EQ(notas->ChangeCount(), 0);
    EXPECT_EQ(applies, 0);
}

TEST_F(DataBaseDialogTest, ARejectedSaveKeepsTheDialogOpenWithItsData)
{
    failApply = true;
    const int result = run({int(dmInsert), 0}, [&](TdlgNota& dialog) {
        type(dialog, QStringLiteral("rechazada"));
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(notas->IsEditing());
        EXPECT_EQ(dialog.edNota->text(), "rechazada");
        // Lifts the rejection while the dialog is still open; the second F10 then saves the same
        // text without retyping.
        failApply = false;
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    // One box for the two attempts: the error of the first is shown to the clerk, and the second
    // succeeds silently.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "Se rechazó 1 registro.");
    EXPECT_EQ(savedNotes(), QStringList{"rechazada"});
}

TEST_F(DataBaseDialogTest, AMissingRequiredObjectIsNotPostedAndListed)
{
    services.knownKey = QStringLiteral("dlgNota");
    TFormObject required;
    // Has to match the component name given to the editor in the constructor, since the
    // requirement is tied to the control by name.
    required.Name = QStringLiteral("edNota");
    required.RequiredGroups = StoredGroups({3});
    services.objects = {required};
    const int result = run({int(dmInsert), 0}, [&](TdlgNota& dialog) {
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
        EXPECT_TRUE(dialog.isVisible());
        // Still inserting and with no apply attempted: the check comes before the post, so an
        // incomplete record does not get into the dataset.
        EXPECT_EQ(notas->State(), dsInsert);
        EXPECT_EQ(applies, 0);
        // Typed and saved with the focus still in the editor.
        type(dialog, QStringLiteral("completa"));
        QTest::keyClick(dialog.edNota, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The message names the field by its display label, Nota, and not by the control name edNota.
    EXPECT_EQ(boxes.boxes[0].text, "Se encontraron los siguientes errores: \r\n- Debe especificar un valor para [Nota] ");
    EXPECT_EQ(savedNotes(), QStringList{"completa"});
}

TEST_F(DataBaseDialogTest, ASubRecordDialogPostsAndLeavesTheSaveToItsOwner)
{
    auto dialog = CreateUnownedForm<TdlgNota>();
    // With this off, F10 posts the record into the dataset but does not call ApplyData.
    dialog->SetApplyChanges(false);
    int result = -1;
    DriveModal([&] { result = dialog->ShowWithParamsNoResult({int(dmInsert), 0}); },
               [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   type(*dialog, QStringLiteral("detalle"));
                   QTest::keyClick(dialog->edNota, Qt::Key_F10);
               });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(applies, 0);
    EXPECT_EQ(savedNotes(), QStringList{"detalle"});
    // The posted row is still pending, because the merge that would clear it is done in ApplyData;
    // the owner has yet to save it.
    EXPECT_EQ(notas->ChangeCount(), 1);
}

TEST_F(DataBaseDialogTest, ViewModeOnlyClosesAndLeavesTheDataSetWritable)
{
    notas->Append();
    notas->FieldByName(QStringLiteral("NOTA"))->SetAsString(QStringLiteral("vista"));
    notas->Post();
    run({int(dmView), 0}, [&](TdlgNota& dialog) {
        EXPECT_FALSE(dialog.acOk()->isVisible());
        EXPECT_EQ(dialog.acCancel()->Caption(), "Cerrar");
        // View mode locks the dataset itself, and the editor follows. The dataset outlives the
        // dialog, so the lock has to be lifted on closing, as checked below.
        EXPECT_TRUE(notas->ReadOnly());
        EXPECT_TRUE(dialog.edNota->isReadOnly());
        QTest::keyClick(dialog.edNota, Qt::Key_Escape);
    });
    EXPECT_FALSE(notas->ReadOnly());
    // The same class edits afterwards.
    run({int(dmEdit), 0}, [&](TdlgNota& dialog) {
        EXPECT_FALSE(dialog.edNota->isReadOnly());
        QTest::keyClick(dialog.edNota, Qt::Key_Escape);
    });
    EXPECT_EQ(applies, 0);
}

TEST_F(DataBaseDialogTest, SeveralRecordsWithPostedRowsCountAsModified)
{
    // Turns on handling of several records after the inherited FormCreate has attached the
    // dataset.
    class TdlgNotas : public TdlgNota
    {
    public:
        using TdlgNota::TdlgNota;

    protected:
        void FormCreate() override
        {
            TdlgNota::FormCreate();
            SetMultipleRecords(true);
        }
    };
    boxes.answers = {mrYes};
    DriveModal([] { Execute<TdlgNotas>({int(dmNone), 0}); },
               [](QWidget* widget) { return qobject_cast<TdlgNota*>(widget) != nullptr; },
               [](QWidget* widget) {
                   // The row is added directly to the dataset and posted, so no record is being
                   // edited when Escape arrives; the question must come from the posted but
                   // unsaved row.
                   notas->Append();
                   notas->FieldByName(QStringLiteral("NOTA"))->SetAsString(QStringLiteral("una"));
                   notas->Post();
                   QTest::keyClick(widget, Qt::Key_Escape);
               });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, "Confirmar");
}

TEST_F(DataBaseDialogTest, ModeAndContinuationAreRequiredParameters)
{
    // Only the mode is passed; leaving out the continuation raises an exception instead of falling
    // back to a default.
    EXPECT_THROW(Execute<TdlgNota>({int(dmInsert)}), Exception);
}

} // namespace DataBaseDialogTests

#include "test_uDataBaseDialog.moc"
