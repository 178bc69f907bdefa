/*
 * Registers calls that only answer with an error, driven by one table of numbers, names and
 * arguments. The registration loop and the list of numbers both read that table, so they cannot
 * disagree. It has no entries here, so the loop registers nothing and the list of numbers is
 * empty.
 */
#include "server/vouchers/PendingVoucherCalls.h"

#include "common/Exceptions.h"
#include "server/ServerModule.h"

#include <QStringList>

namespace PendingVoucherCallsDetail {

struct PendingCall
{
    int number;
    QString name;
    QStringList arguments; // after the session id, where the client's callers fix them
};

const QList<PendingCall>& pendingCalls()
{
    static const QList<PendingCall> calls{
    };
    return calls;
}

} // namespace PendingVoucherCallsDetail

void AddPendingVoucherCalls(ServerModule& module)
{
    using namespace PendingVoucherCallsDetail;
    for (const PendingCall& pending : pendingCalls()) {
        const QString name = pending.name;
        // The handler holds its own copy of the name, because it runs after the loop's variables
        // are gone.
        module.addCall({pending.number, name, QStringList{u"SessionID"_qs} + pending.arguments,
                        CallSession::FirstArgument, -1, [name](CallContext&) -> Variant {
                            throw Exception(u"La llamada %1 de rdmMDC no está disponible: este servidor aún no tiene "
                                            "sus tablas."_qs.arg(name));
                        }});
    }
}

const QList<int>& PendingVoucherCalls()
{
    static const QList<int> numbers = [] {
        QList<int> result;
        for (const PendingVoucherCallsDetail::PendingCall& pending : PendingVoucherCallsDetail::pendingCalls())
            result.append(pending.number);
        return result;
    }();
    return numbers;
}
