#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// Interest-rate tables and their percentages by period.
const TableDecl& TasasInt();
const TableDecl& TasasIntDet();
// Credit lines with their limits and first-due-date rules, and the rate
// tables each line offers.
const TableDecl& LineasCredito();
const TableDecl& LineaTasas();
// A line's guarantee requirements, print reports and required documents.
const TableDecl& LineaGtias();
const TableDecl& LineaReportes();
const TableDecl& LineaDocumentos();
// The catalogues a line's fields choose from: calculation systems (of the
// plan and of punitive interest), line categories and rate classifications
// (1 fixed tables only, 2 variable ones only).
const TableDecl& SistCalc();
const TableDecl& LineasCateg();
const TableDecl& TasasClasif();
// Coefficient grids of a line offered on electronic channels: for each
// number of instalments, the instalment per unit of capital.
const TableDecl& LineaGrilla();
const TableDecl& LineaGrillaDet();
// Each update of a loan to the rate in force (rdmMDC 88).
const TableDecl& CredTasaUpd();
} // namespace Tables

// Module "credit_lines": the tables above with one demo rate table and one
// demo line. The credit subsystem adds its own tables beside them.
void AddCreditLinesMigrations(Migrations& migrations);
