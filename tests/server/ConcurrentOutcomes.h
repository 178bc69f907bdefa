#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// What work returned on each of count threads started together (each opens
// its own connection inside work), sorted: races show as outcomes.
inline QStringList ConcurrentOutcomes(int count, const std::function<QString()>& work)
{
    QMutex lock;
    QStringList outcomes;
    QList<QThread*> threads;
    for (int i = 0; i < count; ++i)
        threads.append(QThread::create([&] {
            const QString outcome = work();
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    outcomes.sort();
    return outcomes;
}
