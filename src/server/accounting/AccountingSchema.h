#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// Account groups, chart plans with the digits and separator of each level,
// and the ledger accounts of a plan as a tree (PARENT_ID, ROOT_ID, NRO_NIVEL).
const TableDecl& CblGrupos();
const TableDecl& CblPlanes();
const TableDecl& CblPlanesDet();
const TableDecl& Cbls();
// Debit (1) and credit (2); accounting models and their lines.
const TableDecl& CblMovOper();
const TableDecl& CblModelos();
const TableDecl& CblModelosDet();
// Fiscal years with their states and sub-periods.
const TableDecl& CblEjerEstados();
const TableDecl& CblEjercicios();
const TableDecl& CblEjerciciosDet();
// Journal entries: kinds, states, classes, lines and the vouchers booked.
const TableDecl& CblAsiTipos();
const TableDecl& CblAsiEstados();
const TableDecl& CblAsiClasif();
const TableDecl& CblAsientos();
const TableDecl& CblAsientosDet();
const TableDecl& CblAsiCbtes();
// Accounting operations and the query listing the instances of each kind of
// business object (the accounts assigned to them are the articles' CBL_BZO).
const TableDecl& CblOperaciones();
const TableDecl& CblBzoSql();
// Accrual kinds and the amount fields an assignment may name.
const TableDecl& CblDevengTipos();
const TableDecl& CblBzoFields();
// Vouchers whose entry generation was switched off; a voucher without a row
// generates.
const TableDecl& CblCbteGenAsi();
// Who inserted (TIPO_MOV 1), changed (0) or deleted (2) each entry, and
// when; the entries related to an entry (a reversion and the one it reverts).
const TableDecl& CblAsiAudit();
const TableDecl& CblAsiRel();
} // namespace Tables

// Module "accounting": the tables above with Argentine demo rows (a chart of
// accounts with a rounding account, its groups, the fiscal years 2024-2026
// with a tolerance, a model, an opening entry, the accounts assigned to the
// demo definitions, articles, taxes and cash). Runs after the vouchers'
// tables, which the entries' vouchers name.
void AddAccountingMigrations(Migrations& migrations);
