#pragma once

#include <QtGlobal>

class Database;

// The server's checks of a saved voucher's imputations and of a receipt's
// amounts, on the rows stored in the save's transaction. Each raises a
// Spanish Exception naming what does not hold; the apply then writes nothing.

// Every voucher a voucher pays, and every favour voucher it applies, belongs
// to the voucher's own holder (its definition's business object and ID); and
// an imputation with line detail lowers the voucher's balance by what it
// lowers its lines' balances (what it hands over, less the surcharges, plus
// the discounts it earns), so balance + payments + discounts keep making the
// amount, in total and line by line. A discount is earned by the lines the
// imputation leaves owing nothing, each by its own discount, or by paying the
// whole voucher where its definition takes discounts (IMPUT_DTO_RGO).
void CheckImputations(Database& database, qint64 cbteId);

// A new receipt's amount is what backs it: the values it takes in and the
// favour vouchers it actually applies (a refinancing receipt's concept, the
// new debt, backs it too). What the imputations and the concepts it charges
// do not use is its favour balance (SALDO), which the server computes: a
// receipt whose IMPORTE or SALDO differ from these is refused, and so is one
// whose imputations and concepts exceed what backs it. A provider's receipt
// (a payment order) pays out instead: IMPORTE is what it imputes, its line is
// that less its withholdings, and the values it hands over with the credits
// it applies make up the line (or nothing, on account).
void CheckReceiptAmounts(Database& database, qint64 cbteId);
