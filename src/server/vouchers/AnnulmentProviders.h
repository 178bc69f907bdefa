#pragma once

#include <memory>

struct ProviderDecl;

// Every voucher, whatever its state, with what the annulment browser shows
// and searches by (CBTE.FEC_EMISION, CBTE.FEC_ALTA); only read.
std::shared_ptr<const ProviderDecl> AnnulmentVouchersProvider();
