#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <Qt>

#include <functional>

class QHeaderView;
class QPaintEvent;

// The footer row under a view's rows: each column's summary, drawn in line
// with the column of the view's header. Hidden until shown.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    using ColumnText = std::function<QString(int column)>;
    using ColumnAlignment = std::function<Qt::Alignment(int column)>;

    GridFooter(QWidget* view, QHeaderView* header, ColumnText text, ColumnAlignment alignment);

    // The room the footer takes under the rows: 0 while hidden.
    int neededHeight() const;
    // Lays the footer along the bottom of the rows' area (in the view's coordinates).
    void placeUnder(const QRect& rowsArea);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHeaderView* m_header;
    ColumnText m_text;
    ColumnAlignment m_alignment;
};
