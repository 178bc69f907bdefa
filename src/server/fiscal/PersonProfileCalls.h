#pragma once

#include "common/Variant.h"

struct CallContext;

namespace PersonProfileCalls {

// rdmMDP 23 (SessionID, PerID, PerPerfilID, Monto, Fecha, Nota, Atributos):
// stores the person's profile of that kind with the rows Atributos holds and
// makes it the one in force of that person and kind; the new
// PERSONA_PERFIL_ID. The total is the server's sum of the operative amounts;
// an attribute without a script counts its own amount. Refused whole, in
// Spanish, for an unknown person or kind, an empty or future date, a row of
// another kind, a note without text, a negative amount or a total not
// above 0.
Variant SavePersonaPerfil(CallContext& context);

} // namespace PersonProfileCalls
