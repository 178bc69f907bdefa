#include "server/persons/PersonCalls.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/core/RecordSetQuery.h"
#include "server/persons/PersonSaveRules.h"
#include "server/persons/PersonsSchema.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <sqlite3.h>

namespace PersonCallsDetail {

// The counters of NUMERADORES that rdmMDP reserves from.
constexpr int GuaranteeCounter = 10;
constexpr int ProviderCodeCounter = 11;
constexpr int CompanyCodeCounter = 12;
constexpr int MemberType = 2;

const Variant& argument(CallContext& context, int index) { return context.arguments[index]; }

// The next number of a counter, reserved in a transaction of its own: the
// counter's row lock makes concurrent takers wait, so no two get the same.
int reserveNumber(Database& database, int counter, const QString& highestSql = {})
{
    const QString floor = highestSql.isEmpty() ? u"0"_qs : u"(%1)"_qs.arg(highestSql);
    QVariant number;
    database.writeTransaction([&] {
        number = database.scalar(u"UPDATE NUMERADORES SET ULTIMO = CASE WHEN ULTIMO > %1 THEN ULTIMO ELSE %1 END + 1 "
                                 "WHERE NUMERADOR_ID = ? RETURNING ULTIMO"_qs.arg(floor),
                                 {counter});
    });
    if (!number.isValid())
        throw Exception(u"Falta el numerador %1."_qs.arg(counter));
    return number.toInt();
}

// A text code from a counter, passing over codes already kept (typed by
// hand); the unique index still guards the save.
QString reserveCode(Database& database, int counter, const QString& table, const QString& column)
{
    for (;;) {
        const QString code = QString::number(reserveNumber(database, counter));
        if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, column), {code}).toInt() == 0)
            return code;
    }
}

QString nameOf(Database& database, const QString& sql, const Variant& id)
{
    return database.scalar(sql, {id.toInt64()}).toString();
}

// The names a clerk's input file may look a member up by, and the
// condition each one puts on the member.
QString keyColumn(const QString& name)
{
    if (name == u"COD_CLI")
        return u"c.COD_CLI"_qs;
    if (name == u"CLI_ID")
        return u"c.CLI_ID"_qs;
    if (name == u"PER_ID")
        return u"c.PER_ID"_qs;
    if (name == u"NRO_DOC")
        return u"p.NRO_DOC"_qs;
    if (name == u"CUIT")
        return u"p.CUIT"_qs;
    return {};
}

// A key as its column stores it; null when it can name no member.
QVariant keyValue(const QString& name, const Variant& typed)
{
    QString value = typed.toString().trimmed();
    if (name == u"CUIT")
        value = CuitDigits(value);
    if (name == u"COD_CLI" || name == u"CUIT")
        return value;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? QVariant(number) : QVariant();
}

// The keys as one JSON array bound as a single value (a file may bring a
// hundred thousand): numbers as numbers, texts escaped by the JSON writer,
// null where a key can name no member.
QByteArray keysJson(const QList<QVariant>& values, bool numeric)
{
    if (!numeric) {
        QJsonArray texts;
        for (const QVariant& value : values)
            texts.append(value.isNull() ? QJsonValue() : QJsonValue(value.toString()));
        return QJsonDocument(texts).toJson(QJsonDocument::Compact);
    }
    QByteArray json;
    json.reserve(values.size() * 12 + 2);
    json += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            json += ',';
        json += values[i].isNull() ? QByteArray("null") : QByteArray::number(values[i].toLongLong());
    }
    json += ']';
    return json;
}

const QStringList SyncTables{u"CLIENTES"_qs, u"PERSONAS"_qs, u"PROVEEDORES"_qs, u"CUENTAS"_qs};
const QStringList SyncOperations{u"I"_qs, u"U"_qs, u"D"_qs};

} // namespace PersonCallsDetail

using namespace PersonCallsDetail;

