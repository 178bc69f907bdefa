#pragma once

// A main data module on the in-process server over a copy of the migrated
// demo database, for the dialogs that log in, lock and change passwords. The
// suite migrates one template; each test runs in <temporary>/bin on its own
// copy, so the profile root is <temporary>/profiles.

#include "qntrcli/core/BrowserDefaults.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "common/FormatSettings.h"
#include "server/ServerMigrations.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "vcl/WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class SessionFixture : public testing::Test
{
public:
    static inline const QString AdminPassword = QStringLiteral("Clave del administrador 1");
    static inline const QString ClerkPassword = QStringLiteral("Clave del cajero 2");

    static void SetUpTestSuite()
    {
        templateDir = std::make_unique<QTemporaryDir>();
        Database database(DatabaseSettings::sqlite(templateFile()));
        MigrateServerDatabase(database, [](const QString& user) {
            return user == QString::fromUtf16(DemoAdminUser) ? AdminPassword : ClerkPassword;
        });
    }
    static void TearDownTestSuite() { templateDir.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::copy(templateFile(), databaseFile()));
        previousDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("bin")));
        UserSession() = TUserSession();
        ParamSys() = TParamSys();
        QFile settings(root.filePath(QStringLiteral("bin/qntrcli.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=..\\demo.sqlite\n");
        settings.close();
        md.reset(CreateDataModule<TMD>(nullptr, root.filePath(QStringLiteral("bin/qntrcli.ini"))));
    }
    void TearDown() override
    {
        md.reset();
        QDir::setCurrent(previousDir);
        formatSettings() = savedFormats;
        BrowserPacketRecords() = savedPacketRecords;
        UserSession() = TUserSession();
    }

    static QString templateFile() { return templateDir->filePath(QStringLiteral("demo.sqlite")); }
    QString databaseFile() const { return root.filePath(QStringLiteral("demo.sqlite")); }
    QString profileRoot() const { return root.filePath(QStringLiteral("profiles")); }

    void changeParameter(const QString& param, const QString& value) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.exec(QStringLiteral("UPDATE PARAM_SYS SET VALOR = ? WHERE PARAM = ?"), {value, param});
    }

    static inline std::unique_ptr<QTemporaryDir> templateDir;
    QTemporaryDir root;
    QString previousDir;
    std::unique_ptr<TMD> md;
    RecordingMessageBoxes boxes;
    FormatSettings savedFormats = formatSettings();
    int savedPacketRecords = BrowserPacketRecords();
};
