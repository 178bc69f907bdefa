/*
 * Declares the core tables and hands Migrations three steps under the name "core": the tables, the
 * demo rows, and two more demo users. The functions that write rows run when a step's code is
 * called with a Database, not when the step is added. The table accessors return function-local
 * statics, so a declaration is built on first use and keeps one address for the foreign keys and
 * step lists that point at it. The order of the versions matters: the demo rows need the tables,
 * and the last step looks for the clerk that the second one inserts.
 */
#include "server/CoreSchema.h"

#include "server/Database.h"
#include "common/DateTime.h"
#include "server/Migrations.h"
#include "server/PasswordHash.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "common/qnBitsMngr.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace CoreSchemaDetail {

// Every system parameter the client loads at login, with Argentine values.
const QList<QPair<QString, QString>>& demoParameters()
{
    // Each pair is a PARAM and its VALOR. PARAM is unique in PARAM_SYS, so a name listed twice
    // here would make insertDemoRows() fail.
    static const QList<QPair<QString, QString>> parameters{
        {u"AppVersion"_qs, u"1.0.0"_qs},
        {u"PacketRecords"_qs, u"20"_qs},
        {u"DecimalSeparator"_qs, u","_qs},
        {u"ThousandSeparator"_qs, u"."_qs},
        {u"CurrencyString"_qs, u"$"_qs},
        {u"CurrencyDecimals"_qs, u"2"_qs},
        {u"MonedaBase"_qs, u"1"_qs},
        {u"UnidMedBase"_qs, u"1"_qs},
        {u"PaisBase"_qs, u"1"_qs},
        {u"StkMetodo"_qs, u"1"_qs},
        {u"LocBase"_qs, u"1"_qs},
        {u"CblEnabled"_qs, u"S"_qs},
        {u"IIBB_PercepEnabled"_qs, u"N"_qs},
        {u"AlertRefreshInterval"_qs, u"60"_qs},
        {u"StyleGridBackground"_qs, u"clBtnFace"_qs},
        {u"StyleGridContent"_qs, u"clWindow"_qs},
        {u"TimeOutRefreshInterval"_qs, u"30"_qs},
        {u"ArtSerialUniqueCtrl"_qs, u"N"_qs},
        {u"AgenteRetEnabled"_qs, u"N"_qs},
        {u"UsaCbteAprobacion"_qs, u"N"_qs},
        {u"CbtesMailSvrID"_qs, u"-1"_qs},
        {u"UsaLiqServIVAManual"_qs, u"N"_qs},
        {u"ImptoNoGravID"_qs, u"-1"_qs},
        {u"SabadoEnabled"_qs, u"N"_qs},
        {u"ApiPagoDigitalID"_qs, u"-1"_qs},
        {u"SyncEnabled"_qs, u"N"_qs},
        {u"CodCliAuto"_qs, u"S"_qs},
        {u"CodCliLong"_qs, u"6"_qs},
        {u"CodCliEdit"_qs, u"N"_qs},
        {u"CliPlanID"_qs, u"1"_qs},
        {u"CliPlanTalID"_qs, u"1"_qs},
        {u"CliGenID"_qs, u"1"_qs},
        {u"CliCtaCteTabActive"_qs, u"0"_qs},
        {u"CliEstIDBase"_qs, u"1"_qs},
        {u"CliCtaCteAuto"_qs, u"S"_qs},
        {u"CliNotaClasifID"_qs, u"-1"_qs},
        {u"CliEstSyncID"_qs, u"-1"_qs},
        {u"CliTipoSyncID"_qs, u"-1"_qs},
        {u"CliPlanSyncID"_qs, u"-1"_qs},
        {u"CodAfiAuto"_qs, u"S"_qs},
        {u"CodAfiLong"_qs, u"6"_qs},
        {u"CodAfiEdit"_qs, u"N"_qs},
        {u"AfiPlanTalID"_qs, u"1"_qs},
        {u"AfiPlanID"_qs, u"1"_qs},
        {u"AfiShowGrpFliar"_qs, u"0"_qs},
        {u"AfiCtaCteAuto"_qs, u"S"_qs},
        {u"CodProvAuto"_qs, u"S"_qs},
        {u"CodProvLong"_qs, u"5"_qs},
        {u"CodProvEdit"_qs, u"N"_qs},
        {u"ProvGenID"_qs, u"1"_qs},
        {u"ProvCtaCteAuto"_qs, u"S"_qs},
        {u"CodEmpAuto"_qs, u"S"_qs},
        {u"CodEmpLong"_qs, u"5"_qs},
        {u"CodEmpEdit"_qs, u"N"_qs},
        {u"CtaChqID"_qs, u"1"_qs},
        {u"CA_OperaDescubierto"_qs, u"N"_qs},
        {u"CtrlMatrizRiesgo"_qs, u"N"_qs},
        {u"CtasTipoSyncID"_qs, u"-1"_qs},
        {u"ArtCapitalID"_qs, u"1"_qs},
        {u"ArtTasaServID"_qs, u"2"_qs},
        {u"PunitLastPago"_qs, u"N"_qs},
        {u"AEC_GteNotaRequired"_qs, u"N"_qs},
        {u"RecImputAutomatic"_qs, u"S"_qs},
        {u"CalcRgosByFecEmision"_qs, u"N"_qs},
        {u"CuotaSocCredVigCtrl"_qs, u"N"_qs},
        {u"CancelVencFilterActive"_qs, u"N"_qs},
        {u"CredUpdCuotaNroIni"_qs, u"1"_qs},
    };
    return parameters;
}

