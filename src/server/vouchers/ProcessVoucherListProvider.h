#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prCbtesLib" of rdmMDQ: the vouchers of a process's browser with their
// counterparty, payment terms and journal-entry date. Its conditions name
// CBTE.CBTEDEF_ID, CBTE.FEC_EMISION and CBTE.CBTE_EST_ID; the voucher search
// filter's conditions come in the caller data.
std::shared_ptr<const ProviderDecl> ProcessVouchersProvider();
