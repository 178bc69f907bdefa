/*
 * Passes connection state and server requests on to the RemoteConnection currently set. With none
 * set, asking for the state or disconnecting is harmless, while connecting or asking for the
 * server raises through connection().
 */
#include "midas/ConnectionBroker.h"

#include "midas/ConnectionErrors.h"
#include "midas/RemoteConnection.h"

bool TConnectionBroker::Connected() const
{
    return m_connection && m_connection->Connected();
}

void TConnectionBroker::SetConnected(bool connected)
{
    if (!connected && !m_connection)
        return;
    connection().SetConnected(connected);
}

IAppServer& TConnectionBroker::GetServer()
{
    return connection().GetServer();
}

RemoteConnection& TConnectionBroker::connection() const
{
    if (!m_connection)
        throw EConnectionError(QStringLiteral("No hay una conexión con el servidor de aplicaciones configurada."));
    return *m_connection;
}
