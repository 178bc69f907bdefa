#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The voucher lists of rdmMDL: definitions, books, types and their letters,
// states, classes, sale conditions, payment forms, processes and their
// sections, business objects, relation classes and groups.
QList<std::shared_ptr<const ProviderDecl>> VoucherLookupProviders();
