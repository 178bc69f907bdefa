/*
 * Watches a grid's key presses through an event filter and runs a callback when plain Enter
 * arrives; other events pass on unchanged.
 */
#include "vcl/grid/GridRowEnter.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QKeyEvent>

namespace GridRowEnterUnit {

class GridRowEnterFilter : public QObject
{
public:
    GridRowEnterFilter(GridTableView& Grid, std::function<void()> OnEnter)
        : QObject(&Grid)
        , m_onEnter(std::move(OnEnter))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The numeric keypad's Enter carries KeypadModifier, which must not count as a modifier
        // here.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        // An exception must not cross Qt's event filters.
        try {
            m_onEnter();
        } catch (...) {
            HandleException(std::current_exception());
        }
        // Consumed even when the callback failed, so the grid does not act on the same key.
        return true;
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace GridRowEnterUnit

void WireGridRowEnter(GridTableView& Grid, std::function<void()> OnEnter)
{
    Grid.installEventFilter(new GridRowEnterUnit::GridRowEnterFilter(Grid, std::move(OnEnter)));
}
