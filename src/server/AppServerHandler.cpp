/*
 * Answers the requests of one connection: handle finds the module, passes numbered calls to it and
 * sends the four provider methods to a function each. These functions keep one order: count the
 * arguments, require the session, find the provider, and only then decode a packet or build an
 * engine. The answer goes back as a Reply, where changedArguments lists by position the arguments
 * the client receives changed. Database, session and page cursors belong to this handler, while
 * the modules and the login limiter are shared with other connections.
 */
#include "server/AppServerHandler.h"

#include "server/ServerLog.h"
#include "packet/ApplyResult.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/LoginLimiter.h"
#include "server/MemoryBudget.h"
#include "server/ProviderError.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/ProviderDecl.h"
#include "server/Session.h"

namespace AppServerHandlerDetail {

// Arguments of the provider methods, in the interface's order (Protocol.h).
namespace GetRecordsArg {
// Positions this server does not read have no name here, such as 3 and 4. Size is the number of
// arguments the request has to carry, not the number of names in the list.
constexpr int Provider = 0, Count = 1, RecsOut = 2, Params = 5, OwnerData = 6, Size = 7;
}
namespace ApplyUpdatesArg {
constexpr int Provider = 0, Delta = 1, MaxErrors = 2, ErrorCount = 3, OwnerData = 4, Size = 5;
}
namespace GetParamsArg {
constexpr int Provider = 0, OwnerData = 1, Size = 2;
}
namespace RowRequestArg {
constexpr int Provider = 0, Row = 1, OwnerData = 3, Size = 4;
}

// Has to run before any argument is indexed by position. Extra arguments are accepted; only a list
// that is too short is refused.
void checkArgumentCount(const VariantArray& args, int wanted, const QString& method)
{
    if (args.size() < wanted)
        throw EProviderError(QStringLiteral("La solicitud %1 no trae todos sus argumentos.").arg(method));
}

const ProviderDecl& providerNamed(const ServerModule& module, const Variant& name)
{
    // The kind is tested first, so that a number or a null is not turned into text and then
    // searched for as a name.
    if (!name.isString())
        throw EProviderError(QStringLiteral("El nombre del proveedor no es un texto."));
    return module.providers().find(name.toString());
}

// The packet itself says whether it holds changes, and a mismatch is refused in both directions:
// plain rows where changes are expected, and changes where a row is expected.
DataPacket packetOf(const Variant& value, bool delta)
{
    if (value.type() != VarType::Bytes)
        throw EProviderError(QStringLiteral("La solicitud no trae un paquete de datos."));
    // Decoded only once the session's right to the request was checked, and
    // within what the connection's memory has left.
    const QByteArray bytes = value.toBytes();
    DataPacket packet =
        RequestMemory::decode(bytes.size(), [&](DecodeBudget& budget) { return decodePacket(bytes, budget); });
    if (packet.isDelta != delta)
        throw EProviderError(delta ? QStringLiteral("La solicitud no trae un paquete de cambios.")
                                   : QStringLiteral("La solicitud trae un paquete de cambios donde se esperaba un registro."));
    return packet;
}

// The reply names the session the request ran in, so that a dataset that
// sent an empty id learns this connection's.
Variant withSessionId(Variant envelope, const QString& sessionId)
{
    // The session pair takes the first place of the envelope and the rest stays as it came.
    // Something that is no array, or an empty one, is returned untouched. The envelope is taken by
    // value, so the caller's own is not altered.
    if (envelope.isArray() && envelope.count() >= 1)
        envelope[0] = Variant::arrayOf({QStringLiteral("SID"), sessionId});
    return envelope;
}

// The login call of the main module, the one a guesser repeats.
constexpr int LoginCall = 1;
const QString MainModule = QStringLiteral("rdmMain");

} // namespace AppServerHandlerDetail

AppServerHandler::AppServerHandler(std::shared_ptr<const ServerModules> modules, const DatabaseSettings& database,
                                   ConnectionInfo connection, std::shared_ptr<LoginLimiter> loginLimiter)
    : m_modules(std::move(modules))
    , m_database(database)
    , m_connection(std::move(connection))
    , m_loginLimiter(std::move(loginLimiter))
{
}