namespace PersonCalls {

Variant GetPerIDByCuit(CallContext& context)
{
    return PersonByCuit(context.database, argument(context, 1).toString());
}

Variant GetNextNroFza(CallContext& context)
{
    return reserveNumber(context.database, GuaranteeCounter, u"SELECT COALESCE(MAX(NRO_FZA), 0) FROM CLI_FIANZAS"_qs);
}

Variant GetNextCodProv(CallContext& context)
{
    return reserveCode(context.database, ProviderCodeCounter, u"PROVEEDORES"_qs, u"COD_PROV"_qs);
}

Variant GetNextCodEmp(CallContext& context)
{
    return reserveCode(context.database, CompanyCodeCounter, u"EMPRESAS"_qs, u"COD_EMP"_qs);
}

Variant GetCliRzSoc(CallContext& context)
{
    return nameOf(context.database,
                  u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = ?"_qs,
                  argument(context, 1));
}

Variant GetEmpRzSoc(CallContext& context)
{
    return nameOf(context.database,
                  u"SELECT p.RZ_SOC FROM EMPRESAS e JOIN PERSONAS p ON p.PER_ID = e.PER_ID WHERE e.EMP_ID = ?"_qs,
                  argument(context, 1));
}

Variant GetPerRzSoc(CallContext& context)
{
    return nameOf(context.database, u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, argument(context, 1));
}

// One counter per voucher book and client type, made on first use; the
// insert that may race another is harmless, the update takes the number. A
// number whose code (after the book's prefix) a client of the type already
// holds, typed by hand or brought from elsewhere, is passed over. The number
// has the digits the system gives codes of the type ("CodAfiLong" for
// members, "CodCliLong" for the others), as the codes already kept have:
// A000002 is followed by A000003, not by A3.
Variant GetNextCodCli(CallContext& context)
{
    Database& database = context.database;
    const qint64 book = argument(context, 1).toInt64();
    const int type = argument(context, 2).toInt();
    const QString prefix =
        database.scalar(u"SELECT PREFIJO FROM PLANESTAL WHERE PLANTAL_ID = ?"_qs, {book}).toString().trimmed();
    const int digits = std::max(
        0, database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = ?"_qs,
                           {type == MemberType ? u"CodAfiLong"_qs : u"CodCliLong"_qs})
               .toString()
               .trimmed()
               .toInt());
    QString number;
    database.writeTransaction([&] {
        database.exec(u"INSERT INTO CLI_COD_NUMERADORES (PLAN_TAL_ID, CLI_TIPO_ID, ULTIMO) VALUES (?, ?, 0) "
                      "ON CONFLICT (PLAN_TAL_ID, CLI_TIPO_ID) DO NOTHING"_qs,
                      {book, type});
        do {
            number = QString::number(database
                                         .scalar(u"UPDATE CLI_COD_NUMERADORES SET ULTIMO = ULTIMO + 1 "
                                                 "WHERE PLAN_TAL_ID = ? AND CLI_TIPO_ID = ? RETURNING ULTIMO"_qs,
                                                 {book, type})
                                         .toLongLong())
                         .rightJustified(digits, u'0');
        } while (database
                     .scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE CLI_TIPO_ID = ? AND COD_CLI = ?"_qs,
                             {type, prefix + number})
                     .toInt()
                 > 0);
    });
    return number;
}

Variant SetCtasTasaInt(CallContext& context)
{
    const Variant& rate = argument(context, 1);
    const Variant& accounts = argument(context, 2);
    const VariantArray ids = accounts.isArray() ? accounts.array() : VariantArray{accounts};
    int changed = 0;
    context.database.writeTransaction([&] {
        changed = 0;
        for (const Variant& id : ids)
            if (!id.isEmptyOrNull())
                changed += context.database.exec(u"UPDATE CUENTAS SET TASA_INT_ID = ? WHERE CTA_ID = ?"_qs,
                                                 {rate.isEmptyOrNull() ? QVariant() : QVariant(rate.toInt64()),
                                                  id.toInt64()});
    });
    return changed;
}

Variant IsPerInServicios(CallContext& context)
{
    return context.database
               .scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE PER_ID = ?"_qs, {argument(context, 1).toInt64()})
               .toInt()
        > 0;
}

