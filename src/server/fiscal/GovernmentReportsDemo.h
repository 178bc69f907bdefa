#pragma once

class Migrations;

// The demo's VAT books (processes 101 sales and 102 purchases) and the
// sales book's two files in the tax agency's fixed-width layout of the
// digital VAT book: the vouchers' records and their VAT rates' records.
void AddGovernmentReportsDemoMigrations(Migrations& migrations);
