/*
 * Checks and completes rows of the accounting catalogues as they are saved, throwing an Exception
 * with a Spanish message to refuse them. The rules that take an ApplyRow judge one insert, change
 * or delete, and some write derived values into row.values. Those that take ApplyCompanions look
 * at the whole delta and work on the stored rows, so they need the rows saved first; KeysInDelta
 * gives them the keys to visit. Small converters read an empty value as 0 or as empty text, which
 * the rules take as "none".
 */
#include "server/accounting/AccountingRules.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/core/UserAdminRules.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace AccountingRulesDetail {

// 0 stands for empty, Null and non-numeric alike, so callers test for <= 0 or < 1 to find a
// missing value.
int intOf(const Variant& value) { return value.isEmptyOrNull() || !value.isNumeric() ? 0 : value.toInt(); }

qint64 keyOf(const Variant& value) { return value.isEmptyOrNull() || !value.isNumeric() ? 0 : value.toInt64(); }

QString textOf(const Variant& value) { return value.isEmptyOrNull() ? QString() : value.toString(); }

// Tells whether the query's count is above 0, not the count itself; a missing result reads as 0,
// thus false.
bool count(Database& database, const QString& sql, const QVariantList& binds)
{
    return database.scalar(sql, binds).toInt() > 0;
}

// FiscalYear compares these texts with > and !=, so they must sort as the days do; an empty value
// gives an empty text.
QString dayOf(const Variant& value)
{
    return value.isEmptyOrNull() ? QString() : SqlDialect::dateText(value.toDateTime());
}

struct StoredAccount
{
    qint64 id = 0;
    QString description;
    int chart = 0;
    int level = 0;
    qint64 root = 0;
    bool receivesEntries = false;
    bool active = false;
};

// CBL_ID is the key, so the callback runs at most once; the result stays empty when no account has
// it.
std::optional<StoredAccount> storedAccount(Database& database, qint64 id)
{
    std::optional<StoredAccount> found;
    database.select(u"SELECT CBL_ID, CBL_DSCR, CBL_PLAN_ID, NRO_NIVEL, ROOT_ID, RECIBE_ASIENTO, ACTIVA FROM CBLS "
                    "WHERE CBL_ID = ?"_qs,
                    {id}, [&](const QSqlQuery& row) {
                        found = StoredAccount{row.value(0).toLongLong(), row.value(1).toString(),
                                              row.value(2).toInt(),      row.value(3).toInt(),
                                              row.value(4).toLongLong(), row.value(5).toString() == u"S",
                                              row.value(6).toString() == u"S"};
                    });
    return found;
}

// Lines of annulled entries count too, because the query doesn't look at the entry's state.
bool hasEntries(Database& database, qint64 account)
{
    return count(database, u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET WHERE CBL_ID = ?"_qs, {account});
}

// LedgerAccount stores a level-1 account with a Null parent, so such a root isn't counted as its
// own child.
bool hasChildren(Database& database, qint64 account)
{
    return count(database, u"SELECT COUNT(*) FROM CBLS WHERE PARENT_ID = ?"_qs, {account});
}

// The digits of each level of a chart, in level order.
QList<int> levelDigits(Database& database, int chart)
{
    // digits[i] belongs to level i + 1, and the size is the chart's depth. A chart without levels
    // gives an empty list, which makes LedgerAccount refuse its accounts.
    QList<int> digits;
    database.select(u"SELECT DIGITO FROM CBL_PLANES_DET WHERE CBL_PLAN_ID = ? ORDER BY NIVEL"_qs, {chart},
                    [&](const QSqlQuery& row) { digits.append(row.value(0).toInt()); });
    return digits;
}

// One segment of digits per level of the chart, each at least as wide as
// its level (a longer segment is kept whole, never cut).
bool codeFitsChart(const QString& code, const QList<int>& digits)
{
    const QStringList segments = code.split(u'.');
    if (segments.size() != digits.size())
        return false;
    for (int i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (segment.size() < digits[i])
            return false;
        for (const QChar c : segment)
            if (!c.isDigit())
                return false;
    }
    return true;
}

// Children would be left pointing at a missing parent and journal lines at a missing account, so
// either one stops the delete.
void refuseAccountDelete(ApplyRow& row)
{
    const qint64 id = keyOf(row.oldValues.value(u"CBL_ID"_qs));
    if (hasChildren(row.database, id) || hasEntries(row.database, id))
        throw Exception(u"La Cuenta [%1] tiene asientos asociados o no es hoja. Por lo tanto, no puede eliminarse."_qs.arg(
            textOf(row.oldValues.value(u"CBL_DSCR"_qs))));
}

// Writing SQL the server runs is an administrator's task, as the stored
// queries are.
void guardAccountSql(ApplyRow& row)
{
    // Only a change of the text needs the permission; an account's other fields can be saved
    // without it. Null and empty compare equal, while an insert with some text, or clearing a
    // stored one, counts as a change.
    const QString sent = textOf(row.current(u"SQL_TEXT"_qs));
    const QString stored = row.kind == ApplyKind::Insert ? QString() : textOf(row.oldValues.value(u"SQL_TEXT"_qs));
    if (sent == stored)
        return;
    for (const int group : AdministratorGroups)
        if (UserAdminRules::StoredUserInGroup(row.database, row.userId(), group))
            return;
    throw Exception(u"Solo un administrador puede guardar la consulta SQL de una cuenta contable."_qs);
}

QString stateText(Database& database, int state)
{
    return database.scalar(u"SELECT CBL_EJER_ESTADO FROM CBL_EJER_ESTADOS WHERE CBL_EJER_EST_ID = ?"_qs, {state})
        .toString();
}

} // namespace AccountingRulesDetail

