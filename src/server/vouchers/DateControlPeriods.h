#pragma once

#include "server/ProviderDecl.h"

#include <memory>

class ServerModule;

// "prCbteCtrlFec" of rdmMDC: the period in force of a definition's voucher
// type (the latest recorded), the row the entry dialogs check a date against;
// no row when the type has none. Its one parameter CBTEDEF_ID may come twice.
std::shared_ptr<const ProviderDecl> DefinitionDateControlProvider();

// "prCbteCtrlFec" of rdmMDQ: every recorded period, with its entity and type.
std::shared_ptr<const ProviderDecl> DateControlPeriodsProvider();

// rdmMDC call 9 GenCbteCtrlFec (FecIni, FecFin, packet of voucher types):
// records the period for every type the packet marks with SELEC "S".
void AddDateControlCalls(ServerModule& module);
