#pragma once

#include "common/DateTime.h"

#include <memory>
#include <optional>

class Database;
class ServerModule;
struct ApplyRow;
struct ProviderDecl;

// What limits the correction of a stored provider voucher's dates.

// The fixed-fund settlement that covers the voucher: the live voucher that
// imputed it, when it was paid from a fixed fund.
struct FixedFundSettlement
{
    qint64 cbteId = 0;
    TDateTime issued;
};
std::optional<FixedFundSettlement> CoveringSettlement(Database& database, qint64 cbteId);

// The issue date of the oldest live voucher that imputed the voucher (paid
// it); none when nothing did.
std::optional<TDateTime> OldestImputingDate(Database& database, qint64 cbteId);

// The header edit's rules for a provider voucher, judged on the values the
// edit leaves: its issue date not after the covering settlement's, its fixed
// fund unchanged under a settlement, an on-account voucher's issue and
// imputation dates not after the oldest voucher that paid it, and its entry
// date not before its issue date. Raises an Exception in Spanish.
void CheckProviderVoucherEdit(ApplyRow& row);

// rdmMDC 94 GetCbteImputados (CBTE_ID): the covering settlement as a packet
// (CBTE_ID, FEC_EMISION; no rows for none), and 95 GetCbteImputFecMin
// (CBTE_ID): the oldest imputing voucher's issue date, 0 for none.
void AddProviderVoucherEditCalls(ServerModule& module);
