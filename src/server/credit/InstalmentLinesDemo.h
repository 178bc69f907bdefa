#pragma once

class Database;
class Migrations;

// The demo's loans charge through the concepts the credit rules read: the
// instalments of its first two loans hold the capital and service-rate
// articles (they held articles of a class no rule knows), and the loans
// shipped with instalments of no lines get their capital. Only instalment
// lines still as shipped change; a line or instalment a clerk touched stays.
void GiveDemoInstalmentsTheirConcepts(Database& database);

// Registered after every demo that makes loans and their instalments.
void AddInstalmentLinesDemoMigrations(Migrations& migrations);
