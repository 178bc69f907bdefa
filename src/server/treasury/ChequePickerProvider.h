#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// The cheques a process may take from a state ("prChqByEst", parameters
// VAL_EST_ID and PRC_ID): one row per cheque in that state still held by the
// account it last came into, of a value type the process's rules take from
// that state. The picker narrows them by CTASMOV.CTA_ID, CTASMOV.VAL_ID and
// VALORES.VAL_TIPO_ID; the clerk searches by number, bank or beneficiary. rdmMDC.
std::shared_ptr<const ProviderDecl> ChequesByStateProvider();
