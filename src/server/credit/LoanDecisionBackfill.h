#pragma once

class Database;
class Migrations;

// Loans decided before their decision carried to the instalments left those
// waiting for approval: a rejected loan's instalments become rejected, and
// those of a loan approved (and maybe paid out since) approved, as a decision
// taken now would leave them. A loan still waiting or annulled moves nothing.
void CarryPastLoanDecisionsToInstalments(Database& database);

// Runs it once.
void AddLoanDecisionBackfillMigrations(Migrations& migrations);
