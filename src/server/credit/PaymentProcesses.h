#pragma once

// The processes that approve and pay out vouchers, and the states they move
// them through.
namespace PaymentProcesses {
inline constexpr int Cashier = 49;
inline constexpr int Approval = 50;
inline constexpr int CustomerPaymentOrder = 51;
inline constexpr int ProviderReception = 52;
// The kind of PRC_CONFIG_IDS list that holds the voucher states a process acts on.
inline constexpr int StatesList = 10;
} // namespace PaymentProcesses

namespace PaymentStates {
inline constexpr int Annulled = 0;
inline constexpr int InForce = 5;
inline constexpr int Paid = 6;
inline constexpr int PendingApproval = 7;
inline constexpr int Approved = 8;
inline constexpr int Rejected = 9;
inline constexpr int PendingPayment = 10;
} // namespace PaymentStates
