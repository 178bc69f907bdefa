/*
 * Runs the application's server inside the test program, with one more module over a small
 * members' table. The database is migrated and filled once into a template file, and each
 * BrowserTestServer works on its own copy, so changes don't pass from one test to the next. The
 * constructor copies the file, connects, logs in and puts the session id into UserSession before
 * it makes the module proxies. Client requests go through those proxies, while count and exec open
 * the same file directly.
 */
#include "BrowserTestServer.h"

#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "common/Exceptions.h"
#include "local/LocalConnection.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/ServerMigrations.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "qntrcli/core/qnSessions.h"

#include <QFile>
#include <QVariant>

#include <memory>

namespace BrowserTestServerDetail {

const QString ModuleName = u"rdmPruebaBrowser"_qs;
// The migration below gives this password to every demo user it asks about, and the constructor
// logs in with it.
const QString AdminPassword = u"Clave del administrador 1"_qs;

// Columns read under their own names.
ProviderColumn column(const QString& name, const QString& table, TFieldType type, int size = 0)
{
    return ProviderColumns::column(name, name, table, type, size);
}

ProviderColumn keyColumn(const QString& name, const QString& table, TFieldType type = ftInteger)
{
    return ProviderColumns::keyColumn(name, name, table, type);
}

// Works on its own copy of the column and returns it; with no mask given the edit mask is empty.
ProviderColumn searchable(ProviderColumn result, const QString& caption, const QString& mask = {})
{
    result.searchable = true;
    result.caption = caption;
    result.editMask = mask;
    return result;
}

// Builds one provider over PR_SOCIOS; the flags decide whether name and code can be searched and
// whether an update table is named.
std::shared_ptr<ProviderDecl> members(const QString& name, bool withSearch, bool takesChanges = true)
{
    auto provider = std::make_shared<ProviderDecl>();
    provider->name = name;
    provider->from = u"PR_SOCIOS"_qs;
    if (takesChanges)
        provider->updateTable = u"PR_SOCIOS"_qs;
    ProviderColumn memberName = column(u"NOMBRE"_qs, u"PR_SOCIOS"_qs, ftString, 40);
    memberName.displayLabel = u"Nombre del socio"_qs;
    ProviderColumn code = column(u"CODIGO"_qs, u"PR_SOCIOS"_qs, ftString, 10);
    if (withSearch) {
        memberName = searchable(memberName, u"Nombre"_qs);
        code = searchable(code, u"Código"_qs, u"^[0-9]+$"_qs);
    }
    provider->columns = {keyColumn(u"SOC_ID"_qs, u"PR_SOCIOS"_qs), memberName, code};
    provider->beforeUpdateRecord = [](ApplyRow& row) {
        // The id comes from the new values or, when they lack it, from the old ones: a deletion
        // carrying only old values with SOC_ID 3 still gives 3.
        const int id = row.values.value(u"SOC_ID"_qs, row.oldValues.value(u"SOC_ID"_qs)).toInt();
        // Only the deletion is refused, by throwing; other changes to the same member go through.
        if (row.kind == ApplyKind::Delete && id == UndeletableMember)
            throw Exception(u"El socio %1 tiene pagos."_qs.arg(id));
    };
    return provider;
}

std::shared_ptr<const ServerModules> modules()
{
    // Starts from the application's own modules, so that rdmMDU is served beside the test module.
    std::shared_ptr<ServerModules> all = MakeAppServerModules();
    auto module = std::make_unique<ServerModule>(ModuleName);
    // The browsers log in as the administrator (group 1).
    module->addProvider(members(u"prSocios"_qs, true), {1});
    module->addProvider(members(u"prSinBusqueda"_qs, false), {1});
    module->addProvider(members(u"prSociosConsulta"_qs, true, false), {1});
    all->add(std::move(module));
    return all;
}

// The demo database with the members' table, migrated once for the binary.
QString templateFile()
{
    // Declared before the file name because the initialiser uses it; being static, the folder
    // lasts until the program ends.
    static QTemporaryDir folder;
    static const QString file = [] {
        const QString path = folder.filePath(u"browsers.sqlite"_qs);
        Database database(DatabaseSettings::sqlite(path));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
        database.exec(u"CREATE TABLE PR_SOCIOS (SOC_ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(40) NOT NULL, "
                      "CODIGO VARCHAR(10))"_qs);
        // SQLite numbers the rows of the empty table from 1, so member 3 is "Socio 03" with code
        // 1003. The two-digit padding makes the order by name the same as the order by id.
        for (int member = 1; member <= PagingRows; ++member) {
            database.exec(u"INSERT INTO PR_SOCIOS (NOMBRE, CODIGO) VALUES (?, ?)"_qs,
                          {u"Socio %1"_qs.arg(member, 2, 10, QLatin1Char('0')), QString::number(1000 + member)});
        }
        return path;
    }();
    return file;
}

} // namespace BrowserTestServerDetail

Variant EnvelopeRecorder::AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                        const QString& commandText, Variant& params, Variant& ownerData)
{
    // Kept before the call, which can change ownerData through its reference; a request that then
    // fails is recorded as well.
    envelopes.append(ownerData);
    return RemoteAppServer::AS_GetRecords(providerName, count, recsOut, options, commandText, params, ownerData);
}

Variant EnvelopeRecorder::lastConditions() const
{
    // The conditions are the third element of the envelope; before the first request the result is
    // an empty Variant.
    return envelopes.isEmpty() ? Variant() : envelopes.last()[2];
}

BrowserTestServer::BrowserTestServer()
{
    using namespace BrowserTestServerDetail;
    QFile::copy(templateFile(), databaseFile());
    m_connection = std::make_unique<LocalConnection>(
        AppServerHandlerFactory(modules(), DatabaseSettings::sqlite(databaseFile())));
    VariantArray login{QString::fromUtf16(DemoAdminUser), AdminPassword,
                       Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-PRUEBA"_qs, u"127.0.0.1"_qs})};
    // Saved before the login replaces it, for the destructor to put back.
    m_previousSid = UserSession().SID;
    UserSession().SID = m_connection->GetServer().Call(1, login)[0].toString();
    // The proxies refer to the connection; they are declared after it in the class and so are
    // destroyed before it.
    m_module = std::make_unique<EnvelopeRecorder>(*m_connection, ModuleName);
    m_usersModule = std::make_unique<RemoteAppServer>(*m_connection, u"rdmMDU"_qs);
}

BrowserTestServer::~BrowserTestServer()
{
    // Runs before the members are destroyed; the connection then goes before the temporary folder
    // that holds its database.
    UserSession().SID = m_previousSid;
}

QString BrowserTestServer::databaseFile() const
{
    return m_dir.filePath(u"browsers.sqlite"_qs);
}

// Opens the file anew on each call, so it sees what the server has stored, not what a client data
// set holds.
int BrowserTestServer::count(const QString& sql) const
{
    Database database(DatabaseSettings::sqlite(databaseFile()));
    return database.scalar(sql).toInt();
}

// Bypasses the providers, so the rule on deleting member 3 does not apply here.
void BrowserTestServer::exec(const QString& sql) const
{
    Database database(DatabaseSettings::sqlite(databaseFile()));
    database.exec(sql);
}
