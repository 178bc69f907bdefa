/*
 * Stores a person's transactional profile from the arguments of a client call. SavePersonaPerfil
 * works in one write transaction: it checks the person and the date, kindOf loads the definition
 * of the chosen kind, and rowsOf matches the packet's rows against that definition. Only after
 * those checks and the test of the total does it retire the earlier profile and insert the new one
 * with its rows. Apart from the text of notes, names and classifications come from the database,
 * not from the packet.
 */
#include "server/fiscal/PersonProfileCalls.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/fiscal/ComplianceCallSupport.h"

#include <QHash>
#include <QSqlQuery>

namespace PersonProfileCallsDetail {

const Variant& argument(CallContext& context, int index) { return context.arguments[index]; }

struct Attribute
{
    qint64 classification = 0;
    QString name;
    // Set for a positive EXT_FUNC_ID; without it rowsOf replaces the packet's operative amount
    // with the typed one.
    bool byScript = false;
};

struct Kind
{
    int days = 0;
    qint64 noteAttribute = 0;
    // Keyed by PER_PERFIL_ATRIB_ID, so that rowsOf checks a row and fetches its name with one
    // lookup.
    QHash<qint64, Attribute> attributes;
};

Kind kindOf(Database& database, qint64 kind)
{
    Kind result;
    bool found = false;
    database.select(u"SELECT DIAS_VENC, PER_PERFIL_ATRIB_NOTA_ID FROM PER_PERFILES WHERE PER_PERFIL_ID = ?"_qs, {kind},
                    [&](const QSqlQuery& row) {
                        found = true;
                        // A NULL DIAS_VENC reads as 0, which SavePersonaPerfil takes as a profile
                        // without an expiry date.
                        result.days = row.value(0).toInt();
                        result.noteAttribute = row.value(1).toLongLong();
                    });
    if (!found)
        throw Exception(u"Antes debe seleccionar un perfil transaccional."_qs);
    database.select(u"SELECT PER_PERFIL_ATRIB_ID, PER_PERFIL_CLASIF_ID, ATRIBUTO, EXT_FUNC_ID FROM PER_PERFILES_ATRIB "
                    "WHERE PER_PERFIL_ID = ?"_qs,
                    {kind}, [&](const QSqlQuery& row) {
                        result.attributes.insert(row.value(0).toLongLong(),
                                                 {row.value(1).toLongLong(), row.value(2).toString(),
                                                  !row.value(3).isNull() && row.value(3).toInt() > 0});
                    });
    return result;
}

struct Row
{
    qint64 attribute = 0;
    qint64 classification = 0;
    QString name;
    Currency amount;
    Currency operative;
};

// A column absent from the packet and a null cell both count as zero, so a client may leave out
// either amount.
Currency amountIn(const RecordStore& store, RecordStore::RowId row, int column)
{
    if (column < 0 || store.isNull(row, column))
        return Currency();
    return store.value(row, column).toCurrency();
}

// The packet's rows as the server will store them.
QList<Row> rowsOf(const Variant& atributos, const Kind& kind)
{
    const DataPacket packet = ComplianceCallSupport::DecodedRows(atributos, u"los atributos del perfil"_qs);
    QList<Row> rows;
    // No rows is not an error here; the total then stays at zero and SavePersonaPerfil refuses the
    // call.
    if (packet.levels.isEmpty())
        return rows;
    const RecordStore& store = packet.levels[0].store;
    const int attribute = store.indexOf(u"PER_PERFIL_ATRIB_ID"_qs);
    const int name = store.indexOf(u"ATRIBUTO"_qs);
    const int amount = store.indexOf(u"MONTO"_qs);
    const int operative = store.indexOf(u"MONTO_OPER"_qs);
    if (attribute < 0)
        throw Exception(u"Los atributos del perfil no traen PER_PERFIL_ATRIB_ID."_qs);
    for (const RecordStore::RowId r : ComplianceCallSupport::CurrentRows(packet)) {
        const qint64 id = store.value(r, attribute).toInt64();
        const auto found = kind.attributes.constFind(id);
        if (found == kind.attributes.constEnd())
            throw Exception(u"El atributo %1 no es del perfil elegido."_qs.arg(id));
        Row row{id, found->classification, found->name, amountIn(store, r, amount), amountIn(store, r, operative)};
        // Several rows may carry the note attribute, each with its own text, which replaces the
        // attribute's general name; blanks alone do not count as text.
        if (id == kind.noteAttribute) {
            row.name = name < 0 || store.isNull(r, name) ? QString() : store.value(r, name).toString().trimmed();
            if (row.name.isEmpty())
                throw Exception(u"Debe ingresar un texto."_qs);
        }
        // Only a script makes the operative amount differ from the one typed.
        if (!found->byScript)
            row.operative = row.amount;
        // Tested after the replacement above: an unscripted row with MONTO 1000 and MONTO_OPER 5
        // is stored as 1000 and 1000, a scripted one with 1000 and 12000 keeps both.
        if (row.amount < Currency() || row.operative < Currency())
            throw Exception(u"No se pueden cargar importes negativos."_qs);
        rows.append(row);
    }
    return rows;
}

} // namespace PersonProfileCallsDetail

