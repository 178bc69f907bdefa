#pragma once

#include "common/Currency.h"

#include <QString>

#include <optional>

class Database;
class Migrations;

// The system parameters of the gross-income (IIBB) perception that the
// footer adds as row 1 when a client voucher asks for it: its rate and the
// tax its row books to.
QString IibbPerceptionParameter();
QString IibbPerceptionTaxParameter();

struct IibbPerception
{
    Currency rate;               // percent; 0 when the parameter is missing or not a number
    std::optional<int> imptoId;  // absent when no tax is set for it
};

IibbPerception LoadIibbPerception(Database& database);

// Module "voucher_pricing": the demo's perception rate, 3 %, and its tax,
// booked where the VAT is.
void AddPricingMigrations(Migrations& migrations);
