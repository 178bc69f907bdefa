#pragma once

#include "common/Variant.h"

#include <QString>

#include <functional>

// What the legal voucher's new-voucher rule reads from the server: the ids
// assigned to a process by list kind (the voucher service) and a parameter
// value (the users module). The program sets them at start.
struct TLegalVoucherSources
{
    std::function<Variant(int PrcID, int Kind)> PrcFilterIds;
    std::function<Variant(const QString& ParamName)> ParamValue;
};

// Returns the sources replaced.
TLegalVoucherSources SetLegalVoucherSources(TLegalVoucherSources Sources);

// The legal voucher's elements after the process number: the first article
// assigned to the process with list kind 2 and the holder category's plan
// ("Tit_PlanID"). Raises a business error when either is missing.
VariantArray LegalVoucherExtras(int PrcID);
