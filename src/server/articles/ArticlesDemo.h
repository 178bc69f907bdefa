#pragma once

class Database;

// The articles module's Argentine demo rows: VAT at 21% and 10.5% and a fixed
// internal tax, a few articles priced in the base list, two deposits with
// stock, two serial articles with serial numbers in stock (one in both
// deposits), a provider article with two chained discounts, retention types
// with a scale.
void InsertArticlesDemo(Database& database);

// Hangs the classes of perceptions that other modules add ("Percepciones de
// IIBB") under the demo's perceptions class, where the tax picker looks.
void PlaceDemoPerceptionClasses(Database& database);

namespace DemoTaxes {
inline constexpr int PerceptionsClass = 2; // a tax whose class hangs here is a perception
} // namespace DemoTaxes

// ART_IDs of demo articles the tests and other modules' demo rows use.
namespace DemoArticles {
inline constexpr int Mate = 1;            // goods, VAT 21%, stock in both deposits
inline constexpr int Celular = 2;         // goods with serial numbers, VAT 21% and the fixed internal tax
inline constexpr int GastosAdm = 3;       // a service (the credit line's expenses concept)
inline constexpr int Yerba = 4;           // goods, VAT 10.5%
inline constexpr int Tableta = 6;         // goods with serial numbers in both deposits, VAT 21%
inline constexpr int RetGanancias = 7;    // the article of a retention
// 5, 8 and 11 are the credit concepts the rules name by id (DemoCreditConcepts);
// every other article is numbered from here on.
inline constexpr int FirstNumbered = 12;
inline constexpr int DepositoCentral = 1; // the root deposit
inline constexpr int DepositoFilial = 2;
} // namespace DemoArticles
