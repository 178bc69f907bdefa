/*
 * Builds monthly annexes from the books by SQL and keeps the result as an encoded packet in
 * INAES_ANEXOS, so that later reads need not query the books again. The list in annexes() drives
 * the work: an annex's columns give both the SELECT list and the packet's fields, which therefore
 * share one order. Generating resolves the annex and the period, runs the query, encodes the rows
 * and replaces the stored packet. Reading finds the packet by annex number and first day of the
 * month. Annex 7 has no query here; its only rows come from the demo migration.
 */
#include "server/fiscal/InaesAnnexes.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/AmountSums.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/accounting/LedgerQueries.h"
#include "server/vouchers/VoucherTypeOf.h"

#include <QSqlQuery>

#include <optional>

const TableDecl& Tables::InaesAnexos()
{
    using namespace TableColumns;
    // The unique index allows one packet per annex and month, which holds only because PERIODO is
    // always written as the first day of the month. USR_ID may stay null, for an annex stored
    // without a user.
    static const TableDecl table{u"INAES_ANEXOS", {
        Key(u"INAES_ANEXO_ID"),
        Smallint(u"ANEXO").required(),
        Date(u"PERIODO").required(),
        DateTime(u"FEC_GEN").required(),
        Integer(u"USR_ID"),
        Blob(u"DATOS").required(),
    }, {UniqueIndex(u"INAES_ANEXOS_PERIODO", u"ANEXO, PERIODO")}};
    return table;
}

