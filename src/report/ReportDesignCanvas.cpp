/*
 * Draws a template as a graphics scene and turns mouse work on it into signals, without ever
 * changing the template. SetTemplate lays out the bands from top to bottom and records in m_areas
 * where each one's objects start; BandAt and itemReleased use those areas to turn scene pixels
 * back into millimetres within a band. Object items report presses and releases to the canvas,
 * which emits them with band and object indexes. Those indexes are valid only for the template
 * last drawn, so the receiver has to draw again after each change.
 */
#include "report/ReportDesignCanvas.h"

#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace ReportDesignCanvasUnit {

constexpr double CaptionHeight = 16; // pixels
constexpr double Handle = 8;         // pixels of the sizing corner

} // namespace ReportDesignCanvasUnit

using namespace ReportDesignCanvasUnit;

// One object of the template, drawn as its box with its text.
class ReportDesignObjectItem : public QGraphicsRectItem
{
public:
    ReportDesignObjectItem(TReportDesignCanvas& canvas, int band, int object, const TReportObject& model, QRectF rect)
        : QGraphicsRectItem(rect), m_canvas(canvas), m_band(band), m_object(object),
          m_caption(model.kind == TReportObjectKind::Text || model.kind == TReportObjectKind::RichText ||
                            model.kind == TReportObjectKind::BarCode
                        ? model.text
                        : ReportObjectKindCaption(model.kind))
    {
        setFlags(ItemIsMovable | ItemIsSelectable);
        // Width 0 gives a cosmetic pen, one pixel wide at any zoom.
        setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
        setBrush(QColor(255, 255, 240));
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        QGraphicsRectItem::paint(painter, option, widget);
        painter->setPen(Qt::black);
        painter->drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
        if (isSelected())
            painter->fillRect(QRectF(rect().bottomRight() - QPointF(Handle, Handle), QSizeF(Handle, Handle)), Qt::blue);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        const QPointF corner = rect().bottomRight();
        // Decided once per press, so the whole drag either sizes or moves. With the lower right
        // corner at (100, 50), a press at (95, 45) sizes and one at (95, 40) moves.
        m_sizing = event->pos().x() > corner.x() - Handle && event->pos().y() > corner.y() - Handle;
        m_canvas.itemPressed(m_band, m_object);
        QGraphicsRectItem::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (!m_sizing) {
            QGraphicsRectItem::mouseMoveEvent(event);
            return;
        }
        QRectF sized = rect();
        // The box keeps at least the handle's size, so it can't turn inside out when the mouse
        // passes its upper left corner.
        sized.setBottomRight(QPointF(std::max(event->pos().x(), sized.left() + Handle),
                                     std::max(event->pos().y(), sized.top() + Handle)));
        setRect(sized);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        QGraphicsRectItem::mouseReleaseEvent(event);
        m_sizing = false;
        // Moving changes the item's position and sizing changes its rectangle; mapping to the
        // scene combines both into one final box.
        m_canvas.itemReleased(m_band, m_object, mapRectToScene(rect()));
    }

private:
    TReportDesignCanvas& m_canvas;
    int m_band;
    int m_object;
    QString m_caption;
    bool m_sizing = false;
};

TReportDesignCanvas::TReportDesignCanvas(QWidget* parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setAcceptDrops(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(200, 200, 200));
}

