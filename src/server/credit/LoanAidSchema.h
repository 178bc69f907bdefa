#pragma once

class Migrations;
class TableDecl;

namespace Tables {
// The member's guarantees a loan voucher was granted against, with the
// clerk's notes; what a guarantee is stays in CLI_FIANZAS.
const TableDecl& CbteGtias();
// The instalments a loan request simulated, saved with the request.
const TableDecl& CbteCuota();
} // namespace Tables

// The voucher state of migrated loans, fixed-term certificates and approvals
// ("in force"), and the tables of a loan's guarantees and a request's
// simulated instalments.
void AddLoanAidMigrations(Migrations& migrations);