namespace InaesAnnexesDetail {

constexpr int MemberClients = 2;
constexpr int ServerOnlyAnnex = 7;

struct Column
{
    const char16_t* name;
    TFieldType type;
    int size;
    int precision;
    int scale;
    // Null stands for the signed sum of Amount, which generatedRows puts in its place; the query
    // must then name the voucher v and its type t.
    const char16_t* expression;
    const char16_t* caption;
};

// An annex: its columns, and the query that generates its rows, which takes
// the first and the last day of the month as ?1 and ?2 (empty for annex 7).
struct Annex
{
    int number;
    QList<Column> columns;
    QString from;
    // A value of -1 asks for the pair once but reversed, last day before first; 0 goes with an
    // annex that has no query.
    int periodBinds; // how many times the query takes [first, last]
};

const QString Amount = u"v.IMPORTE * t.SIGNO"_qs;

const QList<Annex>& annexes()
{
    // Aids granted and operations made are the vouchers that count in the
    // books: one pending approval or rejected was neither.
    const QString inBooks = LedgerQueries::CountsInBooksCondition(u"v"_qs);
    // The instalments and concept vouchers a loan's set generated carry its
    // credit line too, associated (2) or as the concept's voucher (5) to the
    // voucher they came from: only that one was granted.
    const QString generatedBySet =
        u"SELECT 1 FROM CBTE_CBTE r JOIN CBTES s ON s.CBTE_ID = r.CBTE_REL_ID WHERE r.CBTE_ID = v.CBTE_ID "
        "AND r.CBTEREL_CLASIF_ID IN (2, 5) AND s.LN_CRED_ID = v.LN_CRED_ID"_qs;
    // Built once and kept, so references to its elements stay valid. Annexes 2 and 4 split the
    // vouchers by LN_CRED_ID, set for aids and null for services, so none is reported in both. The
    // dates bind by position, so a condition inserted into a query must bring no question marks of
    // its own. Annex 4 groups by definition as well as description: two definitions with the same
    // text give two rows.
    static const QList<Annex> all{
        {1,
         {{u"NRO_SOC", ftString, 15, 0, 0, u"C.COD_CLI", u"Nro. Socio"},
          {u"RZ_SOC", ftString, 170, 0, 0, u"P.RZ_SOC", u"Razón Social"},
          {u"CUIT", ftString, 11, 0, 0, u"P.CUIT", u"CUIT"},
          {u"NRO_DOC", ftLargeint, 0, 0, 0, u"P.NRO_DOC", u"Nro. Doc."},
          {u"FEC_ALTA", ftDate, 0, 0, 0, u"C.FEC_ALTA", u"Fec. Alta"}},
         u"FROM CLIENTES C JOIN PERSONAS P ON P.PER_ID = C.PER_ID WHERE C.CLI_TIPO_ID = %1 "
         "AND (C.FEC_ALTA IS NULL OR C.FEC_ALTA <= ?) AND (C.FEC_BAJA IS NULL OR C.FEC_BAJA >= ?) "
         "ORDER BY C.COD_CLI, C.CLI_ID"_qs.arg(MemberClients),
         -1},
        {2,
         {{u"CBTE_ID", ftInteger, 0, 0, 0, u"v.CBTE_ID", u"CID"},
          {u"FEC_EMISION", ftDate, 0, 0, 0, u"v.FEC_EMISION", u"Fecha"},
          {u"NRO_SOC", ftString, 15, 0, 0, u"C.COD_CLI", u"Nro. Socio"},
          {u"RZ_SOC", ftString, 170, 0, 0, u"P.RZ_SOC", u"Razón Social"},
          {u"CUIT", ftString, 11, 0, 0, u"P.CUIT", u"CUIT"},
          {u"IMPORTE", ftBCD, 0, 18, 2, u"v.IMPORTE", u"Importe"},
          {u"CUOTAS", ftSmallint, 0, 0, 0, u"v.CUOTAS", u"Cuotas"},
          {u"TEM", ftBCD, 0, 18, 4, u"v.PORC_INTERES", u"TEM"}},
         u"FROM CBTES v JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID JOIN CLIENTES C ON C.CLI_ID = v.ID "
         "JOIN PERSONAS P ON P.PER_ID = C.PER_ID WHERE d.BZO_ID = 1 AND v.LN_CRED_ID IS NOT NULL "
         "AND %1 AND NOT EXISTS (%2) "
         "AND v.FEC_EMISION >= ? AND v.FEC_EMISION <= ? ORDER BY v.FEC_EMISION, v.CBTE_ID"_qs.arg(inBooks,
                                                                                             generatedBySet),
         1},
        {4,
         {{u"CBTE_DSCR", ftString, 50, 0, 0, u"d.CBTE_DSCR", u"Comprobante"},
          {u"CANTIDAD", ftInteger, 0, 0, 0, u"COUNT(*)", u"Cantidad"},
          {u"IMPORTE", ftBCD, 0, 18, 2, nullptr, u"Importe"}},
         u"FROM CBTES v JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = %2 "
         "WHERE d.BZO_ID = 1 AND %2 IN (1, 2, 3) AND v.LN_CRED_ID IS NULL AND %1 "
         "AND v.FEC_EMISION >= ? AND v.FEC_EMISION <= ? GROUP BY d.CBTEDEF_ID, d.CBTE_DSCR "
         "ORDER BY d.CBTE_DSCR, d.CBTEDEF_ID"_qs.arg(inBooks, VoucherTypeOf(u"v"_qs, u"d"_qs)),
         1},
        {ServerOnlyAnnex,
         {{u"CONCEPTO", ftString, 100, 0, 0, nullptr, u"Concepto"}, {u"IMPORTE", ftBCD, 0, 18, 2, nullptr, u"Importe"}},
         QString(),
         0},
    };
    return all;
}

// Finds the annex by number and throws for one not in the list, such as 3. An empty argument
// becomes 0, which matches none and so ends in the same error.
const Annex& annexOf(const Variant& number)
{
    const int wanted = number.isEmptyOrNull() ? 0 : number.toInt();
    for (const Annex& annex : annexes())
        if (annex.number == wanted)
            return annex;
    throw Exception(u"El Pre Anexo %1 no existe: los Pre Anexos son el 1, 2, 4 y 7."_qs.arg(wanted));
}

struct Period
{
    TDateTime first;
    TDateTime last;
};

// Widens any date to its whole month: 15 February 2024 gives 1 to 29 February 2024. Empty values
// and dates whose number is zero or less are refused, so callers can rely on a real month.
Period periodOf(const Variant& value)
{
    if (value.isEmptyOrNull() || value.toDateTime().value() <= 0)
        throw Exception(u"Debe indicar el período del Pre Anexo."_qs);
    int year = 0, month = 0, day = 0;
    value.toDateTime().decodeDate(year, month, day);
    const TDateTime first = TDateTime::encodeDate(year, month, 1);
    return {first, TDateTime::encodeDate(year, month, QDate(year, month, 1).daysInMonth())};
}

// Stored periods and the dates they are compared with all pass through here, so both sides have
// the form the dialect gives a date.
QVariant dateValue(const SqlDialect& dialect, TDateTime date)
{
    return dialect.toSqlValue(Variant(date), ftDate, u"PERIODO"_qs);
}

FieldDescs fieldsOf(const Annex& annex)
{
    FieldDescs fields;
    for (const Column& column : annex.columns) {
        FieldDesc field;
        field.name = QString::fromUtf16(column.name);
        field.type = column.type;
        field.size = column.size;
        field.precision = column.precision;
        field.scale = column.scale;
        field.displayLabel = QString::fromUtf16(column.caption);
        field.flags = ffReadOnly;
        fields.append(field);
    }
    return fields;
}

// Encodes the rows as a packet of a single level. Values must come in the order of the annex's
// columns, since they are placed by position. Empty values are written as null, and with no rows
// the packet still carries the column definitions.
QByteArray packetOf(const Annex& annex, const QList<VariantArray>& rows)
{
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fieldsOf(annex)), -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    for (const VariantArray& row : rows) {
        const RecordStore::RowId id = store.appendRow();
        for (int column = 0; column < row.size(); ++column) {
            if (row[column].isEmptyOrNull())
                store.setNull(id, column);
            else
                store.setValue(id, column, row[column]);
        }
    }
    return encodePacket(packet);
}

