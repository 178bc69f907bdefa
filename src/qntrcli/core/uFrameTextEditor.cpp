/*
 * Builds a rich-text editor whose tool bar buttons run actions on the current selection or
 * paragraph. The constructor makes the actions first, then lays out tool bar, text and status
 * line, and last connects the caret signals that refresh the status. Each action goes through the
 * handler given to addAction, and each handler asks canFormat before it changes the text, because
 * the actions are not disabled when the text is read-only. The character and paragraph handlers
 * read the format at the caret to decide which way to toggle.
 */
#include "qntrcli/core/uFrameTextEditor.h"

#include "vcl/Actions.h"
#include "qntrcli/core/DMIImages.h"
#include "vcl/FieldDataLink.h"
#include "vcl/ImageList.h"
#include "vcl/Memos.h"
#include "qntrcli/core/uDMI.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTextEditor::TfrmTextEditor(QWidget* parent) : TFrame(parent)
{
    using namespace DMIImages;
    SetName(QStringLiteral("frmTextEditor"));
    // Created before any addAction call, since addAction puts each new action into this list.
    m_actions = CreateComponent<TActionList>(QStringLiteral("alTextEditor"), this);
    m_actions->SetImages(DMI().ilTextEditor);
    acFontBold = addAction(QStringLiteral("acFontBold"), QStringLiteral("Negrita texto seleccionado"), teBold,
                           &TfrmTextEditor::fontBold);
    acFontItalic = addAction(QStringLiteral("acFontItalic"), QStringLiteral("Cursiva texto seleccionado"), teItalic,
                             &TfrmTextEditor::fontItalic);
    acFontUnderline = addAction(QStringLiteral("acFontUnderline"), QStringLiteral("Subrayar texto seleccionado"),
                                teUnderline, &TfrmTextEditor::fontUnderline);
    acFontStrikeOut = addAction(QStringLiteral("acFontStrikeOut"), QStringLiteral("Tachar texto seleccionado"),
                                teStrikeOut, &TfrmTextEditor::fontStrikeOut);
    acSelectFont = addAction(QStringLiteral("acSelectFont"), QStringLiteral("Seleccionar fuente..."), teFont,
                             &TfrmTextEditor::selectFont);
    acSelectColor = addAction(QStringLiteral("acSelectColor"), QStringLiteral("Seleccionar color..."), teColor,
                              &TfrmTextEditor::selectColor);
    acParagraphLeft = addAction(QStringLiteral("acParagraphLeft"), QStringLiteral("Alinear párrafo a la izquierda"),
                                teAlignLeft, &TfrmTextEditor::paragraphLeft);
    acParagraphCenter = addAction(QStringLiteral("acParagraphCenter"), QStringLiteral("Alinear párrafo al centro"),
                                  teAlignCenter, &TfrmTextEditor::paragraphCenter);
    acParagraphRight = addAction(QStringLiteral("acParagraphRight"), QStringLiteral("Alinear párrafo a la derecha"),
                                 teAlignRight, &TfrmTextEditor::paragraphRight);
    acParagraphNumbering = addAction(QStringLiteral("acParagraphNumbering"), QStringLiteral("Numeración"),
                                     teNumbering, &TfrmTextEditor::paragraphNumbering);
    acLowercase = addAction(QStringLiteral("acLowercase"), QStringLiteral("Pasar a minúsculas"), teLowercase,
                            &TfrmTextEditor::lowercase);
    acUpperCase = addAction(QStringLiteral("acUpperCase"), QStringLiteral("Pasar a mayúsculas"), teUppercase,
                            &TfrmTextEditor::upperCase);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_barTools = CreateComponent<QToolBar>(QStringLiteral("barTools"), this);
    m_barTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Each inner list is one visual group of the bar, in display order; an action left out of
    // these lists would exist without a button.
    const QList<QList<TAction*>> groups = {
        {acFontBold, acFontItalic, acFontUnderline, acFontStrikeOut},
        {acSelectFont, acSelectColor},
        {acParagraphLeft, acParagraphCenter, acParagraphRight, acParagraphNumbering, acLowercase, acUpperCase},
    };
    for (const QList<TAction*>& group : groups) {
        // The separator goes before every group but the first, so three groups get two separators
        // and none at the edges.
        if (!m_barTools->actions().isEmpty())
            m_barTools->addSeparator();
        for (TAction* action : group) {
            m_barTools->addAction(action);
            // The button exists only once the bar has made it for the action, so its size is set
            // after addAction.
            if (QWidget* button = m_barTools->widgetForAction(action))
                button->setFixedSize(31, 30);
        }
    }
    m_reText = CreateComponent<TDBRichEdit>(QStringLiteral("reText"), this);
    m_reText->setFrameShape(QFrame::NoFrame);
    m_reText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_reText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_stTxt = CreateComponent<QStatusBar>(QStringLiteral("stTxt"), this);
    m_stTxt->setSizeGripEnabled(false);
    layout->addWidget(m_barTools);
    // The stretch of 1 gives the text all the spare height; the tool bar and status line keep
    // their own.
    layout->addWidget(m_reText, 1);
    layout->addWidget(m_stTxt);
    // Both signals are needed: the caret can move without a selection, and a selection can change
    // without the caret moving, as when it is cleared in place.
    connect(m_reText, &QTextEdit::cursorPositionChanged, this, &TfrmTextEditor::reTextSelectionChange);
    connect(m_reText, &QTextEdit::selectionChanged, this, &TfrmTextEditor::reTextSelectionChange);
}

