#pragma once

class Migrations;

// Module "provider_vouchers_demo": the demo's provider vouchers as a clerk
// would have entered them. The provider invoices book against the
// providers' account; Óptica Visión Norte's three invoices of June 2024 get
// their line, VAT and footer; and payment order 0001-00003401 pays what it
// says it pays: part of Distribuidora del Sur's invoice 0003-00001301-A,
// with the VAT withheld and the rest in cash from the main box. Runs after every other demo, accounts included.
void AddProviderVouchersDemoMigrations(Migrations& migrations);