AppServerHandler::~AppServerHandler() = default;

QString AppServerHandler::sessionUserName() const
{
    // The empty id asks for this connection's own session, as in getParams. isOpen comes first, so
    // that a connection without a session answers an empty name.
    return m_session.isOpen() ? m_session.require(QString()).userName : QString();
}

Reply AppServerHandler::handle(const Request& request)
{
    using namespace AppServerHandlerDetail;
    const ServerModule& module = m_modules->find(request.module);
    if (request.isNumberedCall()) {
        // The name compared is the one of the module found, not the text the request sent. Without
        // a limiter the login runs as an ordinary numbered call.
        if (m_loginLimiter && module.name() == MainModule && request.method.toInt() == LoginCall)
            return login(module, request);
        return numberedCall(module, request);
    }
    const QString method = request.method.toString();
    if (method == ProviderMethod::GetRecords)
        return getRecords(module, request.arguments);
    if (method == ProviderMethod::ApplyUpdates)
        return applyUpdates(module, request.arguments);
    if (method == ProviderMethod::GetParams)
        return getParams(module, request.arguments);
    if (method == ProviderMethod::RowRequest)
        return rowRequest(module, request.arguments);
    throw Exception(QStringLiteral("El módulo %1 no atiende la solicitud \"%2\".").arg(module.name(), method));
}

Reply AppServerHandler::numberedCall(const ServerModule& module, const Request& request)
{
    // The call works on a copy, so that the request keeps the arguments as they came and the two
    // can be compared afterwards.
    VariantArray arguments = request.arguments;
    CallContext context{m_database, m_session, *m_modules, arguments};
    Reply reply;
    // What goes back is decided by comparing values: an argument rewritten with an equal value is
    // not sent, nor is one the call added beyond those of the request.
    reply.result = module.call(request.method.toInt(), context);
    // Arguments the client passes by reference come back when the call changed them.
    for (int i = 0; i < arguments.size() && i < request.arguments.size(); ++i)
        if (arguments[i] != request.arguments[i])
            reply.changedArguments.append({i, arguments[i]});
    return reply;
}

// Puts the numbered call between beforeAttempt and one of failed or succeeded, so an attempt that
// was let through is counted once.
Reply AppServerHandler::login(const ServerModule& module, const Request& request)
{
    // A login without arguments is counted under an empty user name.
    const QString userName = request.arguments.isEmpty() ? QString() : request.arguments[0].toString();
    const QString peer = m_connection.peerAddress.isEmpty() ? m_connection.peer : m_connection.peerAddress;
    // Stands outside the try: when the limiter itself raises, the refusal is not counted as one
    // more failed attempt.
    m_loginLimiter->beforeAttempt(userName, peer);
    Reply reply;
    try {
        reply = numberedCall(module, request);
    } catch (...) {
        // Any exception counts as a failure, whatever its cause, and is thrown on unchanged so
        // that the client gets the original error.
        m_loginLimiter->failed(userName, peer);
        throw;
    }
    m_loginLimiter->succeeded(userName, peer);
    return reply;
}

Reply AppServerHandler::getRecords(const ServerModule& module, const VariantArray& args)
{
    using namespace AppServerHandlerDetail;
    checkArgumentCount(args, GetRecordsArg::Size, ProviderMethod::GetRecords);
    // A request without a valid session ends here, before its provider name is looked up.
    const SessionUser& user = m_session.require(EnvelopeSessionId(args[GetRecordsArg::OwnerData]));
    const ProviderDecl& provider = providerNamed(module, args[GetRecordsArg::Provider]);
    // The engine lasts for this request, while the page cursors live in the handler and so are
    // still there for the next page.
    ProviderEngine engine(m_database, &m_pageCursors, &user);
    const RecordsReply records = engine.getRecords(provider, args[GetRecordsArg::Count].toInt(),
                                                   args[GetRecordsArg::Params], args[GetRecordsArg::OwnerData]);
    Reply reply;
    reply.result = Variant(records.packet);
    reply.changedArguments = {{GetRecordsArg::RecsOut, records.recsOut},
                              {GetRecordsArg::OwnerData, withSessionId(records.ownerData, m_session.id())}};
    return reply;
}

