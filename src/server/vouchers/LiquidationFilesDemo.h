#pragma once

class Database;
class Migrations;

// What lets the demo's liquidations take the file their agreement's party
// returns: a returned-payments format keyed by the member's file number,
// which the member sheet of the payroll agreement can read (a format keyed
// by voucher cannot group by member); a payroll agreement imputed voucher
// by voucher that reads it and the bank's voucher-keyed format; and two
// members of each agreement's own who owe it their fees. The files under
// demo/ are such returns.
void InsertLiquidationFilesDemo(Database& database);
// Module "liquidation_files_demo": the rows above; on an existing database
// the payroll agreement's return format is replaced only where it is still
// the one shipped.
void AddLiquidationFilesDemoMigrations(Migrations& migrations);
