#pragma once

#include <QList>
#include <QStringList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDO over the tables this server holds: read-only, one
// object or a short list chosen by the request's conditions. Each reads its
// table under the table's own name, so the qualified names clients send in
// conditions ("SUCURSALES.NRO_SUC") name its columns.
QList<std::shared_ptr<const ProviderDecl>> SingleObjectProviders();

// The client's single-object providers whose tables this server does not
// hold yet (clients, providers, articles, vouchers, accounts...), and a
// plan's default services, which show articles and voucher definitions. A
// request for one is refused as for any provider the module lacks.
const QStringList& PendingSingleObjectProviders();