void TReportDesignCanvas::SetTemplate(const TReportTemplate& report)
{
    // This deletes all the items, so it must not run while one of them is still handling a mouse
    // event.
    scene()->clear();
    m_areas.clear();
    const double k = PixelsPerMm;
    const double width = report.page.width() * k;
    m_left = report.page.leftMargin * k;
    double y = 0;
    for (int b = 0; b < int(report.bands.size()); ++b) {
        const TReportBand& band = report.bands[size_t(b)];
        auto* caption = scene()->addRect(QRectF(0, y, width, CaptionHeight), QPen(Qt::NoPen), QColor(180, 200, 230));
        auto* text = scene()->addSimpleText(QStringLiteral("%1: %2%3").arg(
            band.name, ReportBandKindCaption(band.kind), band.link.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(band.link)));
        text->setPos(4, y + 1);
        caption->setData(0, b);
        y += CaptionHeight;
        // A band of height 0 still gets 4 pixels, enough to see and click.
        const double height = std::max(band.height * k, 4.0);
        auto* area = scene()->addRect(QRectF(0, y, width, height), QPen(Qt::lightGray),
                                      b == m_band && m_object < 0 ? QColor(235, 245, 255) : QColor(Qt::white));
        area->setData(0, b);
        // The area starts below the caption. A first band 10 mm high has its caption at 0 to 16
        // and its area from 16 to about 53.8; the next caption starts 4 pixels lower, at about
        // 57.8.
        m_areas.append({y, height});
        for (int o = 0; o < int(band.objects.size()); ++o) {
            const TReportObject& object = band.objects[size_t(o)];
            auto* item = new ReportDesignObjectItem(
                *this, b, o, object, QRectF(m_left + object.left * k, y + object.top * k, std::max(object.width * k, 2.0),
                                            std::max(object.height * k, 2.0)));
            scene()->addItem(item);
            item->setSelected(b == m_band && o == m_object);
        }
        y += height + 4;
    }
    scene()->setSceneRect(QRectF(0, 0, width, std::max(y, 40.0)));
}

void TReportDesignCanvas::Select(int band, int object)
{
    // Only stores the selection; the next SetTemplate shows it, so call this first.
    m_band = band;
    m_object = object;
}

int TReportDesignCanvas::BandAt(const QPoint& viewPoint, QPointF* inBandMm) const
{
    const QPointF point = mapToScene(viewPoint);
    // A caption counts as part of its band, with the height clamped to 0 mm, while the gap between
    // bands gives -1. Only the vertical position chooses the band. A point 19 pixels below an
    // area's top is about 5 mm into it.
    for (int b = 0; b < m_areas.size(); ++b)
        if (point.y() >= m_areas[b].top - CaptionHeight && point.y() < m_areas[b].top + m_areas[b].height) {
            if (inBandMm)
                *inBandMm = QPointF(std::max((point.x() - m_left) / PixelsPerMm, 0.0),
                                    std::max((point.y() - m_areas[b].top) / PixelsPerMm, 0.0));
            return b;
        }
    return -1;
}

void TReportDesignCanvas::itemPressed(int band, int object)
{
    m_band = band;
    m_object = object;
    emit SelectionMoved(band, object);
}

void TReportDesignCanvas::itemReleased(int band, int object, const QRectF& sceneRect)
{
    if (band < 0 || band >= m_areas.size())
        return;
    const double k = PixelsPerMm;
    // Measured from the object's own band even if it was dropped over another one, so a drag never
    // changes the band. Left and top can come out negative; the designer clamps them.
    const QRectF mm((sceneRect.left() - m_left) / k, (sceneRect.top() - m_areas[band].top) / k, sceneRect.width() / k,
                    sceneRect.height() / k);
    emit ObjectGeometryChanged(band, object, mm);
}

void TReportDesignCanvas::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first so that a pressed object reports itself through itemPressed. A
    // press anywhere else then selects the band under it, or nothing.
    QGraphicsView::mousePressEvent(event);
    if (!dynamic_cast<ReportDesignObjectItem*>(itemAt(event->position().toPoint()))) {
        m_band = BandAt(event->position().toPoint());
        m_object = -1;
        emit SelectionMoved(m_band, -1);
    }
}

void TReportDesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TReportDesignCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // Accepting on entry only lets the drag in; here each position is judged, so the cursor shows
    // that a drop between bands is refused.
    if (event->mimeData()->hasText() && BandAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TReportDesignCanvas::dropEvent(QDropEvent* event)
{
    QPointF mm;
    const int band = BandAt(event->position().toPoint(), &mm);
    if (band < 0 || !event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    emit FieldDropped(band, mm, event->mimeData()->text());
}

#include "moc_ReportDesignCanvas.cpp"
