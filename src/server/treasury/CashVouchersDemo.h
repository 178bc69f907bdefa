#pragma once

class Migrations;

// The cash side of the demo: the company's cash vouchers (income and expense,
// transfers between cash boxes, the value exchange, the collection of
// received cheques, transfers between own accounts and the fixed-fund
// rendition) with their books, value rules and concepts, and a fixed fund
// with provider vouchers waiting to be rendered.
void AddCashVouchersMigrations(Migrations& migrations);
