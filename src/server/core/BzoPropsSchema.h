#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& BzoProps();
const TableDecl& BzoPropVal();
const TableDecl& BzoPropDef();
} // namespace Tables

// Module "bzo_props": the properties each kind of business object may carry
// (BZO_PROPS), the values objects hold (BZO_PROP_VAL) and the values of the
// voucher definitions (BZO_PROP_DEF), with the demo rows of the properties
// the program reads. An object is the pair (BZO_ID, ID): a reference to any
// kind of table, so no foreign key names it.
void AddBzoPropsMigrations(Migrations& migrations);

// The business-object kinds whose properties the program reads.
inline constexpr int BzoCliente = 1;
inline constexpr int BzoCbteDef = 6;
