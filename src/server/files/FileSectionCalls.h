#pragma once

#include "common/Variant.h"

#include <QtGlobal>

struct CallContext;

// The rows of an output file's section: the section's stored query run
// through the read-only runner with the caller's values bound by name
// (:FEC_INI, :FEC_FIN, :CBTE_ID, :CTA_ID, :CBTEDEF_ID; a query uses those it
// needs), returned as a data packet of whatever columns it selects.
namespace FileSectionCalls {

// More rows than this is refused rather than sent: a file of that size is a
// query gone wrong, not a bank's file.
inline constexpr qsizetype MaxSectionRows = 1'000'000;

// rdmMDS 1 (QRY_ID, CBTE_ID)
Variant GetArchSecDataCbte(CallContext& context);
// rdmMDS 2 (CBTE_ID): the agreement of a settlement voucher, -1 for none.
Variant GetConvIDByCbte(CallContext& context);
// rdmMDS 3 (QRY_ID, FecIni, FecFin)
Variant GetArchSecDataPeriodo(CallContext& context);
// rdmMDS 8 (QRY_ID, CTA_ID, FecIni, FecFin)
Variant GetArchSecDataCta(CallContext& context);
// rdmMDS 11 (QRY_ID, CBTEDEF_ID, FecIni, FecFin)
Variant GetArchSecDataCbteDef(CallContext& context);

} // namespace FileSectionCalls
