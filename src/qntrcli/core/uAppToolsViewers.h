#pragma once

#include "vcl/Form.h"
#include "qntrcli/core/uAppToolsHighlighters.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QString>

class QLabel;
class QKeyEvent;
class TMemo;
class TSourceTextEdit;

// Shows a stored script (a formula or script function) read-only, Pascal
// coloured, when Id > 0; modal, freed when closed.
void ShowScriptText(int Id, const QString& Caption, const QString& Text);
// Shows a stored SQL text read-only, SQL coloured, when Id > 0; Esc closes it.
void ShowSqlText(int Id, const QString& Caption, const QString& Text);
// A view-only dialog ("Cerrar") of the given size holding the text, with
// Header as a title line above it when not empty.
void ShowTextDialog(const QString& Caption, const QString& Text, const QString& Header, int Height, int Width);

// The window of the two source viewers: a sizeable window with only a close
// button, the coloured text and the caret's position below it.
class TSourceTextWindow : public TForm
{
    Q_OBJECT

public:
    struct Layout
    {
        TSourceSyntax Syntax;
        QSize Size;
        QSize MinimumSize;
        // Esc ends the window (modal result: cancel).
        bool EscCloses;
    };

    TSourceTextWindow(QWidget* owner, const QString& Caption, const QString& Text, const Layout& Shape);

    TSourceTextEdit* Memo() const { return m_memo; }
    QLabel* Footer() const { return m_footer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TSourceTextEdit* m_memo;
    QLabel* m_footer;
    bool m_escCloses;
};

// The dialog of ShowTextDialog.
class TTextDialog : public TBaseDialog
{
    Q_OBJECT

public:
    TTextDialog(QWidget* owner, const QString& Caption, const QString& Text, const QString& Header, int Height,
                int Width);

    // nullptr when the dialog has no header.
    QLabel* HeaderLine() const { return m_header; }
    TMemo* Memo() const { return m_memo; }

protected:
    void FormCreate() override;

private:
    QLabel* m_header = nullptr;
    TMemo* m_memo = nullptr;
};
