#pragma once

#include "server/Database.h"

#include <QString>
#include <QThread>

// PostgreSQL: returns once a connection to database's own database waits
// for a lock another holds, or once waiter, which was to wait, has ended.
// Other suites share the cluster: their waits must not count.
inline void WaitUntilALockIsAwaited(Database& database, const QThread& waiter)
{
    const QString waiting = u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND backend_type = 'client backend' AND wait_event_type = 'Lock'"_qs;
    while (!waiter.isFinished() && database.scalar(waiting).toInt() == 0)
        QThread::yieldCurrentThread();
}
