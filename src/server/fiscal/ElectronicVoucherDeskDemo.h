#pragma once

class Migrations;

// Module "einvoice_desk": what the electronic-vouchers desk uses in the
// demo: the sending account and the message template its mail dialog may
// use (the configuration of process 103); the MiPyME debit note (process
// 144) with its electronic books, which refers to the client's credit
// invoices. Runs after the voucher printing and definitions demos.
void AddElectronicVoucherDeskMigrations(Migrations& migrations);
