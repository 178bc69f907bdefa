#pragma once

#include "server/ServerModule.h"

#include <QList>

// Child module rdmMDB: accounting. Ledger accounts, groups, chart plans and
// their levels, models, journal entries with their lines and vouchers, entry
// classes, fiscal years with their sub-periods, operations and the accounts
// assigned to business objects, through its providers and the
// multi-dataset apply.
//
// Its calls (the session id first in each):
//
//  4 GetCblEjerID          state: the latest fiscal year in that state (2 the
//                          current one, 1 the other still open); -1 for none
//  6 GetNextCblModelNro    the next accounting-model number
// 17 GetBzoItems           BZO_ID: packet of the rows of the kind's stored
//                          instance query, run read-only
// 33 GetDefaultCblPlanID   the default chart plan; 0 for none
//
// The other calls the client names (journal-entry generation, balances,
// chart and fiscal-year checks) are refused in Spanish until they are built.
class RdmMDB : public ServerModule
{
public:
    RdmMDB();

    static const QList<int>& PendingCalls();

private:
    static Variant GetCblEjerID(CallContext& context);
    static Variant GetNextCblModelNro(CallContext& context);
    static Variant GetBzoItems(CallContext& context);
    static Variant GetDefaultCblPlanID(CallContext& context);
};