// Ties a handler to a new action owned by the frame. The callback captures the frame and a member
// pointer, so one lambda serves every handler, and the frame's ownership keeps the captured
// pointer valid for as long as the action lives.
TAction* TfrmTextEditor::addAction(const QString& name, const QString& hint, int imageIndex,
                                   void (TfrmTextEditor::*execute)())
{
    auto* action = CreateComponent<TAction>(name, this);
    action->SetHint(hint);
    action->SetImageIndex(imageIndex);
    action->SetOnExecute([this, execute](TAction&) { (this->*execute)(); });
    m_actions->Add(action);
    return action;
}

// The flag is set before the refresh, which returns early while it is false. Showing the line
// again therefore catches up at once with caret moves made while it was hidden.
void TfrmTextEditor::SetShowStatus(bool Value)
{
    m_showStatus = Value;
    m_stTxt->setVisible(Value);
    reTextSelectionChange();
}

void TfrmTextEditor::reTextSelectionChange()
{
    if (!m_showStatus)
        return;
    // Qt counts blocks and positions from 0 and the clerk from 1, so a caret at the very start
    // shows row 1, column 1. A block is a paragraph: a long one wrapped over three screen lines is
    // still one row, and the column goes on counting across the wraps.
    const QTextCursor caret = m_reText->textCursor();
    m_stTxt->showMessage(
        QStringLiteral("Fila: %1 Columna %2").arg(caret.blockNumber() + 1).arg(caret.positionInBlock() + 1));
}

// Both conditions must hold: the control itself accepts editing and its data link allows the field
// to be modified.
bool TfrmTextEditor::canFormat() const
{
    return !m_reText->isReadOnly() && m_reText->DataBinding()->CanModify();
}

