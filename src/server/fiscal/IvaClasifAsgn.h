#pragma once

#include <memory>

class Migrations;
struct ProviderDecl;
struct TableDecl;

namespace Tables {
// The VAT classes a kind of business object (BZO_ID) may take.
const TableDecl& IvaClasifAsgn();
} // namespace Tables

// The table, with every VAT class allowed to every kind of party of the demo.
void AddFiscalMigrations(Migrations& migrations);

// "prIvaClasifAsgn": the VAT classes of a business object kind (parameter
// BZO_ID), with their names, for the lookup lists.
std::shared_ptr<ProviderDecl> IvaClasifAsgnLookupProvider();
