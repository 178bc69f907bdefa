#pragma once

#include <QtGlobal>

class Database;
class Variant;

// Writes the members of a liquidation filter's agreement that match its
// values under selection filterId, inside the caller's transaction, and
// answers how many matched. The values are the filter dialog's ten:
// agreement, its name, company, its name, department, category, its name,
// net income [from, to], gross income [from, to], document ending [from,
// to]; an id of -1, an empty text and a negative amount give no criterion.
int SelectLiquidationMembers(Database& database, qint64 filterId, const Variant& values);
