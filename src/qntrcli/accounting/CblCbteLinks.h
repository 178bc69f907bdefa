#pragma once

#include <functional>

class TClientDataSet;

// What the accounting windows do with a voucher through the voucher windows,
// which sit above them: open its viewer, annul it (true when annulled) and
// print it again. The voucher windows install them; until then each does
// nothing (annul answers false). Each reads CBTE_ID, BZO_ID, CBTETIPO_ID,
// CBTEDEF_ID and, for printing, TAL_ID of the row.
struct TCblCbteLinks
{
    std::function<void(const TClientDataSet& Voucher)> View;
    std::function<bool(const TClientDataSet& Voucher)> Annul;
    std::function<void(const TClientDataSet& Voucher)> Reprint;
};

void SetCblCbteLinks(TCblCbteLinks Links);
const TCblCbteLinks& CblCbteLinks();
