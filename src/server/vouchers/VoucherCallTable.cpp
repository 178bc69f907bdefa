/*
 * Registers numbered calls that take the session id first, and reads their arguments for the
 * handlers. The user always comes from the session, and the computer does whenever the session
 * knows it, so what a client sends for them cannot replace what it logged in with.
 */
#include "server/vouchers/VoucherCallTable.h"

#include "common/Exceptions.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"

#include <QStringList>

void AddVoucherCall(ServerModule& module, int number, const char16_t* name,
                    std::initializer_list<const char16_t*> arguments, std::function<Variant(CallContext&)> method)
{
    QStringList names{u"SessionID"_qs};
    for (const char16_t* argument : arguments)
        names.append(QString::fromUtf16(argument));
    module.addCall({number, QString::fromUtf16(name), names, CallSession::FirstArgument, -1, std::move(method)});
}

// Positions count the session id as 0, so the first name given at registration is 1: in call 82
// CbteID is 1 and CbteEstID is 2.
const Variant& CallArgument(const CallContext& context, int index) { return context.arguments.at(index); }

QString CallDateArgument(const CallContext& context, int index)
{
    const Variant& value = CallArgument(context, index);
    if (value.isEmptyOrNull())
        throw Exception(u"Falta la fecha."_qs);
    return SqlDialect::dateText(value.toDateTime());
}

int CallSessionUser(const CallContext& context, int userArgument)
{
    const Variant& named = CallArgument(context, userArgument);
    // The id must be sent: an empty one is refused just as another user's is.
    if (named.isEmptyOrNull() || named.toInt() != context.user->userId)
        throw Exception(u"El usuario indicado no es el de la sesión: la consulta se rechaza."_qs);
    return context.user->userId;
}

QString CallSessionComputer(const CallContext& context, int computerArgument)
{
    if (!context.user->computerName.isEmpty())
        return context.user->computerName;
    return CallArgument(context, computerArgument).toString().trimmed();
}
