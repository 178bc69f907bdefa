#pragma once

class Migrations;

// The demo of the aid variants: the cheque-backed aid (process 38) with its
// cheque-advance line that counts at least 45 days to crediting, loan
// migration (process 55) with its line, and the provider-agreement aid
// (process 46) with its provider vouchers (definition 41): the optics
// agreement financed by its grid, a bookshop agreement financed at the
// association's rate in two payments 30 days apart, and a line of each for
// hand-edited plans.
void AddAidVariantsDemoMigrations(Migrations& migrations);