// Runs the annex's query and converts the values back by column type. The SELECT list follows the
// annex's columns, so result column i belongs to columns[i].
QList<VariantArray> generatedRows(Database& database, const Annex& annex, const Period& period)
{
    const SqlDialect& dialect = database.dialect();
    QStringList select;
    for (const Column& column : annex.columns)
        select << dialect.selectExpression(column.expression ? QString::fromUtf16(column.expression)
                                                             : AmountSum(Amount),
                                           column.type);
    QVariantList binds;
    // Annex 1 compares the joining date with the last day and the leaving date with the first,
    // hence the reversed pair. For March 2024 it binds 31 March, then 1 March; annexes 2 and 4
    // bind 1 March, then 31 March.
    if (annex.periodBinds < 0)
        binds = {dateValue(dialect, period.last), dateValue(dialect, period.first)};
    else
        for (int i = 0; i < annex.periodBinds; ++i)
            binds << dateValue(dialect, period.first) << dateValue(dialect, period.last);
    QList<VariantArray> rows;
    database.select(u"SELECT %1 %2"_qs.arg(select.join(u", "_qs), annex.from), binds, [&](const QSqlQuery& query) {
        VariantArray row;
        for (int i = 0; i < annex.columns.size(); ++i)
            row.append(dialect.fromSqlValue(query.value(i), annex.columns[i].type,
                                            QString::fromUtf16(annex.columns[i].name)));
        rows.append(row);
    });
    return rows;
}

// Gives nullopt when the month has no row, which callers tell apart from a stored packet that has
// no records.
std::optional<QByteArray> stored(Database& database, const Annex& annex, const Period& period)
{
    const QVariant data = database.scalar(u"SELECT DATOS FROM INAES_ANEXOS WHERE ANEXO = ? AND PERIODO = ?"_qs,
                                          {annex.number, dateValue(database.dialect(), period.first)});
    if (!data.isValid() || data.isNull())
        return std::nullopt;
    return data.toByteArray();
}

