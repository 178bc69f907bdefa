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
// The kinds of guarantee a client's guarantee names (GTIA_TIPO_ID).
const TableDecl& GtiaTipos();
} // namespace Tables

// The guarantee groups and kinds and the vehicle and state columns of a
// guarantee.
void AddGuaranteesMigrations(Migrations& migrations);

// The lists the guarantee dialog reads from rdmMDL.
QList<std::shared_ptr<ProviderDecl>> GuaranteeLookupProviders();
