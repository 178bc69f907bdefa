/*
 * Gives each test a logged-in main data module on a database of its own. The suite migrates one
 * template database, and SetUp copies it, writes a settings file that names the copy, creates the
 * module from those settings and logs in. The resulting session goes into the global
 * UserSession(), which TearDown clears again. scalar and exec open the same copy directly, beside
 * the module.
 */
#pragma once

#include "midas/ClientDataSet.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The main data module against the in-process server on a migrated demo
// database, logged in as the demo administrator; a test adds its modules
// and calls md->SetSessionOnModules().
class InProcessServerFixture : public ::testing::Test
{
protected:
    // Used both when the template is migrated and at login, so the two must agree.
    static inline const QString AdminPassword = QStringLiteral("Clave de prueba 1");

    static void SetUpTestSuite()
    {
        TransportTestSupport::EnsureCoreApplication();
        // Migrating once per suite and copying the file afterwards spares each test the migration.
        s_template = std::make_unique<QTemporaryDir>();
        Database database(DatabaseSettings::sqlite(s_template->filePath(u"qntr.sqlite"_qs)));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
    }
    static void TearDownTestSuite() { s_template.reset(); }

    void SetUp() override
    {
        databaseFile = root.filePath(u"qntr.sqlite"_qs);
        // Tests write to their own copy, so the changes of one do not show in the next.
        ASSERT_TRUE(QFile::copy(s_template->filePath(u"qntr.sqlite"_qs), databaseFile));
        const QString settings = root.filePath(u"qntrcli.ini"_qs);
        {
            // The block closes the file, and so writes it out, before the module reads the
            // settings.
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + databaseFile.toUtf8() + "\n");
        }
        md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(u"admin"_qs, AdminPassword, info);
        // Reset first, so that fields the login does not fill keep nothing from an earlier
        // session.
        UserSession() = TUserSession();
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
    }
    void TearDown() override
    {
        md.reset();
        UserSession() = TUserSession();
    }

    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const
    {
        // A connection of its own per call: it sees what has been committed to the file, not
        // changes still pending in a client dataset.
        Database database(DatabaseSettings::sqlite(databaseFile));
        return database.scalar(sql, binds);
    }
    void exec(const QString& sql, const QVariantList& binds = {}) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.exec(sql, binds);
    }

    static inline std::unique_ptr<QTemporaryDir> s_template;
    QTemporaryDir root;
    QString databaseFile;
    std::unique_ptr<TMD> md;
};
