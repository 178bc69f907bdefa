#pragma once

#include "common/Currency.h"

class TFBClientDataSet;
class TField;

// The header lists the client invoice and the non-fiscal notes share.
namespace CbteHeaderLists {

// The fixed punitive rates (category 1) of the lookup module, reopened.
TFBClientDataSet& OpenTasasIntFijas();
// The voucher groups of the process, reopened; with exactly one, the
// voucher's group takes it.
TFBClientDataSet& OpenCbteGruposPrc(int PrcID, TField& CbteGrpID);
// CURRENT_PORC of the rate chosen in PunitTasaID; 0 when none is.
Currency TasaPorc(const TField* PunitTasaID);

} // namespace CbteHeaderLists
