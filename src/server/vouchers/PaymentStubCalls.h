#pragma once

struct TableDecl;
class Migrations;
class ServerModule;

namespace Tables {
// A payment stub: the new payment date a client was given for an overdue
// voucher, with the balance it then owed.
const TableDecl& CbteVep();
} // namespace Tables

void AddPaymentStubMigrations(Migrations& migrations);

// rdmMDC 123 GenCbteVEP (CbteID, FecPago): stores a payment stub of an
// overdue, unpaid client voucher and returns its key.
void AddPaymentStubCalls(ServerModule& module);
