#pragma once

struct MigrationStep;
struct TableDecl;

namespace Tables {
// What a value keeps beyond its kind and amount, one row per value of its kind.
const TableDecl& ValCheques();
const TableDecl& ValTarjetas();
const TableDecl& ValRetenciones();
// The cheque books of the company's bank accounts: the range of numbers each holds.
const TableDecl& Chequeras();
} // namespace Tables

// The kinds' records, and the state a value is in.
MigrationStep ValueDataMigration(int version);

// The cheque books own cheques are numbered from.
MigrationStep ChequeBooksMigration(int version);
