/*
 * Declares the client-side proxy that gives a remote module the IAppServer interface. It holds
 * only a module name and a connection reference, so proxies for several modules can share one
 * connection and its limit of one call at a time.
 */
#pragma once

#include "midas/AppServer.h"

#include <QString>

class RemoteConnection;

// One server module ("rdmMain", "rdmMDC"...) reached over a connection: every
// provider request and numbered call is one request message.
class RemoteAppServer : public IAppServer
{
public:
    RemoteAppServer(RemoteConnection& connection, QString module);

    const QString& ModuleName() const { return m_module; }

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override;
    Variant AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors, int& errorCount,
                            Variant& ownerData) override;
    Variant AS_GetParams(const QString& providerName, Variant& ownerData) override;
    Variant AS_DataRequest(const QString& providerName, const Variant& data) override;
    Variant AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                          Variant& ownerData) override;
    Variant Call(int dispId, VariantArray& args) override;

private:
    // Not owned, and must outlive this object. Proxies from AppServerOf meet this because the
    // connection itself owns them.
    RemoteConnection& m_connection;
    QString m_module;
};
