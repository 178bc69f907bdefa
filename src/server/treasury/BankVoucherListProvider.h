#pragma once

#include <QString>

#include <memory>

struct ProviderDecl;

// rdmMDQ's "prCbtesBanco": the vouchers of the bank accounts with their bank
// and branch (conditions on VW_CBTES.FEC_EMISION, VW_CBTES.CBTE_EST_ID,
// VW_CBTES.CBTEDEF_ID).
std::shared_ptr<const ProviderDecl> BankVoucherListProvider();

// How a bank voucher list names each voucher ("CbteDscr"): its definition and
// class, "%s - %s", over the joins of VoucherListJoins.
QString BankVoucherDescription();
