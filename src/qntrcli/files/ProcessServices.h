#pragma once

#include <functional>

// What the voucher and treasury windows lend the process windows, which sit
// below them. Until a hook is set, its action does nothing.
struct TProcessServices
{
    // The value-state evolutions, the given rule focused.
    std::function<void(int ValEstEvolID)> ViewValEstEvol;
    // The property values of a voucher definition, read only (the caller
    // opens and closes the definition's property list).
    std::function<void()> ViewBzoPropDef;
    // A stored voucher in the viewer its kind calls for.
    std::function<void(int CbteID, int BzoID, int CbteTipoID, int CbteDefID)> ShowCbte;
};
TProcessServices& ProcessServices();

// Logs about a voucher carry BZO_ID 15 and the voucher's id.
inline constexpr int VoucherBzoID = 15;

// Opens the voucher's viewer, its key read through the voucher service;
// nothing for a null id.
void ViewPrcLogCbte(int BzoID, bool IDIsNull, int ID);
