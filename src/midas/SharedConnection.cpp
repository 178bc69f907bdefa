/*
 * Presents one named module of a parent connection as a server of its own: each request asks
 * GetServer for the module's server and forwards its arguments there. The server is not kept
 * between calls, so each one goes through the parent's AppServerOf again. Results and exceptions
 * pass straight back to the caller.
 */
#include "midas/SharedConnection.h"

#include "midas/ConnectionErrors.h"
#include "midas/RemoteConnection.h"

// Nothing is checked here: a null parent or an empty name is accepted and shows up at the first
// request.
TSharedConnection::TSharedConnection(RemoteConnection* parentConnection, QString childName)
    : m_parent(parentConnection)
    , m_childName(std::move(childName))
{
}

IAppServer& TSharedConnection::GetServer()
{
    // Throws before anything is forwarded, so every method below can raise EConnectionError.
    if (!m_parent || m_childName.isEmpty())
        throw EConnectionError(QStringLiteral("La conexión compartida no tiene conexión principal o módulo."));
    return m_parent->AppServerOf(m_childName);
}

Variant TSharedConnection::AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                         const QString& commandText, Variant& params, Variant& ownerData)
{
    return GetServer().AS_GetRecords(providerName, count, recsOut, options, commandText, params, ownerData);
}

Variant TSharedConnection::AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors,
                                           int& errorCount, Variant& ownerData)
{
    return GetServer().AS_ApplyUpdates(providerName, delta, maxErrors, errorCount, ownerData);
}

Variant TSharedConnection::AS_GetParams(const QString& providerName, Variant& ownerData)
{
    return GetServer().AS_GetParams(providerName, ownerData);
}

Variant TSharedConnection::AS_DataRequest(const QString& providerName, const Variant& data)
{
    return GetServer().AS_DataRequest(providerName, data);
}

Variant TSharedConnection::AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                                         Variant& ownerData)
{
    return GetServer().AS_RowRequest(providerName, row, requestType, ownerData);
}

Variant TSharedConnection::Call(int dispId, VariantArray& args)
{
    return GetServer().Call(dispId, args);
}
