#pragma once

#include "server/Database.h"
#include "server/ServerListener.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// qntrsvr's settings: an INI file (by default "qntrsvr.ini" beside the
// program), then the environment, then the command line, each overriding the
// one before.
//
//   [server]   port=211  address=127.0.0.1  cert=server.pem  key=server.key
//              max_connections=64  max_connections_per_address=16
//              hello_timeout=10  login_timeout=60  idle_timeout=28800  message_timeout=30 (seconds)
//              memory_limit=1024  connection_memory_limit=256 (MiB)
//   [database] file=qntr.sqlite  postgres="host=... dbname=... user=..."
//   [demo]     admin_password=...  clerk_password=...
//   [secrets]  key_file=qntrsvr.key (beside the settings file; created on first use)
//   [web]      enabled_apis=1 (the web interfaces whose users may be created; none by default)
//   [einvoice] refused_points_of_sale=5,7 (the simulated tax authority refuses their requests)
//   [legalization] refused_series=ZZ,XY (the simulated notaries' registry refuses them)
//   [digital_payment] api_key=...  refused_accounts=0110...,0720... (the simulated provider refuses them)
//
// The demo passwords are read only when a new database gets its demo users;
// QNTR_ADMIN_PASSWORD and QNTR_CLERK_PASSWORD in the environment take their place.
// QNTR_DEMO_COMPUTER names the computer that works as the demo's till.
struct ServerSettings
{
    quint16 port = 211;
    // Every interface unless one is named: a demo server can keep to loopback.
    QHostAddress address = QHostAddress::Any;
    QString databaseFile = QStringLiteral("qntr.sqlite");
    QString postgres; // a libpq connection string; when set, PostgreSQL is used instead of the file
    QString certificateFile;
    QString privateKeyFile;
    QString adminPassword;
    QString clerkPassword;
    // The demo till's books, deposit and cash box belong to a computer by its
    // name: whoever tries the demo works at their own computer.
    QString demoTillComputer;
    // The server's own key for passwords it must give back (outside services).
    QString secretKeyFile = QStringLiteral("qntrsvr.key");
    QList<int> enabledWebApis;
    // The points of sale whose requests the simulated tax authority refuses.
    QList<int> einvoiceRefusedPointsOfSale;
    // The legalization series the simulated notaries' registry refuses.
    QStringList legalizationRefusedSeries;
    // The digital-payment provider's credentials and the accounts the
    // simulated one refuses.
    QString digitalPaymentApiKey;
    QStringList digitalPaymentRefusedAccounts;
    // Where mail is left for delivery ([mail] outbox); empty: "outbox" beside the database.
    QString mailOutbox;
    // Minutes between evaluations of every user's alerts ([alerts]
    // interval_minutes; 0: only when a user logs in).
    int alertIntervalMinutes = 15;
    // The largest attached document ([documents] max_size_mb).
    qint64 documentMaxBytes = qint64(20) << 20;
    // Connection caps, time limits and memory budgets; address, port and
    // the TLS files are taken from the fields above.
    ServerOptions listener;

    // A missing file leaves the defaults; raises an Exception in Spanish for
    // a file that cannot be read or a port out of range.
    static ServerSettings load(const QString& iniFile);
    void applyEnvironment();

    DatabaseSettings databaseSettings() const;
    ServerOptions listenerOptions() const;
};

// Raise an Exception in Spanish for text that is not a port number or an IP address.
quint16 ParsePort(const QString& text);
QHostAddress ParseListenAddress(const QString& text);
