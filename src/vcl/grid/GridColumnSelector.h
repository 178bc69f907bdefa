#pragma once

#include <QWidget>

class GridTableView;
class QListWidget;
class QListWidgetItem;

// The small window where the clerk shows and hides a grid's columns: one
// check box per column, ticked while the column shows.
class GridColumnSelector : public QWidget
{
    Q_OBJECT

public:
    explicit GridColumnSelector(GridTableView* grid);

    // Reads the columns again (they may have changed while hidden).
    void refresh();

private:
    void itemChanged(QListWidgetItem* item);

    GridTableView* m_grid;
    QListWidget* m_list;
    bool m_filling = false;
};
