#pragma once

// The due-date check before a client voucher prints: 0 nothing to do; -1
// not printable (no voucher, overdue without a payment stub); the payment
// stub's key when the clerk registered one for an overdue voucher. Raises
// when the voucher's variable rate was not brought up to date.
int CheckCbteVencVEP(int CbteID);

// Prints a saved voucher: with its definition's report when it has one,
// else with the templates of its voucher book.
void PrintCbte(int CbteID, int TalID, int CbteDefID);
