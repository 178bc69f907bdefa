#pragma once

#include "server/Database.h"

#include <QString>
#include <QThread>

// PostgreSQL: returns once count connections to database's own database
// wait for locks others hold, or once waiter, which was to wait, has ended.
// Other suites share the cluster: their waits must not count.
inline void WaitUntilALockIsAwaited(Database& database, const QThread& waiter, int count = 1)
{
    const QString waiting = u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND backend_type = 'client backend' AND wait_event_type = 'Lock'"_qs;
    while (!waiter.isFinished() && database.scalar(waiting).toInt() < count)
        QThread::yieldCurrentThread();
}
