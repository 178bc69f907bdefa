/*
 * Checks a rich-text editor frame bound to a memo field: its status line, its formatting actions
 * and the layout of its toolbar. Each test places the caret or a selection with select(), runs an
 * action and reads the result from the document. The positions rely on the fixture's text, whose
 * first line has 20 characters, so the line break is at 20 and the second line starts at 21. The
 * actions write through the data binding, so they also depend on whether the dataset can be
 * edited.
 */
#include "qntrcli/core/uFrameTextEditor.h"

#include "vcl/Actions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/FieldDataLink.h"
#include "vcl/Memos.h"
#include "vcl/WidgetTestSupport.h"

#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>

#include <gtest/gtest.h>

namespace FrameTextEditorTest {

class FrameTextEditorTest : public testing::Test
{
protected:
    // The host binds the editor to the form's stored help.
    void SetUp() override
    {
        forms.FieldDefs().Add("FRM_ID", ftInteger, 0, true);
        forms.FieldDefs().Add("FRM_HELP", ftMemo);
        forms.CreateDataSet();
        forms.Append();
        forms.FieldByName(QStringLiteral("FRM_ID"))->SetAsInteger(12);
        forms.FieldByName(QStringLiteral("FRM_HELP"))->SetAsString(QStringLiteral("Ayuda del formulario\nde socios y cuotas"));
        forms.Post();
        source.SetDataSet(&forms);
        frame.reText()->DataBinding()->SetDataSource(&source);
        frame.reText()->DataBinding()->SetDataField(QStringLiteral("FRM_HELP"));
        // The frame has to be shown, or the checks on the status bar's visibility would fail.
        frame.show();
    }

    // Selects length characters from position.
    void select(int position, int length)
    {
        // textCursor() returns a copy, so the moved cursor has to be set back on the editor. A
        // length of 0 only places the caret and selects nothing.
        QTextCursor cursor = frame.reText()->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        frame.reText()->setTextCursor(cursor);
    }

    QString status() const { return frame.stTxt()->currentMessage(); }
    QString text() const { return frame.reText()->toPlainText(); }

