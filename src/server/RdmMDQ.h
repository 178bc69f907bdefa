#pragma once

#include "server/ServerModule.h"

// Child module rdmMDQ: read-only voucher queries (current accounts, vouchers
// in favour of an entity, generation lists, process logs), their providers
// in vouchers/QueryProviders, and the value-kind calls of
// vouchers/QueryCalls.
class RdmMDQ : public ServerModule
{
public:
    RdmMDQ();
};
