#pragma once

#include "common/Currency.h"
#include "vcl/grid/GridColumn.h"

#include <QList>
#include <QString>

#include <functional>

class GridTableView;
class TClientDataSet;
class TFBClientDataSet;

// What the rental liquidation's entry and edit dialogs share about its lines
// (MDC.tbCbteLiqAlq): the grid, the question before a line goes, the sum.
namespace RentSettlementLines {

// The lines' grid: several rows selectable, only the amount edited in place,
// a footer with the amounts' sum and the texts' count.
void SetUpGrid(GridTableView& Grid);

// "Se eliminará el registro seleccionado..." answered Yes.
bool ConfirmDelete();

// The sum of IMPORTE over every line, read on a cursor of its own.
Currency Total(TFBClientDataSet& Lines);

// Runs Changed after each line the grid or a dialog posts, until Release;
// Suspend keeps it quiet while the dialog itself changes rows.
class TPostWatch
{
public:
    TPostWatch() = default;
    TPostWatch(const TPostWatch&) = delete;
    TPostWatch& operator=(const TPostWatch&) = delete;
    ~TPostWatch() { Release(); }

    void Attach(TClientDataSet& Lines, std::function<void()> Changed);
    void Release();
    bool Suspended() const { return m_suspended > 0; }

    class Suspend
    {
    public:
        explicit Suspend(TPostWatch& Watch) : m_watch(Watch) { ++m_watch.m_suspended; }
        ~Suspend() { --m_watch.m_suspended; }
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

    private:
        TPostWatch& m_watch;
    };

private:
    TClientDataSet* m_lines = nullptr;
    int m_suspended = 0;
};

} // namespace RentSettlementLines
