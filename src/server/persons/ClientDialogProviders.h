#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// What the client and member windows read besides the client record: the
// agreements a client may join (rdmMDL "prConvenioCli"), the related persons
// of a person with their names (rdmMDP "prPerRelFull") and the members'
// adherents and family groups ("prAfiAdherentes", "prAfiGrpFliar").
std::shared_ptr<const ProviderDecl> ClientAgreementsListProvider();
// "prCliConvenio": the agreements of one client (parameter CLI_ID) with the
// agreement's name and article.
std::shared_ptr<const ProviderDecl> ClientOwnAgreementsProvider();
QList<std::shared_ptr<const ProviderDecl>> ClientDialogProviders();

// The nested rows of a client record that carry descriptive columns read
// from their catalogs (rdmMDP "prCliente").
std::shared_ptr<const ProviderDecl> ClientAgreementsNestedProvider();
std::shared_ptr<const ProviderDecl> ClientBenefitsNestedProvider();
std::shared_ptr<const ProviderDecl> ClientAdherentsNestedProvider();
std::shared_ptr<const ProviderDecl> ClientSaleTermsNestedProvider();
std::shared_ptr<const ProviderDecl> ClientPriceListsNestedProvider();
std::shared_ptr<const ProviderDecl> ClientClassesNestedProvider();
