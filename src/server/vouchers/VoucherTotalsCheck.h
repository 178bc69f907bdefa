#pragma once

#include <QtGlobal>

class Database;

// A voucher whose footer the server computed (it has the "Subtotal" row)
// must agree with its lines by the footer's one rule, as stored in the
// save's transaction: each line's amount is its quantity times its final
// price, the footer rows are the ones its lines and global rows give, and
// the voucher's amount is the footer's total plus its perception and the
// rows the clerk typed (DEL "S": a provider's perceptions and global taxes,
// each a tax of the catalogue at the voucher's decimals). One sent with lines
// and no footer at all owes its amount to them all the same. Raises a
// Spanish Exception naming the line or the footer row and its figure; the
// apply then writes nothing.
void CheckVoucherTotals(Database& database, qint64 cbteId);
