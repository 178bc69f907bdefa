#pragma once

#include <QString>

class Database;
struct TableDecl;

// Whether the database's table has the column (names as declared).
bool HasColumn(Database& database, const QString& table, const QString& column);
// Adds a column declared after some databases were made without it; a
// database made since already has it.
void AddDeclaredColumnIfAbsent(Database& database, const TableDecl& table, const QString& column);
