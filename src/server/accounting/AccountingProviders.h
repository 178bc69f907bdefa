#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The accounting module's providers, each opened by the key of its master
// with its nested rows under the names the client's datasets read.
QList<std::shared_ptr<const ProviderDecl>> AccountingProviders();
// Journal entries, written only by the group that manages them.
std::shared_ptr<const ProviderDecl> JournalEntryProvider();
// The assignments of one instance of a business object, kept from the
// assignments window.
std::shared_ptr<const ProviderDecl> InstanceAssignmentsProvider();
