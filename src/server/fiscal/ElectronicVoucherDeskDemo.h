#pragma once

class Migrations;

// Module "einvoice_desk": what the electronic-vouchers desk uses in the
// demo: the sending account and the message template its mail dialog may
// use (the configuration of process 103). Runs after the voucher printing
// demo, which makes them.
void AddElectronicVoucherDeskMigrations(Migrations& migrations);
