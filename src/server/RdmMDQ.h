#pragma once

#include "server/ServerModule.h"

// Child module rdmMDQ: read-only voucher queries (current accounts, vouchers
// in favour of an entity, cheques received, quotas, generation lists,
// process logs) and the value-type calls.
class RdmMDQ : public ServerModule
{
public:
    RdmMDQ();
};
