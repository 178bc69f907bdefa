#pragma once

class Database;

// The accounting module's Argentine demo rows: a default chart of accounts
// of four levels (1.1.01.001), its groups, the fiscal years 2025 (open) and
// 2026 (current) with monthly sub-periods, a cash-sale model, an opening
// entry, entry classes, operations and the instance query of articles.
void InsertAccountingDemo(Database& database);

// Keys of demo rows the tests use.
namespace DemoAccounting {
inline constexpr int PlanGeneral = 1;
inline constexpr int EjercicioActual = 2; // 2026, state 2
inline constexpr int EjercicioAbierto = 1; // 2025, state 1
inline constexpr int ArticlesKind = 3;     // BIZ_OBJ of articles: has an instance query
inline constexpr int BanksKind = 4;        // has none
} // namespace DemoAccounting
