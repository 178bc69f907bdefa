/*
 * Declares the accounting records that can be opened and saved, and holds the checks a journal
 * entry must pass. Each provider ties a table, and its detail rows where it has them, to a rule
 * that runs before a row is written and, for some, to steps that run after the whole save. For
 * journal entries the row rules check year, date, amounts and account and fill in numbers, user
 * and time; the later steps read the stored rows back to check chart and balance, then write the
 * audit. Rules for the other records come from AccountingRules. A refusal is thrown as an
 * Exception with a text for the user.
 */
#include "server/accounting/AccountingProviders.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/ProviderColumns.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingListProviders.h"
#include "server/accounting/AccountingRules.h"
#include "server/accounting/AccountingSchema.h"
#include "server/accounting/JournalEntries.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSet>
#include <QSqlQuery>

namespace AccountingProvidersDetail {

// A catalog row by its key; its text column carries the label its dialog
// shows, so that a refusal names it as the clerk knows it.
std::shared_ptr<const ProviderDecl> single(QStringView name, const TableDecl& table, QStringView key,
                                           QStringView text, QStringView label)
{
    // One arg() call fills both places, so the column and the parameter share a name: CBL_GRP_ID
    // gives "t.CBL_GRP_ID = :CBL_GRP_ID".
    const QString condition = u"t.%1 = :%1"_qs.arg(key);
    return ProviderBuilder(name, table, u"t").takeAll().label(text, label).where(condition).param(key).build();
}

// Opens one account by its key. One rule runs per row before the write, and LedgerAccountsRooted
// runs once the save's rows are stored.
std::shared_ptr<const ProviderDecl> ledgerAccount()
{
    return ProviderBuilder(u"prCbl", Tables::Cbls(), u"t")
        .takeAll()
        .where(u"t.CBL_ID = :CBL_ID")
        .param(u"CBL_ID")
        .label(u"CBL_DSCR", u"Cuenta")
        .describedBy(u"CBL_DSCR")
        .beforeUpdateRecord(AccountingRules::LedgerAccount)
        .afterApply(AccountingRules::LedgerAccountsRooted)
        .build();
}

// A model and its lines are saved together as master and detail, joined by CBL_MODEL_ID.
std::shared_ptr<const ProviderDecl> model()
{
    // Group and movement texts come through LEFT JOINs, so a line that lacks either still reaches
    // the editor instead of vanishing from the model.
    ProviderBuilder lines(u"qrCblModeloDet", Tables::CblModelosDet(), u"d");
    lines.take({u"CBL_MODEL_DET_ID", u"CBL_MODEL_ID", u"CBL_GRP_ID"})
        .join(u"LEFT JOIN CBL_GRUPOS g ON g.CBL_GRP_ID = d.CBL_GRP_ID "
              "LEFT JOIN CBL_MOV_OPER o ON o.CBL_MOVOPER_ID = d.CBL_MOVOPER_ID")
        .show(Tables::CblGrupos(), u"g", {u"CBL_GRUPO_DSCR"})
        .take({u"NOTA", u"CBL_MOVOPER_ID"})
        .show(Tables::CblMovOper(), u"o", {u"CBL_MOVOPERACION"});
    return ProviderBuilder(u"prCblModelo", Tables::CblModelos(), u"m")
        .takeAll()
        .label(u"NRO_MODELO", u"Número")
        .label(u"CBL_MODEL_DSCR", u"Descripción")
        .where(u"m.CBL_MODEL_ID = :CBL_MODEL_ID")
        .param(u"CBL_MODEL_ID")
        .detail(u"qrCblModeloDet", lines.build(), {u"CBL_MODEL_ID"}, {u"CBL_MODEL_ID"})
        .beforeUpdateRecord(AccountingRules::Model)
        .build();
}

// The levels of a chart as detail rows. There is no condition here because the link fields of the
// parent chart select them.
std::shared_ptr<const ProviderDecl> planLevels(QStringView name)
{
    return ProviderBuilder(name, Tables::CblPlanesDet(), u"l")
        .take({u"CBL_PLAN_DET_ID", u"CBL_PLAN_ID", u"NIVEL", u"DIGITO", u"SEPARADOR"})
        .beforeUpdateRecord(AccountingRules::ChartLevel)
        .build();
}

// Reads the same level columns for one chart without allowing changes. Levels are written through
// "prCblPlan", where the level and chart rules apply.
std::shared_ptr<const ProviderDecl> planConfiguration()
{
    return ProviderBuilder(u"prCblPlanesConf", Tables::CblPlanesDet(), u"l")
        .take({u"CBL_PLAN_DET_ID", u"CBL_PLAN_ID", u"NIVEL", u"DIGITO", u"SEPARADOR"})
        .where(u"l.CBL_PLAN_ID = :CBL_PLAN_ID")
        .param(u"CBL_PLAN_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> plan()
{
    // Checks are split by what they can see: ChartLevel and Chart get a row before it is written,
    // while ChartLevelsCorrelative runs after the save, when the full set of levels is stored.
    return ProviderBuilder(u"prCblPlan", Tables::CblPlanes(), u"p")
        .takeAll()
        .where(u"p.CBL_PLAN_ID = :CBL_PLAN_ID")
        .param(u"CBL_PLAN_ID")
        .detail(u"qrCblPlanDet", planLevels(u"qrCblPlanDet"), {u"CBL_PLAN_ID"}, {u"CBL_PLAN_ID"})
        .beforeUpdateRecord(AccountingRules::Chart)
        .afterApply(AccountingRules::ChartLevelsCorrelative)
        .build();
}

std::shared_ptr<const ProviderDecl> fiscalYear()
{
    // Sub-periods carry no row rule of their own. SubPeriodsInsideTheirYear runs after the whole
    // save, so it can compare the final dates even when the year and its periods change together.
    ProviderBuilder periods(u"qrCblEjercicioDet", Tables::CblEjerciciosDet(), u"d");
    periods.takeAll();
    return ProviderBuilder(u"prCblEjercicio", Tables::CblEjercicios(), u"e")
        .takeAll()
        .where(u"e.CBL_EJER_ID = :CBL_EJER_ID")
        .param(u"CBL_EJER_ID")
        .detail(u"qrCblEjercicioDet", periods.build(), {u"CBL_EJER_ID"}, {u"CBL_EJER_ID"})
        .beforeUpdateRecord(AccountingRules::FiscalYear)
        .afterApply(AccountingRules::SubPeriodsInsideTheirYear)
        .build();
}

// The writable form of a kind's assignments. It shares its row rule with
// InstanceAssignmentsProvider, so both ways of editing an assignment keep the same conditions.
std::shared_ptr<const ProviderDecl> businessObjectAccounts()
{
    return AssignmentsBuilder(u"prCblBzo")
        .where(u"CBL_BZO.BZO_ID = :BZO_ID")
        .param(u"BZO_ID", ftSmallint)
        .beforeUpdateRecord(AccountingRules::Assignment)
        .build();
}

// A missing number becomes 0, so an entry sent without a year reaches the year checks as year 0.
int intOf(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt(); }

QString textOf(const Variant& value) { return value.isEmptyOrNull() ? QString() : value.toString(); }

// A missing date becomes a default TDateTime, which lets two missing dates compare as equal.
TDateTime dateOf(const Variant& value) { return value.isEmptyOrNull() ? TDateTime() : value.toDateTime(); }

// An entry is written only in a year that takes changes, dated inside it and
// outside its closed sub-periods; a stored entry keeps its date there without
// asking again. Numbers are the server's, taken in the save's transaction; the
// entry's author and the time of its last change are the server's too.
void journalEntryRule(ApplyRow& row)
{
    Database& database = row.database;
    // The stored year is checked before the new one. Otherwise an entry of a closed year could be
    // taken out of it by giving it an open year: moving one from 2024 (closed) to 2025 must fail
    // on 2024.
    if (row.kind != ApplyKind::Insert) {
        const int storedYear = intOf(row.oldValues.value(u"CBL_EJER_ID"_qs));
        JournalEntries::RequireEditableYear(database, storedYear);
        // A deletion has no new values to check, so it ends here, after making sure the stored
        // date is not in a closed sub-period.
        if (row.kind == ApplyKind::Delete) {
            JournalEntries::RequireOpenSubPeriod(database, storedYear, dateOf(row.oldValues.value(u"FECHA"_qs)));
            return;
        }
    }
    // A journal lists every entry by its description: a blank one is no description.
    if (textOf(row.current(u"CBL_ASIENTO_DSCR"_qs)).trimmed().isEmpty())
        throw Exception(u"El campo \"Descripción\" es obligatorio."_qs);
    // From here on the checks concern the year and date the entry will have after the save.
    const int year = intOf(row.current(u"CBL_EJER_ID"_qs));
    const TDateTime date = dateOf(row.current(u"FECHA"_qs));
    JournalEntries::RequireEditableYear(database, year);
    JournalEntries::RequireDateInYear(database, year, date);
    // With March closed, an entry already dated 10 March can still have its description corrected,
    // because its date is unchanged; redating it to 12 March asks about the sub-period and is
    // refused.
    const bool newDate = row.kind == ApplyKind::Insert || date != dateOf(row.oldValues.value(u"FECHA"_qs));
    if (newDate)
        JournalEntries::RequireOpenSubPeriod(database, year, date);
    // Numbering belongs to the year, so an entry moved from 2025 to 2026 takes new numbers from
    // 2026. They are taken after the checks above, so an entry refused by those uses up none.
    if (row.kind == ApplyKind::Insert || year != intOf(row.oldValues.value(u"CBL_EJER_ID"_qs))) {
        const JournalEntries::EntryNumbers numbers = JournalEntries::TakeEntryNumbers(database, year);
        row.values.insert(u"NRO_ASIENTO"_qs, numbers.entry);
        row.values.insert(u"NRO_MINUTA"_qs, numbers.minute);
    } else {
        // The stored numbers are put back over whatever the client sent, so an edit cannot
        // renumber an entry.
        row.values.insert(u"NRO_ASIENTO"_qs, row.oldValues.value(u"NRO_ASIENTO"_qs));
        row.values.insert(u"NRO_MINUTA"_qs, row.oldValues.value(u"NRO_MINUTA"_qs));
    }
    WriteSessionUser(row);
    row.values.insert(u"FEC_UPD"_qs, TDateTime::now());
}

// A line books an amount on one side of an account that takes entries and is
// in use, as the entry dialog offers them; an account the line keeps from
// before is not asked again (it may have stopped taking new ones since).
void journalEntryLineRule(ApplyRow& row)
{
    // Removing a line needs no check here; if the entry is definitive, definitiveEntriesBalance
    // sums the lines that remain.
    if (row.kind == ApplyKind::Delete)
        return;
    // A side left empty counts as zero, so a line may carry just its debit or just its credit.
    const Currency debit = AmountOrZero(row.current(u"IMP_DEBE"_qs));
    const Currency credit = AmountOrZero(row.current(u"IMP_HABER"_qs));
    // Negatives are refused first, so -5 against 5 fails here. After this, 100 and 0 passes, while
    // 0 and 0 is refused by the next test.
    if (debit < Currency() || credit < Currency())
        throw Exception(u"Los importes del debe y del haber no pueden ser negativos."_qs);
    if (debit.isZero() && credit.isZero())
        throw Exception(u"No deben ingresarse cuentas con importe 0 en el debe y haber"_qs);
    const Variant accountValue = row.current(u"CBL_ID"_qs);
    if (!accountValue.isNumeric())
        return; // the required-field check names it
    const qint64 account = accountValue.toInt64();
    // Correcting an amount from 100 to 120 on the same account ends here, with the amounts already
    // checked. An inserted line always goes on to the account checks.
    if (row.kind == ApplyKind::Modify && row.oldValues.value(u"CBL_ID"_qs).isNumeric()
        && row.oldValues.value(u"CBL_ID"_qs).toInt64() == account)
        return;
    // The description doubles as the sign that the account was found: a row read always leaves at
    // least the space between code and name, so it stays empty only when there is no row.
    QString description, receives, active;
    row.database.select(u"SELECT CBL_CODCTA, CBL_DSCR, RECIBE_ASIENTO, ACTIVA FROM CBLS WHERE CBL_ID = ?"_qs, {account},
                        [&](const QSqlQuery& stored) {
                            description = u"%1 %2"_qs.arg(stored.value(0).toString(), stored.value(1).toString());
                            receives = stored.value(2).toString();
                            active = stored.value(3).toString();
                        });
    if (description.isEmpty())
        throw Exception(u"La cuenta contable %1 no existe."_qs.arg(account));
    // Anything but "S" counts as no, a null or blank flag included.
    if (receives != u"S")
        throw Exception(u"La cuenta [%1] no recibe asientos."_qs.arg(description));
    if (active != u"S")
        throw Exception(u"La cuenta [%1] no está activa."_qs.arg(description));
}

// Every stored line of a saved entry books an account of its year's chart:
// the trial balance of the year sums that chart alone.
void linesInTheYearsChart(ApplyCompanions& companions)
{
    // This is checked on stored rows because changing just the entry's year can break it with no
    // line touched: lines on chart 1 stop fitting once the entry moves to a year of chart 2.
    Database& database = companions.database;
    QString refusal;
    for (const qint64 entry : AccountingRules::KeysInDelta(companions, u"CBL_ASI_ID"_qs)) {
        database.select(u"SELECT c.CBL_CODCTA, c.CBL_DSCR, y.CBL_EJER_DSCR FROM CBL_ASIENTOS_DET d "
                        "JOIN CBL_ASIENTOS e ON e.CBL_ASI_ID = d.CBL_ASI_ID "
                        "JOIN CBL_EJERCICIOS y ON y.CBL_EJER_ID = e.CBL_EJER_ID JOIN CBLS c ON c.CBL_ID = d.CBL_ID "
                        "WHERE d.CBL_ASI_ID = ? AND c.CBL_PLAN_ID <> y.CBL_PLAN_ID ORDER BY d.CBL_ASI_DET_ID"_qs,
                        {entry}, [&](const QSqlQuery& line) {
                            // Lines come in key order and the first offender is kept, so the
                            // message names one account even if several are wrong.
                            if (refusal.isEmpty())
                                refusal = u"La cuenta [%1 %2] no pertenece al plan de cuentas del ejercicio [%3]."_qs.arg(
                                    line.value(0).toString(), line.value(1).toString(), line.value(2).toString());
                        });
        // Thrown outside the row callback, once the query has been read through.
        if (!refusal.isEmpty())
            throw Exception(refusal);
    }
}

// Each entry the save inserted, changed (its lines included) or deleted
// leaves its audit row, written by the session's user.
void auditEntries(ApplyCompanions& companions)
{
    // The first level of the delta holds the entries themselves; changes to their lines show up
    // here as state bits on the entry's row.
    const PacketLevel& entries = companions.delta.levels.front();
    const int keyColumn = entries.store.indexOf(u"CBL_ASI_ID");
    if (keyColumn < 0)
        return;
    // New entries arrive with negative keys, and this table gives the real ones: if -1 was stored
    // as 57, the audit row must name 57.
    const QHash<qint64, Variant> given = companions.temporaryKeys.value(u"CBL_ASI_ID"_qs);
    for (int row = 0; row < entries.store.rowCount(); ++row) {
        const quint8 state = entries.rowStates[row];
        // The detail bit is masked out before comparing, so a changed entry, sent as an original
        // row followed by its modified row, is audited once, from the original.
        if ((state & ~rsDetailUpdates) == rsModified)
            continue; // the new values of the original row before it
        const Variant id = entries.store.value(RecordStore::RowId(row), keyColumn);
        if (!id.isNumeric())
            continue;
        // A negative key with no counterpart in the table yields an empty value, and the next test
        // skips that row.
        const Variant key = id.toInt64() < 0 ? given.value(id.toInt64()) : id;
        if (key.isEmptyOrNull())
            continue;
        // Bits are tested singly, so an inserted entry that also has line changes still counts as
        // an insert. A row with neither bit, such as one where just the lines changed, counts as a
        // change.
        const JournalEntries::AuditKind kind = (state & rsInserted)  ? JournalEntries::AuditKind::Insert
                                               : (state & rsDeleted) ? JournalEntries::AuditKind::Delete
                                                                     : JournalEntries::AuditKind::Change;
        JournalEntries::WriteAudit(companions.database, key.toInt64(), kind, companions.request.userId);
    }
}

// A definitive entry (state 1) must balance, whatever the dialog asked: its
// stored lines are summed after the whole save, the lines alone included.
constexpr int DefinitiveEntry = 1;

void definitiveEntriesBalance(ApplyCompanions& companions)
{
    Database& database = companions.database;
    const SqlDialect& dialect = database.dialect();
    for (const qint64 entry : AccountingRules::KeysInDelta(companions, u"CBL_ASI_ID"_qs)) {
        // The state is read from the table rather than the delta, so a save that touches just the
        // lines of a definitive entry is checked too. Entries in other states may stay unbalanced.
        if (database.scalar(u"SELECT CBL_ASI_EST_ID FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}).toInt()
            != DefinitiveEntry)
            continue;
        Currency debits;
        Currency credits;
        // Amounts are summed here, not in SQL, because each value has to pass through
        // StoredAmount. Each column needs the same name in selectExpression and in StoredAmount.
        database.select(u"SELECT %1, %2 FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID = ?"_qs.arg(
                            dialect.selectExpression(u"IMP_DEBE"_qs, ftBCD),
                            dialect.selectExpression(u"IMP_HABER"_qs, ftBCD)),
                        {entry}, [&](const QSqlQuery& line) {
                            debits += StoredAmount(dialect, line.value(0), u"IMP_DEBE"_qs);
                            credits += StoredAmount(dialect, line.value(1), u"IMP_HABER"_qs);
                        });
        // The sums must be equal, with no tolerance: 100.00 against 99.99 is refused. An entry
        // without lines compares zero with zero and passes.
        if (debits != credits)
            throw Exception(u"El estado del asiento es Definitivo. Por lo tanto, no puede estar desbalanceado"_qs);
    }
}

} // namespace AccountingProvidersDetail

std::shared_ptr<const ProviderDecl> JournalEntryProvider()
{
    // The account join serves display and is a LEFT JOIN, so a line whose account cannot be found
    // still shows. The line rule is attached here and runs for each line of the save.
    ProviderBuilder lines(u"qrCblAsiDet", Tables::CblAsientosDet(), u"d");
    lines.take({u"CBL_ASI_DET_ID", u"CBL_ASI_ID", u"CBL_ID", u"IMP_DEBE", u"IMP_HABER"})
        .label(u"CBL_ID", u"Cta. Contable")
        .join(u"LEFT JOIN CBLS c ON c.CBL_ID = d.CBL_ID")
        .show(Tables::Cbls(), u"c", {u"CBL_DSCR", u"CBL_CODCTA", u"CBL_COD"})
        .beforeUpdateRecord(AccountingProvidersDetail::journalEntryLineRule);
    ProviderBuilder vouchers(u"qrCblAsiCbte", Tables::CblAsiCbtes(), u"a");
    // Voucher and definition must exist, while classification and object kind may be missing. The
    // name is taken with MAX in a subquery because a voucher can have several CBTE_DATOS rows;
    // joining them would repeat the voucher in the list.
    vouchers.take({u"CBL_ASI_CBTE_ID", u"CBL_ASI_ID", u"CBTE_ID"})
        .join(u"JOIN CBTES c ON c.CBTE_ID = a.CBTE_ID JOIN CBTE_DEF f ON f.CBTEDEF_ID = c.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = f.CBTECLASIF_ID")
        .show(Tables::Cbtes(), u"c", {u"CBTEDEF_ID"})
        .show(Tables::CbteDef(), u"f", {u"CBTE_DSCR"})
        .show(Tables::Cbtes(), u"c", {u"CBTETIPO_ID"})
        .show(Tables::CbteDef(), u"f", {u"CBTECLASIF_ID"})
        .show(Tables::CbtesClasif(), u"k", {u"CBTE_CLASIF"})
        .show(Tables::Cbtes(), u"c", {u"FEC_EMISION", u"FEC_IMPUT"})
        .computed(u"RZ_SOC", u"(SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = a.CBTE_ID)", ftString, 170)
        .show(Tables::Cbtes(), u"c", {u"IMPORTE", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .join(u"LEFT JOIN BIZ_OBJ b ON b.BZO_ID = f.BZO_ID")
        .show(Tables::CbteDef(), u"f", {u"BZO_ID"})
        .computed(u"OBJ_NAME", u"b.BZO_DSCR", ftString, 50)
        .show(Tables::Cbtes(), u"c", {u"FEC_ALTA"})
        // Entries book a voucher on its issue date.
        .computed(u"FEC_CBL", u"c.FEC_EMISION", ftDate);
    // Entry, lines and linked vouchers travel as one record, with both details tied to the entry
    // by CBL_ASI_ID.
    return ProviderBuilder(u"prCblAsi", Tables::CblAsientos(), u"e")
        .takeAll()
        .where(u"e.CBL_ASI_ID = :CBL_ASI_ID")
        .param(u"CBL_ASI_ID")
        .detail(u"qrCblAsiDet", lines.build(), {u"CBL_ASI_ID"}, {u"CBL_ASI_ID"})
        .detail(u"qrCblAsiCbte", vouchers.build(), {u"CBL_ASI_ID"}, {u"CBL_ASI_ID"})
        .beforeUpdateRecord(AccountingProvidersDetail::journalEntryRule)
        .afterApply([](ApplyCompanions& companions) {
            // Both checks come before the audit, so audit rows are written only once the save has
            // passed them.
            AccountingProvidersDetail::linesInTheYearsChart(companions);
            AccountingProvidersDetail::definitiveEntriesBalance(companions);
            AccountingProvidersDetail::auditEntries(companions);
        })
        .build();
}

// The condition needs both kind and ID, because IDs belong to their own tables: an article (kind
// 3) and a tax (kind 17) may share the same number.
std::shared_ptr<const ProviderDecl> InstanceAssignmentsProvider()
{
    return AssignmentsBuilder(u"prCblBzoAsign")
        .where(u"CBL_BZO.BZO_ID = :BZO_ID AND CBL_BZO.ID = :ID")
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .beforeUpdateRecord(AccountingRules::Assignment)
        .build();
}

// JournalEntryProvider and InstanceAssignmentsProvider are not in this list; they have to be
// obtained through their own functions.
QList<std::shared_ptr<const ProviderDecl>> AccountingProviders()
{
    using namespace AccountingProvidersDetail;
    // Some names, such as "prCblAsiClasif", also exist among the lookups as read-only lists; here
    // they open a single row for editing.
    return {ledgerAccount(),
            model(),
            single(u"prCblGrupo", Tables::CblGrupos(), u"CBL_GRP_ID", u"CBL_GRUPO_DSCR", u"Grupo"),
            planConfiguration(),
            single(u"prCblAsiClasif", Tables::CblAsiClasif(), u"CBL_ASI_CLASIF_ID", u"CBL_ASI_CLASIF",
                   u"Clasificación"),
            businessObjectAccounts(),
            fiscalYear(),
            plan(),
            single(u"prCblOperacion", Tables::CblOperaciones(), u"CBL_OPER_ID", u"CBL_OPERACION", u"Operación")};
}
