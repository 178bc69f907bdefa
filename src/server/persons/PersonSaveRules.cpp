/*
 * Checks and completes the rows of a save of persons, clients, suppliers and their sub-records.
 * Row rules receive one ApplyRow, change its values in place, and throw an Exception to refuse it;
 * clientPeriods instead judges the periods of a whole delta through ApplyCompanions. The person's
 * row has to be stored before its client or supplier row, because those rules read the CUIT back
 * from PERSONAS. New records carry negative temporary keys, which must be exchanged for stored
 * ones before they can be used in queries.
 */
#include "server/persons/PersonSaveRules.h"

#include "common/DateTime.h"
#include "common/qnUtils.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/persons/ServicePasswords.h"

#include <QRandomGenerator>
#include <QSet>
#include <QVariant>

namespace PersonSaveRulesDetail {

// A stored CUIT: every save keeps its eleven digits alone, so the column is
// compared as it is and its index finds the person.
const QString StoredCuitDigits = u"p.CUIT"_qs;

// A new record is known by a blank or negative key; zero counts as a stored one.
bool isTemporary(const Variant& value) { return value.isEmptyOrNull() || (value.isNumeric() && value.toInt64() < 0); }

// The value the field will have after the save: what was sent wins, even an explicit null, and a
// field absent or unassigned falls back to the old value.
Variant value(const ApplyRow& row, const QString& name)
{
    const auto found = row.values.constFind(name);
    if (found != row.values.constEnd() && !found->isUnassigned())
        return *found;
    return row.oldValues.value(name);
}

// The person's CUIT as it stands in this save (the person row goes first).
QString storedCuit(Database& database, const Variant& personId)
{
    // A temporary key matches no stored person; the empty result makes CuitTaken answer false.
    if (isTemporary(personId))
        return {};
    return database.scalar(u"SELECT CUIT FROM PERSONAS WHERE PER_ID = ?"_qs, {personId.toInt64()}).toString();
}

// A person not yet stored is passed as -1, which excludes no stored row from the comparison.
void refuseTakenCuit(Database& database, int kind, const Variant& personId, const QString& cuit)
{
    if (!CuitTaken(database, kind, isTemporary(personId) ? -1 : personId.toInt64(), cuit))
        return;
    throw Exception(kind == BusinessObject::Provider ? u"Ya existe un proveedor con el mismo CUIT."_qs
                                                     : u"Ya existe una persona con el mismo CUIT."_qs);
}

// A period ends on or after the day it starts.
void refuseReversedPeriod(ApplyRow& row, const QString& what)
{
    if (row.kind == ApplyKind::Delete)
        return;
    // Read through value() so that a change to one end alone is still compared with the stored
    // other end.
    const Variant start = value(row, u"FEC_INI"_qs);
    const Variant end = value(row, u"FEC_FIN"_qs);
    if (start.isEmptyOrNull() || end.isEmptyOrNull())
        return; // a missing start is refused by name
    // Only the days count: a period from 15:00 to 09:00 of the same day passes.
    if (end.toDateTime().datePart().toMSecs() < start.toDateTime().datePart().toMSecs())
        throw Exception(u"La fecha de fin del %1 no puede ser anterior a la de inicio."_qs.arg(what));
}

// Periods of one client in table never overlap; both ends count, and an
// open end runs for ever.
void refuseOverlap(Database& database, qint64 client, const QString& table, const QString& key, const QString& what)
{
    // The same far date replaces a null end on both sides, so two open periods of one client
    // always clash. The dialect puts it in the form the column is compared in.
    const QVariant openEnd =
        database.dialect().toSqlValue(Variant(TDateTime::encodeDate(9999, 12, 31)), ftDate, u"FEC_FIN"_qs);
    // Comparing keys with > takes each pair once and keeps a row from meeting itself. Periods 1 to
    // 10 and 10 to 20 of a month clash on day 10, while 1 to 10 and 11 to 20 do not. The bound
    // values follow the order of the marks: both open ends, then the client.
    const int clashes =
        database
            .scalar(u"SELECT COUNT(*) FROM %1 a JOIN %1 b ON b.CLI_ID = a.CLI_ID AND b.%2 > a.%2 "
                    "AND a.FEC_INI <= COALESCE(b.FEC_FIN, ?) AND b.FEC_INI <= COALESCE(a.FEC_FIN, ?) "
                    "WHERE a.CLI_ID = ?"_qs.arg(table, key),
                    {openEnd, openEnd, client})
            .toInt();
    if (clashes > 0)
        throw Exception(u"El rango de fechas del %1 se superpone con otro del mismo cliente."_qs.arg(what));
}

// The clients a delta of clients names, with the keys the database gave
// the new ones.
QSet<qint64> clientsOf(const ApplyCompanions& companions)
{
    // A set, so a client named by several rows is checked once.
    QSet<qint64> clients;
    const RecordStore& store = companions.delta.levels[0].store;
    const int column = store.indexOf(u"CLI_ID");
    if (column < 0)
        return clients;
    const QHash<qint64, Variant> given = companions.temporaryKeys.value(u"CLI_ID"_qs);
    for (int row = 0; row < store.rowCount(); ++row) {
        const Variant id = store.value(RecordStore::RowId(row), column);
        if (id.isEmptyOrNull() || !id.isNumeric())
            continue;
        const qint64 sent = id.toInt64();
        // A negative key sent by the dialog, say -3, is looked up among the keys given in this
        // save; one without a match is skipped.
        const Variant stored = sent < 0 ? given.value(sent) : Variant(sent);
        if (!stored.isUnassigned())
            clients.insert(stored.toInt64());
    }
    return clients;
}

// Who created the row is the session's user, never what the client sent,
// and stays as it was on later changes.
void stampCreator(ApplyRow& row, const QString& field)
{
    // On a change the old value is restored only if the field was sent, so the rule adds no column
    // to the update.
    if (row.kind == ApplyKind::Insert)
        row.values.insert(field, Variant(row.userId()));
    else if (row.kind == ApplyKind::Modify && row.values.contains(field))
        row.values.insert(field, row.oldValues.value(field));
}

// The key field of the entity a BZO_ID names.
QString entityKey(int kind)
{
    // A kind not listed gives an empty name, which ownedByEntity turns into a refusal for a
    // temporary ID.
    switch (kind) {
    case BusinessObject::Client: return u"CLI_ID"_qs;
    case BusinessObject::Provider: return u"PROV_ID"_qs;
    case BusinessObject::Bank: return u"BCO_ID"_qs;
    case BusinessObject::Company: return u"EMP_ID"_qs;
    case BusinessObject::Staff: return u"PERSONAL_ID"_qs;
    case BusinessObject::Person: return u"PER_ID"_qs;
    case BusinessObject::Account: return u"CTA_ID"_qs;
    }
    return {};
}

} // namespace PersonSaveRulesDetail

