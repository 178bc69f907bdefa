#pragma once

class Migrations;

// An economic aid is a voucher of the aid type, the one the approval trays
// pay and the aid viewer opens, and it starts pending approval; delivery
// notes have a type of their own. A database made before moves only the rows
// still as shipped: a type 6 still named "Remito" that no definition of its
// own uses, the aid definitions, books and vouchers still of type 1, an aid
// definition without a starting state.
void AddAidVoucherTypeDemoMigrations(Migrations& migrations);
