#pragma once

#include <QList>
#include <QStringList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDG over the general catalogs: one record each, read
// by its key as the provider's single parameter, plus the record sets'
// browser rows.
QList<std::shared_ptr<const ProviderDecl>> GeneralCatalogProviders();

// The client's general-catalog providers whose tables this server does not
// hold yet (credit lines, rentals, accounts and cheque books, voucher books
// and definitions, tax activities...), and the plan and agreement records,
// whose nested lists show articles, voucher definitions, credit lines and
// staff. A request for one is refused as for any provider the module lacks.
const QStringList& PendingGeneralCatalogProviders();
