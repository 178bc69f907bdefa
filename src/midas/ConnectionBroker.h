#pragma once

#include <QString>

class IAppServer;
class RemoteConnection;

// Stands between the program and the connection it uses, so the settings can
// pick the transport while callers keep one broker. Connects on demand.
class TConnectionBroker
{
public:
    RemoteConnection* Connection() const { return m_connection; }
    // Not owned. Switching closes nothing: the program switches while disconnected.
    void SetConnection(RemoteConnection* connection) { m_connection = connection; }

    bool Connected() const;
    void SetConnected(bool connected);
    // The main module of the current connection; raises without a connection.
    IAppServer& GetServer();

private:
    RemoteConnection& connection() const;

    RemoteConnection* m_connection = nullptr;
};
