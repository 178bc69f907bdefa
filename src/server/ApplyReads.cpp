#include "server/ApplyReads.h"

#include "server/Database.h"

namespace ApplyReadsDetail {

// Each connection's applies run on its own thread.
thread_local ApplyReads* innermost = nullptr;

} // namespace ApplyReadsDetail

ApplyReads::ApplyReads(Database& database) : m_database(database), m_outer(ApplyReadsDetail::innermost)
{
    ApplyReadsDetail::innermost = this;
}

ApplyReads::~ApplyReads() { ApplyReadsDetail::innermost = m_outer; }

ApplyReads* ApplyReads::current(Database& database)
{
    for (ApplyReads* reads = ApplyReadsDetail::innermost; reads; reads = reads->m_outer)
        if (&reads->m_database == &database)
            return reads;
    return nullptr;
}

void ApplyReads::forget(Database& database, const QString& table)
{
    // An apply inside another's transaction writes what the outer one kept too.
    for (ApplyReads* reads = ApplyReadsDetail::innermost; reads; reads = reads->m_outer) {
        if (&reads->m_database != &database || reads->m_kept.isEmpty())
            continue;
        reads->m_kept.removeIf(
            [&](const auto& entry) { return entry.key().table.compare(table, Qt::CaseInsensitive) == 0; });
    }
}

quint64 ApplyReads::writesOf(const Database& database) { return database.writes(); }
