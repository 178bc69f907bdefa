#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The tax agency's tree of tax classes; the root is its own parent.
const TableDecl& AfipImptoClasif();
} // namespace Tables

// The tax agency's tree with its classes, and the column that places each
// tax in it.
void AddWithholdingsMigrations(Migrations& migrations);
