#pragma once

#include <QString>
#include <QVariant>

class Database;
class Migrations;

// The catalogs of persons and a few Argentine persons in every role: members
// with their family, plan and state histories, a provider, a bank with two
// branches, a company, a staff member and the own company.
void InsertPersonsDemo(Database& database);

// What the client vouchers need: the company as a registered VAT payer, a
// registered client subject to the IIBB perception and a final consumer with
// their current accounts (limits on the first), and agreements that add a
// percentage line.
void InsertClientVoucherDemo(Database& database);

// A shop client (plan "Cliente", active since 2024-01-02) of person under
// code, with its plan and state history; the client's id.
QVariant InsertShopClientOf(Database& database, const QVariant& person, const QString& code);

// Module "demo_company": the demo company's gross-income tax number, which
// its printed vouchers show, where the company is still the demo's and has
// none.
void AddCompanyDemoMigrations(Migrations& migrations);

// Module "demo_member_codes": the adherents' code book takes the prefix of
// the demo's adherents' codes, where it is still as shipped.
void AddMemberCodesDemoMigrations(Migrations& migrations);

// Module "demo_agreement_parties": the surcharge and discount agreements are
// made with their institutions, clients with a current account, where they
// are still on the company and a member's savings account as shipped; the
// payroll agreement with the Municipalidad de Rosario, where it is still on
// the first shop client's account.
void AddAgreementPartiesDemoMigrations(Migrations& migrations);