using namespace PersonSaveRulesDetail;

// Dashes, spaces and letters are dropped without complaint: "20-12345678-9" gives "20123456789".
// Length is for the caller to check.
QString CuitDigits(const QString& cuit)
{
    QString digits;
    for (const QChar c : cuit)
        if (c.isDigit())
            digits.append(c);
    return digits;
}

// Returns 0 when the CUIT has no digits or nobody has it, and the lowest PER_ID when several
// persons share it.
qint64 PersonByCuit(Database& database, const QString& cuit)
{
    const QString digits = CuitDigits(cuit);
    if (digits.isEmpty())
        return 0;
    const QVariant found =
        database.scalar(u"SELECT MIN(p.PER_ID) FROM PERSONAS p WHERE %1 = ?"_qs.arg(StoredCuitDigits), {digits});
    return found.isNull() ? 0 : found.toLongLong();
}

// Whether someone other than personId holds the CUIT in the given role. For a client or provider
// only persons who already have that role count, so a person kept as a provider can still become a
// client. Kinds other than these and Person are never taken.
bool CuitTaken(Database& database, int kind, qint64 personId, const QString& cuit)
{
    const QString digits = CuitDigits(cuit);
    if (digits.isEmpty())
        return false;
    QString role;
    if (kind == BusinessObject::Client)
        role = u" AND EXISTS (SELECT 1 FROM CLIENTES r WHERE r.PER_ID = p.PER_ID)"_qs;
    else if (kind == BusinessObject::Provider)
        role = u" AND EXISTS (SELECT 1 FROM PROVEEDORES r WHERE r.PER_ID = p.PER_ID)"_qs;
    else if (kind != BusinessObject::Person)
        return false;
    // Only fixed SQL fragments go in through arg(); the digits and the id are bound.
    return database
               .scalar(u"SELECT COUNT(*) FROM PERSONAS p WHERE %1 = ? AND p.PER_ID <> ?%2"_qs.arg(StoredCuitDigits, role),
                       {digits, personId})
               .toInt()
        > 0;
}

