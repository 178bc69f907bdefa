#include "server/vouchers/QueryCalls.h"

#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/ServerModule.h"

namespace QueryCallsDetail {

const QString Sid = u"SessionID"_qs;

Variant GetValTipoDscr(CallContext& context)
{
    const QVariant name = context.database.scalar(u"SELECT VAL_TIPO FROM VAL_TIPOS WHERE VAL_TIPO_ID = ?"_qs,
                                                  {context.arguments.at(1).toInt()});
    return name.isNull() ? QString() : name.toString();
}

Variant GetValTipoID(CallContext& context)
{
    const QVariant kind = context.database.scalar(u"SELECT VAL_TIPO_ID FROM VALORES WHERE VAL_ID = ?"_qs,
                                                  {context.arguments.at(1).toInt64()});
    return kind.isNull() ? -1 : kind.toInt();
}

const char16_t* pendingCallName(int number)
{
    switch (number) {
    case 2: return u"GetValTiposSaldos";
    case 4: return u"GetAecEstados";
    case 6: return u"GetInaesAnexo";
    case 9: return u"GenInaesAnexo";
    case 10: return u"IsInaesAnexoGenerado";
    }
    return u"";
}

} // namespace QueryCallsDetail

void AddQueryCalls(ServerModule& module)
{
    using namespace QueryCallsDetail;
    module.addCall({3, u"GetValTipoDscr"_qs, {Sid, u"ValTipoID"_qs}, CallSession::FirstArgument, -1, GetValTipoDscr});
    module.addCall({7, u"GetValTipoID"_qs, {Sid, u"ValID"_qs}, CallSession::FirstArgument, -1, GetValTipoID});
    for (int number : PendingQueryCalls()) {
        const QString name = QString::fromUtf16(pendingCallName(number));
        module.addCall({number, name, {Sid}, CallSession::FirstArgument, -1, [name](CallContext&) -> Variant {
                            throw Exception(u"La llamada %1 de rdmMDQ no está disponible: este servidor aún no tiene "
                                            "los saldos de valores, las ayudas económicas ni los anexos del INAES."_qs
                                                .arg(name));
                        }});
    }
}

const QList<int>& PendingQueryCalls()
{
    static const QList<int> pending{2, 4, 6, 9, 10};
    return pending;
}
