#pragma once

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
// The kinds of notarial act a legalization certifies.
const TableDecl& TipoActos();
// The legalization row of a legalization voucher: the document sheet, the
// legalization sheet and the invoice that sold it, the notary's registry data
// and, once notified to the notaries' registry, when and with what hash.
// LEG_CLAVE is the sheet as it was sold ("A123B"); live legalizations (never
// annulled) hold each sheet once.
const TableDecl& CbteLegal();
} // namespace Tables

// The process and the voucher type of legalizations.
inline constexpr int LegalizationProcess = 130;
inline constexpr int LegalizationVoucherType = 32;
// The form printed after a legalization is saved.
inline constexpr int LegalizationFormReport = 98;

// Module "legalizations": the two tables above, the registry number of a
// person's profession, and the demo's notaries, sheets, book and form.
void AddLegalizationsMigrations(Migrations& migrations);
