#pragma once

class Migrations;

inline constexpr int ProviderLiquidationProcess = 54;
inline constexpr int ProviderLiquidationDefinition = 8250;

// Module "provider liquidations": the voucher's payments date and
// commission, process 54 with its definition, book, concepts and report 68,
// and a demo provider agreement with vouchers owed through it.
void AddProviderLiquidationMigrations(Migrations& migrations);