// Returns the new USR_ID, which rows that refer to the user need. Only the hash of the password is
// stored. MAIL and FEC_ANULADO are not named in the insert and stay NULL.
QVariant insertUser(Database& database, const QString& userName, const QString& password, const QString& surname,
                    const QString& names, const QByteArray& groups, bool alerts, int idleSeconds)
{
    return database.insertReturning(
        u"INSERT INTO USUARIOS (USR_NAME, PSW, APELLIDO, NOMBRE, ALERTS_ON_LOGIN, SESSION_TIMEOUT, GRUPOS) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
        {userName, PasswordHash::hash(password), surname, names, alerts ? u"S"_qs : u"N"_qs, idleSeconds, groups},
        u"USR_ID"_qs);
}

// Writes plain inserts with no check for existing rows, so a second run on the same database would
// fail on the unique parameter and user names.
void insertDemoRows(Database& database, const DemoPasswordSource& demoPassword)
{
    // Taken once, so that all the parameters carry the same time.
    const QString now = SqlDialect::dateTimeText(TDateTime::now());
    for (const auto& [name, value] : demoParameters())
        database.exec(u"INSERT INTO PARAM_SYS (PARAM, VALOR, FEC_HORA) VALUES (?, ?, ?)"_qs, {name, value, now});

    const QString admin = QString::fromUtf16(DemoAdminUser);
    const QString clerk = QString::fromUtf16(DemoClerkUser);
    // The id is kept because the alert results below belong to the administrator. The idle time of
    // 0 is also the column's default, while the clerk gets 900 seconds, which is 15 minutes.
    const QVariant adminId =
        insertUser(database, admin, demoPassword(admin), u"Administrador"_qs, u"Sistema"_qs, StoredGroupSet({1, 2}), true, 0);
    insertUser(database, clerk, demoPassword(clerk), u"Gómez"_qs, u"María Inés"_qs, StoredGroupSet({3}), false, 900);

    // The alert definitions go in before their results: ALERTAS_DET refers to both ALERTA_ID and
    // USR_ID, and SQLite connections have foreign keys switched on.
    const QVariant dues = database.insertReturning(
        u"INSERT INTO ALERTAS (DESCRIPCION, SQL_INDICADOR, SQL_DETALLE, ACTIVO) VALUES (?, ?, ?, 'S')"_qs,
        {u"Cuotas sociales vencidas"_qs, u"SELECT 0"_qs, u"SELECT 'Sin cuotas vencidas' AS DETALLE"_qs},
        u"ALERTA_ID"_qs);
    const QVariant cheques = database.insertReturning(
        u"INSERT INTO ALERTAS (DESCRIPCION, SQL_INDICADOR, SQL_DETALLE, ACTIVO) VALUES (?, ?, ?, 'S')"_qs,
        {u"Cheques a depositar hoy"_qs, u"SELECT 0"_qs, u"SELECT 'Sin cheques' AS DETALLE"_qs}, u"ALERTA_ID"_qs);
    const QString today = SqlDialect::dateText(TDateTime::today());
    const QString insertExecution =
        u"INSERT INTO ALERTAS_DET (ALERTA_ID, USR_ID, FEC_INI, RESULT, FEC_LEIDO) VALUES (?, ?, ?, ?, ?)"_qs;
    // RESULT holds a header line with column name, type and width, then the row after a line
    // break. The empty QVariant is stored as NULL in FEC_LEIDO, so this result and the next are
    // unread; the third one repeats the first alert as already read today.
    database.exec(insertExecution, {dues, adminId, today, u"DETALLE;String;60\r\nSin cuotas vencidas"_qs, QVariant()});
    database.exec(insertExecution, {cheques, adminId, today, u"DETALLE;String;60\r\nSin cheques"_qs, QVariant()});
    database.exec(insertExecution, {dues, adminId, today, u"DETALLE;String;60\r\nSin cuotas vencidas"_qs, today});
}

