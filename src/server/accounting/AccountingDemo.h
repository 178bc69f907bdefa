#pragma once

#include <QtGlobal>

class Database;
class Migrations;

// The accounting module's Argentine demo rows: a default chart of accounts
// of four levels (1.1.01.001), its groups, the fiscal years 2025 (open) and
// 2026 (current) with monthly sub-periods, a cash-sale model, an opening
// entry, entry classes, operations and the instance query of articles.
void InsertAccountingDemo(Database& database);
// What generated entries need: a rounding account, the year 2024 (closed),
// a tolerance of 0.05 on every year, the grouping entry kind, and the
// accounts of the demo definitions (debtors), articles (sales), taxes (VAT)
// and cash and transfers (cash, bank).
void InsertJournalEntryDemo(Database& database);
// The default chart's codes of every level padded to its four segments
// ("1.1.00.000"), accrual kinds, the amount fields of assignments, a second chart of
// widths 1, 2 and 3 ("1.01.001") and the instance queries of voucher
// definitions and taxes.
void InsertAccountingCataloguesDemo(Database& database);

// Gives the business object of that kind (a voucher definition, an article...)
// the default chart's account of that code, unless it has one there already.
void AssignDemoAccount(Database& database, int kind, qint64 id, const char16_t* accountCode);

// What the demo's vouchers of the year need to take their entries: the
// accounts of third-party cheques (values to deposit) and of the providers
// (creditors, under a new "Deudas comerciales"), and the accounts of the
// other demos' definitions (bank debits, aids paid out, the bank
// reconciliation, provider vouchers, payment orders, withholding
// certificates) and of the legalization sheet. What a database already
// assigns stays as it is.
void InsertDemoYearAccounts(Database& database);
// The accounts every demo concept books to, in a chart grown with what an
// association holds, owes, earns and spends (loans to members, savings
// deposits, withholdings to pay, fees, services, rents, interest, general
// and bank expenses, refunds): what a database already assigns stays.
void InsertDemoArticleAccounts(Database& database);
// The journal-entry generation (process 63) and the definition it offers
// first, the invoice; what a database already configures stays.
void InsertJournalEntryProcessDemo(Database& database);
// Credit notes, provider invoices and payment orders book their entries as
// they are saved, as invoices and receipts do; the income-tax withholding
// books where the other withholdings do. Only what is still as shipped
// changes.
void BookNotesAndPaymentsOnline(Database& database);
// The bank deposit and the bank extraction book their bank account's side
// on the bank's account; what a database already assigns stays.
void InsertBankVoucherAccounts(Database& database);
// The refinancing concept books on the members' account, where the debt a
// new aid's capital pays off was owed, unless a database moved it.
void BookRefinancingOnTheMembersAccount(Database& database);
// The cashier's payments of payment orders book their entries as they are
// saved, unless a database set it otherwise.
void BookCashierPaymentsOnline(Database& database);
// Module "demo_year_accounts": the rows above, after every other demo.
void AddDemoYearAccountsMigrations(Migrations& migrations);

// Keys of demo rows the tests use.
namespace DemoAccounting {
inline constexpr int PlanGeneral = 1;
inline constexpr int PlanSimplificado = 2; // widths 1, 2, 3; not the default
inline constexpr int EjercicioActual = 2; // 2026, state 2
inline constexpr int EjercicioAbierto = 1; // 2025, state 1
inline constexpr int ArticlesKind = 3;     // BIZ_OBJ of articles: has an instance query
inline constexpr int BanksKind = 4;        // has none
inline constexpr int DefinitionsKind = 6;  // voucher definitions
inline constexpr int ValueTypesKind = 9;   // value types, named by VAL_TIPO_ID
inline constexpr int LineConceptsKind = 12; // a credit line's concepts, named by LN_ART_ID
inline constexpr int TaxesKind = 17;
inline constexpr int Ejercicio2024 = 3;    // closed
inline constexpr char16_t RoundingAccount[] = u"5.1.01.002";
inline constexpr char16_t DebtorsAccount[] = u"1.1.02.001";
inline constexpr char16_t SalesAccount[] = u"4.1.01.001";
inline constexpr char16_t VatAccount[] = u"2.1.01.001";
inline constexpr char16_t CashAccount[] = u"1.1.01.001";
inline constexpr char16_t BankAccount[] = u"1.1.01.002";
inline constexpr char16_t ValuesToDepositAccount[] = u"1.1.01.003";
inline constexpr char16_t CreditorsAccount[] = u"2.1.02.001";
inline constexpr char16_t LoansAccount[] = u"1.1.02.002";
inline constexpr char16_t WithholdingsAccount[] = u"2.1.01.002";
inline constexpr char16_t SavingsAccount[] = u"2.1.03.001";
inline constexpr char16_t FixedTermAccount[] = u"2.1.03.002";
inline constexpr char16_t FeesAccount[] = u"4.1.02.001";
inline constexpr char16_t ServicesAccount[] = u"4.1.02.002";
inline constexpr char16_t RentsAccount[] = u"4.1.02.003";
inline constexpr char16_t InterestAccount[] = u"4.1.03.001";
inline constexpr char16_t OtherIncomeAccount[] = u"4.1.04.001";
inline constexpr char16_t GeneralExpensesAccount[] = u"5.1.01.003";
inline constexpr char16_t BankExpensesAccount[] = u"5.1.01.004";
inline constexpr char16_t RefundsAccount[] = u"5.1.01.005";
inline constexpr char16_t SavingsInterestAccount[] = u"5.1.01.006";
} // namespace DemoAccounting
