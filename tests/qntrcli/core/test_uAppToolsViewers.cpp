/*
 * Tests the syntax highlighter and the read-only text windows built around it. The highlighter
 * tests give a document some source, run the highlighter and look up the format at chosen words.
 * The window tests open real modal dialogs through DriveModal, which takes the call that opens the
 * window, a test to recognise it, and a callback that inspects and closes it. Checks on a window
 * therefore sit inside the callback, while the opening call is still waiting.
 */
#include "vcl/Memos.h"
#include "vcl/StdControls.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "vcl/WidgetTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace AppToolsViewersTests {

// The format the highlighter gave to the first character of token in the text.
QTextCharFormat formatOf(QTextDocument& document, const QString& token)
{
    // The first occurrence is the one examined, and the token must be present in the text. Tokens
    // in the tests are long enough to land on the intended spot.
    const int at = int(document.toPlainText().indexOf(token));
    const QTextBlock block = document.findBlock(at);
    // Highlighting lives in the block's layout and not in the document's own character formats.
    // Its ranges count from the start of the block: in the Pascal sample, the words after the
    // first line break are at 22 in the document but at 0 in their block.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        const int inBlock = at - block.position();
        if (range.start <= inBlock && inBlock < range.start + range.length)
            return range.format;
    }
    // No range covers the character, so it is plain text; the tests compare this with a default
    // format.
    return {};
}

TEST(SourceHighlighter, PascalKeywordsCommentsStringsAndNumbers)
{
    QTextDocument document;
    TSourceHighlighter highlighter(TSourceSyntax::Pascal, &document);
    // The comment opens on one line and closes on the next, so the highlighter must carry its
    // state between lines. The string holds a doubled quote and a keyword, both of which must stay
    // inside it.
    document.setPlainText(QStringLiteral("Begin { un comentario\nque sigue } x := 'it''s end'; // fin\n"
                                         "y := $FF + 12;\nresultado := 0;"));
    // Formats the whole text now; no event loop runs here that could do it before the checks.
    highlighter.rehighlight();
    EXPECT_EQ(formatOf(document, QStringLiteral("Begin")), highlighter.KeywordFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("que sigue")), highlighter.CommentFormat()) << "across lines";
    // This text directly follows the closing brace, so it shows the comment ends there and does
    // not run to the end of the line.
    EXPECT_NE(formatOf(document, QStringLiteral("x :=")), highlighter.CommentFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("s end'")), highlighter.StringFormat()) << "quotes doubled inside";
    EXPECT_EQ(formatOf(document, QStringLiteral("// fin")), highlighter.CommentFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("$FF")), highlighter.NumberFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("12;")), highlighter.NumberFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("resultado")), QTextCharFormat())
        << "a name that begins like a keyword";
}

TEST(SourceHighlighter, SqlKeywordsAndComments)
{
    QTextDocument document;
    TSourceHighlighter highlighter(TSourceSyntax::Sql, &document);
    // Keywords appear in lower and upper case and both must be recognised. The block comment again
    // crosses a line break, and the string sits on the line after a double-dash comment, which
    // must not spill over.
    document.setPlainText(
        QStringLiteral("select NOMBRE /* socios\nactivos */ FROM CLIENTES -- todos\nwhere ACTIVO = 'S'"));
    highlighter.rehighlight();
    EXPECT_EQ(formatOf(document, QStringLiteral("select")), highlighter.KeywordFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("FROM")), highlighter.KeywordFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("activos")), highlighter.CommentFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("todos")), highlighter.CommentFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("'S'")), highlighter.StringFormat());
    EXPECT_EQ(formatOf(document, QStringLiteral("NOMBRE")), QTextCharFormat());
}

// Picks the viewer among the widgets DriveModal offers; the cast gives null for any other kind.
bool isSourceWindow(QWidget* widget) { return qobject_cast<TSourceTextWindow*>(widget) != nullptr; }

TEST(SourceViewers, ScriptAndSqlWindowsHaveTheirSizesAndText)
{
    struct Case
    {
        // The call that opens the window, wrapped so that both viewers go through the same checks.
        std::function<void()> show;
        TSourceSyntax syntax;
        QSize size;
        QSize minimum;
    };
    const QString text = QStringLiteral("begin\n  Result := 1;\nend;");
    // The window's minimum is 100 less than its opening size in each direction, for both viewers.
    const Case cases[] = {
        {[&] { ShowScriptText(4, QStringLiteral("Función"), text); }, TSourceSyntax::Pascal, {700, 500}, {600, 400}},
        {[&] { ShowSqlText(4, QStringLiteral("Función"), text); }, TSourceSyntax::Sql, {600, 350}, {500, 250}},
    };
    for (const Case& c : cases) {
        DriveModal(c.show, isSourceWindow, [&](QWidget* widget) {
            auto* window = static_cast<TSourceTextWindow*>(widget);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Función"));
            EXPECT_EQ(window->size(), c.size);
            EXPECT_EQ(window->minimumSize(), c.minimum);
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
            EXPECT_EQ(window->Memo()->toPlainText(), text);
            EXPECT_TRUE(window->Memo()->isReadOnly());
            EXPECT_EQ(window->Memo()->Highlighter()->Syntax(), c.syntax);
            EXPECT_GT(window->Memo()->Gutter()->width(), 0);
            // The footer shows line and column of the caret, both counted from 1.
            EXPECT_EQ(window->Footer()->text(), QStringLiteral("1: 1"));
            QTextCursor caret = window->Memo()->textCursor();
            caret.movePosition(QTextCursor::Down);
            caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
            window->Memo()->setTextCursor(caret);
            EXPECT_EQ(window->Footer()->text(), QStringLiteral("2: 3"));
            window->close();
        });
    }
}

