#pragma once

#include "common/Variant.h"

class TClientDataSet;

// A payment relation (class 3) of a new voucher to the voucher RelatedID,
// which the save moves to NewState from InitialState; the related voucher's
// state OrigState is what an annulment gives back. A voucher related
// already is not added again; returns whether a row was added.
bool AddPaymentRelation(TClientDataSet& Relations, int RelatedID, int NewState, const Variant& InitialState,
                        int OrigState);
