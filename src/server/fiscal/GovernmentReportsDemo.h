#pragma once

#include <QString>

class Migrations;

// The demo's VAT books (processes 101 sales and 102 purchases) and the
// sales book's two files in the tax agency's fixed-width layout of the
// digital VAT book: the vouchers' records and their VAT rates' records.
void AddGovernmentReportsDemoMigrations(Migrations& migrations);

namespace GovernmentReportsDemoDetail {
// The sales book's voucher query as a database made before a voucher's own
// data stood whole holds it, which its migrations bring up to date.
QString VoucherQueryWithClientDataCoalesced();
} // namespace GovernmentReportsDemoDetail
