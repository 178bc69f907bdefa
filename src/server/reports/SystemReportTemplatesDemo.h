#pragma once

class Migrations;

// The default templates of the loan, settlement, account, treasury and value
// reports, one migration step per family.
void AddSystemReportTemplatesMigrations(Migrations& migrations);
