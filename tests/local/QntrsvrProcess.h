#pragma once

#include "Variant.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

class SocketConnection;

// The real qntrsvr on a database file of its own, listening on a free port,
// with known demo passwords in its environment.
class QntrsvrProcess
{
public:
    static const QString AdminPassword;
    static const QString ClerkPassword;

    explicit QntrsvrProcess(const QString& databaseFile);
    ~QntrsvrProcess();
    QntrsvrProcess(const QntrsvrProcess&) = delete;
    QntrsvrProcess& operator=(const QntrsvrProcess&) = delete;

    quint16 port() const { return m_port; } // 0 when the server did not start
    qint64 processId() const { return m_process.processId(); }
    QString errors();

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Call 1 as the demo administrator; the nine-item reply.
Variant LoginAsAdmin(SocketConnection& connection);
