#include "server/MultiApply.h"

#include "server/ServerLog.h"
#include "packet/ApplyResult.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/MemoryBudget.h"
#include "server/ProviderError.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/ProviderDecl.h"
#include "server/Session.h"

#include <QList>

namespace MultiApplyDetail {

const ProviderDecl& providerOf(const ServerModules& modules, const Variant& pair, int dataset)
{
    if (!pair.isArray() || pair.count() != 2 || !pair[0].isString() || !pair[1].isString())
        throw EProviderError(
            QStringLiteral("El proveedor del conjunto de datos %1 no tiene la forma [módulo, proveedor].").arg(dataset + 1));
    return modules.find(pair[0].toString()).providers().find(pair[1].toString());
}

DataPacket deltaOf(const Variant& value, int dataset)
{
    if (value.type() != VarType::Bytes)
        throw EProviderError(QStringLiteral("Los cambios del conjunto de datos %1 no son un paquete de datos.").arg(dataset + 1));
    const QByteArray bytes = value.toBytes();
    DataPacket delta =
        RequestMemory::decode(bytes.size(), [&](DecodeBudget& budget) { return decodePacket(bytes, budget); });
    if (!delta.isDelta)
        throw EProviderError(QStringLiteral("Los cambios del conjunto de datos %1 no son un paquete de cambios.").arg(dataset + 1));
    return delta;
}

} // namespace MultiApplyDetail

Variant ApplyUpdatesMulti(CallContext& context)
{
    using namespace MultiApplyDetail;
    const Variant& deltas = context.arguments[0];
    const Variant& providers = context.arguments[1];
    if (!deltas.isArray() || !providers.isArray() || deltas.count() != providers.count())
        throw EProviderError(QStringLiteral("Los cambios y los proveedores de la grabación no se corresponden."));

    const int count = deltas.count();
    // Decoded before anything is written, so that a malformed dataset
    // refuses the whole call without a transaction.
    QList<DataPacket> packets(count);
    QList<DatasetDelta> datasets(count);
    for (int i = 0; i < count; ++i) {
        datasets[i].provider = &providerOf(context.modules, providers[i], i);
        if (deltas[i].isEmptyOrNull())
            continue;
        // The call's session was checked before it ran, so its user is known.
        context.modules.find(providers[i][0].toString()).checkWriteRight(datasets[i].provider->name, *context.user,
                                                                            &context.database);
        packets[i] = deltaOf(deltas[i], i);
        datasets[i].delta = &packets[i];
        datasets[i].decoded = true;
    }

    ProviderEngine engine(context.database);
    const QList<ApplyResult> outcomes =
        engine.applyMany(datasets, -1,
                         ApplyRequest{context.user->userId, CallerData(context.arguments[2]),
                                      context.user->computerName, context.session.id()});
    VariantArray results;
    int errorCount = 0;
    for (int i = 0; i < outcomes.size(); ++i) {
        const ApplyResult& outcome = outcomes[i];
        errorCount += int(outcome.errors.size());
        // Who and where, never the rows' values.
        if (!outcome.errors.isEmpty())
            ServerLog(u"Cambios rechazados: usuario %1, %2.%3."_qs.arg(context.user->userName,
                                                                       providers[i][0].toString(),
                                                                       datasets[i].provider->name));
        // A save taken whole answers each dataset as a direct apply does, so
        // the keys and numbers the server gave reach the client's rows. On a
        // refusal the client reconciles the first dataset that is not Null
        // by itself and keeps every other change pending, so only a failed
        // dataset answers then.
        const bool untouchedByRefusal = outcome.rolledBack && outcome.errors.isEmpty();
        results.append(untouchedByRefusal ? Variant::null() : outcome.toVariant());
    }
    context.arguments[0] = Variant(results);
    return errorCount;
}
