#pragma once

class Migrations;

// Module "sales_vouchers": the demo's counter vouchers besides the invoice:
// the delivery note's stock operation, the returns deposit of the demo
// clerk. Runs after the invoice and voucher definitions demos.
void AddSalesVouchersDemoMigrations(Migrations& migrations);
