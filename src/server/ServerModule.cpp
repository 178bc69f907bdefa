/*
 * Registers a module's providers and numbered calls with the right each needs to write, and runs a
 * call by its number. A request goes through call(), which finds the entry, counts the arguments,
 * resolves the session into context.user and lets the entry's right decide how the method runs.
 * Providers' rights are kept in m_writeRights, apart from the catalog, while a call carries its
 * own. The declare methods accept only what is already registered, and nothing here locks, so
 * registration comes before calls run.
 */
#include "server/ServerModule.h"

#include "common/Exceptions.h"
#include "server/MultiApply.h"
#include "common/QntrAssert.h"
#include "server/Session.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"

#include <algorithm>

ServerModule::ServerModule(QString name) : m_name(std::move(name)) {}

ServerModule::~ServerModule() = default;

void ServerModule::addProvider(std::shared_ptr<const ProviderDecl> provider, QList<int> writeGroups)
{
    // Copied before the move below leaves provider null; upper case is the key every lookup in
    // m_writeRights uses.
    const QString name = provider->name.toUpper();
    m_providers.add(std::move(provider));
    if (!writeGroups.isEmpty())
        m_writeRights.insert(name, WriteRight::inGroups(std::move(writeGroups)));
    // The multi apply joins once: addCall would refuse its number a second time.
    if (m_hasProviders)
        return;
    m_hasProviders = true;
    addCall({ApplyUpdatesMultiCall,
             QStringLiteral("ApplyUpdatesMulti"),
             {QStringLiteral("Deltas"), QStringLiteral("Providers"), QStringLiteral("OwnerData")},
             CallSession::Envelope,
             2,
             ApplyUpdatesMulti,
             WriteRight::eachProvider()});
}

void ServerModule::addCall(NumberedCall call)
{
    if (findCall(call.number))
        throw Exception(QStringLiteral("%1 ya tiene la llamada %2.").arg(m_name).arg(call.number));
    QNTR_ASSERT(bool(call.method), QStringLiteral("%1.%2 no tiene método.").arg(m_name, call.name));
    // call() indexes the arguments with envelopeArgument unchecked. The default of -1 fails here,
    // so an Envelope call has to set it; with three arguments, 0 to 2 pass.
    QNTR_ASSERT(call.session != CallSession::Envelope
                    || (call.envelopeArgument >= 0 && call.envelopeArgument < call.arguments.size()),
                QStringLiteral("%1.%2 no indica su sobre.").arg(m_name, call.name));
    m_calls.append(std::move(call));
}

const NumberedCall* ServerModule::findCall(int number) const
{
    // The pointer returned leads into m_calls, so a later addCall may leave it dangling.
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
    // Extra arguments pass. With three declared and one sent, at(1) names the second, the first
    // one missing.
    if (context.arguments.size() < call->arguments.size())
        throw Exception(QStringLiteral("Falta el argumento \"%1\" de %2.%3.")
                            .arg(call->arguments.at(context.arguments.size()), m_name, call->name));
    switch (call->session) {
    case CallSession::FirstArgument:
        context.user = &context.session.require(context.arguments.at(0).toString());
        break;
    case CallSession::Envelope:
        // An envelope without a session id gives an empty string, the same request the Connection
        // case makes.
        context.user = &context.session.require(EnvelopeSessionId(context.arguments.at(call->envelopeArgument)));
        break;
    case CallSession::Connection:
        context.user = &context.session.require(QString());
        break;
    case CallSession::None:
        context.user = nullptr;
        break;
    }
    // Neither the write refusal nor the right check below applies here: the method has to check
    // for itself.
    if (call->right.checkedInside)
        return call->method(context);
    if (!call->right.declared()) {
        // The guard must be a named object: it lasts until the method has returned, where a
        // temporary would end before the method ran.
        const Database::WritesRefused readsOnly(context.database, QStringLiteral("%1.%2").arg(m_name, call->name));
        return call->method(context);
    }
    // A call with CallSession::None has a null user, which the next line would dereference; a
    // declared right therefore needs a session.
    QNTR_ASSERT(context.user, QStringLiteral("%1.%2 escribe sin sesión.").arg(m_name, call->name));
    checkCallRight(number, *context.user, context.database);
    return call->method(context);
}

void ServerModule::checkCallRight(int number, const SessionUser& user, Database& database) const
{
    const NumberedCall* call = findCall(number);
    if (!call)
        throw Exception(QStringLiteral("%1 no tiene la llamada %2.").arg(m_name).arg(number));
    if (call->right.declared())
        RequireWriteRight(&database, user, call->right, QStringLiteral("%1.%2").arg(m_name, call->name));
}

QString EnvelopeSessionId(const Variant& envelope)
{
    if (!envelope.isArray() || envelope.count() < 1)
        return QString();
    const Variant& element = envelope[0];
    // Type and count are tested before each index. [["SID", "abc"]] gives "abc"; "sid" in lower
    // case, or a SID element placed second, gives an empty id.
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
    // Added without groups, so the menu right inserted next is the provider's whole right.
    addProvider(std::move(provider));
    m_writeRights.insert(name, WriteRight::menu({menuAction.trimmed()}));
}

void ServerModule::declareWriteRights(const QList<QPair<QString, WriteRight>>& providers)
{
    // Each right replaces the provider's earlier one, groups included. Entries before an unknown
    // name stay declared when it throws.
    for (const auto& [provider, right] : providers) {
        if (!m_providers.contains(provider))
            throw Exception(QStringLiteral("%1 no tiene el proveedor %2.").arg(m_name, provider));
        m_writeRights.insert(provider.toUpper(), right);
    }
}

void ServerModule::declareWindowRights(const QList<QPair<QString, QStringList>>& windows)
{
    // A provider listed under two windows keeps only the last action, since each declaration
    // replaces the one before.
    for (const auto& [action, providers] : windows)
        for (const QString& provider : providers)
            declareWriteRights({{provider, WriteRight::menu({action})}});
}

void ServerModule::declareCallRights(const QList<QPair<int, WriteRight>>& calls)
{
    for (const auto& [number, right] : calls) {
        auto found = std::find_if(m_calls.begin(), m_calls.end(), [&](const NumberedCall& call) { return call.number == number; });
        if (found == m_calls.end())
            throw Exception(QStringLiteral("%1 no tiene la llamada %2.").arg(m_name).arg(number));
        found->right = right;
    }
}

WriteRight ServerModule::writeRight(const QString& provider) const
{
    // A provider without a declared right gets a default WriteRight, not an error.
    return m_writeRights.value(provider.toUpper());
}

QString ServerModule::writeMenuAction(const QString& provider) const
{
    const QStringList actions = writeRight(provider).menuActions;
    return actions.isEmpty() ? QString() : actions.first();
}

void ServerModule::checkWriteRight(const QString& provider, const SessionUser& user, Database* database) const
{
    // A provider that only reads is refused by the apply itself, in its own words.
    if (m_providers.find(provider).updateTable.isEmpty())
        return;
    // Unlike checkCallRight, this passes an undeclared right on to RequireWriteRight too.
    RequireWriteRight(database, user, writeRight(provider), provider);
}
