#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// What a stored query is for; the file-format editor offers the queries of
// category 1 to output sections.
const TableDecl& QuerysCateg();
} // namespace Tables

// The query categories and the demo file formats.
void AddFilesMigrations(Migrations& migrations);
