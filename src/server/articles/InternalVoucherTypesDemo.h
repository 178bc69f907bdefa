#pragma once

class Migrations;

// The demo's stock vouchers and internal delivery notes take the voucher
// types the client's viewers know them by (17 stock, 18 internal delivery),
// so that the lists open them in the stock voucher viewer.
void AddInternalVoucherTypesDemoMigrations(Migrations& migrations);