// Deletes before inserting because the unique index would reject a second row for the month. The
// two statements need a surrounding transaction, or a failed insert would lose the earlier packet.
// A user of 0 or less is stored as null.
void store(Database& database, const Annex& annex, const Period& period, const QByteArray& data, int user)
{
    const SqlDialect& dialect = database.dialect();
    database.exec(u"DELETE FROM INAES_ANEXOS WHERE ANEXO = ? AND PERIODO = ?"_qs,
                  {annex.number, dateValue(dialect, period.first)});
    database.exec(u"INSERT INTO INAES_ANEXOS (ANEXO, PERIODO, FEC_GEN, USR_ID, DATOS) VALUES (?, ?, ?, ?, ?)"_qs,
                  {annex.number, dateValue(dialect, period.first),
                   dialect.toSqlValue(Variant(TDateTime::now()), ftDateTime, u"FEC_GEN"_qs),
                   user > 0 ? QVariant(user) : QVariant(), data});
}

const Variant& argument(CallContext& context, int index)
{
    // Static because the function returns a reference, which must outlive the call. A missing
    // argument thus reads as empty, and annexOf or periodOf turns it into their own error.
    static const Variant none;
    return index < context.arguments.size() ? context.arguments.at(index) : none;
}

// The demo's annex 7: what the registry receives of the month before the
// database was created.
void insertDemoAnnex(Database& database)
{
    const Annex& annex = annexOf(ServerOnlyAnnex);
    int year = 0, month = 0, day = 0;
    TDateTime::today().decodeDate(year, month, day);
    // The day before the first of this month always falls in the previous one, across years too:
    // on 10 January 2025 it is 31 December 2024, which periodOf widens to all of December.
    const Period period = periodOf(Variant(TDateTime::encodeDate(year, month, 1).addDays(-1)));
    const QList<VariantArray> rows{
        {Variant(u"Capital social"_qs), Variant(Currency::fromDouble(1250000.0))},
        {Variant(u"Fondos de reserva"_qs), Variant(Currency::fromDouble(318450.5))},
        {Variant(u"Cuotas sociales cobradas"_qs), Variant(Currency::fromDouble(84320.0))},
    };
    store(database, annex, period, packetOf(annex, rows), 0);
}

} // namespace InaesAnnexesDetail

namespace InaesAnnexes {

using namespace InaesAnnexesDetail;

// Never generates anything: without a stored packet it encodes the annex's columns with no rows,
// so the caller gets the same structure either way.
Variant GetInaesAnexo(CallContext& context)
{
    const Annex& annex = annexOf(argument(context, 1));
    const Period period = periodOf(argument(context, 2));
    const std::optional<QByteArray> data = stored(context.database, annex, period);
    return Variant(data ? *data : packetOf(annex, {}));
}

Variant GenInaesAnexo(CallContext& context)
{
    const Annex& annex = annexOf(argument(context, 1));
    // Annex 7 has an empty query, so it must be stopped before generatedRows would build a SELECT
    // without a source.
    if (annex.number == ServerOnlyAnnex)
        throw Exception(u"El Pre Anexo 7 sólo lo genera el servidor."_qs);
    const Period period = periodOf(argument(context, 2));
    Database& database = context.database;
    // The query runs inside the transaction along with the delete and insert, so an error in any
    // of them leaves the month's earlier packet in place. Without a user in the context, 0 is
    // passed and stored as null.
    database.writeTransaction([&] {
        store(database, annex, period, packetOf(annex, generatedRows(database, annex, period)),
              context.user ? context.user->userId : 0);
    });
    return true;
}

// Tests for a stored row, not for records: a month generated with nothing to report still answers
// true.
Variant IsInaesAnexoGenerado(CallContext& context)
{
    const Annex& annex = annexOf(argument(context, 1));
    return stored(context.database, annex, periodOf(argument(context, 2))).has_value();
}

} // namespace InaesAnnexes

void AddInaesAnnexesMigrations(Migrations& migrations)
{
    // The table has to be version 1, as the demo step of version 2 inserts into it.
    MigrationStep table;
    table.version = 1;
    table.tables = {&Tables::InaesAnexos()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = InaesAnnexesDetail::insertDemoAnnex;
    migrations.add(u"inaes_annexes"_qs, {table, demo});
}
