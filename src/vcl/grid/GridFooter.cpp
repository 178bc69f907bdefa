/*
 * Paints one line of column texts under a grid, taking positions and widths from the header at
 * each paint. The header's resize, move and geometry signals trigger a repaint, so no column
 * layout is stored here. Texts and alignments come from the two functions given to the
 * constructor.
 */
#include "vcl/grid/GridFooter.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

GridFooter::GridFooter(QWidget* view, QHeaderView* header, ColumnText text, ColumnAlignment alignment)
    : QWidget(view), m_header(header), m_text(std::move(text)), m_alignment(std::move(alignment))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    hide();
    connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

// isVisibleTo asks whether the footer would show once its parent does, so the height is already
// right before the window appears.
int GridFooter::neededHeight() const { return isVisibleTo(parentWidget()) ? fontMetrics().height() + 8 : 0; }

void GridFooter::placeUnder(const QRect& rowsArea)
{
    // QRect::bottom() is the last row inside the area, hence the + 1: an area with top 0 and
    // height 100 has bottom 99, and the footer starts at 100.
    if (isVisibleTo(parentWidget()))
        setGeometry(rowsArea.left(), rowsArea.bottom() + 1, rowsArea.width(), neededHeight());
}

void GridFooter::paintEvent(QPaintEvent* event)
{
    try {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        for (int column = 0; column < m_header->count(); ++column) {
            if (m_header->isSectionHidden(column))
                continue;
            const QString text = m_text(column);
            if (text.isEmpty())
                continue;
            // The column number is the header's logical index; sectionViewportPosition turns it
            // into the place on screen, moved columns included.
            const QRect cell(m_header->sectionViewportPosition(column), 1, m_header->sectionSize(column), height() - 1);
            if (!cell.intersects(event->rect()))
                continue;
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell.adjusted(3, 0, -3, 0), int(m_alignment(column) | Qt::AlignVCenter), text);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.right(), 1, cell.right(), height());
        }
    } catch (...) {
        // A summary that cannot be computed leaves the footer blank, not the painter broken.
    }
}

#include "moc_GridFooter.cpp"
