#pragma once

class Migrations;

// The stock vouchers' processes, definitions and books (initial stock 40,
// adjustment 42, internal delivery note 86), and demo vouchers of each that
// leave every deposit's stock as it was: an adjustment in each deposit and a
// tablet moved to the central deposit and back.
void AddStockVouchersMigrations(Migrations& migrations);

namespace DemoStockVouchers {
inline constexpr int InitialStockDefinition = 7401;
inline constexpr int AdjustmentDefinition = 7402;
inline constexpr int InternalDeliveryDefinition = 7403;
} // namespace DemoStockVouchers
