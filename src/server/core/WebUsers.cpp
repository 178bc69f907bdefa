/*
 * Keeps the web users of clients in WEB_USUARIOS and answers the calls that create one or ask
 * about them. Which interfaces are enabled is held in process memory, not in the table:
 * SetEnabledApis replaces the set, and IsApiEnabled and CreateApiUsr read it through apiEnabled.
 * Until it is set, each interface counts as disabled and CreateApiUsr refuses to create users.
 */
#include "server/core/WebUsers.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/PasswordHash.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

namespace WebUsers {

namespace {

// Guards enabledApis; both the reader and the writer below take it, so a call never sees a
// half-replaced set.
QMutex enabledLock;
QSet<int> enabledApis;

bool apiEnabled(int apiId)
{
    QMutexLocker locker(&enabledLock);
    return enabledApis.contains(apiId);
}

// Builds the answer [created, log text], one log line per row of text. A refusal for a disabled
// interface gives false and two lines: who was to be created, and why not.
Variant reply(bool created, const QStringList& log)
{
    return Variant::arrayOf({created, log.join(u'\n')});
}

} // namespace

// The unique index allows a client one web user per interface, though he may have one in each of
// several. It does not cover USR_NAME: that a name is used once per interface rests on the query
// in CreateApiUsr.
const TableDecl& Table()
{
    using namespace TableColumns;
    static const TableDecl table{u"WEB_USUARIOS", {
        Key(u"WEB_USR_ID"),
        Smallint(u"API_ID").required(),
        Integer(u"CLI_ID").required(),
        Integer(u"PRC_ID"),
        Text(u"USR_NAME", 60).required(),
        Text(u"PSW_HASH", 255).required(),
        Text(u"NRO_DOC", 20),
        Text(u"RZ_SOC", 100),
        Text(u"NRO_TEL", 40),
        Text(u"MAIL", 100),
        DateTime(u"FEC_ALTA").required(),
        Integer(u"USR_ID"),
    }, {UniqueIndex(u"WEB_USUARIOS_CLI", u"API_ID, CLI_ID")}};
    return table;
}

void AddMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // The step keeps a pointer to the declaration, which is why Table() returns a static object
    // and not a temporary.
    schema.tables = {&Table()};
    migrations.add(u"webusers"_qs, {schema});
}

// Replaces the whole set and adds nothing to the old one; an empty list disables every interface.
void SetEnabledApis(const QList<int>& apiIds)
{
    QMutexLocker locker(&enabledLock);
    enabledApis = QSet<int>(apiIds.begin(), apiIds.end());
}

Variant IsApiEnabled(CallContext& context)
{
    return apiEnabled(context.arguments[1].toInt());
}

// Argument 2, the kind, is not read: the answer depends on the interface and CLI_ID alone.
Variant ExistsApiUsr(CallContext& context)
{
    const QVariant count = context.database.scalar(
        u"SELECT COUNT(*) FROM WEB_USUARIOS WHERE API_ID = ? AND CLI_ID = ?"_qs,
        {context.arguments[1].toInt(), context.arguments[3].toInt()});
    return count.toInt() > 0;
}

// A refusal is an answer, not an error: the dialog shows its log.
Variant CreateApiUsr(CallContext& context)
{
    const VariantArray& a = context.arguments;
    const int processId = a[1].toInt();
    const QString userName = a[2].toString().trimmed();
    const QString password = a[3].toString();
    const QString document = a[4].toString().trimmed();
    const QString name = a[5].toString().trimmed();
    const int apiId = a[6].toInt();
    const int clientId = a[7].toInt();
    const QString phone = a[8].toString().trimmed();
    const QString mail = a[9].toString().trimmed();

    // The log opens with the user and client, so every answer names them, refusals included.
    QStringList log{u"Usuario web \"%1\" del cliente %2."_qs.arg(userName).arg(clientId)};
    // The cheap checks come first, so a refused request costs no hashing and no write transaction.
    if (!apiEnabled(apiId))
        return reply(false, log << u"La interfaz web %1 no está habilitada en el servidor."_qs.arg(apiId));
    if (userName.isEmpty() || password.trimmed().isEmpty())
        return reply(false, log << u"Faltan el usuario o la contraseña."_qs);
    Database& db = context.database;
    if (db.scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE CLI_ID = ?"_qs, {clientId}).toInt() == 0)
        return reply(false, log << u"No existe el cliente %1."_qs.arg(clientId));

    // Hashing is slow on purpose: outside the write transaction.
    const QString hash = PasswordHash::hash(password);
    // Stays false when the lambda returns early: those returns leave only the lambda, and the
    // reply below then carries the reason logged.
    bool created = false;
    db.writeTransaction([&] {
        // Asked again inside the transaction, so that an existing user becomes a log line and not
        // an error from the unique index.
        if (db.scalar(u"SELECT COUNT(*) FROM WEB_USUARIOS WHERE API_ID = ? AND CLI_ID = ?"_qs, {apiId, clientId})
                .toInt() > 0) {
            log << u"El cliente ya tiene un usuario web."_qs;
            return;
        }
        // Compared without regard to case and within one interface: "Ana" blocks "ANA" there, but
        // not in another interface.
        if (db.scalar(u"SELECT COUNT(*) FROM WEB_USUARIOS WHERE API_ID = ? AND UPPER(USR_NAME) = UPPER(?)"_qs,
                      {apiId, userName})
                .toInt() > 0) {
            log << u"El nombre de usuario \"%1\" ya está en uso."_qs.arg(userName);
            return;
        }
        // Only the hash is stored. USR_ID records who created the web user and is null when the
        // call has no user.
        db.exec(u"INSERT INTO WEB_USUARIOS (API_ID, CLI_ID, PRC_ID, USR_NAME, PSW_HASH, NRO_DOC, RZ_SOC, NRO_TEL, "
                "MAIL, FEC_ALTA, USR_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                {apiId, clientId, processId, userName, hash, document, name, phone, mail,
                 db.dialect().toSqlValue(Variant(TDateTime::now()), ftDateTime, u"FEC_ALTA"_qs),
                 context.user ? QVariant(context.user->userId) : QVariant()});
        created = true;
        log << u"Usuario creado."_qs;
    });
    return reply(created, log);
}

} // namespace WebUsers
