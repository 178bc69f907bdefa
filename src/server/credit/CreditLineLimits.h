#pragma once

#include <QtGlobal>

class Database;

// What a voucher granted under a credit line is held to by the line as
// stored when the voucher is saved, whatever its dialog found when it loaded
// the line:
// - an economic aid (process 5) or a provider-agreement aid (46) has a line,
//   a requested capital above 0 from CAP_MIN to CAP_MAX and its instalments
//   from CUOTA_MIN to CUOTA_MAX;
// - a loan request (147) is held to the same, on a line in force that day
//   (FEC_INI to FEC_FIN), as its dialog offers only those;
// - a fixed-term certificate (23) has its capital (IMP_DOCUMENTADO) from
//   CAP_MIN to CAP_MAX, its interest periods (CUOTAS) from CUOTA_MIN to
//   CUOTA_MAX and its term in days from DIAS_MIN to DIAS_MAX.
// Other vouchers (a migrated loan, a cheque advance) are not held to them.
// Raises a Spanish Exception naming the figure and the line's range.
void CheckWithinCreditLine(Database& database, qint64 cbteId);
