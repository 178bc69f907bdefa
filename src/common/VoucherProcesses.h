#pragma once

// The processes whose voucher definitions the rules tell apart. A database
// numbers its definitions as it likes; each definition names the process
// that issues it, and the processes keep their numbers everywhere.
namespace VoucherProcesses {

inline constexpr int EconomicAid = 5;
inline constexpr int FixedTermDeposit = 23;
inline constexpr int ChequeBackedAid = 38;
inline constexpr int ClientInvoice = 39;
inline constexpr int ProviderAgreementAid = 46;
inline constexpr int LoanMigration = 55;

} // namespace VoucherProcesses
