#pragma once

#include <memory>

class ServerModule;
struct ProviderDecl;

// rdmMDC: a service liquidation's lines with their nested taxes
// (prCbteLiqSrv, written from the service liquidations' window), the client
// services pending in a month for a definition (prSrvCptosPeriodo) and an
// article's sale taxes (prSrvCptosImptosPeriodo).
void AddServiceSettlementProviders(ServerModule& rdmMDC);
// rdmMDQ: the services of a liquidation to invoice, by client, each with
// whether a live invoice bills it (prCliSrvGenFact), and the service
// liquidations (prCbtesLiqServicios).
void AddServiceSettlementQueries(ServerModule& rdmMDQ);
// rdmMDL: the definitions of client services (prCliCbteDef) and the article
// categories of a definition's services (prArtCategServ).
void AddServiceSettlementLookups(ServerModule& rdmMDL);
// rdmMDO: the invoices of a service liquidation (prCbteLiqSrvFact) and a
// liquidation's lines with their tax totals for its viewer (prCbteLiqSrvView).
std::shared_ptr<const ProviderDecl> ServiceInvoicesProvider();
std::shared_ptr<const ProviderDecl> ServiceSettlementViewProvider();
