#pragma once

#include "server/Database.h"
#include "server/ProviderDecl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// SQLite always; PostgreSQL too when QNTR_TEST_PG holds a libpq connection
// string of a throw-away cluster (scripts/with-postgres sets it).
std::vector<SqlBackend> TestBackends();
std::string BackendName(const testing::TestParamInfo<SqlBackend>& info);

// A database of its own for one test, copied from a template migrated once
// per process with the test schema and its seed rows.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(SqlBackend backend);
    ~ScratchDatabase();
    Database& database() { return *m_database; }
    const DatabaseSettings& settings() const { return m_settings; }

private:
    QTemporaryDir m_folder;
    DatabaseSettings m_settings;
    std::unique_ptr<Database> m_database;
};

// A database with nothing in it, not even the test schema: what a server
// finds on its very first start. Connections are the test's to open.
class EmptyDatabase
{
public:
    explicit EmptyDatabase(SqlBackend backend);
    ~EmptyDatabase();
    const DatabaseSettings& settings() const { return m_settings; }

private:
    QTemporaryDir m_folder;
    DatabaseSettings m_settings;
};

class StorageTest : public testing::TestWithParam<SqlBackend>
{
protected:
    void SetUp() override { m_scratch = std::make_unique<ScratchDatabase>(GetParam()); }
    void TearDown() override { m_scratch.reset(); }
    Database& db() { return m_scratch->database(); }
    // Where db() is, for a second connection to it.
    const DatabaseSettings& dbSettings() const { return m_scratch->settings(); }
    bool isPostgres() const { return GetParam() == SqlBackend::PostgreSQL; }

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
};

// The test schema's providers: clients with a joined locality and nested
// notes, which have nested attachments.
struct TestProviders
{
    std::shared_ptr<ProviderDecl> attachments;
    std::shared_ptr<ProviderDecl> notes;
    std::shared_ptr<ProviderDecl> clients;
    std::shared_ptr<ProviderDecl> localities;
};
TestProviders MakeTestProviders();

// Seeded clients: 45 of category 7 ("Socio 01".."Socio 45", same order
// value), and texts of category 1 for matching.
inline constexpr int PagingCategory = 7;
inline constexpr int PagingRows = 45;
inline constexpr int TextCategory = 1;
