#pragma once

class Migrations;

// The cheques view of the value browsers, and the cash side of the demo:
// every demo user's own cash box besides the shared main one, with the
// administrator's holding cash, received cheques and card coupons, and the
// cash concepts (article group 4) the cash vouchers are made of.
void AddCashBoxesMigrations(Migrations& migrations);