void TfrmTextEditor::fontBold()
{
    if (!canFormat())
        return;
    // Any weight above Normal counts as bold, so demi-bold text also goes back to Normal on the
    // first press.
    m_reText->setFontWeight(m_reText->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    // Focus returns to the text so that typing goes on with the new format.
    m_reText->setFocus();
}

void TfrmTextEditor::fontItalic()
{
    if (!canFormat())
        return;
    m_reText->setFontItalic(!m_reText->fontItalic());
    m_reText->setFocus();
}

void TfrmTextEditor::fontUnderline()
{
    if (!canFormat())
        return;
    m_reText->setFontUnderline(!m_reText->fontUnderline());
    m_reText->setFocus();
}

void TfrmTextEditor::fontStrikeOut()
{
    if (!canFormat())
        return;
    // The format carries the strike-out property alone; merging it leaves font, size and colour of
    // the selection as they are.
    QTextCharFormat format;
    format.setFontStrikeOut(!m_reText->currentCharFormat().fontStrikeOut());
    m_reText->mergeCurrentCharFormat(format);
    m_reText->setFocus();
}

void TfrmTextEditor::selectFont()
{
    if (!canFormat())
        return;
    bool accepted = false;
    // The dialog starts from the font at the caret. Cancelling still returns a font, so the
    // accepted flag is what tells the two cases apart.
    const QFont font = QFontDialog::getFont(&accepted, m_reText->currentFont(), this);
    if (!accepted)
        return;
    QTextCharFormat format;
    // setFont fills in the font properties only, so the merge replaces family, size and style but
    // keeps the text colour.
    format.setFont(font);
    m_reText->mergeCurrentCharFormat(format);
}

void TfrmTextEditor::selectColor()
{
    if (!canFormat())
        return;
    // A cancelled colour dialog returns an invalid colour, which must not reach the text.
    const QColor color = QColorDialog::getColor(m_reText->textColor(), this);
    if (color.isValid())
        m_reText->setTextColor(color);
}

void TfrmTextEditor::paragraphLeft()
{
    // AlignAbsolute pins the text to the physical left; without it Qt mirrors left and right in
    // right-to-left paragraphs.
    if (canFormat())
        m_reText->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void TfrmTextEditor::paragraphCenter()
{
    if (canFormat())
        m_reText->setAlignment(Qt::AlignHCenter);
}

void TfrmTextEditor::paragraphRight()
{
    if (canFormat())
        m_reText->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
}

// Toggles a disc-bulleted list: a caret inside a list takes its paragraph out, otherwise a new
// list is created at the cursor.
void TfrmTextEditor::paragraphNumbering()
{
    if (!canFormat())
        return;
    QTextCursor cursor = m_reText->textCursor();
    if (QTextList* list = cursor.currentList()) {
        // Only the paragraph holding the cursor leaves the list; the other items stay in it.
        list->remove(cursor.block());
        // Read after the removal, because a block format taken earlier would still carry the list
        // membership and put the paragraph back. The indent is then cleared, since leaving a list
        // keeps the indentation the list gave.
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
    } else {
        cursor.createList(QTextListFormat::ListDisc);
    }
    m_reText->setFocus();
}

// Shared by both case actions. Without a selection nothing happens, so the word at the caret is
// not touched.
void TfrmTextEditor::replaceSelection(bool upper)
{
    QTextCursor cursor = m_reText->textCursor();
    if (!canFormat() || !cursor.hasSelection())
        return;
    // Paragraph breaks come out of selectedText as Unicode paragraph separators, and insertText
    // turns them back into breaks, so a selection across paragraphs keeps its structure.
    const QString selected = cursor.selectedText();
    // Saved before the insertion, which replaces the selection and leaves the cursor after the new
    // text.
    const int start = cursor.selectionStart();
    cursor.insertText(upper ? selected.toUpper() : selected.toLower());
    // The replaced text stays selected, as it was.
    cursor.setPosition(start);
    // KeepAnchor leaves the anchor at start while the position moves: "abc" selected from 4 to 7
    // becomes "ABC" and is selected from 4 to 7 again.
    cursor.setPosition(start + int(selected.size()), QTextCursor::KeepAnchor);
    // textCursor returned a copy, so the restored selection shows only once the cursor is handed
    // back to the editor.
    m_reText->setTextCursor(cursor);
}

void TfrmTextEditor::lowercase() { replaceSelection(false); }

void TfrmTextEditor::upperCase() { replaceSelection(true); }

#include "moc_uFrameTextEditor.cpp"
