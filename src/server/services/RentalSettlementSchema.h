#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The lines of a rental liquidation: one per contract concept due in the
// liquidated month, with the amount to invoice and the unit it is for.
const TableDecl& CbteLiqAlq();
} // namespace Tables

// The demo's voucher definitions of these processes: a rental liquidation is
// told by its definition's process, 97, whatever the definition's number.
inline constexpr int RentalSettlementDefinition = 8401;
inline constexpr int RentalSettlementProcess = 97;
inline constexpr int RentInvoiceProcess = 100;
inline constexpr int RentInvoiceDefinition = 8400;
// The point of sale of the demo's electronic rent invoices.
inline constexpr int RentInvoicePointOfSale = 84;

// Module "rental_settlements": the liquidation lines, the rent an invoice
// bills (CBTE_CBTE.ALQUILER_ID), and their demo: processes 97 and 100,
// the liquidation (definition 8401) with its book, the rent invoice (definition 8400) with its
// electronic books, points of sale, punitive rate and group, and a contract
// that starts in the middle of November 2026; both tenants with the current
// account their rents are invoiced to.
void AddRentalSettlementMigrations(Migrations& migrations);
