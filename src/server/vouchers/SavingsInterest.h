#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>

class Database;
class ServerModule;

// The interest a savings account earns (or owes) for a voucher definition up
// to a date: from the day after the account's last live voucher of that
// definition (from the account's opening when there is none) to the date,
// both included, over each day's closing available balance (movements not
// annulled nor pending accreditation). Definition 73, the overdraft
// interest, charges Σ |negative balances| × rate / 36500; any other, the
// stimulus, pays Σ positive balances × rate / 36500. Rounded half away from
// zero to 2 decimals; 0 for a date before the period starts.
Currency SavingsInterest(Database& database, int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa);

// One day of the period: what came in and went out, and its closing balance.
struct SavingsInterestDay
{
    TDateTime fecha;
    Currency credits;
    Currency debits;
    Currency balance;
    bool hasMovements = false;
};

// The computation behind SavingsInterest, day by day: the date of the
// account's last live voucher of the definition (0 for none), the balance
// before the period, the sums of the positive and of the negative daily
// balances and how many days each, the days of the period and the interest.
struct SavingsInterestSimulation
{
    TDateTime lastVoucher;
    Currency openingBalance;
    Currency positiveBalances;
    Currency negativeBalances;
    int positiveDays = 0;
    int negativeDays = 0;
    int days = 0;
    Currency interest;
    QList<SavingsInterestDay> daily;
};
SavingsInterestSimulation SimulateSavingsInterest(Database& database, int CbteDefID, int CtaID, TDateTime Fecha,
                                                  Currency Tasa);

// rdmMDC's calls over savings vouchers:
// 14 CalcCtaEstimulo     CTA_ID, date, percentage, definition: SavingsInterest
// 72 SimulateCtaCA       CTA_ID, date, percentage, definition: the simulation
//                        as [last voucher, opening balance, positive and
//                        negative sums, their days, days, interest, packet
//                        of the daily rows]
// 58 FindCtaCbteEnFecha  definition, CTA_ID, date: the live voucher of the
//                        definition on the account imputed to that date, 0
//                        for none (from the CBTES_CUENTA index)
void AddSavingsInterestCalls(ServerModule& module);

// SQL of the key of an account's (first mark) live voucher of a definition
// (second) imputed to a day (third), the earliest when several.
QString AccountVoucherOfDaySql();
