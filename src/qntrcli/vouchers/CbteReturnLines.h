#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class GridTableView;
class QToolBar;
class QWidget;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class TForm;
class TMDC;

// The lines of a voucher whose goods go back, each with the quantity the
// clerk returns (tbCbteCancelDet, in memory), and what a returns note makes
// of them: its total, its one footer row, its lines at the picked voucher's
// prices with their stock movements, and its relation to that voucher. The
// clients' and the providers' returns notes differ only in the direction
// the goods move and in how serial numbers are known.
class TCbteReturnLines
{
public:
    // Creates tbCbteCancelDet, dsCbteCancelDet and the panel pnlCbteDet
    // with its tool bar barCbteDet and grid tvCbteDet as components of
    // dialog under parent. Changed runs after every posted quantity.
    TCbteReturnLines(TForm& dialog, QWidget* parent, std::function<void()> Changed);
    TCbteReturnLines(const TCbteReturnLines&) = delete;
    TCbteReturnLines& operator=(const TCbteReturnLines&) = delete;

    TClientDataSet* const tbCbteCancelDet;
    TDataSource* dsCbteCancelDet = nullptr;
    QWidget* pnlCbteDet = nullptr;
    QToolBar* barCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;

    // The lines of the voucher CbteID, none returned yet.
    void Load(int CbteID);
    void Clear();
    bool IsEmpty() const;
    // What the returned quantities come to; a pending grid edit is posted first.
    Currency Total();
    // The voucher's IMPORTE and its one footer row "Total a Pagar" from Total().
    void WriteTotal(TFBClientDataSet& Cbte, TFBClientDataSet& Footer);

    // The serial numbers chosen for a returned row, one per unit.
    QStringList Serials(int RowID) const { return m_serials.value(RowID); }
    void SetSerials(int RowID, const QStringList& Numbers) { m_serials.insert(RowID, Numbers); }

    // Replaces the voucher's lines by one per row returning something, at
    // the row's prices, owing its amount when Owed, in deposit DepID; each
    // moves its goods by Sign (1 in, -1 out) on FecMov: a serial article one
    // unit at a time with the numbers chosen so far (empty when none), a
    // stock article at once, any other none. Returns the rows' ids in the
    // order of the lines made.
    QList<int> BuildLines(TFBClientDataSet& Lines, TFBClientDataSet& Moves, bool Owed, int DepID,
                          const Variant& FecMov, int Sign);

    // Has the server price every line of the voucher again at its final unit
    // price, so that each carries its taxes as the returned voucher's lines
    // do (BzoID 1 a client's, 2 provider ProvID's); a line keeps the returned
    // row's prices, its amount and its balance.
    static void PriceLines(TMDC& MDC, int CantDec, int BzoID, int ProvID);

    // The note's one relation: it cancels voucher CbteOrigID.
    static void Relate(TFBClientDataSet& Relations, int CbteOrigID);

private:
    std::function<void()> m_changed;
    QHash<int, QStringList> m_serials;
};
