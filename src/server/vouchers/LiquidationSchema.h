#pragma once

#include <QString>
#include <QVariant>

class Database;
class Migrations;
class TableDecl;

namespace Tables {
// The member vouchers a customer liquidation asks its agreement's party to
// collect: the balance when liquidated, what to collect and, later, what was
// collected and applied; the automatic debit's date and state per row.
const TableDecl& CbteLiq();
// The members a liquidation filter selected, while the balances are loaded.
const TableDecl& CbteLiqFiltroCli();
// The automatic debits the digital-payment provider holds, one per member
// account and date of a liquidation, with the provider's state.
const TableDecl& DebitosAut();
// The outcome of each scheduling or cancelling run of a liquidation, with
// its log, kept apart from the server's own log.
const TableDecl& DebitosAutLog();
} // namespace Tables

// The liquidation rows, the filter selections and the automatic debits,
// with the demo's customer liquidation: process 53, definition 48 with its
// book, and an agreement of digital payment with three members who owe fees
// and a loan.
void AddLiquidationMigrations(Migrations& migrations);

// A member's current account in the demo, coded "CC-" and code.
QVariant InsertLiquidationDemoAccount(Database& database, const QVariant& client, const QString& code,
                                      const QString& name);

// A demo member of plan 2 since 2023-03-01, employed by the demo company,
// on current account, and in one agreement under its code there.
struct LiquidationDemoMember
{
    const char16_t* surname;
    const char16_t* names;
    qint64 document;
    const char16_t* cuit;
    const char16_t* code; // COD_CLI
    const char16_t* job;
    const char16_t* department;
    const char16_t* netIncome;
    const char16_t* grossIncome;
    const char16_t* agreementCode;
};
struct LiquidationDemoMembership
{
    QVariant agreement;
    QVariant category;
    QVariant code; // CONV_COD_ID
    QString agreementName;
};
struct InsertedLiquidationDemoMember
{
    QVariant client;
    QVariant account;
    QString name;
    QString cuit;
};
InsertedLiquidationDemoMember InsertLiquidationDemoMember(Database& database, const LiquidationDemoMember& member,
                                                         const LiquidationDemoMembership& membership);

// A demo member voucher owed to an agreement, in point of sale 14, letter X.
struct LiquidationDemoVoucher
{
    int definition;
    QVariant client;
    QVariant account;
    QString issued;
    QString due; // empty: none
    int number;
    QString amount;
    QVariant agreement;
};
QVariant InsertLiquidationDemoVoucher(Database& database, const LiquidationDemoVoucher& row, const QString& name,
                                      const QString& cuit);