namespace PersonSaveRules {

// The names are collected once, when the rule is made, and the returned rule holds its own copy,
// so it does not depend on table afterwards.
Rule withDefaults(const TableDecl& table, Rule rule)
{
    QStringList defaulted;
    for (const TableColumn& column : table.columns)
        if (!column.defaultSql.isEmpty())
            defaulted.append(column.name);
    return [defaulted, rule](ApplyRow& row) {
        if (row.kind != ApplyKind::Delete)
            for (const QString& name : defaulted) {
                // An explicit null in a column with a default is not kept. On an insert it becomes
                // unassigned, which value() treats as not sent; on a change the old value returns.
                const auto found = row.values.find(name);
                if (found != row.values.end() && found->isNull())
                    *found = row.kind == ApplyKind::Insert ? Variant() : row.oldValues.value(name);
            }
        // Runs last so that the wrapped rule sees the corrected values; it also runs for deletes,
        // and may be empty.
        if (rule)
            rule(row);
    };
}

// The creation stamp is set by the server and kept on later changes, then the CUIT is brought to
// its stored form and checked. The order matters: cheap exits and normalising come before the
// checks that can refuse.
void person(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    stampCreator(row, u"USR_ALTA_ID"_qs);
    if (row.kind == ApplyKind::Insert)
        row.values.insert(u"FEC_ALTA"_qs, Variant(TDateTime::now()));
    else if (row.values.contains(u"FEC_ALTA"_qs))
        row.values.insert(u"FEC_ALTA"_qs, row.oldValues.value(u"FEC_ALTA"_qs));
    const auto sent = row.values.constFind(u"CUIT"_qs);
    if (sent == row.values.constEnd() || sent->isEmptyOrNull())
        return;
    const QString digits = CuitDigits(sent->toString());
    // Blank text is stored as null. Text such as "abc" also has no digits but is not blank, so it
    // goes on to the length check and is refused.
    if (sent->toString().trimmed().isEmpty()) {
        row.values.insert(u"CUIT"_qs, Variant::null());
        return;
    }
    if (digits.size() != 11)
        throw Exception(u"El CUIT \"%1\" no tiene once dígitos."_qs.arg(sent->toString()));
    // Done before the early return below, so that an unchanged CUIT sent with dashes is also
    // stored as digits alone, the form that PersonByCuit and CuitTaken compare with.
    row.values.insert(u"CUIT"_qs, Variant(digits));
    // A person already kept under this CUIT is loaded by the dialog, never
    // entered again; an unchanged CUIT is not checked, so rows kept from
    // before stay editable.
    if (row.kind == ApplyKind::Modify && CuitDigits(row.oldValues.value(u"CUIT"_qs).toString()) == digits)
        return;
    if (const QString refusal = CuitRefusal(digits); !refusal.isEmpty())
        throw Exception(refusal);
    // On a change PER_ID is the person's own key, which keeps the row from clashing with itself.
    refuseTakenCuit(row.database, BusinessObject::Person, value(row, u"PER_ID"_qs), digits);
}

void client(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    stampCreator(row, u"USR_ALTA_ID"_qs);
    blankCodeIsNone(row, u"COD_CLI"_qs);
    // The client row has only PER_ID, so the CUIT is read from the stored person. Later changes
    // skip this check, since the role was already accepted.
    if (row.kind == ApplyKind::Insert) {
        const Variant personId = value(row, u"PER_ID"_qs);
        refuseTakenCuit(row.database, BusinessObject::Client, personId, storedCuit(row.database, personId));
    }
}

void supplier(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    stampCreator(row, u"USR_ALTA_ID"_qs);
    blankCodeIsNone(row, u"COD_PROV"_qs);
    if (row.kind == ApplyKind::Insert) {
        const Variant personId = value(row, u"PER_ID"_qs);
        refuseTakenCuit(row.database, BusinessObject::Provider, personId, storedCuit(row.database, personId));
        // The mark is written on insert alone; on a change any value sent is dropped, so the
        // stored one stays.
        row.values.insert(u"ALTA_CONEXION"_qs, Variant(ConnectionMark()));
    } else {
        row.values.remove(u"ALTA_CONEXION"_qs);
    }
}

// Only text is touched: "  " becomes null, while a number, a null or a field not sent stays as it
// is.
void blankCodeIsNone(ApplyRow& row, const QString& field)
{
    const auto code = row.values.constFind(field);
    if (code != row.values.constEnd() && code->isString() && code->toString().trimmed().isEmpty())
        row.values.insert(field, Variant::null());
}

void clientNote(ApplyRow& row)
{
    stampCreator(row, u"USR_ID"_qs);
}

// The noun completes the refusal "La fecha de fin del ...", so it has to be masculine singular,
// here and in the rules below.
void planPeriod(ApplyRow& row) { refuseReversedPeriod(row, u"plan"_qs); }

void statePeriod(ApplyRow& row) { refuseReversedPeriod(row, u"estado"_qs); }

void jobPeriod(ApplyRow& row) { refuseReversedPeriod(row, u"período del trabajo"_qs); }

void studyPeriod(ApplyRow& row) { refuseReversedPeriod(row, u"período de estudio"_qs); }

void professionPeriod(ApplyRow& row) { refuseReversedPeriod(row, u"período de la profesión"_qs); }

void healthInsurerPeriod(ApplyRow& row) { refuseReversedPeriod(row, u"período de la obra social"_qs); }

// Must run after the period rows are written, because refuseOverlap reads the tables and not the
// delta. Moving two periods in one save is thus judged by the final result, not by a passing
// overlap between the two writes.
void clientPeriods(ApplyCompanions& companions)
{
    for (const qint64 client : clientsOf(companions)) {
        refuseOverlap(companions.database, client, u"CLI_PLANES"_qs, u"CLI_PLAN_ID"_qs, u"plan"_qs);
        refuseOverlap(companions.database, client, u"CLI_EST_HIST"_qs, u"CLI_ESTADO_ID"_qs, u"estado"_qs);
    }
}

// BZO_ID is fixed here whatever was sent, so the row cannot be filed under another kind of object.
void clientProperty(ApplyRow& row)
{
    if (row.kind != ApplyKind::Delete)
        row.values.insert(u"BZO_ID"_qs, Variant(BusinessObject::Client));
}

void accountImage(ApplyRow& row)
{
    if (row.kind != ApplyKind::Delete)
        row.values.insert(u"BZO_ID"_qs, Variant(BusinessObject::Account));
}

// Gives a sub-record the stored key of an owner created in the same save. A stored ID passes
// untouched; for a bank with ID -2, resolveKey is asked for BCO_ID and -2. No key name, no
// resolver or no match leaves the result unassigned, and the row is refused rather than stored
// with a temporary owner.
void ownedByEntity(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const Variant id = value(row, u"ID"_qs);
    if (!isTemporary(id))
        return;
    const int kind = value(row, u"BZO_ID"_qs).toInt();
    const QString key = entityKey(kind);
    const Variant resolved = key.isEmpty() || !row.resolveKey ? Variant() : row.resolveKey(key, id);
    if (resolved.isUnassigned())
        throw Exception(u"El registro pertenece a un objeto (tipo %1) que no se guardó con él."_qs.arg(kind));
    row.values.insert(u"ID"_qs, resolved);
}

// A missing or empty password is left alone, and any other is replaced by its sealed form.
void serviceAccount(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const auto password = row.values.find(u"PSW"_qs);
    if (password == row.values.end() || password->isEmptyOrNull())
        return;
    const QString clear = password->toString();
    // The limit applies to the text as typed, so it is tested before sealing.
    if (clear.size() > ServiceAccountPasswordLength)
        throw Exception(u"La contraseña del servicio externo no puede tener más de %1 caracteres."_qs.arg(
            ServiceAccountPasswordLength));
    *password = Variant(ServicePasswords::Seal(row.database, clear));
}

qint64 ConnectionMark()
{
    // Drawn once per thread, at its first call, so suppliers inserted by one thread share a mark.
    // The mask keeps 62 bits and the added 1 gives a range of 1 to 2^62, which is never zero and
    // fits a signed qint64.
    thread_local const qint64 mark = qint64(QRandomGenerator::system()->generate64() & 0x3FFFFFFFFFFFFFFFULL) + 1;
    return mark;
}

} // namespace PersonSaveRules
