#pragma once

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
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Runs each test in <temporary>/bin, where the client looks for its
// settings file, so the default folders ("..\cache\" and the like) land
// inside the temporary folder; the session starts empty and is emptied again.
class TemporaryBinFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("bin")));
        previousDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("bin")));
        UserSession() = TUserSession();
    }
    void TearDown() override
    {
        QDir::setCurrent(previousDir);
        // The session's date hook may point at a data module the test destroyed.
        UserSession() = TUserSession();
    }

    QString settingsFile() const { return root.filePath(QStringLiteral("bin/qntrcli.ini")); }
    void writeSettings(const QByteArray& text) const
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir root;
    QString previousDir;
};

// A main data module on the in-process server over a copy of the migrated
// demo database, for the dialogs that log in, lock and change passwords. The
// suite migrates one template; each test runs in <temporary>/bin on its own
// copy, so the profile root is <temporary>/profiles. A suite that makes its
// data module itself (to watch its hooks) passes WithoutDataModule.
class SessionFixture : public TemporaryBinFixture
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
    enum DataModuleAtSetUp { WithDataModule, WithoutDataModule };
    explicit SessionFixture(DataModuleAtSetUp dataModule = WithDataModule)
        : m_dataModuleAtSetUp(dataModule)
    {
    }

    void SetUp() override
    {
        TemporaryBinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QFile::copy(templateFile(), databaseFile()));
        ParamSys() = TParamSys();
        writeSettings("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=..\\demo.sqlite\n");
        if (m_dataModuleAtSetUp == WithDataModule)
            md.reset(CreateDataModule<TMD>(nullptr, settingsFile()));
    }
    void TearDown() override
    {
        md.reset();
        TemporaryBinFixture::TearDown();
        formatSettings() = savedFormats;
        BrowserPacketRecords() = savedPacketRecords;
    }

    static QString templateFile() { return templateDir->filePath(QStringLiteral("demo.sqlite")); }
    QString databaseFile() const { return root.filePath(QStringLiteral("demo.sqlite")); }
    QString profileRoot() const { return root.filePath(QStringLiteral("profiles")); }

    void changeParameter(const QString& param, const QVariant& value) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.exec(QStringLiteral("UPDATE PARAM_SYS SET VALOR = ? WHERE PARAM = ?"), {value, param});
    }

    static inline std::unique_ptr<QTemporaryDir> templateDir;
    std::unique_ptr<TMD> md;
    RecordingMessageBoxes boxes;
    FormatSettings savedFormats = formatSettings();
    int savedPacketRecords = BrowserPacketRecords();

private:
    DataModuleAtSetUp m_dataModuleAtSetUp;
};
