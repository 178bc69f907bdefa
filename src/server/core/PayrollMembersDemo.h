#pragma once

class Database;
class Migrations;

// The demo's payroll agreement ("Municipalidad de Rosario - Planilla") with
// the first two members on its payroll, each in a category with the
// municipal file number the agreement asks for, so its members' list and
// the liquidation by agreement have someone to show.
void InsertPayrollMembersDemo(Database& database);
// Module "payroll_members_demo": the rows above, for new and existing demo
// databases alike.
void AddPayrollMembersDemoMigrations(Migrations& migrations);
