/*
 * Answers the accounting module's numbered calls and, on construction, registers them with the
 * data providers and write rights. Each call is a free function that reads its arguments from a
 * CallContext by position, runs a query or hands over to a helper such as JournalEntries or
 * LedgerQueries, and returns a Variant. Position 0 holds the session id, so the functions read
 * from 1 on, in the order of the lists declared in the constructor. They keep no state of their
 * own between calls: database and user come from the context. Calls with an out argument also
 * write their result back into it.
 */
#include "server/RdmMDB.h"

#include "server/core/WindowActions.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ReadOnlyRunner.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/accounting/AccountingListProviders.h"
#include "server/accounting/AccountingProviders.h"
#include "server/accounting/AccountingReportProviders.h"
#include "server/accounting/AccountingRules.h"
#include "server/accounting/AccountingVouchers.h"
#include "server/accounting/EntryViewProviders.h"
#include "server/accounting/GroupingPreview.h"
#include "server/accounting/JournalEntries.h"
#include "server/accounting/LedgerQueries.h"
#include "server/accounting/LedgerTotalsProviders.h"
#include "server/core/RecordSetQuery.h"

#include <QHash>

namespace RdmMDBDetail {

// Journal entries belong to this group.
constexpr int JournalEntriesGroup = 7;

// An empty or null argument reads as 0, so a call that expects an id then looks for id 0 and does
// not fail in the conversion. The index counts the session id as 0, which makes the first argument
// of the call's own 1.
int intArg(const CallContext& context, int index)
{
    const Variant& value = context.arguments[index];
    return value.isEmptyOrNull() ? 0 : value.toInt();
}

// Voucher and entry ids are read here in 64 bits, while years, accounts and charts go through
// intArg. An id such as 3000000000 does not fit an int, so the two must not be swapped for
// vouchers or entries.
qint64 keyArg(const CallContext& context, int index)
{
    const Variant& value = context.arguments[index];
    return value.isEmptyOrNull() ? 0 : value.toInt64();
}

// An empty argument becomes a default-constructed TDateTime, which is handed on like any other
// date.
TDateTime dateArg(const CallContext& context, int index)
{
    const Variant& value = context.arguments[index];
    return value.isEmptyOrNull() ? TDateTime() : value.toDateTime();
}

// The queries written in this namespace bind days as the dialect's text. Calls into LedgerQueries,
// JournalEntries and GroupingPreview pass the TDateTime itself through dateArg.
QString dayArg(const CallContext& context, int index) { return SqlDialect::dateText(dateArg(context, index)); }

// 0 stands for a context without a user. The deletions never pass it for that reason, because
// requireJournalEntriesGroup has refused a null user before they get here.
int userOf(const CallContext& context) { return context.user ? context.user->userId : 0; }

// Refuses by throwing, so it has to stand before any database work of the call. A context without
// a user is refused as well. The refused text completes the sentence after "no puede", so it must
// be a Spanish infinitive phrase; the default suits the three deletions, and SetCbtesGenAsi passes
// its own.
void requireJournalEntriesGroup(const CallContext& context, const QString& refused = u"eliminar asientos"_qs)
{
    if (!context.user || !context.user->inGroup(JournalEntriesGroup))
        throw Exception(u"El usuario no pertenece al grupo de asientos contables: no puede %1."_qs.arg(refused));
}

// The SQL has to select a count, since the value is converted to a number and compared with 0.
// Selecting a text column would not work: a value such as "S" converts to 0 and would answer
// false.
bool exists(CallContext& context, const QString& sql, const QVariantList& binds)
{
    return context.database.scalar(sql, binds).toInt() > 0;
}

// A missing row and a null value both end as an empty string, so the client cannot tell an unknown
// id from an empty description.
QString text(CallContext& context, const QString& sql, const QVariantList& binds)
{
    const QVariant value = context.database.scalar(sql, binds);
    return value.isValid() ? value.toString() : QString();
}

// Serves both the first-day and the last-day call. The column name is placed in the SQL text and
// not bound, so it has to stay a literal of this code and never come from a call's arguments.
Variant yearDate(CallContext& context, const QString& column)
{
    // The dialect builds the select expression for the date, and the value is read back as text by
    // the same SqlDialect, so the two steps have to change together.
    const QVariant value = context.database.scalar(
        u"SELECT %1 FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs.arg(
            context.database.dialect().selectExpression(column, ftDate)),
        {intArg(context, 1)});
    // A missing year and a year with a null date are refused alike, so no empty date can reach the
    // client as if it were an answer.
    if (!value.isValid() || value.isNull())
        throw Exception(u"No existe el ejercicio contable %1."_qs.arg(intArg(context, 1)));
    return Variant(SqlDialect::parseDateTimeText(value.toString(), column));
}

