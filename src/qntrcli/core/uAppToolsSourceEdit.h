#pragma once

#include "qntrcli/core/uAppToolsHighlighters.h"

#include <QPlainTextEdit>

class QPaintEvent;
class QResizeEvent;
class QWidget;

// A read-only source text with its syntax coloured and line numbers in a
// gutter on the left.
class TSourceTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    TSourceTextEdit(TSourceSyntax Syntax, QWidget* parent = nullptr);

    TSourceHighlighter* Highlighter() const { return m_highlighter; }
    QWidget* Gutter() const { return m_gutter; }
    // "line: column" of the caret, from 1, for a footer below the text.
    QString CaretPosition() const;
    // The text as it is stored: without the blanks and line breaks after its
    // last character.
    QString TextToStore() const;
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMargins();
    void scrollGutter(const QRect& rect, int dy);

    TSourceHighlighter* m_highlighter;
    QWidget* m_gutter;
};