// By family group: the persons of the members whose family holds the
// person; otherwise the members the person is an adherent of. Current
// only: active relations and adherents whose period has not ended.
Variant FindAfiByGrpFliar(CallContext& context)
{
    const qint64 person = argument(context, 1).toInt64();
    const bool byFamily = argument(context, 2).toBool();
    const bool currentOnly = argument(context, 3).toBool();
    QString sql;
    QVariantList binds{person};
    if (byFamily) {
        sql = u"SELECT DISTINCT c.PER_ID FROM PER_PER pp JOIN CLIENTES c ON c.PER_ID = pp.PER_ID AND c.CLI_TIPO_ID = 2 "
              "WHERE pp.PER_REL_ID = ?"_qs;
        if (currentOnly)
            sql += u" AND pp.PER_RELEST_ID = 1 AND c.FEC_BAJA IS NULL"_qs;
        sql += u" ORDER BY c.PER_ID"_qs;
    } else {
        sql = u"SELECT DISTINCT a.CLI_ID FROM CLI_ADH a WHERE a.PER_REL_ID = ?"_qs;
        if (currentOnly) {
            sql += u" AND (a.FEC_FIN IS NULL OR a.FEC_FIN >= ?)"_qs;
            binds.append(context.database.dialect().toSqlValue(Variant(TDateTime::today()), ftDate, u"FEC_FIN"_qs));
        }
        sql += u" ORDER BY a.CLI_ID"_qs;
    }
    VariantArray ids;
    context.database.select(sql, binds, [&](const QSqlQuery& query) { ids.append(query.value(0).toLongLong()); });
    return ids.isEmpty() ? Variant::null() : Variant(ids);
}

Variant GetLastProvID(CallContext& context)
{
    const QVariant last = context.database.scalar(u"SELECT MAX(PROV_ID) FROM PROVEEDORES WHERE ALTA_CONEXION = ?"_qs,
                                                  {PersonSaveRules::ConnectionMark()});
    return last.isNull() ? 0 : last.toInt();
}

