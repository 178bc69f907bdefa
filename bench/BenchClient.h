#pragma once

#include "common/Variant.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// The password the benchmarks' demo databases give their users.
inline const QString BenchPassword = u"Clave de medición 1"_qs;

// The main data module of a client logged in as "admin" at PC-CAJA-1 over
// the in-process server on Database, a demo database migrated in Folder with
// BenchPassword. The caller creates the modules it measures and then sets the
// session on them.
inline TMD* LoginBenchClient(const QTemporaryDir& Folder, const QString& Database)
{
    const QString settings = Folder.filePath(u"qntrcli.ini"_qs);
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + Database.toUtf8() + "\n");
    file.close();
    TMD* md = CreateDataModule<TMD>(nullptr, settings);
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA-1"_qs, u"127.0.0.1"_qs});
    const Variant session = md->CallLogin(u"admin"_qs, BenchPassword, info);
    UserSession().SID = session[0].toString();
    UserSession().UsrID = session[1].toInt();
    return md;
}

// The same on a fresh demo database in Folder.
inline TMD* OpenBenchClient(const QTemporaryDir& Folder)
{
    const QString database = Folder.filePath(u"qntr.sqlite"_qs);
    {
        Database db(DatabaseSettings::sqlite(database));
        MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
    }
    return LoginBenchClient(Folder, database);
}
