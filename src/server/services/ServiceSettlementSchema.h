#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The lines of a service liquidation: one per client service of the month,
// with its net amount; its taxes are CBTE_LIQ_SERV_IMPTO rows.
const TableDecl& CbteLiqServ();
const TableDecl& CbteLiqServImpto();
} // namespace Tables

// A service liquidation is told by its definition's process, 120; its
// invoices carry process 121.
inline constexpr int ServiceSettlementProcess = 120;
inline constexpr int ServiceInvoiceProcess = 121;
inline constexpr int ServiceSettlementDefinition = 94;
// The definition the demo's liquidated services are invoiced with, and the
// point of sale of its electronic books.
inline constexpr int ServiceInvoiceDefinition = 8500;
inline constexpr int ServiceInvoicePointOfSale = 85;

// Module "service_settlements": the liquidation lines and their taxes, and
// their demo: processes 120 and 121, the liquidation definition with its
// book, the invoice definition with electronic books, point of sale,
// punitive rate, and client services with VAT 21 %, VAT 10.5 % and a fixed tax.
void AddServiceSettlementMigrations(Migrations& migrations);
