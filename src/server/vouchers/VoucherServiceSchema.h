#pragma once

class Migrations;
class TableDecl;

namespace Tables {
// The letter and VAT itemisation of a voucher between an issuer's and a
// receiver's VAT class.
const TableDecl& IvaClasifDef();
} // namespace Tables

// The letters by VAT class and the national holidays the business-day
// arithmetic needs.
void AddVoucherServiceMigrations(Migrations& migrations);