using namespace AccountingRulesDetail;

namespace AccountingRules {

bool ChartInUse(Database& database, int chart)
{
    return count(database, u"SELECT COUNT(*) FROM CBLS WHERE CBL_PLAN_ID = ?"_qs, {chart})
        || count(database, u"SELECT COUNT(*) FROM CBL_EJERCICIOS WHERE CBL_PLAN_ID = ?"_qs, {chart});
}

QSet<qint64> KeysInDelta(const ApplyCompanions& companions, const QString& field)
{
    QSet<qint64> keys;
    const QHash<qint64, Variant> given = companions.temporaryKeys.value(field);
    for (const PacketLevel& level : companions.delta.levels) {
        const int column = level.store.indexOf(field);
        if (column < 0)
            continue;
        for (int row = 0; row < level.store.rowCount(); ++row) {
            const Variant id = level.store.value(RecordStore::RowId(row), column);
            if (id.isEmptyOrNull() || !id.isNumeric())
                continue;
            // A negative key is temporary: if -1 was stored as 57, rows with -1 under this field
            // yield 57, and only once, as the result is a set. A temporary key with no stored one
            // is skipped.
            const Variant stored = id.toInt64() < 0 ? given.value(id.toInt64()) : id;
            if (!stored.isUnassigned() && !stored.isNull())
                keys.insert(stored.toInt64());
        }
    }
    return keys;
}

void LedgerAccount(ApplyRow& row)
{
    Database& database = row.database;
    if (row.kind == ApplyKind::Delete) {
        refuseAccountDelete(row);
        return;
    }
    const qint64 id = keyOf(row.current(u"CBL_ID"_qs));
    const int chart = intOf(row.current(u"CBL_PLAN_ID"_qs));
    if (row.kind == ApplyKind::Modify && chart != intOf(row.oldValues.value(u"CBL_PLAN_ID"_qs)))
        throw Exception(u"La cuenta no puede cambiar de plan de cuentas."_qs);
    const Variant parentValue = row.current(u"PARENT_ID"_qs);
    const qint64 parentId = keyOf(parentValue);
    // A level-1 account names no parent: Null, or itself as the chart's root.
    const bool topLevel = parentId <= 0 || parentId == id;
    std::optional<StoredAccount> parent;
    if (!topLevel) {
        // The parent is read from the database, since its chart, level, root and flags decide the
        // checks and values below.
        parent = storedAccount(database, parentId);
        if (!parent || parent->chart != chart)
            throw Exception(u"La cuenta superior no pertenece al plan de cuentas de la cuenta."_qs);
        if (parent->receivesEntries)
            throw Exception(u"La cuenta padre recibe asientos. Por lo tanto, no puede tener cuentas descendientes."_qs);
    }
    // The children's NRO_NIVEL and ROOT_ID were derived from this account's place and aren't
    // rewritten here, so a move would leave them wrong. Null and 0 compare equal, so a level-1
    // account that stays at level 1 isn't taken as moved.
    if (row.kind == ApplyKind::Modify && keyOf(row.oldValues.value(u"PARENT_ID"_qs)) != (topLevel ? 0 : parentId)
        && hasChildren(database, id))
        throw Exception(u"La Cuenta [%1] no es hoja. Por lo tanto, no puede cambiar de cuenta superior."_qs.arg(
            textOf(row.current(u"CBL_DSCR"_qs))));
    // A parent at the deepest level can't take children: under level 4 of a four-level chart the
    // new level would be 5, more than the chart has.
    const int level = topLevel ? 1 : parent->level + 1;
    const QList<int> digits = levelDigits(database, chart);
    if (level > digits.size())
        throw Exception(u"El código de la cuenta superior no corresponde a los niveles del plan."_qs);
    row.values.insert(u"PARENT_ID"_qs, topLevel ? Variant::null() : Variant(parentId));
    row.values.insert(u"NRO_NIVEL"_qs, level);
    // A new level-1 account gets its own key as root once it has one.
    row.values.insert(u"ROOT_ID"_qs, topLevel ? (id > 0 ? Variant(id) : Variant::null()) : Variant(parent->root));
    // No account can be placed under the deepest level, so one that sits there has to be able to
    // receive entries itself.
    if (level == digits.size())
        row.values.insert(u"RECIBE_ASIENTO"_qs, u"S"_qs);
    const bool receives = textOf(row.current(u"RECIBE_ASIENTO"_qs)) == u"S";
    if (!receives)
        row.values.insert(u"CBL_GRP_ID"_qs, Variant::null());
    // A new account can't have lines yet, so only a change is checked.
    if (!receives && row.kind == ApplyKind::Modify && hasEntries(database, id))
        throw Exception(u"La Cuenta [%1] tiene asientos asociados. Por lo tanto, debe recibir asientos."_qs.arg(
            textOf(row.current(u"CBL_DSCR"_qs))));
    if (textOf(row.current(u"ACTIVA"_qs)) == u"S" && parent && !parent->active)
        throw Exception(u"La cuenta no puede marcarse como Activa. La cuenta padre está Inactiva."_qs);
    // Trimmed before the checks and stored that way, so that outer spaces can't make two equal
    // codes differ.
    const QString code = textOf(row.current(u"CBL_CODCTA"_qs)).trimmed();
    if (!codeFitsChart(code, digits))
        throw Exception(u"El código [%1] no corresponde a los niveles del plan."_qs.arg(code));
    // The account's own row is left out, or saving it unchanged would find its own code. The
    // unique index CBLS_CODIGO keeps the same rule; this check gives it a readable message.
    if (count(database, u"SELECT COUNT(*) FROM CBLS WHERE CBL_PLAN_ID = ? AND CBL_CODCTA = ? AND CBL_ID <> ?"_qs,
              {chart, code, id}))
        throw Exception(u"El código [%1] ya ha sido asignado a otra cuenta."_qs.arg(code));
    row.values.insert(u"CBL_CODCTA"_qs, code);
    guardAccountSql(row);
}

// The key of a new account is known only after its insert, so LedgerAccount may leave ROOT_ID Null
// and this fills it in. Accounts with a parent, or already their own root, aren't touched.
void LedgerAccountsRooted(ApplyCompanions& companions)
{
    for (const qint64 id : KeysInDelta(companions, u"CBL_ID"_qs))
        companions.database.exec(u"UPDATE CBLS SET ROOT_ID = CBL_ID WHERE CBL_ID = ? AND PARENT_ID IS NULL "
                                 "AND (ROOT_ID IS NULL OR ROOT_ID <> CBL_ID)"_qs,
                                 {id});
}

void Chart(ApplyRow& row)
{
    if (row.kind != ApplyKind::Delete)
        return;
    if (textOf(row.oldValues.value(u"DEFECTO"_qs)) == u"S")
        throw Exception(
            u"El Plan de Cuenta [%1] está marcado como Predeterminado. Por lo tanto, no puede eliminarse."_qs.arg(
                textOf(row.oldValues.value(u"CBL_PLAN"_qs))));
    const int chart = intOf(row.oldValues.value(u"CBL_PLAN_ID"_qs));
    if (ChartInUse(row.database, chart))
        throw Exception(u"El Plan de Cuenta [%1] está en uso. Por lo tanto, no puede eliminarse."_qs.arg(
            textOf(row.oldValues.value(u"CBL_PLAN"_qs))));
    // The levels reference the chart, so they have to go before its row does.
    row.database.exec(u"DELETE FROM CBL_PLANES_DET WHERE CBL_PLAN_ID = ?"_qs, {chart});
}

void ChartLevel(ApplyRow& row)
{
    // For a change or a delete, the chart that counts is the one the level was stored under.
    const Variant chartValue =
        row.kind == ApplyKind::Insert ? row.current(u"CBL_PLAN_ID"_qs) : row.oldValues.value(u"CBL_PLAN_ID"_qs);
    // This comes before the early return for deletes, since removing a level would also leave
    // existing codes with the wrong number of segments.
    if (ChartInUse(row.database, intOf(chartValue)))
        throw Exception(u"El plan de cuentas está en uso. Por lo tanto, sus niveles no pueden modificarse."_qs);
    if (row.kind == ApplyKind::Delete)
        return;
    if (intOf(row.current(u"NIVEL"_qs)) < 1)
        throw Exception(u"El Nro. de Nivel debe ser mayor que 0."_qs);
    if (intOf(row.current(u"DIGITO"_qs)) < 1)
        throw Exception(u"El Nro. de Dígitos debe ser mayor que 0."_qs);
    // Codes are split on "." alone.
    row.values.insert(u"SEPARADOR"_qs, u"."_qs);
}

void ChartLevelsCorrelative(ApplyCompanions& companions)
{
    Database& database = companions.database;
    for (const qint64 chart : KeysInDelta(companions, u"CBL_PLAN_ID"_qs)) {
        // If the chart itself was deleted in this save, there are no levels to check.
        if (!count(database, u"SELECT COUNT(*) FROM CBL_PLANES WHERE CBL_PLAN_ID = ?"_qs, {chart}))
            continue;
        QList<int> levels;
        database.select(u"SELECT NIVEL FROM CBL_PLANES_DET WHERE CBL_PLAN_ID = ? ORDER BY NIVEL"_qs, {chart},
                        [&](const QSqlQuery& row) { levels.append(row.value(0).toInt()); });
        if (levels.isEmpty())
            throw Exception(u"No ha ingresado ninguna configuración para el Plan."_qs);
        // In level order, position i must hold i + 1: levels 1, 2, 4 fail at i = 2, where 4 isn't
        // 3. This is judged after the save because a single row can't show whether a gap remains.
        for (int i = 0; i < levels.size(); ++i)
            if (levels[i] != i + 1)
                throw Exception(u"Error en la configuración. La columna Nivel debe tener valores correlativos."_qs);
    }
}

void FiscalYear(ApplyRow& row)
{
    Database& database = row.database;
    const int year = intOf(row.current(u"CBL_EJER_ID"_qs));
    if (row.kind == ApplyKind::Delete) {
        // The sub-periods reference the year, so they go first.
        database.exec(u"DELETE FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ?"_qs, {year});
        return;
    }
    const Variant start = row.current(u"FEC_INI"_qs);
    const Variant end = row.current(u"FEC_FIN"_qs);
    if (start.isEmptyOrNull() || end.isEmptyOrNull())
        throw Exception(u"Debe completar el período de vigencia del ejercicio."_qs);
    const Variant tolerance = row.current(u"ROUND_ERROR_TOLER"_qs);
    if (!tolerance.isEmptyOrNull() && tolerance.toCurrency() < Currency())
        throw Exception(u"El máximo error tolerable debe ser mayor o igual a 0."_qs);
    // Equal days pass, so a year may last a single day.
    if (dayOf(start) > dayOf(end))
        throw Exception(u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs);
    const int state = intOf(row.current(u"CBL_EJER_EST_ID"_qs));
    // Two ranges meet when each starts by the other's last day: next to a stored 1 January to 31
    // December, a year starting on that 31 December is refused and one starting the day after is
    // not. State 0 exempts only the year being saved; stored years are compared whatever their
    // state.
    if (state != 0
        && count(database,
                 u"SELECT COUNT(*) FROM CBL_EJERCICIOS WHERE CBL_EJER_ID <> ? AND FEC_INI <= ? AND FEC_FIN >= ?"_qs,
                 {year, dayOf(end), dayOf(start)}))
        throw Exception(u"El rango de fechas se superpone con el de otro ejercicio contable."_qs);
    // States 1 and 2 each belong to one year at a time; the year's own row is left out so that it
    // can be saved again.
    if ((state == 1 || state == 2)
        && count(database, u"SELECT COUNT(*) FROM CBL_EJERCICIOS WHERE CBL_EJER_EST_ID = ? AND CBL_EJER_ID <> ?"_qs,
                 {state, year}))
        throw Exception(u"No puede guardar. Ya existe otro ejercicio contable cuyo estado es [%1]"_qs.arg(
            stateText(database, state)));
    const int chart = intOf(row.current(u"CBL_PLAN_ID"_qs));
    const qint64 rounding = keyOf(row.current(u"CBL_ROUND_ID"_qs));
    // The rounding account is optional: without a key above 0 nothing is checked.
    if (rounding > 0) {
        const std::optional<StoredAccount> account = storedAccount(database, rounding);
        if (!account || account->chart != chart)
            throw Exception(u"La cuenta de ajuste no pertenece al plan de cuentas definido para el ejercicio."_qs);
    }
    // Other fields stay editable in a year with entries, and dates that give the same day text
    // count as unchanged.
    if (row.kind == ApplyKind::Modify
        && (dayOf(start) != dayOf(row.oldValues.value(u"FEC_INI"_qs))
            || dayOf(end) != dayOf(row.oldValues.value(u"FEC_FIN"_qs))
            || chart != intOf(row.oldValues.value(u"CBL_PLAN_ID"_qs)))
        && count(database, u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ?"_qs, {year}))
        throw Exception(
            u"El ejercicio contable tiene asientos. Por lo tanto, no pueden cambiarse sus fechas ni su plan de cuentas."_qs);
}

void SubPeriodsInsideTheirYear(ApplyCompanions& companions)
{
    Database& database = companions.database;
    const SqlDialect& dialect = database.dialect();
    for (const qint64 year : KeysInDelta(companions, u"CBL_EJER_ID"_qs)) {
        QString yearStart, yearEnd;
        database.select(u"SELECT %1, %2 FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs.arg(
                            dialect.selectExpression(u"FEC_INI"_qs, ftDate), dialect.selectExpression(u"FEC_FIN"_qs, ftDate)),
                        {year}, [&](const QSqlQuery& row) {
                            // Dates are cut to their first ten characters and later compared as
                            // text, which orders them correctly only in the form yyyy-MM-dd.
                            yearStart = row.value(0).toString().left(10);
                            yearEnd = row.value(1).toString().left(10);
                        });
        // FEC_INI is a required column, so an empty start means the year is no longer stored.
        if (yearStart.isEmpty())
            continue;
        QList<std::pair<QString, QString>> periods;
        database.select(u"SELECT %1, %2 FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? ORDER BY FEC_INI_DET, CBL_EJER_DET_ID"_qs.arg(
                            dialect.selectExpression(u"FEC_INI_DET"_qs, ftDate),
                            dialect.selectExpression(u"FEC_FIN_DET"_qs, ftDate)),
                        {year}, [&](const QSqlQuery& row) {
                            periods.append({row.value(0).toString().left(10), row.value(1).toString().left(10)});
                        });
        // Comparing neighbours is enough, because each period must end on or after its start and
        // the next must start later still. After 1 to 31 January, a period starting on 31 January
        // is refused and one starting on 1 February passes; gaps between periods are allowed.
        for (int i = 0; i < periods.size(); ++i) {
            const auto& [start, end] = periods[i];
            if (start > end)
                throw Exception(u"La fecha de inicio no puede ser mayor a la fecha fin."_qs);
            if (start < yearStart || end > yearEnd)
                throw Exception(u"Las fechas ingresadas están fuera del rango de fechas del ejercicio contable."_qs);
            // Sorted by start: a period that starts on or before the previous
            // one's last day shares a day with it.
            if (i > 0 && start <= periods[i - 1].second)
                throw Exception(u"El rango de fechas ingresado se superpone con el de otro subperíodo."_qs);
        }
    }
}

void Model(ApplyRow& row)
{
    // Unlike the levels of a chart or the sub-periods of a year, the lines aren't deleted along
    // with their model.
    if (row.kind == ApplyKind::Delete
        && count(row.database, u"SELECT COUNT(*) FROM CBL_MODELOS_DET WHERE CBL_MODEL_ID = ?"_qs,
                 {keyOf(row.oldValues.value(u"CBL_MODEL_ID"_qs))}))
        throw Exception(u"El detalle del modelo posee registros. Acción cancelada"_qs);
}

// Kind 9 (value types) tells its assignments apart by value type.
constexpr int ValueTypesKind = 9;

void Assignment(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    Database& database = row.database;
    const int operation = intOf(row.current(u"CBL_OPER_ID"_qs));
    // An operation without a row gives an invalid value, which tells it apart from one whose flag
    // is "N".
    const QVariant accrual =
        database.scalar(u"SELECT CBL_OPER_DEVENG FROM CBL_OPERACIONES WHERE CBL_OPER_ID = ?"_qs, {operation});
    if (!accrual.isValid())
        throw Exception(u"Debe seleccionar una operación contable."_qs);
    if (intOf(row.current(u"CBL_ID"_qs)) <= 0
        || !count(database, u"SELECT COUNT(*) FROM CBLS WHERE CBL_ID = ?"_qs, {keyOf(row.current(u"CBL_ID"_qs))}))
        throw Exception(u"Debe seleccionar una cuenta contable."_qs);
    if (accrual.toString() == u"S") {
        if (intOf(row.current(u"CBL_DEVENG_TIPO_ID"_qs)) <= 0)
            throw Exception(u"Debe seleccionar un tipo de devengamiento para esta operación."_qs);
        if (intOf(row.current(u"CBL_MOVOPER_ID"_qs)) <= 0)
            throw Exception(u"Debe seleccionar un tipo de movimiento (Debe / Haber) para esta operación."_qs);
    } else {
        // An operation without accrual stores neither of the two, whatever the client sent.
        row.values.insert(u"CBL_DEVENG_TIPO_ID"_qs, Variant::null());
        row.values.insert(u"CBL_MOVOPER_ID"_qs, Variant::null());
    }
    const int kind = intOf(row.current(u"BZO_ID"_qs));
    // The same kind, instance, operation, account and accrual type make a duplicate, with a
    // missing accrual type counted as 0. CBL_MOVOPER_ID isn't compared, so rows that differ only
    // in Debe or Haber are duplicates too. The CBL_BZO_ID condition leaves out the row being
    // saved.
    QString sql = u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = ? AND ID = ? AND CBL_OPER_ID = ? AND CBL_ID = ? "
                  "AND CBL_BZO_ID <> ? AND COALESCE(CBL_DEVENG_TIPO_ID, 0) = ?"_qs;
    QVariantList binds{kind, keyOf(row.current(u"ID"_qs)), operation, keyOf(row.current(u"CBL_ID"_qs)),
                       keyOf(row.current(u"CBL_BZO_ID"_qs)), intOf(row.current(u"CBL_DEVENG_TIPO_ID"_qs))};
    if (kind == ValueTypesKind) {
        // The condition and its bind are both added last, which keeps placeholders and values in
        // step. Two rows of this kind that differ only in value type, say 1 and 2, are both
        // accepted.
        sql += u" AND COALESCE(VAL_TIPO_ID, 0) = ?"_qs;
        binds.append(intOf(row.current(u"VAL_TIPO_ID"_qs)));
    }
    if (count(database, sql, binds))
        throw Exception(u"La configuración ya ha sido asignada para este objeto de negocio."_qs);
}

} // namespace AccountingRules
