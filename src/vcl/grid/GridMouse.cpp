#include "vcl/grid/GridMouse.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/grid/GridFooter.h"
#include "vcl/grid/GridPopupMenuManager.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace GridMouseUnit {

// The double click is taken from the event, not from the view's
// doubleClicked(): Qt emits that only when the press before it landed on the
// same cell, so a double click that first moved the cursor to another row, or
// one sent without a press (QTest::mouseDClick), would open nothing.
class GridMouseFilter : public QObject
{
public:
    GridMouseFilter(GridTableView& Grid, bool Menus, std::function<void()> OnCellDoubleClick)
        : QObject(&Grid)
        , m_grid(Grid)
        , m_menus(Menus)
        , m_onCellDoubleClick(std::move(OnCellDoubleClick))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An exception must not cross Qt's event filters.
        try {
            if (event->type() == QEvent::MouseButtonRelease && m_menus) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                GridMouseUp(m_grid, mouse->button(), mouse->modifiers());
            } else if (event->type() == QEvent::MouseButtonDblClick && m_onCellDoubleClick) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint position = static_cast<QWidget*>(watched)->mapTo(&m_grid, mouse->position().toPoint());
                if (mouse->button() == Qt::LeftButton && m_grid.HitTest(position).code == GridTableView::htCell)
                    m_onCellDoubleClick();
            }
        } catch (...) {
            HandleException(std::current_exception());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    GridTableView& m_grid;
    bool m_menus;
    std::function<void()> m_onCellDoubleClick;
};

void install(GridTableView& Grid, bool Menus, std::function<void()> OnCellDoubleClick)
{
    // The rows, the column headers and the footer each have their menu.
    auto* filter = new GridMouseFilter(Grid, Menus, std::move(OnCellDoubleClick));
    Grid.viewport()->installEventFilter(filter);
    Grid.horizontalHeader()->viewport()->installEventFilter(filter);
    for (GridFooter* footer : Grid.findChildren<GridFooter*>())
        footer->installEventFilter(filter);
}

} // namespace GridMouseUnit

void WireGridMouse(GridTableView& Grid, std::function<void()> OnCellDoubleClick)
{
    GridMouseUnit::install(Grid, true, std::move(OnCellDoubleClick));
}

void WireGridCellDoubleClick(GridTableView& Grid, std::function<void()> OnCellDoubleClick)
{
    GridMouseUnit::install(Grid, false, std::move(OnCellDoubleClick));
}
