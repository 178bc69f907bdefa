#pragma once

// The script data module against the in-process server: a demo database
// migrated once per binary and copied for each test, the main module on a
// LOCAL connection logged in as the administrator, and the message boxes
// recorded.

#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "qntrcli/core/qnSessions.h"
#include "server/TransportTestSupport.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDS.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace MDSTestSupport {

inline const QString AdminPassword = QStringLiteral("Clave de prueba 1");

// Migrating hashes the demo passwords: done once, then copied.
inline QString templateDatabase()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("plantilla.sqlite"));
        Database database(DatabaseSettings::sqlite(file));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
        return file;
    }();
    return path;
}

struct MDSFixture : ::testing::Test
{
    void SetUp() override
    {
        TransportTestSupport::EnsureCoreApplication();
        UserSession() = TUserSession();
        databaseFile = root.filePath(QStringLiteral("qntr.sqlite"));
        ASSERT_TRUE(QFile::copy(templateDatabase(), databaseFile));
        const QString settings = root.filePath(QStringLiteral("qntrcli.ini"));
        {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + databaseFile.toUtf8() + "\n");
        }
        md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        sid = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
        mds.reset(CreateDataModule<TMDS>(nullptr));
        mds->SetSessionId(sid);
        database = std::make_unique<Database>(DatabaseSettings::sqlite(databaseFile));
    }

    void TearDown() override
    {
        mds.reset();
        database.reset();
        md.reset();
    }

    // A stored function with the given text; its EXT_FUNC_ID.
    int storeFunction(const QString& text)
    {
        database->exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, ENABLED) VALUES (?, 'Prueba', 'S')"_qs,
                       {text});
        return database->scalar(u"SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt();
    }
    void changeFunction(int id, const QString& text)
    {
        database->exec(u"UPDATE EXT_FUNCTIONS SET FUNCION = ? WHERE EXT_FUNC_ID = ?"_qs, {text, id});
    }
    int demoFunction(const QString& description)
    {
        return database->scalar(u"SELECT EXT_FUNC_ID FROM EXT_FUNCTIONS WHERE DESCRIPCION = ?"_qs, {description})
            .toInt();
    }

    QTemporaryDir root;
    QString databaseFile;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDS> mds;
    std::unique_ptr<Database> database;
    QString sid;
    RecordingMessageBoxes messageBoxes;
};

} // namespace MDSTestSupport
