#pragma once

struct TableDecl;
class Migrations;

namespace Tables {
// The system reports, and the processes that offer each one.
const TableDecl& RepSys();
const TableDecl& RepSysPrc();
// Report templates, and the templates a system report prints with (one default).
const TableDecl& RepTpl();
const TableDecl& RepSysTpl();
} // namespace Tables

void AddReportsMigrations(Migrations& migrations);
// The templates and their assignments, after the users' module has added the
// voucher books' report rows they may name.
void AddReportTemplatesMigrations(Migrations& migrations);
