#pragma once

#include <QString>
#include <QVariant>

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
// The categories a rate table is filed under (TASAS_INT.TASASCATEG_ID).
const TableDecl& TasasCateg();
// The kinds of rate table; IS_FIXED "S": a fixed rate, one period only.
const TableDecl& TasasTipo();
} // namespace Tables

// Module "credit_rates": the categories and types of the rate tables, the
// columns the credit subsystem adds to the rate tables, a line's rate tables
// and its concepts, and the demo loan line with its concepts and its fixed
// and variable rate tables. Registered after every module that stores rate
// tables, so that each of them gets its type.
void AddCreditRatesMigrations(Migrations& migrations);

// A demo concept: an article of the class copied from the first article;
// returns its ART_ID.
QVariant AddDemoConcept(Database& database, const QString& code, const QString& name, int articleClass);
// A demo formula that sets "Importe" to an amount; returns its EXT_FUNC_ID.
QVariant AddDemoFormula(Database& database, const QString& description, const QString& amount);
