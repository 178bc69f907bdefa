#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDO's "prCheques": the own cheques of the books (condition
// CHEQUERA_ID), each with the voucher that issued, cashed or annulled it.
std::shared_ptr<const ProviderDecl> OwnChequeListProvider();
