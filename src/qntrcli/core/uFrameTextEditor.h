#pragma once

#include "vcl/Frame.h"

class QStatusBar;
class QToolBar;
class QWidget;
class TAction;
class TActionList;
class TDBRichEdit;

// A small data-bound rich-text editor with a formatting tool bar and the
// caret's row and column in a status line. The host binds reText to its field.
class TfrmTextEditor : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmTextEditor(QWidget* parent = nullptr);

    TDBRichEdit* reText() const { return m_reText; }
    QToolBar* barTools() const { return m_barTools; }
    QStatusBar* stTxt() const { return m_stTxt; }

    bool ShowStatus() const { return m_showStatus; }
    // Shows or hides the status line; hidden, it is not kept up to date.
    void SetShowStatus(bool Value);

    TAction* acFontBold = nullptr;
    TAction* acFontItalic = nullptr;
    TAction* acFontUnderline = nullptr;
    TAction* acFontStrikeOut = nullptr;
    TAction* acSelectFont = nullptr;
    TAction* acSelectColor = nullptr;
    TAction* acParagraphLeft = nullptr;
    TAction* acParagraphCenter = nullptr;
    TAction* acParagraphRight = nullptr;
    TAction* acParagraphNumbering = nullptr;
    TAction* acLowercase = nullptr;
    TAction* acUpperCase = nullptr;

private:
    TAction* addAction(const QString& name, const QString& hint, int imageIndex, void (TfrmTextEditor::*execute)());
    void reTextSelectionChange();

    void fontBold();
    void fontItalic();
    void fontUnderline();
    void fontStrikeOut();
    void selectFont();
    void selectColor();
    void paragraphLeft();
    void paragraphCenter();
    void paragraphRight();
    void paragraphNumbering();
    void lowercase();
    void upperCase();

    // Formatting changes nothing while the text cannot be edited.
    bool canFormat() const;
    void replaceSelection(bool upper);

    TActionList* m_actions;
    TDBRichEdit* m_reText;
    QToolBar* m_barTools;
    QStatusBar* m_stTxt;
    bool m_showStatus = true;
};
