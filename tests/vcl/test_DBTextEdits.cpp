#include "vcl/DBTextEdits.h"
#include "EditorFixture.h"

#include "common/Exceptions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using DBTextEditsTest = EditorFixture;

TEST_F(DBTextEditsTest, TypingEditsTheDataSetAndLeavingWritesTheField)
{
    auto* edit = place<TDBTextEdit>(QStringLiteral("NOMBRE"));
    EXPECT_EQ(edit->text(), "Pérez");
    EXPECT_EQ(edit->maxLength(), 30);

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Gomez"));
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(field("NOMBRE")->AsString(), "Pérez");

    other->setFocus();
    EXPECT_EQ(field("NOMBRE")->AsString(), "Gomez");
    table.Post();
    EXPECT_EQ(field("NOMBRE")->AsString(), "Gomez");
    EXPECT_EQ(table.State(), dsBrowse);
}

TEST_F(DBTextEditsTest, PostTakesThePendingTextAndCancelShowsTheFieldAgain)
{
    auto* edit = place<TDBTextEdit>(QStringLiteral("NOMBRE"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Suarez"));
    table.Post();
    EXPECT_EQ(field("NOMBRE")->AsString(), "Suarez");

    QTest::keyClicks(edit, QStringLiteral(" Paz"));
    table.Cancel();
    EXPECT_EQ(edit->text(), "Suarez");
    EXPECT_EQ(field("NOMBRE")->AsString(), "Suarez");
}

TEST_F(DBTextEditsTest, FieldThatCannotChangeLocksTheEditor)
{
    field("NOMBRE")->SetReadOnly(true);
    auto* edit = place<TDBTextEdit>(QStringLiteral("NOMBRE"));
    EXPECT_TRUE(edit->isReadOnly());
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(table.State(), dsBrowse);

    edit->DataBinding()->SetDataSource(nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), "");
}

// A text the field cannot take is refused naming the label the clerk reads,
// with what to type instead; without a label the field's own label serves.
TEST_F(DBTextEditsTest, AValueTheFieldRefusesIsToldByTheEditorsCaption)
{
    auto* edit = place<TDBTextEdit>(QStringLiteral("CANT"));
    auto* label = new QLabel(QStringLiteral("&Cantidad :"), &window);
    label->setBuddy(edit);
    auto* date = place<TDBTextEdit>(QStringLiteral("FECHA"));
    field("FECHA")->SetDisplayLabel(QStringLiteral("Fecha de alta"));
    const struct
    {
        TDBTextEdit* editor;
        const char* typed;
        const char* message;
    } cases[] = {
        {edit, "a", "Cantidad: ingrese un número entero."},
        {date, "31/02/2025", "Fecha de alta: ingrese una fecha (dd/mm/aaaa)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.boxes.clear();
        c.editor->setFocus();
        c.editor->selectAll();
        QTest::keyClicks(c.editor, QString::fromUtf8(c.typed));
        other->setFocus();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(c.editor->text(), QString::fromUtf8(c.typed)) << "the typed text stays to be corrected";
        table.Cancel();
    }
}

TEST_F(DBTextEditsTest, TextTheMaskRefusesIsShownAndLosesNothing)
{
    auto* edit = place<TDBMaskEdit>(QStringLiteral("NOMBRE"));
    edit->SetEditMask(QStringLiteral("^[A-Z]+$"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));

    other->setFocus();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_TRUE(boxes.boxes[0].text.contains("NOMBRE"));
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(field("NOMBRE")->AsString(), "Pérez");

    // Posting with the refused text pending fails the same way and keeps the
    // edit, however often it is tried: the record never takes the old value
    // while the editor shows another.
    EXPECT_THROW(table.Post(), Exception);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_THROW(table.Post(), Exception);
    EXPECT_EQ(table.State(), dsEdit);

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("ABC"));
    table.Post();
    EXPECT_EQ(field("NOMBRE")->AsString(), "ABC");
}

TEST_F(DBTextEditsTest, BlobEditShowsTheFirstLineAndEditsTheWholeText)
{
    table.Edit();
    field("NOTAS")->SetAsString(QStringLiteral("primera línea\nsegunda"));
    table.Post();
    auto* edit = place<TDBBlobEdit>(QStringLiteral("NOTAS"));
    EXPECT_EQ(edit->text(), "primera línea");
    EXPECT_TRUE(edit->isReadOnly());

    // The whole text is edited in its window and written back whole.
    DriveModal([&] { edit->EditWholeText(); }, [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; },
               [](QWidget* w) {
                   auto* text = w->findChild<QPlainTextEdit*>();
                   text->moveCursor(QTextCursor::End);
                   text->insertPlainText(QStringLiteral("\ntercera"));
                   w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
               });
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(field("NOTAS")->AsString(), "primera línea\nsegunda\ntercera");
    EXPECT_EQ(edit->text(), "primera línea");
}

TEST_F(DBTextEditsTest, AmountsAndDatesAreParsedByTheirFields)
{
    auto* amount = place<TDBCurrencyEdit>(QStringLiteral("IMPORTE"));
    auto* date = place<TDBDateEdit>(QStringLiteral("FECHA"));
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("1234,5"));
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("25/12/2024"));
    other->setFocus();
    table.Post();

    EXPECT_EQ(field("IMPORTE")->AsCurrency(), Currency::parse(u"1234.5"));
    EXPECT_EQ(field("FECHA")->AsDateTime(), TDateTime::encodeDate(2024, 12, 25));
    EXPECT_EQ(date->text(), "25/12/2024");

    // A text that is no date is refused with the field's message and kept.
    table.Edit();
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("31/02/2024"));
    other->setFocus();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(date->text(), "31/02/2024");
    EXPECT_EQ(field("FECHA")->AsDateTime(), TDateTime::encodeDate(2024, 12, 25));
}

// A refused date waits for the clerk while another window takes the focus
// (the question whether to drop the changes, a box): judging it there again
// stacked an error over every box and the clerk could not get out.
TEST_F(DBTextEditsTest, ARefusedTextIsNotJudgedAgainWhileAnotherWindowHasTheFocus)
{
    auto* date = place<TDBDateEdit>(QStringLiteral("FECHA"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("uuu"));

    QDialog question;
    question.show();
    question.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
    EXPECT_TRUE(boxes.boxes.isEmpty());
    question.close();

    // Back in its window the text is still judged when the clerk leaves it, and on post.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    date->setFocus();
    other->setFocus();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(date->text(), "uuu");
    EXPECT_THROW(table.Post(), Exception);
}

