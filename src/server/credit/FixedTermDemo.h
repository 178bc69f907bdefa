#pragma once

#include <QtGlobal>

class Database;
class Migrations;

// The fixed-term deposits of the demo: the account type 303, the certificate
// (definition 59, process 23), its capital (23) and interest (25) vouchers,
// the payment of certificates (definition 24, process 24), three lines
// (monthly, calendar months, compensatory interest) with a 36.5 % rate, and
// the members' fixed-term accounts, A000002's with a certificate matured on 2026-11-02
// (its first interest paid) and one due on 2027-01-15.
void AddFixedTermDemoMigrations(Migrations& migrations);
// A certificate's footer: "Neto Gravado" its capital, "Total Intereses" and
// "Total", as a saved certificate has it.
void InsertDemoCertificateFooter(Database& database, qint64 certificate, double capital, double interest);
