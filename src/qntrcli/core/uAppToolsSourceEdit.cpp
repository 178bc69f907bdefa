/*
 * Shows a source text with a strip of line numbers beside it. The strip is a plain child widget
 * that hands its paint event back to the editor, since the block geometry it needs is protected
 * there. The editor reserves the room as a left viewport margin, recomputed when the line count or
 * the size changes. Qt's updateRequest signal keeps the strip in step with the text, both when it
 * scrolls and when part of it is repainted.
 */
#include "qntrcli/core/uAppToolsSourceEdit.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTextBlock>

namespace AppToolsSourceEditUnit {

class Gutter : public QWidget
{
public:
    explicit Gutter(TSourceTextEdit* editor)
        : QWidget(editor)
        , m_editor(editor)
    {
    }

    QSize sizeHint() const override { return {m_editor->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->PaintGutter(event); }

private:
    TSourceTextEdit* m_editor;
};

constexpr int GutterPadding = 6;

} // namespace AppToolsSourceEditUnit

TSourceTextEdit::TSourceTextEdit(TSourceSyntax Syntax, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_highlighter(new TSourceHighlighter(Syntax, document()))
    , m_gutter(new AppToolsSourceEditUnit::Gutter(this))
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    m_gutter->setObjectName(QStringLiteral("Gutter"));
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { placeMargins(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TSourceTextEdit::scrollGutter);
    // Needed once by hand: until the line count changes or the editor is resized, nothing else
    // would reserve the margin.
    placeMargins();
}

int TSourceTextEdit::GutterWidth() const
{
    const int digits = int(QString::number(qMax(1, blockCount())).size());
    // Room for at least three digits, so the text does not shift while it grows from 1 to 999
    // lines. With 1234 lines it is 12 pixels of padding plus four digit widths.
    return 2 * AppToolsSourceEditUnit::GutterPadding + fontMetrics().horizontalAdvance(u'9') * qMax(3, digits);
}

void TSourceTextEdit::placeMargins()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    // Takes the viewport's height rather than that of the contents, so the strip ends above a
    // horizontal scroll bar.
    m_gutter->setGeometry(area.left(), area.top(), GutterWidth(), viewport()->height());
}

void TSourceTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeMargins();
}

void TSourceTextEdit::scrollGutter(const QRect& rect, int dy)
{
    // A vertical scroll moves the pixels already painted and repaints only the part exposed;
    // otherwise just the band that changed in the text is repainted.
    if (dy)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

QString TSourceTextEdit::TextToStore() const
{
    QString text = toPlainText();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString TSourceTextEdit::CaretPosition() const
{
    const QTextCursor caret = textCursor();
    return QStringLiteral("%1: %2").arg(caret.blockNumber() + 1).arg(caret.positionInBlock() + 1);
}

void TSourceTextEdit::PaintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; contentOffset turns it into viewport coordinates,
    // which serve the gutter too because both start at the same height.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int right = m_gutter->width() - AppToolsSourceEditUnit::GutterPadding;
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks above the damaged area are not drawn, but their height still counts towards the
        // position of the next one.
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += height;
        block = block.next();
    }
}

#include "moc_uAppToolsSourceEdit.cpp"
