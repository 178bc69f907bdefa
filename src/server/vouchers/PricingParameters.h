#pragma once

#include "common/Currency.h"

#include <QString>

class Database;
class Migrations;

// The system parameter with the rate of the gross-income (IIBB) perception
// that the footer adds as row 1 when a client voucher asks for it.
QString IibbPerceptionParameter();
// The rate in percent; 0 when the parameter is missing or not a number.
Currency IibbPerceptionRate(Database& database);

// Module "voucher_pricing": the demo's perception rate, 3 %.
void AddPricingMigrations(Migrations& migrations);
