#pragma once

#include "report/ReportTemplate.h"

#include <QGraphicsView>

class QGraphicsRectItem;

// The designer's drawing of a template: the bands one under the other, each
// under a caption strip, and their objects, which the mouse selects, moves
// and sizes (from the lower right corner). Changes go out as signals; the
// designer applies them to its template and rebuilds the drawing.
class TReportDesignCanvas : public QGraphicsView
{
    Q_OBJECT

public:
    // Screen pixels per millimetre at 100 %.
    static constexpr double PixelsPerMm = 96 / 25.4;

    explicit TReportDesignCanvas(QWidget* parent = nullptr);

    void SetTemplate(const TReportTemplate& report);
    // Band -1: nothing; object -1: the band itself.
    void Select(int band, int object);
    int SelectedBand() const { return m_band; }
    int SelectedObject() const { return m_object; }
    // The band under a point of the view, -1 for none.
    int BandAt(const QPoint& viewPoint, QPointF* inBandMm = nullptr) const;

signals:
    void SelectionMoved(int band, int object);
    void ObjectGeometryChanged(int band, int object, const QRectF& mm);
    void FieldDropped(int band, const QPointF& mm, const QString& fieldReference);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class ReportDesignObjectItem;
    void itemPressed(int band, int object);
    void itemReleased(int band, int object, const QRectF& sceneRect);

    struct BandArea
    {
        double top = 0; // scene pixels, where the band's objects start
        double height = 0;
    };
    QList<BandArea> m_areas;
    int m_band = -1;
    int m_object = -1;
    double m_left = 0;
};
