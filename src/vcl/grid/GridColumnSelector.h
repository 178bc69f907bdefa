#pragma once

#include <QWidget>

#include <functional>

class GridTableView;
class GridTreeListView;
class QAbstractItemModel;
class QListWidget;
class QListWidgetItem;

// The small window where the clerk shows and hides the columns of a grid or
// a tree list: one check box per column, ticked while the column shows.
class GridColumnSelector : public QWidget
{
    Q_OBJECT

public:
    explicit GridColumnSelector(GridTableView* grid);
    explicit GridColumnSelector(GridTreeListView* tree);

    // Reads the columns again (they may have changed while hidden).
    void refresh();

    // Shows or hides the selector a view keeps, making it when first shown.
    template <class View>
    static void SetVisibleFor(GridColumnSelector*& selector, View* view, bool visible)
    {
        if (!visible) {
            if (selector)
                selector->hide();
            return;
        }
        if (!selector)
            selector = new GridColumnSelector(view);
        selector->refresh();
        selector->show();
    }

private:
    using ColumnShown = std::function<bool(int column)>;
    using ShowColumn = std::function<void(int column, bool visible)>;
    GridColumnSelector(QWidget* view, QAbstractItemModel* model, ColumnShown shown, ShowColumn show);
    void itemChanged(QListWidgetItem* item);

    QAbstractItemModel* m_model;
    ColumnShown m_shown;
    ShowColumn m_show;
    QListWidget* m_list;
    bool m_filling = false;
};
