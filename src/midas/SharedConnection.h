#pragma once

#include "midas/AppServer.h"

#include <QString>

class RemoteConnection;

// A child module of the server reached over its parent's connection: shcMDC
// names "rdmMDC". Datasets take it as their remote server; every request goes
// to the child module of the parent connection as it is at that moment.
class TSharedConnection : public IAppServer
{
public:
    TSharedConnection(RemoteConnection* parentConnection = nullptr, QString childName = QString());

    RemoteConnection* ParentConnection() const { return m_parent; }
    void SetParentConnection(RemoteConnection* parent) { m_parent = parent; }
    const QString& ChildName() const { return m_childName; }
    void SetChildName(const QString& childName) { m_childName = childName; }

    // The child module; raises when no parent or child name is set.
    IAppServer& GetServer();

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
    RemoteConnection* m_parent;
    QString m_childName;
};
