/*
 * Stands between a client and an IAppServer and hands each call on with its arguments and answer
 * unchanged. Only AS_GetRecords touches the counter.
 */
#pragma once

#include "midas/AppServer.h"

// Counts the records requests on their way to the server.
class CountingAppServer : public IAppServer
{
public:
    // Keeps a reference and owns nothing, so the server must outlive this object.
    explicit CountingAppServer(IAppServer& server) : m_server(server) {}
    // Runs on from construction; a caller measuring one step resets it or takes a difference.
    int requests = 0;

    Variant AS_GetRecords(const QString& p, int c, int& r, int o, const QString& t, Variant& a, Variant& d) override
    {
        // Counted before forwarding, so a request that throws is counted too.
        ++requests;
        return m_server.AS_GetRecords(p, c, r, o, t, a, d);
    }
    Variant AS_ApplyUpdates(const QString& p, const Variant& d, int m, int& e, Variant& o) override
    {
        return m_server.AS_ApplyUpdates(p, d, m, e, o);
    }
    Variant AS_GetParams(const QString& p, Variant& o) override { return m_server.AS_GetParams(p, o); }
    Variant AS_DataRequest(const QString& p, const Variant& d) override { return m_server.AS_DataRequest(p, d); }
    Variant AS_RowRequest(const QString& p, const Variant& r, int t, Variant& o) override
    {
        return m_server.AS_RowRequest(p, r, t, o);
    }
    Variant Call(int dispId, VariantArray& args) override { return m_server.Call(dispId, args); }

private:
    IAppServer& m_server;
};
