#pragma once

class Migrations;

// Module "payment_order": the provider payment order of process 52 with its
// definition, its book at the demo computers, the concept its single line
// carries and the cash it pays out of the cashier's box. Runs after the
// purchases and client account demos (provider account type, order type).
// The association withholds (AgenteRetEnabled) from the providers the demo
// assigns withholdings to.
void AddPaymentOrderDemoMigrations(Migrations& migrations);
