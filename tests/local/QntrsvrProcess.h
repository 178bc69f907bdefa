#pragma once

#include "common/Variant.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

class SocketConnection;

// The real qntrsvr on a database file of its own, listening on a free port,
// with the demo users' passwords in its environment.
class QntrsvrProcess
{
public:
    static const QString AdminPassword;
    static const QString ClerkPassword;

    // The passwords the demo users get on the first start; an empty one is
    // left for the server to generate and print.
    struct DemoPasswords
    {
        QString admin;
        QString clerk;
    };

    // With AdminPassword and ClerkPassword.
    explicit QntrsvrProcess(const QString& databaseFile);
    // A settings file that does not exist leaves every default; without a
    // database file, the settings file's database is served (PostgreSQL).
    QntrsvrProcess(const QString& databaseFile, const DemoPasswords& passwords,
                   const QString& settingsFile = QStringLiteral("/nonexistent"));
    ~QntrsvrProcess();
    QntrsvrProcess(const QntrsvrProcess&) = delete;
    QntrsvrProcess& operator=(const QntrsvrProcess&) = delete;

    quint16 port() const { return m_port; } // 0 when the server did not start
    qint64 processId() const { return m_process.processId(); }
    // From /proc: its resident memory now, and the most it has had.
    qint64 residentBytes() const;
    qint64 peakResidentBytes() const;
    // What it printed on its console: the port line and any generated password.
    QString output();
    // What it logged since the last call.
    QString errors();
    QString generatedPassword(const QString& user);

    // Stops it with SIGTERM, as a service manager does; true when it then
    // ended on its own with status 0.
    bool stop();

private:
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

// Call 1 as the demo administrator; the nine-item reply.
Variant LoginAsAdmin(SocketConnection& connection);
