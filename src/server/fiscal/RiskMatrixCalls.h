#pragma once

#include "common/Variant.h"

struct CallContext;

// rdmMDP's calls of the members' risk matrices. The server decides the level
// and the options a matrix needs from its own tables; a stored matrix is
// judged by the scores the server holds, whatever the client computed.
namespace RiskMatrixCalls {

// 17 (SessionID, UifMatrizID, Puntaje): the level whose bounds hold the
// score, 0 when none does.
Variant GetUifNivelRgo(CallContext& context);
// 18 (SessionID, UifMatrizID): how many options a matrix asks, one per
// classification of its options.
Variant GetUifMatrizOpcReq(CallContext& context);
// 19 (SessionID, CliID, UifMatrizID, NivelRgoID, Puntaje, Fecha, Nota,
// Factores): stores the member's matrix with the options Factores ticks
// (SELEC "S") and makes it the one in force of that member and kind; the new
// CLI_MATRIZ_ID. Refused whole, in Spanish, when the member is none, the
// date is empty or after today, the options are not one per classification
// of that matrix, or the level does not match the score.
Variant SaveCliUifMatriz(CallContext& context);

} // namespace RiskMatrixCalls
