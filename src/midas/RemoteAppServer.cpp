/*
 * Turns each provider request into a positional argument array and sends it through the
 * connection's Execute, which blocks until the reply. Execute writes the values the server changed
 * back into the same array, and the methods then copy those slots to their reference parameters.
 * When it throws, that copying is skipped and the caller's variables keep their values.
 */
#include "midas/RemoteAppServer.h"

#include "packet/Protocol.h"
#include "midas/RemoteConnection.h"

RemoteAppServer::RemoteAppServer(RemoteConnection& connection, QString module)
    : m_connection(connection)
    , m_module(std::move(module))
{
}

// Argument orders are the interface's own (Protocol.h lists them).

Variant RemoteAppServer::AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                       const QString& commandText, Variant& params, Variant& ownerData)
{
    // The 0 in slot 2 holds the place of recsOut. Replies name changed arguments by index, and an
    // index past the end of the array breaks the connection, so output slots must be present in
    // the request. A slot the server leaves alone keeps what was sent: recsOut then becomes 0 and
    // params stays as it was.
    VariantArray args{providerName, count, 0, options, commandText, params, ownerData};
    const Variant result = m_connection.Execute(m_module, ProviderMethod::GetRecords, args);
    recsOut = args[2].toInt();
    params = args[5];
    ownerData = args[6];
    return result;
}

Variant RemoteAppServer::AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors,
                                         int& errorCount, Variant& ownerData)
{
    VariantArray args{providerName, delta, maxErrors, 0, ownerData};
    const Variant result = m_connection.Execute(m_module, ProviderMethod::ApplyUpdates, args);
    errorCount = args[3].toInt();
    ownerData = args[4];
    return result;
}

Variant RemoteAppServer::AS_GetParams(const QString& providerName, Variant& ownerData)
{
    VariantArray args{providerName, ownerData};
    const Variant result = m_connection.Execute(m_module, ProviderMethod::GetParams, args);
    ownerData = args[1];
    return result;
}

Variant RemoteAppServer::AS_DataRequest(const QString& providerName, const Variant& data)
{
    VariantArray args{providerName, data};
    return m_connection.Execute(m_module, ProviderMethod::DataRequest, args);
}

Variant RemoteAppServer::AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                                       Variant& ownerData)
{
    VariantArray args{providerName, row, requestType, ownerData};
    const Variant result = m_connection.Execute(m_module, ProviderMethod::RowRequest, args);
    ownerData = args[3];
    return result;
}

Variant RemoteAppServer::Call(int dispId, VariantArray& args)
{
    // The caller's own array goes through, so changed arguments land in it directly.
    return m_connection.Execute(m_module, dispId, args);
}
