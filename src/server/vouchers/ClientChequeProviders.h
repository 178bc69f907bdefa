#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// rdmMDQ "prCliChequesIng", read-only: the cheques a client handed in with
// the client's live vouchers whose movement falls between FEC_INI and
// FEC_FIN, with their bank, state and the voucher they came with.
std::shared_ptr<const ProviderDecl> ClientReceivedChequesProvider();
