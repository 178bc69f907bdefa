#include "server/ServerModule.h"

#include "common/Exceptions.h"
#include "server/MultiApply.h"
#include "common/QntrAssert.h"
#include "server/Session.h"
#include "server/core/MenuActionRights.h"

ServerModule::ServerModule(QString name) : m_name(std::move(name)) {}

ServerModule::~ServerModule() = default;

void ServerModule::addProvider(std::shared_ptr<const ProviderDecl> provider, QList<int> writeGroups)
{
    const QString name = provider->name.toUpper();
    m_providers.add(std::move(provider));
    if (!writeGroups.isEmpty())
        m_writeGroups.insert(name, std::move(writeGroups));
    if (m_hasProviders)
        return;
    m_hasProviders = true;
    addCall({ApplyUpdatesMultiCall,
             QStringLiteral("ApplyUpdatesMulti"),
             {QStringLiteral("Deltas"), QStringLiteral("Providers"), QStringLiteral("OwnerData")},
             CallSession::Envelope,
             2,
             ApplyUpdatesMulti});
}

void ServerModule::addCall(NumberedCall call)
{
    if (findCall(call.number))
        throw Exception(QStringLiteral("%1 ya tiene la llamada %2.").arg(m_name).arg(call.number));
    QNTR_ASSERT(bool(call.method), QStringLiteral("%1.%2 no tiene método.").arg(m_name, call.name));
    QNTR_ASSERT(call.session != CallSession::Envelope
                    || (call.envelopeArgument >= 0 && call.envelopeArgument < call.arguments.size()),
                QStringLiteral("%1.%2 no indica su sobre.").arg(m_name, call.name));
    m_calls.append(std::move(call));
}

const NumberedCall* ServerModule::findCall(int number) const
{
    for (const NumberedCall& call : m_calls)
        if (call.number == number)
            return &call;
    return nullptr;
}

Variant ServerModule::call(int number, CallContext& context) const
{
    const NumberedCall* call = findCall(number);
    if (!call)
        throw Exception(QStringLiteral("%1 no tiene la llamada %2.").arg(m_name).arg(number));
    if (context.arguments.size() < call->arguments.size())
        throw Exception(QStringLiteral("Falta el argumento \"%1\" de %2.%3.")
                            .arg(call->arguments.at(context.arguments.size()), m_name, call->name));
    switch (call->session) {
    case CallSession::FirstArgument:
        context.user = &context.session.require(context.arguments.at(0).toString());
        break;
    case CallSession::Envelope:
        context.user = &context.session.require(EnvelopeSessionId(context.arguments.at(call->envelopeArgument)));
        break;
    case CallSession::Connection:
        context.user = &context.session.require(QString());
        break;
    case CallSession::None:
        context.user = nullptr;
        break;
    }
    return call->method(context);
}

QString EnvelopeSessionId(const Variant& envelope)
{
    if (!envelope.isArray() || envelope.count() < 1)
        return QString();
    const Variant& element = envelope[0];
    if (!element.isArray() || element.count() < 2 || !element[0].isString()
        || element[0].toString() != QLatin1String("SID") || !element[1].isString())
        return QString();
    return element[1].toString();
}

Variant CallerData(const Variant& envelope)
{
    constexpr int CallerElement = 4;
    if (!envelope.isArray() || envelope.count() <= CallerElement)
        return Variant();
    return envelope[CallerElement];
}

void ServerModule::addMenuActionProvider(std::shared_ptr<const ProviderDecl> provider, const QString& menuAction)
{
    QNTR_ASSERT(!menuAction.trimmed().isEmpty(), QStringLiteral("%1 no indica su acción de menú.").arg(provider->name));
    const QString name = provider->name.toUpper();
    addProvider(std::move(provider));
    m_writeMenuActions.insert(name, menuAction.trimmed());
}

QList<int> ServerModule::writeGroups(const QString& provider) const
{
    return m_writeGroups.value(provider.toUpper());
}

QString ServerModule::writeMenuAction(const QString& provider) const
{
    return m_writeMenuActions.value(provider.toUpper());
}

void ServerModule::checkWriteRight(const QString& provider, const SessionUser& user, Database* database) const
{
    const QString menuAction = writeMenuAction(provider);
    if (!menuAction.isEmpty()) {
        QNTR_ASSERT(database, QStringLiteral("%1 se protege por el menú y no tiene base de datos.").arg(provider));
        MenuActionRights::RequireMenuAction(*database, user, menuAction);
        return;
    }
    const QList<int> groups = writeGroups(provider);
    if (groups.isEmpty())
        return;
    for (const int group : groups)
        if (user.inGroup(group))
            return;
    throw Exception(QStringLiteral("El usuario %1 no tiene permiso para modificar estos datos.").arg(user.userName));
}
