#pragma once

#include "common/Variant.h"

#include <QString>

#include <functional>
#include <initializer_list>

class ServerModule;
struct CallContext;

// What the numbered calls of rdmMDC share: their registration under the
// module's one table (the session id first) and the reading of arguments.
void AddVoucherCall(ServerModule& module, int number, const char16_t* name,
                    std::initializer_list<const char16_t*> arguments, std::function<Variant(CallContext&)> method);

const Variant& CallArgument(const CallContext& context, int index);
// A date as the database stores it; raises "Falta la fecha." for none.
QString CallDateArgument(const CallContext& context, int index);
// The session's user id. A user-id argument naming anyone else is refused:
// a client never acts for another user.
int CallSessionUser(const CallContext& context, int userArgument);
// The computer the session logged in from; the argument only for a session
// that named none.
QString CallSessionComputer(const CallContext& context, int computerArgument);
