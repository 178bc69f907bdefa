#pragma once

class Migrations;

// Module "sales_vouchers": the demo's counter vouchers besides the invoice:
// the delivery note's stock operation, the returns deposit of the demo
// clerk, and the non-fiscal notes, stamp tax and subsidies with their
// definitions and books. Runs after the invoice and voucher definitions demos.
void AddSalesVouchersDemoMigrations(Migrations& migrations);

class Database;

// The process pays out cash (value type 1) from the cashier's cash box.
void InsertCashPaidOut(Database& database, int PrcID);
