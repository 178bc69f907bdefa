#pragma once

#include "common/Variant.h"

#include <QList>
#include <QString>

class Database;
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

// The lowest member (type 2) of each of a file's keys, in their order, -1
// where none: looked up by COD_CLI, CLI_ID, PER_ID, NRO_DOC or CUIT, in one
// statement however many keys; any other key name is refused.
QList<int> MembersByKey(Database& database, const QString& name, const VariantArray& keys);