Variant GenCbteCblAsi(CallContext& context)
{
    return JournalEntries::GenerateVoucherEntry(context.database, userOf(context), keyArg(context, 1), intArg(context, 2))
        .reply();
}

Variant GetCblCtaSaldo(CallContext& context)
{
    // The year comes before the account here, whereas GetCblMayorCbtes receives the account first.
    // Both are plain ints, so the compiler would not notice a swap.
    return Variant(LedgerQueries::AccountBalance(context.database, intArg(context, 1), intArg(context, 2),
                                                 dateArg(context, 3), dateArg(context, 4)));
}

Variant GetCblEjerFecIni(CallContext& context) { return yearDate(context, u"FEC_INI"_qs); }

Variant GetCblEjerFecFin(CallContext& context) { return yearDate(context, u"FEC_FIN"_qs); }

Variant GetCblEjerID(CallContext& context)
{
    // Several years can share a state and only one value is read, so the ordering decides: the
    // latest first day wins, then the highest id. Of two years starting on 2023-01-01 and
    // 2024-01-01, the second is answered.
    const QVariant year = context.database.scalar(
        u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_EST_ID = ? ORDER BY FEC_INI DESC, CBL_EJER_ID DESC"_qs,
        {intArg(context, 1)});
    return year.isValid() ? year.toInt() : -1;
}

Variant GetLastCblCod(CallContext& context)
{
    // Trimming makes a code of blanks count as no parent, which sends the search to the accounts
    // whose PARENT_ID is null.
    const QString parent = context.arguments[1].isEmptyOrNull() ? QString() : context.arguments[1].toString().trimmed();
    const int chart = intArg(context, 2);
    if (parent.isEmpty())
        return text(context, u"SELECT MAX(CBL_CODCTA) FROM CBLS WHERE CBL_PLAN_ID = ? AND PARENT_ID IS NULL"_qs, {chart});
    // The chart is tested on the parent, because the same code may exist in another chart; the
    // children then follow from PARENT_ID. MAX over no children yields null, which text turns into
    // an empty string.
    return text(context,
                u"SELECT MAX(c.CBL_CODCTA) FROM CBLS c JOIN CBLS p ON p.CBL_ID = c.PARENT_ID "
                "WHERE p.CBL_PLAN_ID = ? AND p.CBL_CODCTA = ?"_qs,
                {chart, parent});
}

Variant GetNextCblModelNro(CallContext& context)
{
    // With 41 as the highest number the answer is 42, and gaps below it are not filled. In an
    // empty table MAX is null, COALESCE makes it 0 and the answer is 1.
    return context.database.scalar(u"SELECT COALESCE(MAX(NRO_MODELO), 0) + 1 FROM CBL_MODELOS"_qs).toInt();
}

