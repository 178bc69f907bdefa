/*
 * Runs the report module against a demo server while recording what it asks for and which reports
 * it would show. MDRServer puts a RecordingServer between the module's datasets and their real
 * servers, so requests are logged and then answered as usual, and it replaces the report output
 * with a list of numbers. The helpers read the logged envelope by position: element 2 holds the
 * conditions and element 3 the orders. MDRModulesServer adds two modules and keeps the variables
 * of the last report shown. PacketServer and packet() serve tests that want fixed answers instead
 * of a server.
 */
#pragma once

#include "InProcessServerFixture.h"
#include "common/Currency.h"
#include "common/FieldTypes.h"
#include "midas/AppServer.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDR.h"
#include "common/Variables.h"
#include "report/uDBReport.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The report module on the in-process demo server, every records request it
// makes logged with its provider, envelope and parameters, and the reports
// it shows listed by number instead of previewed.
namespace MDRTest {

// A condition list as "FIELD op value" lines; an array value as "[a,b]",
// an unassigned one as "?".
inline QStringList describeConditions(const Variant& conditions)
{
    // A condition is stored as field, value, operator but printed with the operator in the middle:
    // field ID, value [1,2] and operator 3 become "ID 3 [1,2]". Anything but an array gives an
    // empty list.
    QStringList lines;
    if (!conditions.isArray())
        return lines;
    for (const Variant& condition : conditions.array()) {
        const Variant value = condition[1];
        QString text;
        if (value.isArray()) {
            QStringList items;
            for (const Variant& item : value.array())
                items.append(item.toString());
            text = u'[' + items.join(u',') + u']';
        } else {
            // Unassigned and null stay distinct in the text, so a test can tell a value that was
            // not given from one sent as null.
            text = value.isUnassigned() ? u"?"_qs : value.isNull() ? u"Null"_qs : value.toString();
        }
        lines.append(u"%1 %2 %3"_qs.arg(condition[0].toString()).arg(condition[2].toInt()).arg(text));
    }
    return lines;
}

// Keeps every records request's provider, envelope and parameters, then
// hands it to the real server.
class RecordingServer : public IAppServer
{
public:
    struct Request
    {
        QString provider;
        Variant envelope;
        Variant params;
    };
    // Stays empty when the constructor was given a shared log.
    std::vector<Request> requests;

    // log: where the requests go, when several recorders share one.
    explicit RecordingServer(IAppServer& server, std::vector<Request>* log = nullptr)
        : m_server(server), m_log(log ? log : &requests)
    {
    }

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override
    {
        // Logged before the call, since the server receives both by reference and may change them.
        // A request that ends in an exception is in the list too.
        m_log->push_back({providerName, ownerData, params});
        return m_server.AS_GetRecords(providerName, count, recsOut, options, commandText, params, ownerData);
    }
    Variant AS_ApplyUpdates(const QString& p, const Variant& d, int m, int& e, Variant& o) override
    {
        // Passed on without logging, as are the other calls below; only records requests are of
        // interest.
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
    // Not owned: the wrapped server must outlive the recorder.
    IAppServer& m_server;
    // Points by default at this object's own list, so a recorder has to stay at its address once
    // built.
    std::vector<Request>* m_log;
};

// Answers every records request of a provider with the packet a test gave it.
class PacketServer : public IAppServer
{
public:
    QHash<QString, Variant> packets;

    Variant AS_GetRecords(const QString& providerName, int, int& recsOut, int, const QString&, Variant&,
                          Variant&) override
    {
        recsOut = 0;
        // A provider without a packet gets a default Variant. The count and options asked for play
        // no part in the answer.
        return packets.value(providerName);
    }
    // The remaining calls do nothing and return a default Variant, so updates sent here change
    // nothing.
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return {}; }
    Variant AS_GetParams(const QString&, Variant&) override { return {}; }
    Variant AS_DataRequest(const QString&, const Variant&) override { return {}; }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return {}; }
    Variant Call(int, VariantArray&) override { return {}; }
};

struct Column
{
    const char* name;
    TFieldType type;
};

// The packet of a local table with those columns and rows.
inline Variant packet(std::initializer_list<Column> columns, std::initializer_list<VariantArray> rows)
{
    TClientDataSet table;
    // String columns are 20 characters wide; the other types are declared with size 0.
    for (const Column& column : columns)
        table.AddField(QString::fromLatin1(column.name), column.type, column.type == ftString ? 20 : 0);
    table.CreateDataSet();
    for (const VariantArray& row : rows) {
        table.Append();
        // Values go to the columns by position. A row may be shorter, which leaves its last
        // columns unassigned, but it must not have more values than there are columns.
        for (int i = 0; i < row.size(); ++i)
            table.Fields(i)->SetValue(row[i]);
        table.Post();
    }
    // Merging turns the appended rows into original data; otherwise the packet would carry them as
    // pending inserts.
    table.MergeChangeLog();
    return table.Data();
}

// Takes text so that a test's amount becomes a Currency without passing through a double.
inline Variant money(const char* text)
{
    return Variant(Currency::parse(QString::fromLatin1(text)));
}

class MDRServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // Without the base's module and login the steps below have nothing to work on, and a fatal
        // failure there does not stop this method by itself.
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        md->LoadSysParams();
        recorder = std::make_unique<RecordingServer>(mdr->shcMDR());
        // Every module's datasets log into the one list, in request order.
        QHash<IAppServer*, RecordingServer*> recorders{{&mdr->shcMDR(), recorder.get()}};
        // Datasets that share a server share its recorder. With two datasets on shcMDR and one on
        // another server, the first two use recorder and the third gets a new entry in others.
        // Components that are not datasets, or that have no server, are left as they are.
        for (QObject* component : mdr->Components().Components())
            if (auto* dataSet = qobject_cast<TFBClientDataSet*>(component)) {
                IAppServer* server = dataSet->RemoteServer();
                if (!server)
                    continue;
                if (!recorders.contains(server)) {
                    // Given the main recorder's list, so requests to different servers stay in the
                    // order they were made.
                    others.push_back(std::make_unique<RecordingServer>(*server, &recorder->requests));
                    recorders.insert(server, others.back().get());
                }
                dataSet->SetRemoteServer(recorders.value(server));
            }
        // Captures this, so the handler is valid only as long as the fixture, which releases mdr
        // in TearDown.
        mdr->ReportOutput = [this](TDBReport& report) { shown.push_back(report.ReportID()); };
    }
    void TearDown() override
    {
        // The module's datasets point at the recorders, so it is destroyed while recorder and
        // others still exist.
        mdr.reset();
        InProcessServerFixture::TearDown();
    }

    // The conditions of each request to the provider; the template's own
    // request goes apart.
    std::vector<QStringList> conditionsSent(const QString& provider) const
    {
        std::vector<QStringList> sent;
        // A request without conditions still adds an empty list, so the size of the result equals
        // the number of requests to the provider.
        for (const auto& request : recorder->requests)
            if (request.provider == provider)
                sent.push_back(describeConditions(request.envelope[2]));
        return sent;
    }

    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<RecordingServer> recorder;
    // Held by pointer, so the addresses given to the datasets stay valid while the vector grows.
    std::vector<std::unique_ptr<RecordingServer>> others;
    std::vector<int> shown;
};

// The report module beside the objects and voucher modules the accounts
// service calls; each shown report's variables are kept.
class MDRModulesServer : public MDRServer
{
protected:
    using Bag = QList<std::pair<QString, Variant>>;

    void SetUp() override
    {
        MDRServer::SetUp();
        if (HasFatalFailure())
            return;
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        // Called again because the base did it before these two modules existed.
        md->SetSessionOnModules();
        // Replaces the handler set by the base, and therefore repeats the listing of the number.
        mdr->ReportOutput = [this](TDBReport& report) {
            shown.push_back(report.ReportID());
            // Cleared for each report, so when several are shown the bag holds the variables of
            // the last one alone.
            variables.clear();
            for (int i = 0; i < report.GetVariables().Count(); ++i)
                variables.insert(report.GetVariables().GetItem(i).Name, report.GetVariables().GetItem(i).Value);
            // Runs inside the output call, before RunSysReport returns, so a test can look at the
            // module's state at the moment of showing.
            if (onShow)
                onShow();
        };
    }
    void TearDown() override
    {
        // Released in reverse order of creation, ahead of the report module and the main one.
        mdc.reset();
        mdo.reset();
        MDRServer::TearDown();
    }

    // Returns nothing: a test reads the outcome from shown, variables and the recorded requests.
    void run(int report, const Bag& values)
    {
        TVariables bag;
        for (const auto& [name, value] : values)
            bag.SetValue(name, value);
        mdr->RunSysReport(report, bag);
    }
    // The request's parameter, "-" when not sent.
    static QString param(const Variant& params, const char* name)
    {
        // Parameters are name and value pairs. With [["ID", 7]] sent, "ID" gives "7" and any other
        // name gives "-", which keeps a missing parameter apart from one sent empty. The first
        // match wins.
        if (params.isArray())
            for (const Variant& item : params.array())
                if (item.isArray() && item[0].toString() == QString::fromLatin1(name))
                    return item[1].toString();
        return u"-"_qs;
    }
    // The first request to the provider.
    const RecordingServer::Request* request(const QString& provider) const
    {
        // The pointer leads into the log's vector, so it must not be used after a further request
        // is recorded, which may move the entries. It is null when the provider was not asked.
        for (const auto& sent : recorder->requests)
            if (sent.provider == provider)
                return &sent;
        return nullptr;
    }
    static QStringList orders(const RecordingServer::Request& sent)
    {
        QStringList names;
        // Lists the first element of each order, in the order sent; a request without orders gives
        // an empty list.
        if (sent.envelope[3].isArray())
            for (const Variant& order : sent.envelope[3].array())
                names.append(order[0].toString());
        return names;
    }

    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDC> mdc;
    QHash<QString, Variant> variables;
    // Optional; set it before calling run, since it is looked up when a report is shown.
    std::function<void()> onShow;
};

} // namespace MDRTest
