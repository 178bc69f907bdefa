/*
 * Registers the numbered calls that find an agreement's active grid and tell whether an agreement,
 * a code or a category is in use. Each function fills the module it is given, and number 11
 * appears in two of them, so those two are meant for different modules. Argument 0 is the session
 * in every call, which is why the handlers read from 1 on.
 */
#include "server/core/AgreementCalls.h"

#include "server/Database.h"
#include "server/core/AgreementProviders.h"
#include "server/ServerModule.h"

namespace AgreementCallsDetail {

Variant GetConvGrillaID(CallContext& context)
{
    // One grid is active per agreement; should a direct edit leave two, the
    // latest made wins.
    const QVariant grid = context.database.scalar(
        u"SELECT MAX(CONV_GRILLA_ID) FROM CONV_GRILLA WHERE CONV_ID = ? AND ACTIVO = 'S'"_qs,
        {context.arguments[1].toInt()});
    // MAX over no rows yields a null, which becomes the -1 that stands for no active grid.
    return grid.isNull() ? -1 : grid.toInt();
}

// The agreement named must own the row asked about: a row of another
// agreement is not in use by this one.
Variant countIsPositive(CallContext& context, const QString& sql)
{
    return context.database.scalar(sql, {context.arguments[1].toInt(), context.arguments[2].toInt()}).toInt() > 0;
}

} // namespace AgreementCallsDetail

void AddAgreementCalls(ServerModule& module)
{
    module.addCall({11, u"GetConvGrillaID"_qs, {u"SessionID"_qs, u"ConvID"_qs}, CallSession::FirstArgument, -1,
                    AgreementCallsDetail::GetConvGrillaID});
}

void AddAgreementUseCalls(ServerModule& module)
{
    using namespace AgreementCallsDetail;
    module.addCall({11, u"IsConvCodigoUsado"_qs, {u"SessionID"_qs, u"ConvID"_qs, u"ConvCodID"_qs},
                    CallSession::FirstArgument, -1, [](CallContext& context) {
                        // The agreement is checked through CONV_CODIGOS: code 5 of agreement 2,
                        // asked about under agreement 3, counts 0 and answers false.
                        return countIsPositive(
                            context, u"SELECT COUNT(*) FROM CLI_CONV_COD d JOIN CONV_CODIGOS c ON c.CONV_COD_ID = "
                                     "d.CONV_COD_ID WHERE c.CONV_ID = ? AND d.CONV_COD_ID = ?"_qs);
                    }});
    module.addCall({13, u"IsConvCategUsada"_qs, {u"SessionID"_qs, u"ConvID"_qs, u"ConvCategID"_qs},
                    CallSession::FirstArgument, -1, [](CallContext& context) {
                        return countIsPositive(
                            context, u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CONV_ID = ? AND CONV_CATEG_ID = ?"_qs);
                    }});
}

void AddAgreementMovementCall(ServerModule& module)
{
    module.addCall({44, u"IsConvenioUsado"_qs, {u"SessionID"_qs, u"BzoID"_qs, u"ConvID"_qs}, CallSession::FirstArgument,
                    -1, [](CallContext& context) -> Variant {
                        // Here argument 1 is the entity kind and 2 the agreement, unlike the calls
                        // above. The kind decides which voucher column is searched.
                        return IsAgreementUsed(context.database, context.arguments[1].toInt(),
                                               context.arguments[2].toInt());
                    }});
}
