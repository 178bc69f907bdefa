#pragma once

#include "common/Variant.h"

class Migrations;
class TableDecl;
struct CallContext;

namespace Tables {
// The pre-annexes generated for the cooperative registry: one per annex and
// month, its rows kept as the data packet they were generated as.
const TableDecl& InaesAnexos();
} // namespace Tables

// The INAES pre-annexes of rdmMDQ, each for the month of a period (the
// first day of the month; any day of it is taken as that):
//   1 the members' roll at the end of the month,
//   2 the economic aids granted in the month (TEM their rate),
//   4 the services the members were invoiced in the month, by voucher,
//   7 which only the server generates.
namespace InaesAnnexes {
// 6 GetInaesAnexo (annex, period): the stored rows; an annex never generated
// gives its columns without rows.
Variant GetInaesAnexo(CallContext& context);
// 9 GenInaesAnexo (annex, period): generates the annex again in one
// transaction, replacing the one stored for the month.
Variant GenInaesAnexo(CallContext& context);
// 10 IsInaesAnexoGenerado (annex, period).
Variant IsInaesAnexoGenerado(CallContext& context);
} // namespace InaesAnnexes

// The table, and the demo's annex 7 of the month before the first migration.
void AddInaesAnnexesMigrations(Migrations& migrations);
