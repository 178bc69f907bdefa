#pragma once

#include "midas/AppServer.h"
#include "packet/ApplyResult.h"
#include "midas/DataStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A provider that keeps its tables in memory: it answers records requests in
// packets of the asked size, applies deltas as a server would (rows matched
// by their key columns, temporary negative keys replaced by real ones) and
// records what the client sent, so tests can look at it.
class InMemoryProvider : public IAppServer
{
public:
    // A message rejects the delta row (level, delta store, row); empty accepts it.
    using RejectRule = std::function<QString(int level, const RecordStore& delta, RecordStore::RowId row)>;

    void addTable(const QString& providerName, DataPacket rows);
    // The table's rows as they stand.
    DataPacket rows(const QString& providerName) const;

    RejectRule rejectRow;
    // Undo the whole apply when a row is rejected, as the server's one transaction does.
    bool rollBackOnError = false;
    Variant paramsToReturn;

    // What the last requests carried.
    Variant lastOwnerData;
    Variant lastParams;
    QList<int> requestedCounts;
    int applyCalls = 0;

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override;
    Variant AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors, int& errorCount,
                            Variant& ownerData) override;
    Variant AS_GetParams(const QString& providerName, Variant& ownerData) override;
    Variant AS_DataRequest(const QString& providerName, const Variant& data) override;
    // Answers with the table's row of the same key.
    Variant AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                          Variant& ownerData) override;
    Variant Call(int dispId, VariantArray& args) override;

private:
    struct Table
    {
        std::shared_ptr<DataStore> data;
        int nextOffset = 0;
    };
    Table& table(const QString& providerName);
    QHash<QString, Table> m_tables;
};

// Applies a delta to a store as the server would; the store's change log is
// merged afterwards. Returns what the server answers.
ApplyResult ApplyDelta(DataStore& table, const DataPacket& delta, const InMemoryProvider::RejectRule& rejectRow);
