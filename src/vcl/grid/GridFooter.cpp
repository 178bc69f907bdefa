#include "GridFooter.h"

#include "GridTableView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

GridFooter::GridFooter(GridTableView* view) : QWidget(view), m_view(view)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

int GridFooter::preferredHeight() const { return fontMetrics().height() + 8; }

void GridFooter::paintEvent(QPaintEvent* event)
{
    try {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        const QHeaderView* header = m_view->horizontalHeader();
        for (int column = 0; column < m_view->Columns().size(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString text = m_view->FooterSummaryText(column);
            if (text.isEmpty())
                continue;
            const QRect cell(header->sectionViewportPosition(column), 1, header->sectionSize(column), height() - 1);
            if (!cell.intersects(event->rect()))
                continue;
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell.adjusted(3, 0, -3, 0), int(m_view->ColumnAlignment(column) | Qt::AlignVCenter), text);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.right(), 1, cell.right(), height());
        }
    } catch (...) {
        // A summary that cannot be computed leaves the footer blank, not the painter broken.
    }
}

#include "moc_GridFooter.cpp"