namespace PersonProfileCalls {

using namespace PersonProfileCallsDetail;

Variant SavePersonaPerfil(CallContext& context)
{
    Database& database = context.database;
    const Variant& person = argument(context, 1);
    // An empty kind becomes 0 and is left to kindOf, which refuses an id without a PER_PERFILES
    // row.
    const qint64 kindId = argument(context, 2).isEmptyOrNull() ? 0 : argument(context, 2).toInt64();
    const Variant& nota = argument(context, 5);
    qint64 saved = 0;
    database.writeTransaction([&] {
        if (person.isEmptyOrNull() || person.toInt64() <= 0 ||
            database.scalar(u"SELECT COUNT(*) FROM PERSONAS WHERE PER_ID = ?"_qs, {person.toInt64()}).toInt() == 0)
            throw Exception(u"Debe seleccionar un asociado."_qs);
        const TDateTime day = ComplianceCallSupport::CheckedDate(argument(context, 4));
        const Kind kind = kindOf(database, kindId);
        const QList<Row> rows = rowsOf(argument(context, 6), kind);
        Currency total;
        for (const Row& row : rows)
            total += row.operative;
        // Negative amounts were refused already, so this catches a profile with no rows or with
        // zeros alone.
        if (total <= Currency())
            throw Exception(u"El monto total debe ser mayor a 0."_qs);
        const SqlDialect& dialect = database.dialect();
        // With 365 days a profile dated 1 January 2023 expires on 1 January 2024; with 0 days or
        // fewer FEC_VENC stays NULL.
        const QVariant expiry = kind.days > 0
                                    ? dialect.toSqlValue(Variant(day.addDays(kind.days)), ftDate, u"FEC_VENC"_qs)
                                    : QVariant();
        // The person's earlier profile of this kind stops being the one in force.
        database.exec(u"UPDATE PERSONAS_PERFILES SET VIGENTE = 'N' WHERE PER_ID = ? AND PER_PERFIL_ID = ? "
                      "AND VIGENTE = 'S'"_qs,
                      {person.toInt64(), kindId});
        // Must follow the UPDATE, which would otherwise set the new row to 'N' too. The returned
        // key links the detail rows below.
        saved = database
                    .insertReturning(u"INSERT INTO PERSONAS_PERFILES (PER_ID, PER_PERFIL_ID, FECHA, FEC_VENC, MONTO_TOTAL, "
                                     "NOTA, VIGENTE, USR_ID, FEC_HORA) VALUES (?, ?, ?, ?, ?, ?, 'S', ?, ?)"_qs,
                                     {person.toInt64(), kindId, dialect.toSqlValue(Variant(day), ftDate, u"FECHA"_qs),
                                      expiry, dialect.toSqlValue(Variant(total), ftCurrency, u"MONTO_TOTAL"_qs),
                                      nota.isEmptyOrNull() ? QVariant() : QVariant(nota.toString()),
                                      context.user ? context.user->userId : 0,
                                      dialect.toSqlValue(Variant(TDateTime::now()), ftDateTime, u"FEC_HORA"_qs)},
                                     u"PERSONA_PERFIL_ID"_qs)
                    .toLongLong();
        // Texts are cut to the 100 characters ATRIBUTO holds, so a longer note loses its end
        // instead of exceeding the column.
        for (const Row& row : rows)
            database.exec(u"INSERT INTO PERSONAS_PERFILES_DET (PERSONA_PERFIL_ID, PER_PERFIL_ATRIB_ID, "
                          "PER_PERFIL_CLASIF_ID, ATRIBUTO, MONTO, MONTO_OPER) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                          {saved, row.attribute, row.classification, row.name.left(100),
                           dialect.toSqlValue(Variant(row.amount), ftCurrency, u"MONTO"_qs),
                           dialect.toSqlValue(Variant(row.operative), ftCurrency, u"MONTO_OPER"_qs)});
    });
    return saved;
}

} // namespace PersonProfileCalls