Reply AppServerHandler::applyUpdates(const ServerModule& module, const VariantArray& args)
{
    using namespace AppServerHandlerDetail;
    checkArgumentCount(args, ApplyUpdatesArg::Size, ProviderMethod::ApplyUpdates);
    const SessionUser& user = m_session.require(EnvelopeSessionId(args[ApplyUpdatesArg::OwnerData]));
    const ProviderDecl& provider = providerNamed(module, args[ApplyUpdatesArg::Provider]);
    // The right to write is checked before packetOf, so a user without it costs no decoding.
    module.checkWriteRight(provider.name, user, &m_database);
    const DataPacket delta = packetOf(args[ApplyUpdatesArg::Delta], true);
    ProviderEngine engine(m_database);
    const ApplyResult result =
        engine
            .applyMany({DatasetDelta{&provider, &delta, true}}, args[ApplyUpdatesArg::MaxErrors].toInt(),
                       ApplyRequest{user.userId, CallerData(args[ApplyUpdatesArg::OwnerData]), user.computerName,
                                    m_session.id()})
            .front();
    // Who and where, never the rows' values.
    if (!result.errors.isEmpty())
        ServerLog(u"Cambios rechazados: usuario %1, %2.%3."_qs.arg(user.userName, module.name(), provider.name));
    Reply reply;
    reply.result = result.toVariant();
    // The count is taken from the same list the result carries, so the two agree.
    reply.changedArguments = {{ApplyUpdatesArg::ErrorCount, int(result.errors.size())}};
    return reply;
}

Reply AppServerHandler::getParams(const ServerModule& module, const VariantArray& args)
{
    using namespace AppServerHandlerDetail;
    checkArgumentCount(args, GetParamsArg::Size, ProviderMethod::GetParams);
    // Parameter requests carry no envelope: the connection's session answers.
    m_session.require(QString());
    const ProviderDecl& provider = providerNamed(module, args[GetParamsArg::Provider]);
    // The result stays unset: the whole answer to this method travels in the changed argument.
    Reply reply;
    // The searchable columns travel in the caller data, where the browsers' search box reads them.
    reply.changedArguments = {{GetParamsArg::OwnerData, ProviderEngine::getParams(provider)}};
    return reply;
}

Reply AppServerHandler::rowRequest(const ServerModule& module, const VariantArray& args)
{
    using namespace AppServerHandlerDetail;
    checkArgumentCount(args, RowRequestArg::Size, ProviderMethod::RowRequest);
    const SessionUser& user = m_session.require(EnvelopeSessionId(args[RowRequestArg::OwnerData]));
    const ProviderDecl& provider = providerNamed(module, args[RowRequestArg::Provider]);
    const DataPacket row = packetOf(args[RowRequestArg::Row], false);
    // The engine gets no page cursors, since a single row is read again and there is no next page.
    ProviderEngine engine(m_database, nullptr, &user);
    Reply reply;
    reply.result = Variant(engine.refreshRow(provider, row, Variant()));
    return reply;
}

RequestHandlerFactory AppServerHandlerFactory(std::shared_ptr<const ServerModules> modules, DatabaseSettings database,
                                              std::shared_ptr<LoginLimiter> loginLimiter)
{
    // Made once, outside the lambda. Made inside it, each connection would get a limiter of its
    // own and a guesser could start afresh by connecting again.
    if (!loginLimiter)
        loginLimiter = std::make_shared<LoginLimiter>();
    // The lambda owns its copies of the settings and the shared pointers, because it is called for
    // new connections long after this function has returned.
    return [modules = std::move(modules), database = std::move(database),
            loginLimiter = std::move(loginLimiter)](const ConnectionInfo& connection) {
        // The captures are copied into the handler, not moved, because the next connection needs
        // them too.
        return std::make_unique<AppServerHandler>(modules, database, connection, loginLimiter);
    };
}
