#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The date-control periods of the voucher types of a business object. A
// period is never edited: a change is recorded as a new period, and the
// latest one of a type is the one in force.
const TableDecl& CbteCtrlFec();
} // namespace Tables

// Module "date_control": the table above, empty.
void AddDateControlMigrations(Migrations& migrations);