Variant AddArtProv(CallContext& context)
{
    Database& database = context.database;
    const qint64 article = argument(context, 1).toInt64();
    const qint64 supplier = argument(context, 2).toInt64();
    database.writeTransaction([&] {
        if (database.scalar(u"SELECT COUNT(*) FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {supplier}).toInt() == 0)
            throw Exception(u"No existe el proveedor %1."_qs.arg(supplier));
        const QVariant currency =
            database.scalar(u"SELECT COALESCE(MDA_CTO_ID, 1) FROM ARTICULOS WHERE ART_ID = ?"_qs, {article});
        if (!currency.isValid())
            throw Exception(u"No existe el artículo %1."_qs.arg(article));
        if (database.scalar(u"SELECT COUNT(*) FROM ART_PROV WHERE ART_ID = ? AND PROV_ID = ?"_qs, {article, supplier})
                .toInt()
            == 0)
            database.exec(u"INSERT INTO ART_PROV (ART_ID, PROV_ID, MDA_CPRA_ID) VALUES (?, ?, ?)"_qs,
                          {article, supplier, currency});
    });
    return Variant();
}

// Only a panel text kept in PER_VIEW for that business object runs, and
// only through the read-only runner: the client's copy of the text chooses
// the panel, it never becomes SQL of its own.
Variant GetPerViewData(CallContext& context)
{
    const QString sql = argument(context, 1).toString();
    const Variant& kind = argument(context, 2);
    const int stored = context.database
                           .scalar(u"SELECT COUNT(*) FROM PER_VIEW WHERE BZO_ID = ? AND (SQL_TEXT = ? OR "
                                   "PANEL_INF_SQL_TEXT = ?)"_qs,
                                   {kind.toInt(), sql, sql})
                           .toInt();
    if (sql.trimmed().isEmpty() || stored == 0)
        throw Exception(u"La consulta no es la de un panel guardado de esta vista."_qs);
    const QHash<QString, Variant> parameters{
        {u"BZO_ID"_qs, kind.toInt()}, {u"ID"_qs, argument(context, 3)}, {u"FECHA"_qs, argument(context, 4)}};
    ReadOnlyRunner runner(context.database);
    return Variant(ReadOnlyRowsPacket(runner.select(sql, parameters)));
}

Variant ExistsCuit(CallContext& context)
{
    return CuitTaken(context.database, argument(context, 1).toInt(), argument(context, 2).toInt64(),
                     argument(context, 3).toString());
}

Variant AddSyncQueue(CallContext& context)
{
    const QString table = argument(context, 1).toString().trimmed().toUpper();
    const QString operation = argument(context, 3).toString().trimmed().toUpper();
    if (!SyncTables.contains(table))
        throw Exception(u"La tabla \"%1\" no se sincroniza."_qs.arg(table));
    if (!SyncOperations.contains(operation))
        throw Exception(u"La operación \"%1\" no es válida: debe ser I, U o D."_qs.arg(operation));
    context.database.writeTransaction([&] {
        context.database.exec(
            u"INSERT INTO SYNC_QUEUE (TABLA, ID, OPERACION, TIPO, FEC_ALTA, USR_ID) VALUES (?, ?, ?, ?, ?, ?)"_qs,
            {table, argument(context, 2).toInt64(), operation, argument(context, 4).toInt(),
             context.database.dialect().toSqlValue(Variant(TDateTime::now()), ftDateTime, u"FEC_ALTA"_qs),
             context.user ? QVariant(context.user->userId) : QVariant()});
    });
    return Variant();
}

// One key gives one member; a list of keys (a file's) gives the list of
// their members, in order.
Variant GetCliIDByClave(CallContext& context)
{
    const QString name = argument(context, 1).toString();
    const Variant& keys = argument(context, 2);
    if (!keys.isArray())
        return MembersByKey(context.database, name, {keys}).first();
    VariantArray members;
    for (const int member : MembersByKey(context.database, name, keys.array()))
        members.append(member);
    return Variant(members);
}

} // namespace PersonCalls

// Each key's member is found through its column's own index, the answer
// placed by the key's position in the list.
QList<int> MembersByKey(Database& database, const QString& keyName, const VariantArray& keys)
{
    using namespace PersonCallsDetail;
    const QString name = keyName.trimmed().toUpper();
    const QString column = keyColumn(name);
    if (column.isEmpty())
        throw Exception(u"No se puede buscar socios por \"%1\"."_qs.arg(name));
    QList<QVariant> values;
    values.reserve(keys.size());
    for (const Variant& key : keys)
        values.append(keyValue(name, key));
    QList<int> members(values.size(), -1);
    if (std::all_of(values.cbegin(), values.cend(), [](const QVariant& value) { return value.isNull(); }))
        return members;
    const bool numeric = name != u"COD_CLI" && name != u"CUIT";
    const QString json = QString::fromUtf8(keysJson(values, numeric));
    // The key's own index must lead: SQLite would otherwise walk every member
    // through the type's index for each key. The code's index starts with the type.
    const QString memberType = name == u"COD_CLI" ? u"c.CLI_TIPO_ID = 2"_qs : u"+c.CLI_TIPO_ID = 2"_qs;
    const bool postgres = database.dialect().isPostgres();
    const QString keyRows = postgres ? u"json_array_elements_text(CAST(? AS JSON)) WITH ORDINALITY k(value, n)"_qs
                                     : u"json_each(?) k"_qs;
    const QString position = postgres ? u"k.n - 1"_qs : u"k.key"_qs;
    const QString key = postgres && numeric ? u"CAST(k.value AS BIGINT)"_qs : u"k.value"_qs;
    const QString sql = u"SELECT %1, (SELECT MIN(c.CLI_ID) FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                        "WHERE %2 AND %3 = %4) FROM %5"_qs.arg(position, memberType, column, key, keyRows);
    const auto place = [&members](qint64 index, qint64 member, bool none) {
        if (!none && index >= 0 && index < members.size())
            members[qsizetype(index)] = int(member);
    };
    if (postgres) {
        database.select(sql, {json}, [&](const QSqlQuery& row) {
            place(row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(1).isNull());
        });
    } else {
        database.selectSqlite(sql, {json}, [&](sqlite3_stmt* row) {
            place(sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1),
                  sqlite3_column_type(row, 1) == SQLITE_NULL);
        });
    }
    return members;
}
