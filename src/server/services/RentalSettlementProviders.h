#pragma once

#include "server/ProviderColumns.h"

#include <QStringView>

#include <memory>

class ServerModule;
struct ProviderDecl;

// rdmMDC: a liquidation's lines (prCbteLiqAlq, written from the rental
// liquidations' window), the concepts an invoice of one rent takes
// (prCbteLiqAlqCptos) and the contract concepts due in a month with their
// days in force (prAlqCptosPeriodo).
void AddRentalSettlementProviders(ServerModule& rdmMDC);
// rdmMDQ: the rents of a liquidation to invoice, each with whether a live
// invoice already bills it (prCliAlqGenFact), and the rental liquidations
// (prCbtesLiqAlq).
void AddRentalSettlementQueries(ServerModule& rdmMDQ);
// rdmMDO: the invoices of a liquidation with their party and rent.
std::shared_ptr<const ProviderDecl> RentInvoicesProvider();

// What the lists of liquidations to companies share: the liquidations
// (VoucherListHead with amounts, party, group and user), and the invoices
// related to one (:CBTE_ID) through relationJoins, which name the relation REL.
ProviderBuilder SettlementListBuilder(QStringView name);
ProviderBuilder SettlementInvoicesBuilder(QStringView name, QStringView relationJoins);