// Adds each role user only where the name is still free, so it can run again without duplicates.
// The password source is asked only for a user that is really inserted.
void insertDemoRoleUsers(Database& database, const DemoPasswordSource& demoPassword)
{
    // The clerk's row is the sign that this database has the demo users. Without it nothing is
    // added, so a database that no longer has the clerk does not gain these two accounts.
    const QString clerk = QString::fromUtf16(DemoClerkUser);
    if (database.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = ?"_qs, {clerk}).toInt() == 0)
        return;
    const struct
    {
        const char16_t* name;
        QString surname;
        QString names;
        QByteArray groups;
    } users[] = {{DemoSupervisorUser, u"Ríos"_qs, u"Carlos Alberto"_qs, StoredGroupSet({3, 8})},
                 {DemoAccountantUser, u"Luna"_qs, u"Silvia"_qs, StoredGroupSet({7})}};
    for (const auto& user : users) {
        const QString name = QString::fromUtf16(user.name);
        if (database.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt() == 0)
            insertUser(database, name, demoPassword(name), user.surname, user.names, user.groups, false, 900);
    }
}

} // namespace CoreSchemaDetail

// A braced list such as StoredGroupSet({3, 8}) picks this overload. Building the QList explicitly
// selects the other one, so the call does not come back here.
QByteArray StoredGroupSet(std::initializer_list<int> groups) { return StoredGroupSet(QList<int>(groups)); }

QByteArray StoredGroupSet(const QList<int>& groups)
{
    // Value-initialised, so the bits of groups not listed are zero; an empty list gives a
    // full-length set with no group in it.
    TGroupSet set{};
    for (const int group : groups)
        ActivateBit(group, set);
    // The length is passed explicitly because the set contains zero bytes, which would end a C
    // string early. QByteArray copies the bytes, so the local set may go out of scope.
    return QByteArray(reinterpret_cast<const char*>(set.data()), qsizetype(set.size()));
}