Variant GetCblEjerDscr(CallContext& context)
{
    return text(context, u"SELECT CBL_EJER_DSCR FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs, {intArg(context, 1)});
}

Variant GetCblCodCta(CallContext& context)
{
    return text(context, u"SELECT CBL_CODCTA FROM CBLS WHERE CBL_ID = ?"_qs, {intArg(context, 1)});
}

Variant IsCblRecibeAsientos(CallContext& context)
{
    // An unknown account answers false, the same as an account whose flag is not S.
    return exists(context, u"SELECT COUNT(*) FROM CBLS WHERE CBL_ID = ? AND RECIBE_ASIENTO = 'S'"_qs,
                  {intArg(context, 1)});
}

Variant HasCblAsientos(CallContext& context)
{
    return exists(context, u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET WHERE CBL_ID = ?"_qs, {intArg(context, 1)});
}

Variant IsCblHoja(CallContext& context)
{
    // The answer rests on the children alone, so an id that belongs to no account also answers
    // true.
    return !exists(context, u"SELECT COUNT(*) FROM CBLS WHERE PARENT_ID = ?"_qs, {intArg(context, 1)});
}

Variant ExistsCblCodCta(CallContext& context)
{
    const QString code = context.arguments[1].isEmptyOrNull() ? QString() : context.arguments[1].toString();
    // The account's own id is left out of the count, so an account can be saved under its
    // unchanged code without clashing with itself. The code is compared as sent, without the
    // trimming done in GetLastCblCod.
    return exists(context, u"SELECT COUNT(*) FROM CBLS WHERE CBL_CODCTA = ? AND CBL_ID <> ? AND CBL_PLAN_ID = ?"_qs,
                  {code, intArg(context, 2), intArg(context, 3)});
}

Variant GetCblPlanMaxNivel(CallContext& context)
{
    // The depth comes from the levels defined for the chart, not from how deep its accounts
    // actually go.
    return context.database
        .scalar(u"SELECT COALESCE(MAX(NIVEL), 0) FROM CBL_PLANES_DET WHERE CBL_PLAN_ID = ?"_qs, {intArg(context, 1)})
        .toInt();
}

Variant GetCbteCblAsiID(CallContext& context)
{
    return JournalEntries::VoucherEntryId(context.database, keyArg(context, 1));
}

// Only the query stored for the kind runs; the client names the kind, never SQL.
Variant GetBzoItems(CallContext& context)
{
    const int kind = intArg(context, 1);
    const QString sql =
        context.database.scalar(u"SELECT SQL_TEXT FROM CBL_BZO_SQL WHERE BZO_ID = ?"_qs, {kind}).toString().trimmed();
    // An unknown kind and a blank stored text are the same case here, as both leave an empty
    // string after trimming.
    if (sql.isEmpty())
        throw Exception(u"El objeto de negocio %1 no tiene una consulta de instancias guardada."_qs.arg(kind));
    // The parameter is supplied only when the stored query names it, so a query without BZO_ID
    // runs with an empty set.
    QHash<QString, Variant> parameters;
    if (ReadOnlyRunner::parameterNames(sql).contains(u"BZO_ID"_qs))
        parameters.insert(u"BZO_ID"_qs, kind);
    ReadOnlyRunner runner(context.database);
    return Variant(ReadOnlyRowsPacket(runner.select(sql, parameters)));
}

Variant GetCblGrupoDscr(CallContext& context)
{
    // The join drops an account without a group, which therefore gives an empty description just
    // as an unknown account does.
    return text(context,
                u"SELECT g.CBL_GRUPO_DSCR FROM CBLS c JOIN CBL_GRUPOS g ON g.CBL_GRP_ID = c.CBL_GRP_ID WHERE c.CBL_ID = ?"_qs,
                {intArg(context, 1)});
}

Variant DeleteCblAsi(CallContext& context)
{
    // This check has to stay: the right declared for the call leaves the group test to the call
    // itself. The same holds for the other two deletions.
    requireJournalEntriesGroup(context);
    return JournalEntries::DeleteEntry(context.database, keyArg(context, 1), {userOf(context), true});
}

Variant CheckCblEjerRango(CallContext& context)
{
    // Two ranges share a day when each starts no later than the other ends, hence the crossed
    // binds: the stored start meets argument 2, the new end, and the stored end meets argument 1,
    // the new start. Against a year from 2023-01-01 to 2023-12-31, a range starting on 2023-12-31
    // answers false and one starting on 2024-01-01 passes. The year's own row is excluded so that
    // it can be saved again.
    return !exists(context,
                   u"SELECT COUNT(*) FROM CBL_EJERCICIOS WHERE CBL_EJER_ID <> ? AND FEC_INI <= ? AND FEC_FIN >= ?"_qs,
                   {intArg(context, 3), dayArg(context, 2), dayArg(context, 1)});
}

// States 1 (open) and 2 (current) belong to one year each.
Variant CheckCblEjerEstado(CallContext& context)
{
    const int state = intArg(context, 1);
    // Other states may be held by many years at once, so they pass without a query.
    if (state != 1 && state != 2)
        return true;
    // If year 4 alone holds state 2, asking for state 2 answers false for year 5 and true for year
    // 4, whose own row is not counted.
    return !exists(context, u"SELECT COUNT(*) FROM CBL_EJERCICIOS WHERE CBL_EJER_EST_ID = ? AND CBL_EJER_ID <> ?"_qs,
                   {state, intArg(context, 2)});
}

Variant HasCblEjerAsientos(CallContext& context)
{
    return exists(context, u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_EJER_ID = ?"_qs, {intArg(context, 1)});
}

Variant IsCblPlanCodEditable(CallContext& context)
{
    return exists(context, u"SELECT COUNT(*) FROM CBL_PLANES WHERE CBL_PLAN_ID = ? AND CBL_CODCTA_EDIT = 'S'"_qs,
                  {intArg(context, 1)});
}

Variant IsCblActiva(CallContext& context)
{
    return exists(context, u"SELECT COUNT(*) FROM CBLS WHERE CBL_ID = ? AND ACTIVA = 'S'"_qs, {intArg(context, 1)});
}

Variant IsCblPlanUsado(CallContext& context)
{
    return AccountingRules::ChartInUse(context.database, intArg(context, 1));
}

Variant GetCblPlanID(CallContext& context)
{
    const QVariant chart = context.database.scalar(u"SELECT CBL_PLAN_ID FROM CBLS WHERE CBL_ID = ?"_qs, {intArg(context, 1)});
    // A missing account gives -1, while GetDefaultCblPlanID gives 0 when there is no plan, so a
    // client has to test each call for its own value.
    return chart.isValid() ? chart.toInt() : -1;
}

Variant DeleteCbteCblAsi(CallContext& context)
{
    requireJournalEntriesGroup(context);
    return JournalEntries::DeleteVoucherEntries(context.database, keyArg(context, 1), {userOf(context), true});
}

// The result goes back in the out argument as well.
Variant answerOut(CallContext& context, int outIndex, const Variant& result)
{
    // The index has to match the position of the out argument in the list declared in the
    // constructor, with the session id as 0. For GenCblAsiAgrupDia the list is session,
    // definition, year, day, result, which makes it 4.
    context.arguments[outIndex] = result;
    return result;
}

Variant GenCblAsiAgrupDia(CallContext& context)
{
    // The one day fills all three date arguments, where the monthly call passes the first of the
    // month and then its closing date twice.
    const TDateTime day = dateArg(context, 3);
    return answerOut(context, 4,
                     JournalEntries::GenerateGroupingEntry(context.database, userOf(context), intArg(context, 1),
                                                           intArg(context, 2), day, day, day)
                         .reply());
}

Variant DeleteCblAsiAgrup(CallContext& context)
{
    requireJournalEntriesGroup(context);
    // The day is the only criterion passed on; neither a definition nor a fiscal year narrows the
    // deletion.
    return JournalEntries::DeleteGroupingEntries(context.database, dateArg(context, 1), {userOf(context), true});
}

Variant GetCblAsiAgrupCbtes(CallContext& context)
{
    return answerOut(context, 5,
                     Variant(LedgerQueries::GroupingCandidates(context.database, intArg(context, 1), intArg(context, 2),
                                                               dateArg(context, 3), dateArg(context, 4))));
}

Variant GetCblAsiAgrupDet(CallContext& context)
{
    return answerOut(context, 5,
                     Variant(GroupingPreview::Packet(context.database, intArg(context, 1), dateArg(context, 2),
                                                   dateArg(context, 3), intArg(context, 4))));
}

Variant GenCblAsiAgrupMes(CallContext& context)
{
    const int yearNumber = intArg(context, 3);
    const int month = intArg(context, 4);
    // Tested before encodeDate, so that a month or year out of range is refused with a message
    // that names both.
    if (month < 1 || month > 12 || yearNumber < 1900 || yearNumber > 9999)
        throw Exception(u"El mes %1 del año %2 no es válido."_qs.arg(month).arg(yearNumber));
    const TDateTime first = TDateTime::encodeDate(yearNumber, month, 1);
    // The last day is the day before the first of the next month, which settles month lengths and
    // leap years. February 2024 gives 2024-03-01 less one day, 2024-02-29; December 2024 steps
    // over to 2025-01-01 and gives 2024-12-31.
    const TDateTime monthLast =
        TDateTime::encodeDate(month == 12 ? yearNumber + 1 : yearNumber, month == 12 ? 1 : month + 1, 1).addDays(-1);
    TDateTime entryDate = monthLast;
    // Unlike in yearDate, a missing year or a null end is no error here: the month's last day
    // simply stands.
    const QVariant yearLast = context.database.scalar(
        u"SELECT %1 FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs.arg(
            context.database.dialect().selectExpression(u"FEC_FIN"_qs, ftDate)),
        {intArg(context, 2)});
    // For a fiscal year ending on 2024-06-15, June 2024 closes on that day and not on 2024-06-30.
    // The earlier date then goes into both closing arguments below.
    if (yearLast.isValid() && !yearLast.isNull())
        entryDate = qMin(monthLast, SqlDialect::parseDateTimeText(yearLast.toString(), u"FEC_FIN"_qs));
    return answerOut(context, 5,
                     JournalEntries::GenerateGroupingEntry(context.database, userOf(context), intArg(context, 1),
                                                           intArg(context, 2), first, entryDate, entryDate)
                         .reply());
}

Variant GetCblMayorCbtes(CallContext& context)
{
    return answerOut(context, 5,
                     Variant(LedgerQueries::LedgerVouchers(context.database, intArg(context, 1), intArg(context, 2),
                                                           dateArg(context, 3), dateArg(context, 4))));
}

Variant GetDefaultCblPlanID(CallContext& context)
{
    // If more than one plan carries the default mark, the ordering makes the lowest id win, so the
    // answer does not vary between calls.
    const QVariant plan =
        context.database.scalar(u"SELECT CBL_PLAN_ID FROM CBL_PLANES WHERE DEFECTO = 'S' ORDER BY CBL_PLAN_ID"_qs);
    return plan.isValid() ? plan.toInt() : 0;
}

Variant SetCbtesGenAsi(CallContext& context)
{
    // Gives every listed voucher the same flag in one transaction. An unknown voucher is logged
    // and passed over while the rest go on: with ids 5 and 9, of which only 5 exists, the answer
    // is 1 changed and a log line naming 9.
    requireJournalEntriesGroup(context, u"cambiar la generación de asientos de los comprobantes"_qs);
    const Variant& ids = context.arguments[1];
    // A missing flag counts as off, so generation is switched on only by an argument that converts
    // to true.
    const QString flag = context.arguments[2].isEmptyOrNull() || !context.arguments[2].toBool() ? u"N"_qs : u"S"_qs;
    // A single id is wrapped so that the loop sees a list either way. An empty argument leaves no
    // vouchers, and the answer is 0 changed with an empty log.
    VariantArray vouchers;
    if (ids.isArray())
        vouchers = ids.array();
    else if (!ids.isEmptyOrNull())
        vouchers.append(ids);
    // The counter and the log live outside the lambda because the answer is built from them once
    // the transaction has ended.
    int changed = 0;
    QStringList log;
    Database& database = context.database;
    database.writeTransaction([&] {
        for (const Variant& id : vouchers) {
            const qint64 voucher = id.isEmptyOrNull() ? 0 : id.toInt64();
            if (database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toInt() == 0) {
                log.append(u"El comprobante %1 no existe."_qs.arg(voucher));
                continue;
            }
            // Deleting first lets the insert work whether or not the voucher had a row, and leaves
            // it with a single one. A voucher listed twice is written again and counted twice.
            database.exec(u"DELETE FROM CBL_CBTE_GEN_ASI WHERE CBTE_ID = ?"_qs, {voucher});
            database.exec(u"INSERT INTO CBL_CBTE_GEN_ASI (CBTE_ID, GENERA_ASIENTO) VALUES (?, ?)"_qs, {voucher, flag});
            ++changed;
        }
    });
    return answerOut(context, 3, Variant::arrayOf({changed, log.join(u"\r\n"_qs)}));
}

Variant IsCblSubPeriodoCerrado(CallContext& context)
{
    const QString day = dayArg(context, 2);
    // Both ends belong to the sub-period, so the same day is bound twice. A day that lies in no
    // sub-period answers false.
    return exists(context,
                  u"SELECT COUNT(*) FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? AND FEC_INI_DET <= ? "
                  "AND FEC_FIN_DET >= ? AND IS_CLOSED = 'S'"_qs,
                  {intArg(context, 1), day, day});
}

Variant GetCbteCblAsiDscr(CallContext& context)
{
    return JournalEntries::VoucherEntryDescription(context.database, keyArg(context, 1));
}

} // namespace RdmMDBDetail

RdmMDB::RdmMDB() : ServerModule(u"rdmMDB"_qs)
{
    using namespace RdmMDBDetail;
    for (const auto& provider : AccountingProviders())
        addProvider(provider);
    // Of the providers added here, this one alone is registered with a group list.
    addProvider(JournalEntryProvider(), {JournalEntriesGroup});
    for (const auto& provider : AccountingListProviders())
        addProvider(provider);
    for (const auto& provider : AccountingVoucherProviders())
        addProvider(provider);
    addProvider(JournalBookLinesProvider());
    for (const auto& provider : EntryViewProviders())
        addProvider(provider);
    for (const auto& provider : LedgerTotalsProviders())
        addProvider(provider);
    addMenuActionProvider(InstanceAssignmentsProvider(), u"acCblBzo"_qs);
    addProvider(GroupingPreview::Provider());
    // These are the argument names shared by several calls. The functions read by position, so
    // renaming one does not affect them, but reordering a list below does.
    const QString sid = u"SessionID"_qs;
    const QString year = u"CblEjerID"_qs;
    const QString account = u"CblID"_qs;
    const QString chart = u"CblPlanID"_qs;
    const QString voucher = u"CbteID"_qs;
    // Fixes the session handling for every call: the session id is the first argument, which is
    // why each list starts with sid.
    const auto add = [this](int number, const char16_t* name, QStringList arguments, auto method) {
        addCall({number, QString::fromUtf16(name), std::move(arguments), CallSession::FirstArgument, -1, method});
    };
    add(1, u"GenCbteCblAsi", {sid, voucher, year, u"Interactivo"_qs}, GenCbteCblAsi);
    add(2, u"GetCblCtaSaldo", {sid, year, account, u"Fecha1"_qs, u"Fecha2"_qs}, GetCblCtaSaldo);
    add(3, u"GetCblEjerFecIni", {sid, year}, GetCblEjerFecIni);
    add(4, u"GetCblEjerID", {sid, u"Estado"_qs}, GetCblEjerID);
    add(5, u"GetLastCblCod", {sid, u"CodPadre"_qs, chart}, GetLastCblCod);
    add(6, u"GetNextCblModelNro", {sid}, GetNextCblModelNro);
    add(7, u"GetCblEjerDscr", {sid, year}, GetCblEjerDscr);
    // Number 8 is not used. The rights below refer to calls by number, so closing the gap would
    // attach them to other calls.
    add(9, u"GetCblEjerFecFin", {sid, year}, GetCblEjerFecFin);
    add(10, u"GetCblCodCta", {sid, account}, GetCblCodCta);
    add(11, u"IsCblRecibeAsientos", {sid, account}, IsCblRecibeAsientos);
    add(12, u"HasCblAsientos", {sid, account}, HasCblAsientos);
    add(13, u"IsCblHoja", {sid, account}, IsCblHoja);
    add(14, u"ExistsCblCodCta", {sid, u"CodCta"_qs, account, chart}, ExistsCblCodCta);
    add(15, u"GetCblPlanMaxNivel", {sid, chart}, GetCblPlanMaxNivel);
    add(16, u"GetCbteCblAsiID", {sid, voucher}, GetCbteCblAsiID);
    add(17, u"GetBzoItems", {sid, u"BzoID"_qs}, GetBzoItems);
    add(18, u"GetCblGrupoDscr", {sid, account}, GetCblGrupoDscr);
    add(19, u"DeleteCblAsi", {sid, u"CblAsiID"_qs}, DeleteCblAsi);
    add(20, u"CheckCblEjerRango", {sid, u"FecIni"_qs, u"FecFin"_qs, year}, CheckCblEjerRango);
    add(21, u"CheckCblEjerEstado", {sid, u"CblEjerEstID"_qs, year}, CheckCblEjerEstado);
    add(22, u"HasCblEjerAsientos", {sid, year}, HasCblEjerAsientos);
    add(23, u"IsCblPlanCodEditable", {sid, chart}, IsCblPlanCodEditable);
    add(24, u"IsCblActiva", {sid, account}, IsCblActiva);
    add(25, u"IsCblPlanUsado", {sid, chart}, IsCblPlanUsado);
    add(26, u"GetCblPlanID", {sid, account}, GetCblPlanID);
    add(27, u"DeleteCbteCblAsi", {sid, voucher, u"Interactivo"_qs}, DeleteCbteCblAsi);
    add(28, u"GenCblAsiAgrupDia", {sid, u"CbteDefID"_qs, year, u"Fecha"_qs, u"Result"_qs}, GenCblAsiAgrupDia);
    add(29, u"DeleteCblAsiAgrup", {sid, u"Fecha"_qs}, DeleteCblAsiAgrup);
    add(30, u"GetCblAsiAgrupCbtes", {sid, u"Modo"_qs, year, u"FecIni"_qs, u"FecFin"_qs, u"Data"_qs},
        GetCblAsiAgrupCbtes);
    add(31, u"GenCblAsiAgrupMes", {sid, u"CbteDefID"_qs, year, u"Anio"_qs, u"Mes"_qs, u"Result"_qs}, GenCblAsiAgrupMes);
    add(32, u"GetCblMayorCbtes", {sid, account, year, u"FecIni"_qs, u"FecFin"_qs, u"Data"_qs}, GetCblMayorCbtes);
    add(33, u"GetDefaultCblPlanID", {sid}, GetDefaultCblPlanID);
    add(34, u"SetCbtesGenAsi", {sid, u"CbteIDs"_qs, u"Habilitar"_qs, u"Result"_qs}, SetCbtesGenAsi);
    add(35, u"IsCblSubPeriodoCerrado", {sid, year, u"Fecha"_qs}, IsCblSubPeriodoCerrado);
    add(36, u"GetCbteCblAsiDscr", {sid, voucher}, GetCbteCblAsiDscr);
    add(37, u"GetCblAsiAgrupDet", {sid, year, u"FecIni"_qs, u"FecFin"_qs, u"GrpTypeID"_qs, u"Data"_qs},
        GetCblAsiAgrupDet);
    // Pairs each window's menu action with the providers written from that window.
    declareWindowRights({
        {u"acCbl"_qs, {u"prCbl"_qs}},
        {u"acCblModelos"_qs, {u"prCblModelo"_qs}},
        {u"acCblGrupos"_qs, {u"prCblGrupo"_qs}},
        {u"acCblAsiClasif"_qs, {u"prCblAsiClasif"_qs}},
        {u"acCblBzo"_qs, {u"prCblBzo"_qs}},
        {u"acCblEjercicios"_qs, {u"prCblEjercicio"_qs}},
        {u"acCblPlanes"_qs, {u"prCblPlan"_qs}},
        {u"acCblOperaciones"_qs, {u"prCblOperacion"_qs}},
    });
    // The first list holds groups and the second menu actions. Calls 28, 31 and 34 share this
    // right, so a change here reaches all three.
    const WriteRight journal{{JournalEntriesGroup}, {u"acCbtesCbl"_qs}};
    // The calls that check the journal entries' group themselves, in their own words.
    const WriteRight checkingJournal = WriteRight::groupsCheckedByCall({JournalEntriesGroup});
    // A voucher's own entry is written when the voucher is saved, from its window.
    const WriteRight voucherEntry{{JournalEntriesGroup}, WindowActions::Vouchers};
    // Keyed by the numbers given to add above, so a renumbered call has to be changed here too. A
    // new call that writes needs its own entry.
    declareCallRights({{1, voucherEntry},
                       {6, WriteRight::menu({u"acCblModelos"_qs})},
                       {19, checkingJournal},
                       {27, checkingJournal},
                       {28, journal},
                       {29, checkingJournal},
                       {31, journal},
                       {34, journal}});
}
