#pragma once

class Migrations;

// Refunds to clients and their liquidation by transfer: the refund
// liquidation's schema, both processes' definitions with their books, the
// transfer rule, and two refunds waiting, one of a client with a bank account
// to transfer into and one without.
void AddRefundsMigrations(Migrations& migrations);
