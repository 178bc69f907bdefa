#pragma once

class Variant;
struct CallContext;

// The withholding lookups rdmMDS answers to the stored script functions and
// to the payment order's computation.
namespace WithholdingCalls {
// 7 (RetTipoID, Fecha, BaseImponible): the bracket of the type's scale valid
// at the date that holds the base, as [MONTO_RET, PORC_ADIC, MONTO_EXCED];
// Null when no scale or bracket holds them. Where two brackets share an end,
// the one starting there holds it.
Variant GetRetEscalaData(CallContext& context);
// 9 (BzoID, ID, RetID, FecIni, FecFin): what was withheld from the party
// under the definition by the orders issued in the period, annulled ones left
// out.
Variant GetRetAntPeriodo(CallContext& context);
// 10 (same arguments): the payments subject to the withholding in the period.
Variant GetRetPagosPeriodo(CallContext& context);
} // namespace WithholdingCalls
