#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The providers behind the client's pending-balance calculation: the periods
// of a rate table that overlap a range of dates.
QList<std::shared_ptr<const ProviderDecl>> BalanceProviders();
