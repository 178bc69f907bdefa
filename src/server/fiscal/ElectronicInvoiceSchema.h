#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The electronic-invoicing web services (one per issuer) and the tax
// agency's voucher types.
const TableDecl& WebServices();
const TableDecl& AfipCbteTipos();
// When a book's vouchers ask for their authorisation: 1 from the
// authorisation desk, 2 when the voucher is saved.
const TableDecl& CaeTipoSolic();
// The vouchers the simulated tax authority authorised: one number per web
// service, tax-agency voucher type and point of sale, and one CAE each.
const TableDecl& SimFeAutorizaciones();
} // namespace Tables

// Module "einvoice": the tables above, the CAE remark and bar code of a
// voucher, and the demo's web service on the simulated authority with its
// books of electronic invoices (point of sale 8, letters A and B, requested
// when saved) at the demo computers.
void AddElectronicInvoiceMigrations(Migrations& migrations);
