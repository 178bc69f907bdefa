#pragma once

struct TableDecl;
class Migrations;

namespace Tables {
// The system reports, and the processes that offer each one.
const TableDecl& RepSys();
const TableDecl& RepSysPrc();
} // namespace Tables

void AddReportsMigrations(Migrations& migrations);
