#pragma once

#include "common/DateTime.h"

#include <QString>

// What the report module asks of the voucher engine's pending balances: the
// balances of one entity at a date, worked out into the voucher module's
// balance list (TMDC.tbCbteSaldos and its imputation detail), which stays
// open for the caller. The voucher engine installs it.
struct TCbteSaldosQuery
{
    int PrcID = 0;
    int BzoID = 0;
    int ID = 0;
    TDateTime Fecha;
    QString OrderBy;
};

using TCbteSaldosRunner = void (*)(const TCbteSaldosQuery& Query);
// Raises when the voucher engine installed none.
void RunCbteSaldos(const TCbteSaldosQuery& Query);
// Returns the runner replaced.
TCbteSaldosRunner SetCbteSaldosRunner(TCbteSaldosRunner Runner);
