#pragma once

#include "server/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// The demo users' passwords in every end-to-end database.
inline constexpr char16_t EndToEndAdminPassword[] = u"Clave de prueba 1";
inline constexpr char16_t EndToEndClerkPassword[] = u"Clave de prueba 2";

// SQLite always; PostgreSQL too when QNTR_TEST_PG holds a libpq connection
// string of a throw-away cluster (scripts/with-postgres sets it).
std::vector<SqlBackend> EndToEndBackends();

// A database of its own for one test, with the server's schema and the test
// module's, copied from a template migrated once per process (hashing the
// demo passwords is slow on purpose).
class EndToEndDatabase
{
public:
    explicit EndToEndDatabase(SqlBackend backend);
    ~EndToEndDatabase();
    EndToEndDatabase(const EndToEndDatabase&) = delete;
    EndToEndDatabase& operator=(const EndToEndDatabase&) = delete;

    const DatabaseSettings& settings() const { return m_settings; }
    // Every row of the test module's tables and of USUARIOS, as text, so that
    // two snapshots compare a whole database.
    QStringList snapshot();
    Database& database() { return *m_database; }

private:
    QTemporaryDir m_folder;
    DatabaseSettings m_settings;
    std::unique_ptr<Database> m_database;
};