    TClientDataSet forms;
    TDataSource source;
    TfrmTextEditor frame;
};

TEST_F(FrameTextEditorTest, TheStatusShowsTheCaretsRowAndColumnFromOne)
{
    select(0, 0);
    EXPECT_EQ(status(), QStringLiteral("Fila: 1 Columna 1"));
    // Position 24 is three characters past the start of the second line at 21, which counted from
    // one is column 4.
    select(24, 0);
    EXPECT_EQ(status(), QStringLiteral("Fila: 2 Columna 4"));

    frame.SetShowStatus(false);
    EXPECT_FALSE(frame.stTxt()->isVisible());
    select(5, 0);
    EXPECT_EQ(status(), QStringLiteral("Fila: 2 Columna 4")) << "a hidden status is not kept up to date";
    frame.SetShowStatus(true);
    EXPECT_TRUE(frame.stTxt()->isVisible());
    // Showing the status again refreshes it at once: the caret moved to 5 while it was hidden,
    // which is column 6.
    EXPECT_EQ(status(), QStringLiteral("Fila: 1 Columna 6"));
}

TEST_F(FrameTextEditorTest, CaseChangesOnlyTheSelection)
{
    select(10, 0);
    frame.acUpperCase->Execute();
    EXPECT_EQ(text(), QStringLiteral("Ayuda del formulario\nde socios y cuotas")) << "nothing selected";

    // Characters 6 to 8 are "del", right after "Ayuda ".
    select(6, 3);
    frame.acUpperCase->Execute();
    EXPECT_EQ(text(), QStringLiteral("Ayuda DEL formulario\nde socios y cuotas"));
    // The changed word stays selected, so another action can follow on the same text.
    EXPECT_EQ(frame.reText()->textCursor().selectedText(), QStringLiteral("DEL"));
    select(0, 5);
    frame.acLowercase->Execute();
    EXPECT_EQ(text(), QStringLiteral("ayuda DEL formulario\nde socios y cuotas"));
    // The test never calls Edit, so the field can hold the new text only if the editor's binding
    // began the edit itself.
    forms.Post();
    EXPECT_TRUE(forms.FieldByName(QStringLiteral("FRM_HELP"))->AsString().contains(QStringLiteral("ayuda DEL")));
}

TEST_F(FrameTextEditorTest, FontStylesToggleOnTheSelection)
{
    select(0, 5);
    frame.acFontBold->Execute();
    frame.acFontStrikeOut->Execute();
    QTextCursor inside = frame.reText()->textCursor();
    // charFormat() describes the character before the cursor, so 3 falls within the selected 0 to
    // 5 and 8 falls outside it. Both cursors are copies, and moving them leaves the editor's
    // selection in place for the second run of acFontBold.
    inside.setPosition(3);
    EXPECT_EQ(inside.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(inside.charFormat().fontStrikeOut());
    QTextCursor outside = frame.reText()->textCursor();
    outside.setPosition(8);
    EXPECT_NE(outside.charFormat().fontWeight(), QFont::Bold);

    frame.acFontBold->Execute();
    inside.setPosition(3);
    EXPECT_NE(inside.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(FrameTextEditorTest, NumberingAndAlignmentActOnTheParagraph)
{
    // Position 25 lies in the second paragraph, so the first one has to stay out of the list.
    select(25, 0);
    frame.acParagraphNumbering->Execute();
    EXPECT_NE(frame.reText()->textCursor().currentList(), nullptr);
    EXPECT_EQ(frame.reText()->document()->firstBlock().textList(), nullptr);
    frame.acParagraphNumbering->Execute();
    EXPECT_EQ(frame.reText()->textCursor().currentList(), nullptr);

    frame.acParagraphRight->Execute();
    EXPECT_TRUE(frame.reText()->alignment() & Qt::AlignRight);
    frame.acParagraphCenter->Execute();
    // The mask drops the vertical flags, so the comparison shows that centring replaced the right
    // alignment and was not added to it.
    EXPECT_EQ(frame.reText()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(FrameTextEditorTest, ATextThatCannotBeEditedIsNotFormatted)
{
    // The dataset is locked and not the editor, so the actions have to learn through the binding
    // that the text cannot change.
    forms.SetReadOnly(true);
    select(0, 5);
    frame.acUpperCase->Execute();
    frame.acFontBold->Execute();
    frame.acParagraphNumbering->Execute();
    EXPECT_EQ(text(), QStringLiteral("Ayuda del formulario\nde socios y cuotas"));
    QTextCursor inside = frame.reText()->textCursor();
    inside.setPosition(3);
    EXPECT_NE(inside.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(frame.reText()->textCursor().currentList(), nullptr);
}

TEST_F(FrameTextEditorTest, TheToolBarHoldsTheActionsInOrderWithTheirHints)
{
    // Each separator is written as a dash, so one comparison covers both the order of the actions
    // and their grouping.
    QStringList shown;
    for (QAction* action : frame.barTools()->actions())
        shown.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(shown.join(QLatin1Char(' ')),
              QStringLiteral("acFontBold acFontItalic acFontUnderline acFontStrikeOut - acSelectFont acSelectColor - "
                             "acParagraphLeft acParagraphCenter acParagraphRight acParagraphNumbering acLowercase "
                             "acUpperCase"));
    EXPECT_EQ(frame.acParagraphLeft->Hint(), QStringLiteral("Alinear párrafo a la izquierda"));
    EXPECT_EQ(frame.acFontStrikeOut->ImageIndex(), 14);
    EXPECT_EQ(frame.acParagraphNumbering->ImageIndex(), 18);
    EXPECT_FALSE(frame.acFontBold->icon().isNull()) << "pictures from the shared text-editor list";
}

} // namespace FrameTextEditorTest
