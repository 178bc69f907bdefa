#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// What a reconciliation voucher reconciled ("prCtasMovConcilView", parameter
// CBTE_ID), read only: each bank movement it took, with the state it has
// now and the one it had before, and the voucher that made it, so that the
// viewer opens it. rdmMDO.
std::shared_ptr<const ProviderDecl> ReconciledMovementsView();
