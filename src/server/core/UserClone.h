#pragma once

#include "common/Variant.h"

struct CallContext;

// A new user made from another one: its name, password and personal data
// given, its branches, voucher books and groups copied as the options say
// (branches, accounts, books, book reports, deposits, alerts, groups, in
// this order; a missing option counts as not ticked). Answers the new
// USR_ID. Only a user administrator clones, and only a system administrator
// clones the groups of a system administrator.
Variant CloneUser(CallContext& context);
