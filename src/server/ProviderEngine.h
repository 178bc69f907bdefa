#pragma once

#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "common/Variant.h"

#include <QByteArray>
#include <QList>

class Database;
class PageCursors;
struct ApplyRequest;
struct ProviderDecl;
struct SessionUser;

struct RecordsReply
{
    QByteArray packet; // encodePacket of the rows with their nested details
    int recsOut = 0;   // rows of level 0
    bool hasMore = false;
    Variant ownerData; // the envelope to hand back
};

// One dataset of a multi-dataset apply; no delta means the dataset has no
// pending changes. The caller keeps both alive during the call.
struct DatasetDelta
{
    const ProviderDecl* provider = nullptr;
    const DataPacket* delta = nullptr;
    // Decoded from the wire, which checked its whole shape, and unchanged
    // since: the apply need not check it again. A delta the server built is
    // always checked.
    bool decoded = false;
};

// The read and write paths of the declared providers over one connection.
class ProviderEngine
{
public:
    // With the connection's cursors, a paged read that asks for the packet
    // after the one it was last sent seeks past that packet's last row.
    // reader: the session the rows are read for, which a provider may
    // withhold values from; null withholds them all.
    explicit ProviderEngine(Database& database, PageCursors* cursors = nullptr, const SessionUser* reader = nullptr)
        : m_database(database), m_cursors(cursors), m_reader(reader)
    {
    }

    // count: rows wanted when the envelope has no paging element (-1 all).
    // Raises EProviderError in Spanish for a request that names anything the
    // provider does not declare; the database is only read.
    RecordsReply getRecords(const ProviderDecl& provider, int count, const Variant& params, const Variant& ownerData);
    // [caption, field name, edit mask] of every searchable column.
    static Variant getParams(const ProviderDecl& provider);
    // The current values of the row the first row of a delta names by key
    // (no rows when it no longer exists).
    QByteArray refreshRow(const ProviderDecl& provider, const DataPacket& row, const Variant& params);

    // Applies a delta in one transaction; nothing is kept when a row fails.
    // request names the session's user, whom the providers' rules write.
    ApplyResult applyUpdates(const ProviderDecl& provider, const DataPacket& delta, int maxErrors,
                             const ApplyRequest& request);
    // Applies several datasets in one transaction: all of them or none. On
    // SQLite, a save that waits for another beyond the busy time-out is
    // refused in Spanish with nothing written.
    QList<ApplyResult> applyMany(const QList<DatasetDelta>& deltas, int maxErrors, const ApplyRequest& request);

private:
    QList<ApplyResult> applyManyOnce(const QList<DatasetDelta>& deltas, int maxErrors, const ApplyRequest& request);

    Database& m_database;
    PageCursors* m_cursors;
    const SessionUser* m_reader;
};