// SESSION_TIMEOUT may not be NULL and falls back to 0 when an insert leaves it out. USR_NAME is
// unique twice over: as written on the column, and in upper case through the index.
const TableDecl& Tables::Usuarios()
{
    using namespace TableColumns;
    static const TableDecl table{u"USUARIOS", {
        Key(u"USR_ID", ftSmallint),
        Text(u"USR_NAME", 50).required().unique(),
        Text(u"PSW", 255),
        Text(u"APELLIDO", 30),
        Text(u"NOMBRE", 40),
        Text(u"MAIL", 254),
        DateTime(u"FEC_ANULADO"),
        Flag(u"ALERTS_ON_LOGIN", u'N'),
        Integer(u"SESSION_TIMEOUT").notNull().byDefault(0),
        Blob(u"GRUPOS"),
    }, {
        // Logins match names ignoring case, so two users may not differ only in case.
        UniqueIndex(u"USUARIOS_USR_NAME", u"UPPER(USR_NAME)"),
    }};
    return table;
}

// PARAM holds at most 30 characters and VALOR 255. Values are text whatever they mean, so numbers
// and S/N flags are stored as strings.
const TableDecl& Tables::ParamSys()
{
    using namespace TableColumns;
    static const TableDecl table{u"PARAM_SYS", {
        Key(u"PARAM_ID", ftSmallint),
        Text(u"PARAM", 30).required().unique(),
        Text(u"VALOR", 255),
        DateTime(u"FEC_HORA"),
        Memo(u"NOTA"),
    }};
    return table;
}

const TableDecl& Tables::Alertas()
{
    using namespace TableColumns;
    static const TableDecl table{u"ALERTAS", {
        Key(u"ALERTA_ID"),
        Text(u"DESCRIPCION", 100).required(),
        Memo(u"SQL_INDICADOR"),
        Memo(u"SQL_DETALLE"),
        Flag(u"ACTIVO", u'S'),
    }};
    return table;
}

// One row is one result of an alert for one user, and NULL in FEC_LEIDO means it has not been
// read. Calling Alertas() and Usuarios() here builds those declarations first if nothing has used
// them yet. The index leads with USR_ID, so one user's rows can be found by read date without
// scanning the others.
const TableDecl& Tables::AlertasDet()
{
    using namespace TableColumns;
    static const TableDecl table{u"ALERTAS_DET", {
        Key(u"ALERTA_DET_ID"),
        Integer(u"ALERTA_ID").required().references(Alertas()),
        Integer(u"USR_ID").required().references(Usuarios()),
        Date(u"FEC_INI"),
        Memo(u"RESULT"),
        Date(u"FEC_LEIDO"),
        Memo(u"NOTA"),
    }, {
        Index(u"ALERTAS_DET_USR", u"USR_ID, FEC_LEIDO"),
    }};
    return table;
}

// Takes the password source by value because the step lambdas outlive this call and each needs its
// own copy.
void AddCoreMigrations(Migrations& migrations, DemoPasswordSource demoPassword)
{
    MigrationStep schema;
    schema.version = 1;
    // Referenced tables stand before AlertasDet, which has foreign keys to two of them. The
    // pointers stay valid because the declarations are statics.
    schema.tables = {&Tables::Usuarios(), &Tables::ParamSys(), &Tables::Alertas(), &Tables::AlertasDet()};
    MigrationStep demo;
    demo.version = 2;
    // This capture has to copy: the source is used once more below, and moving it here would leave
    // the third step with an empty function.
    demo.code = [demoPassword](Database& database) { CoreSchemaDetail::insertDemoRows(database, demoPassword); };
    // The demo's supervisor, who annuls vouchers (group 8), and accountant,
    // who keeps journal entries (group 7), where the demo's users are.
    MigrationStep demoRoles;
    demoRoles.version = 3;
    // The last use of the parameter, so it can be moved into the lambda.
    demoRoles.code = [demoPassword = std::move(demoPassword)](Database& database) {
        CoreSchemaDetail::insertDemoRoleUsers(database, demoPassword);
    };
    migrations.add(u"core"_qs, {schema, demo, demoRoles});
}
