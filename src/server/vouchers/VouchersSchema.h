#pragma once

class Migrations;
struct TableDecl;

// An economic aid is a voucher of its own type: the one the approval trays
// pay and the aid viewer opens.
inline constexpr int AidVoucherType = 6;
inline constexpr int DeliveryNoteVoucherType = 37;

// The voucher types the fiscal books list, as an SQL list: invoices, debit
// and credit notes, and economic aids, whose plan carries VAT.
inline constexpr const char16_t* FiscalBookTypes = u"1, 2, 3, 6";

namespace Tables {
// Business objects, the processes that issue vouchers and their sections.
const TableDecl& BizObj();
const TableDecl& Procesos();
const TableDecl& PrcSec();
// Voucher types, their letters, classes, states, relation classes and groups.
const TableDecl& CbteTipos();
const TableDecl& CbteTiposLetras();
const TableDecl& CbtesClasif();
const TableDecl& CbteEstados();
const TableDecl& CbteRelClasif();
const TableDecl& CbteGrupos();
// Payment forms and the sale conditions that imply one.
const TableDecl& FPagos();
const TableDecl& CondVta();
// Voucher definitions, books, their assignments and their period counters.
const TableDecl& CbteDef();
const TableDecl& Talonarios();
const TableDecl& TalonarioNros();
const TableDecl& PcUsrTal();
// A voucher and what hangs from it.
const TableDecl& Cbtes();
const TableDecl& CbteDet();
const TableDecl& CbteDetImpto();
const TableDecl& CbteStock();
const TableDecl& CbtePie();
const TableDecl& CbteCbte();
const TableDecl& CbteDatos();
const TableDecl& CbteNotas();
const TableDecl& CbteImput();
const TableDecl& CbteImputDet();
const TableDecl& CbteVenc();
const TableDecl& CbteVencDet();
const TableDecl& ImputDtoRgo();
const TableDecl& CbteDtoRgo();
// The ids a process allows for one kind of list; the process-log rows.
const TableDecl& PrcConfigIds();
const TableDecl& PrcLogs();
} // namespace Tables

// How a book's numbering restarts (TALONARIOS.RESET_NRO_BY).
enum class ResetNroBy { Never = 0, Yearly = 1, Monthly = 2 };

// Module "vouchers": the tables above with Argentine demo rows (processes,
// definitions, books assigned to every demo user at two computers). Runs
// after the general catalogs (computers, holidays).
void AddVouchersMigrations(Migrations& migrations);
