#pragma once

#include <QList>
#include <QString>

class TClientDataSet;

// What a window's authorisation request checks besides the common rules.
struct TCaeRequestRules
{
    // The voucher types the window authorises.
    QList<int> CbteTipos;
    // The voucher lists also want the letter A, B or C and a book of its own.
    bool CheckLetterAndBook = false;
    // The web service and point of sale come from the voucher itself and are
    // checked before the user's book; otherwise from the list row, checked last.
    bool WebServFromCbte = false;
};

// The authorisation request of the list row's voucher (its CBTE_ID,
// WEB_SERV_ID and CBTE_PTOVTA): the stored voucher is checked, the clerk
// confirms naming it as CbteDscr, the server asks the tax authority and the
// result dialog tells the outcome. A failed check raises before anything is
// asked; a server error is shown, not raised. True when the C.A.E. was obtained.
bool SolicitarCbteCAE(const TClientDataSet& Row, const QString& CbteDscr, const TCaeRequestRules& Rules);
