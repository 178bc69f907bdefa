#pragma once

#include "common/Currency.h"

#include <QString>

class Database;

// Pending balances of vouchers and of their lines, lowered by imputations
// and raised back when an imputation is removed. Each change is one
// conditional UPDATE whose row count is checked, so that two receipts
// imputing the same balance at once never take it below zero: the second
// waits for the first and is then refused.
void LowerVoucherBalance(Database& database, qint64 cbteId, Currency amount);
void RaiseVoucherBalance(Database& database, qint64 cbteId, Currency amount);
void LowerLineBalance(Database& database, qint64 cbteDetId, Currency amount);
void RaiseLineBalance(Database& database, qint64 cbteDetId, Currency amount);

// "Factura 0003-00000010-A": a voucher as a clerk names it in a message.
QString DescribeVoucher(Database& database, qint64 cbteId);