TEST(SourceViewers, EscClosesTheSqlViewerOnly)
{
    // Stays -1 if the callback never runs, so a window that failed to open cannot pass for either
    // outcome.
    int result = -1;
    DriveModal([&] { ShowSqlText(1, QStringLiteral("Consulta"), QStringLiteral("select 1")); }, isSourceWindow,
               [&](QWidget* widget) {
                   auto* window = static_cast<TSourceTextWindow*>(widget);
                   // The key goes to the memo, so the viewer has to react to Esc even while the
                   // text has the focus.
                   QTest::keyClick(window->Memo(), Qt::Key_Escape);
                   result = window->isVisible() ? 0 : 1;
               });
    EXPECT_EQ(result, 1);
    DriveModal([&] { ShowScriptText(1, QStringLiteral("Función"), QStringLiteral("begin end;")); }, isSourceWindow,
               [&](QWidget* widget) {
                   auto* window = static_cast<TSourceTextWindow*>(widget);
                   QTest::keyClick(window->Memo(), Qt::Key_Escape);
                   result = window->isVisible() ? 0 : 1;
                   // Esc left this window open, so it must be closed here or the opening call
                   // would not return.
                   window->close();
               });
    EXPECT_EQ(result, 0);
}

TEST(SourceViewers, NothingShowsWithoutAnId)
{
    // The calls are made without DriveModal: for an id of zero or less they must return at once,
    // and an opened window would block the test.
    ShowScriptText(0, QStringLiteral("Función"), QStringLiteral("begin end;"));
    ShowSqlText(-1, QStringLiteral("Consulta"), QStringLiteral("select 1"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TextDialog, ShowsTheTextViewOnlyUnderItsHeader)
{
    const QString text = QStringLiteral("Línea 1\nLínea 2");
    const QString header = QStringLiteral("<b>Errores</b> & avisos");
    // Height is passed before width: 300, 400 gives a window 400 wide and 300 high. The minimum is
    // 150 less each way, 250 by 150.
    DriveModal([&] { ShowTextDialog(QStringLiteral("Detalle"), text, header, 300, 400); },
               [](QWidget* widget) { return qobject_cast<TTextDialog*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto* dialog = static_cast<TTextDialog*>(widget);
                   EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Detalle"));
                   EXPECT_EQ(dialog->size(), QSize(400, 300));
                   EXPECT_EQ(dialog->minimumSize(), QSize(250, 150));
                   ASSERT_NE(dialog->HeaderLine(), nullptr);
                   EXPECT_EQ(dialog->HeaderLine()->text(), header);
                   EXPECT_EQ(dialog->HeaderLine()->textFormat(), Qt::PlainText) << "data is never markup";
                   // A tooltip would interpret the tags by itself, so the text is converted to
                   // show them literally.
                   EXPECT_EQ(dialog->HeaderLine()->toolTip(), Qt::convertFromPlainText(header));
                   EXPECT_EQ(dialog->HeaderLine()->height(), 18);
                   EXPECT_TRUE(dialog->HeaderLine()->font().bold());
                   EXPECT_EQ(dialog->Memo()->toPlainText(), text);
                   EXPECT_TRUE(dialog->Memo()->isReadOnly());
                   EXPECT_FALSE(dialog->btnOk()->isVisible());
                   // With nothing to accept, the one button left is Cancel under a caption meaning
                   // close, and clicking it ends the dialog.
                   EXPECT_EQ(dialog->btnCancel()->text(), QStringLiteral("Cerrar"));
                   QTest::mouseClick(dialog->btnCancel(), Qt::LeftButton);
               });
}

TEST(TextDialog, SmallDialogsKeepNoMinimumAndNoHeader)
{
    // Width 200 gives a minimum of 200 - 150 = 50. Height 120 is below 150, so subtracting would
    // go negative and no minimum is derived from it.
    DriveModal([] { ShowTextDialog(QStringLiteral("Nota"), QStringLiteral("x"), QString(), 120, 200); },
               [](QWidget* widget) { return qobject_cast<TTextDialog*>(widget) != nullptr; },
               [](QWidget* widget) {
                   auto* dialog = static_cast<TTextDialog*>(widget);
                   EXPECT_EQ(dialog->HeaderLine(), nullptr);
                   EXPECT_EQ(dialog->minimumWidth(), 50) << "only the width exceeds 150";
                   dialog->close();
               });
}

} // namespace AppToolsViewersTests
