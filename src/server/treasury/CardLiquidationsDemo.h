#pragma once

class Migrations;

// The card-coupon liquidations: the table of the coupons each one settled,
// the liquidation's definition among the settlements, its value rule (a
// coupon in portfolio leaves its cash box credited), a card processor's
// commission with its VAT, and coupons waiting in a cash box of their own
// ("6750").
void AddCardLiquidationMigrations(Migrations& migrations);
