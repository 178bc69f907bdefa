#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

struct CallContext;

// Whole years from birth to date: a birthday counts on its own day (a
// person born on 29 February turns a year older on 1 March of other
// years); 0 when birth is not before date.
int AgeOn(TDateTime birth, TDateTime date);

// rdmMDS 4, GetCountPerRelByRangoEdad (PerID, EdadDesde, EdadHasta, Fecha,
// PerRelTipoID, PerPer): the related persons whose age on Fecha lies in
// [EdadDesde, EdadHasta], of the relation PerRelTipoID (any when < 1).
// PerPer, the client's packet of the family being edited, is counted as it
// stands, unsaved rows included and deleted ones left out; without it the
// person's saved family is counted.
Variant GetCountPerRelByRangoEdad(CallContext& context);
