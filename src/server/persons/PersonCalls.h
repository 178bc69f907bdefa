#pragma once

#include "common/Variant.h"

struct CallContext;

// The numbered calls of rdmMDP, each taking the session id first.
namespace PersonCalls {
Variant GetPerIDByCuit(CallContext& context);
Variant GetNextNroFza(CallContext& context);
Variant GetNextCodProv(CallContext& context);
Variant GetNextCodEmp(CallContext& context);
Variant GetCliRzSoc(CallContext& context);
Variant GetEmpRzSoc(CallContext& context);
Variant GetNextCodCli(CallContext& context);
Variant SetCtasTasaInt(CallContext& context);
Variant IsPerInServicios(CallContext& context);
Variant FindAfiByGrpFliar(CallContext& context);
Variant GetLastProvID(CallContext& context);
Variant AddArtProv(CallContext& context);
Variant GetPerRzSoc(CallContext& context);
Variant GetPerViewData(CallContext& context);
Variant ExistsCuit(CallContext& context);
Variant AddSyncQueue(CallContext& context);
Variant GetCliIDByClave(CallContext& context);
} // namespace PersonCalls
