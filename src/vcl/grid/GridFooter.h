#pragma once

#include <QWidget>

class GridTableView;
class QPaintEvent;

// The footer row under a grid's rows: each column's summary, drawn in line
// with the column.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(GridTableView* view);

    int preferredHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridTableView* m_view;
};
