#pragma once

// The processes of the company's cash vouchers.
namespace CashProcess {

constexpr int CashTransfer = 8;
constexpr int ChequeCollection = 45;
constexpr int CashIncome = 64;
constexpr int CashExpense = 65;
constexpr int OwnAccountTransfer = 79;
constexpr int FixedFundRendition = 115;
// The value exchange has no process of the program's own: this one is the
// demo's.
constexpr int ValueExchange = 6800;

} // namespace CashProcess
