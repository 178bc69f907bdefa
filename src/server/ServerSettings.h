#pragma once

#include "Database.h"

#include <QString>

// qntrsvr's settings: an INI file (by default "qntrsvr.ini" beside the
// program), then the environment, then the command line, each overriding the
// one before.
//
//   [server]   port=211  cert=server.pem  key=server.key
//   [database] file=qntr.sqlite  postgres="host=... dbname=... user=..."
//   [demo]     admin_password=...  clerk_password=...
//
// The demo passwords are read only when a new database gets its demo users;
// QNTR_ADMIN_PASSWORD and QNTR_CLERK_PASSWORD in the environment take their place.
struct ServerSettings
{
    quint16 port = 211;
    QString databaseFile = QStringLiteral("qntr.sqlite");
    QString postgres; // a libpq connection string; when set, PostgreSQL is used instead of the file
    QString certificateFile;
    QString privateKeyFile;
    QString adminPassword;
    QString clerkPassword;

    // A missing file leaves the defaults; raises an Exception in Spanish for
    // a file that cannot be read or a port out of range.
    static ServerSettings load(const QString& iniFile);
    void applyEnvironment();

    DatabaseSettings databaseSettings() const;
};

// Raises an Exception in Spanish for text that is not a port number.
quint16 ParsePort(const QString& text);
