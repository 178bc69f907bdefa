#pragma once

class Database;
class Migrations;

// The reports an aid's book prints (11, 50 and 56, prepared from the aid
// with its instalments, member and guarantees) get their templates: the aid
// with its instalments split into capital, service rate, expenses and taxes,
// the promissory note the member signs, and the guarantees' sheet. A report
// that has a template already keeps it.
void AddDemoLoanReports(Database& database);

void AddLoanReportsDemoMigrations(Migrations& migrations);
