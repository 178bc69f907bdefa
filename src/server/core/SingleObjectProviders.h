#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDO over the tables this server holds: read-only, one
// object or a short list chosen by the request's conditions. Each reads its
// table under the table's own name, so the qualified names clients send in
// conditions ("SUCURSALES.NRO_SUC") name its columns.
QList<std::shared_ptr<const ProviderDecl>> SingleObjectProviders();
