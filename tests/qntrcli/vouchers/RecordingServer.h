/*
 * Stands between a data module and its server: record requests and numbered calls are logged,
 * offered to the handlers a test has set, and passed on to the inner server when no handler
 * answers. A handler declines by returning an unassigned Variant. Updates, parameter, data and row
 * requests go straight through and leave no entry in the log. PacketOf turns plain rows into the
 * kind of packet a handler can return.
 */
#pragma once

#include "common/Variant.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// A connection that notes every request ("prArticulo COD_ART", "call 100")
// and answers from Answer and Packets before handing the rest to the real one.
class RecordingServer : public IAppServer
{
public:
    explicit RecordingServer(IAppServer* inner = nullptr) : m_inner(inner) {}

    QStringList log;
    // The rows a provider answers with, by provider and the request's parameters.
    std::function<Variant(const QString& provider, const Variant& params)> Packets;
    // The arguments come by reference, so a handler may change them and then decline; the inner
    // server gets them as changed.
    std::function<Variant(int dispId, VariantArray& args)> Answer;
    // The owner data of the latest request by provider; a second request to the same provider
    // replaces the first.
    QHash<QString, Variant> envelopes;

    Variant AS_GetRecords(const QString& provider, int count, int& recsOut, int options, const QString& commandText,
                          Variant& params, Variant& ownerData) override
    {
        envelopes.insert(provider, ownerData);
        const Variant conditions = ownerData.isArray() && ownerData.count() > 2 ? ownerData[2] : Variant();
        // The name logged is the first element of the first condition. Without conditions it is
        // empty and trimmed() leaves the bare provider name.
        const QString field = conditions.isArray() && conditions.count() > 0 ? conditions[0][0].toString() : QString();
        // Noted before anybody answers, so a request that fails is in the log too.
        log.append((provider + u' ' + field).trimmed());
        if (Packets) {
            const Variant rows = Packets(provider, params);
            if (!rows.isUnassigned()) {
                recsOut = 0;
                return rows;
            }
        }
        return m_inner->AS_GetRecords(provider, count, recsOut, options, commandText, params, ownerData);
    }
    Variant AS_ApplyUpdates(const QString& p, const Variant& d, int m, int& e, Variant& o) override
    {
        return m_inner->AS_ApplyUpdates(p, d, m, e, o);
    }
    Variant AS_GetParams(const QString& p, Variant& o) override { return m_inner->AS_GetParams(p, o); }
    Variant AS_DataRequest(const QString& p, const Variant& d) override { return m_inner->AS_DataRequest(p, d); }
    Variant AS_RowRequest(const QString& p, const Variant& r, int t, Variant& o) override
    {
        return m_inner->AS_RowRequest(p, r, t, o);
    }
    Variant Call(int dispId, VariantArray& args) override
    {
        log.append(u"call "_qs + QString::number(dispId));
        if (Answer) {
            const Variant answer = Answer(dispId, args);
            if (!answer.isUnassigned())
                return answer;
        }
        return m_inner->Call(dispId, args);
    }

private:
    // Not owned, and it has to outlive this object. It may be null only while the handlers answer
    // everything, because forwarding dereferences it.
    IAppServer* m_inner;
};

// A data packet of the fields ("NAME" and type) with the rows.
inline Variant PacketOf(const QList<std::pair<QString, TFieldType>>& fields, const QList<VariantArray>& rows)
{
    TClientDataSet dataSet;
    for (const auto& [name, type] : fields)
        dataSet.AddField(name, type, type == ftString ? 100 : 0);
    dataSet.CreateDataSet();
    for (const VariantArray& row : rows) {
        dataSet.Append();
        // Values go in by position. A row may be shorter than the field list, and the fields
        // beyond it are left unset.
        for (int index = 0; index < row.size(); ++index)
            dataSet.Fields(index)->SetValue(row[index]);
        dataSet.Post();
    }
    return dataSet.Data();
}

