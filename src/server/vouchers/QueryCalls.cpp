/*
 * Answers small lookup calls and registers them, with the annex calls implemented elsewhere, on
 * the server module. A handler takes its arguments by position from the call context, queries the
 * context's database and returns one Variant. Position 0 holds the session id, so the handlers
 * here start reading at 1.
 */
#include "server/vouchers/QueryCalls.h"

#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/ProviderEngine.h"
#include "server/fiscal/InaesAnnexes.h"
#include "server/treasury/AccountReportProviders.h"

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
    // A null QVariant converts to 0 with toInt(), which a caller could take for a kind, so null is
    // answered with -1 instead.
    return kind.isNull() ? -1 : kind.toInt();
}

// What the account holds of each value type at the date, as the movements
// browser's holdings list reads it.
Variant GetValTiposSaldos(CallContext& context)
{
    // Each parameter is a name and value pair, and the names have to match those the holdings
    // provider declares.
    const VariantArray params{Variant::arrayOf({u"CTA_ID"_qs, context.arguments.at(1).toInt()}),
                              Variant::arrayOf({u"FEC_FIN"_qs, context.arguments.at(2)})};
    ProviderEngine engine(context.database);
    return Variant(engine.getRecords(*AccountHoldingsProvider(), -1, Variant(params), Variant()).packet);
}

} // namespace QueryCallsDetail

// The order of the names in each list fixes the positions the handlers read: for
// GetValTiposSaldos, CtaID is arguments.at(1) and Fecha is arguments.at(2). Reordering a list
// means changing its handler too.
void AddQueryCalls(ServerModule& module)
{
    using namespace QueryCallsDetail;
    module.addCall({2, u"GetValTiposSaldos"_qs, {Sid, u"CtaID"_qs, u"Fecha"_qs}, CallSession::FirstArgument, -1,
                    GetValTiposSaldos});
    module.addCall({3, u"GetValTipoDscr"_qs, {Sid, u"ValTipoID"_qs}, CallSession::FirstArgument, -1, GetValTipoDscr});
    module.addCall({7, u"GetValTipoID"_qs, {Sid, u"ValID"_qs}, CallSession::FirstArgument, -1, GetValTipoID});
    module.addCall({6, u"GetInaesAnexo"_qs, {Sid, u"Anexo"_qs, u"Periodo"_qs}, CallSession::FirstArgument, -1,
                    InaesAnnexes::GetInaesAnexo});
    module.addCall({9, u"GenInaesAnexo"_qs, {Sid, u"Anexo"_qs, u"Periodo"_qs}, CallSession::FirstArgument, -1,
                    InaesAnnexes::GenInaesAnexo});
    module.addCall({10, u"IsInaesAnexoGenerado"_qs, {Sid, u"Anexo"_qs, u"Periodo"_qs}, CallSession::FirstArgument, -1,
                    InaesAnnexes::IsInaesAnexoGenerado});
}
