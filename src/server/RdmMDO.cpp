#include "server/RdmMDO.h"

#include "common/Exceptions.h"
#include "server/articles/ArticleProviders.h"
#include "server/core/SingleObjectProviders.h"

namespace RdmMDODetail {

const char16_t* callName(int number)
{
    switch (number) {
    case 3: return u"GetBzoPropValue";
    case 4: return u"GetBzoPropValues";
    case 5: return u"CheckValCode";
    case 6: return u"CheckValCodeEdit";
    case 11: return u"GetConvGrillaID";
    }
    return u"";
}

} // namespace RdmMDODetail

RdmMDO::RdmMDO() : ServerModule(u"rdmMDO"_qs)
{
    for (const auto& provider : SingleObjectProviders())
        addProvider(provider);
    for (const auto& provider : ArticleSingleObjectProviders())
        addProvider(provider);
    for (int number : PendingCalls()) {
        const QString name = QString::fromUtf16(RdmMDODetail::callName(number));
        addCall({number, name, {u"SessionID"_qs}, CallSession::FirstArgument, -1, [name](CallContext&) -> Variant {
                     throw Exception(
                         u"La llamada %1 de rdmMDO no está disponible: este servidor aún no tiene sus tablas."_qs.arg(
                             name));
                 }});
    }
}

const QList<int>& RdmMDO::PendingCalls()
{
    static const QList<int> pending{3, 4, 5, 6, 11};
    return pending;
}
