#pragma once

#include "common/Currency.h"
#include "qntrcli/services/RentSettlementLines.h"

#include <QString>

class GridTableView;
class TFBClientDataSet;

// What the service liquidation's entry and edit dialogs share about its
// lines (MDC.tbCbteLiqSrv with their taxes): the grid, the sum with taxes,
// a line's amount typed in the grid, the concept dialogs, the search by
// service number.
namespace ServiceSettlementLines {

// The lines' grid; only the amount is typed in it, and only with automatic VAT.
void SetUpGrid(GridTableView& Grid, bool AmountEditable);

// The sum of IMPORTE_TOTAL (taxes included) over every line.
Currency Total(TFBClientDataSet& Lines);

// After the grid posted a line: its taxes follow its amount.
void AmountPosted();

// The concept dialog of the parameter UsaLiqServIVAManual on the current
// line, a pending grid edit posted first; on OK the line's totals keep the
// bases and amounts typed. True on OK.
bool EditLine(RentSettlementLines::TPostWatch& Watch);

// Moves to the line of the service number; false when there is none (the
// clerk is told).
bool FindServicio(const QString& Number);

} // namespace ServiceSettlementLines
