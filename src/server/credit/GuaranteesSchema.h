#pragma once

#include <QList>

#include <memory>

class Migrations;
class TableDecl;
struct ProviderDecl;

namespace Tables {
// The groups of a client's guarantees: guarantor, surety bond, mortgage,
// pledged vehicle.
const TableDecl& FzaGrupos();
} // namespace Tables

// The guarantee groups and the vehicle and state columns of a guarantee.
void AddGuaranteesMigrations(Migrations& migrations);

// The lists the guarantee dialog reads from rdmMDL.
QList<std::shared_ptr<ProviderDecl>> GuaranteeLookupProviders();
