#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <functional>

class TForm;
class TFBClientDataSet;

// What a cash box holds, as the vouchers that move it out list it: its cash
// by currency ("prEfvoDisp", IMP_MOV the amount to move) and its other
// values with movement state 1 ("prValCtasMov", SELEC "S" when ticked).
// Both lists belong to the form and number no new rows; an amount or tick
// the clerk writes runs OnChanged, and the totals count it before it is posted.
class TCajaValoresLists
{
public:
    explicit TCajaValoresLists(TForm& Owner);

    TFBClientDataSet* const tbEfvoDisp;
    TFBClientDataSet* const tbValCtasMov;
    std::function<void()> OnChanged;

    // The box's cash; a box without any shows one row of the base currency
    // with nothing available.
    void LoadEfectivo(int CtaID);
    void ShowEfectivoVacio();
    // The box's other values (a condition of the list, when given, applies).
    void LoadValores(int CtaID);
    void Close();

    // The cash to move, the cash available and the ticked values' total.
    Currency GetTotalEfectivo() const;
    Currency GetEfectivoDisponible() const;
    Currency GetTotalValores() const;
    // Warns, never stops, when more cash is moved than the box holds.
    void CheckEfectivoDisponible() const;

    // Every value ticked or unticked, the current row kept; one OnChanged.
    void SelectAllValores(bool Selected);
    // The current currency's whole cash, or none; one OnChanged.
    void SelectEfectivo(bool Selected);

    // Posts the row an amount or tick was written in.
    void PostPending();
    // The voucher's extra data, pending rows posted: [the cash list, the values list].
    Variant ExtraData();

private:
    void changed();
    void watch(TFBClientDataSet& List, const char* Field);

    bool m_silent = false;
};
