/*
 * Recalculates the unpaid instalments of a loan at the rate its table gives for a day, and tells
 * whether a loan was already updated in a given month. The update locks the instalments, refuses
 * if one is partly paid, spreads the remaining capital over a new plan and rewrites lines, taxes,
 * footer and voucher totals in that order, since each step reads or sums what the one before
 * wrote. It ends with a row in CRED_TASA_UPD, which is what the monthly question counts. All the
 * writes run inside one transaction, within the step that carries the change over to the loan's
 * own balance.
 */
#include "server/credit/LoanRateUpdateCalls.h"

#include "common/Exceptions.h"
#include "common/PackedRecords.h"
#include "common/ToolBox.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/credit/InstalmentParts.h"
#include "server/credit/InstalmentPlan.h"
#include "server/vouchers/CreditLineCalls.h"
#include "server/vouchers/ImputationBalances.h"

#include <QSqlQuery>
#include <QStringList>

namespace LoanRateUpdateCallsDetail {

// The CBTE_CBTE relation class that ties an instalment to its loan.
constexpr int InstalmentSetRelation = 2;
// The NRO_ORDEN of the footer row that holds the total; the tax rows lie from 100 up to just below
// it.
constexpr int TotalFooterRow = 200;

QVariant bound(Database& database, Currency value, const QString& name)
{
    return database.dialect().toSqlValue(Variant(value), ftCurrency, name);
}

// Refuses a zero or negative date as well as a null one. The time of day is kept, so callers cut
// it off where they compare or store days.
TDateTime dateArgument(const CallContext& context, int index)
{
    const Variant& value = context.arguments.at(index);
    if (value.isEmptyOrNull() || value.toDateTime().value() <= 0)
        throw Exception(u"Falta la fecha."_qs);
    return value.toDateTime();
}

// An instalment voucher as stored now. Balance equal to amount means untouched, zero means paid,
// and anything else makes updateLoan refuse.
struct Instalment
{
    qint64 id = 0;
    int number = 0;
    Currency amount;
    Currency balance;
    TDateTime due;
};

// A detail line of an instalment; its article class decides whether the new plan replaces its
// amount.
struct Line
{
    qint64 id = 0;
    int articleClass = 0;
    Currency amount;
};

// The live instalments of a loan from a number on (c).
const QString InstalmentsFrom = u"FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ? AND "
                                "r.CBTEREL_CLASIF_ID = ? AND c.CBTE_EST_ID <> 0 AND c.CBTE_NRO >= ?"_qs;

// A receipt paying one of them meanwhile is waited for, so that its balance
// is read as paid rather than written back as owed.
void lockInstalmentsFrom(Database& database, qint64 loan, int first)
{
    // The rows are locked in order of id, so that two updates of the same loan take them in the
    // same order and cannot block each other crosswise. Other engines get no explicit row lock
    // here.
    if (database.dialect().isPostgres())
        database.select(u"SELECT c.CBTE_ID "_qs + InstalmentsFrom + u" ORDER BY c.CBTE_ID FOR UPDATE OF c"_qs,
                        {loan, InstalmentSetRelation, first}, [](const QSqlQuery&) {});
}

QList<Instalment> instalmentsFrom(Database& database, qint64 loan, int first)
{
    QList<Instalment> rows;
    // Ordered by instalment number because updateLoan pairs these rows by position with those of
    // the new plan.
    database.select(u"SELECT c.CBTE_ID, c.CBTE_NRO, c.IMPORTE, c.SALDO, c.FEC_VENC "_qs + InstalmentsFrom
                        + u" ORDER BY c.CBTE_NRO, c.CBTE_ID"_qs,
                    {loan, InstalmentSetRelation, first}, [&](const QSqlQuery& row) {
                        Instalment instalment;
                        instalment.id = row.value(0).toLongLong();
                        instalment.number = row.value(1).toInt();
                        instalment.amount = StoredAmount(database, row.value(2), u"IMPORTE"_qs);
                        instalment.balance = StoredAmount(database, row.value(3), u"SALDO"_qs);
                        instalment.due = database.dialect().fromSqlValue(row.value(4), ftDate, u"FEC_VENC"_qs).toDateTime();
                        rows.append(instalment);
                    });
    return rows;
}

// Returns the lines as a finished list, so the caller can update them without a query still open
// on the same table.
QList<Line> linesOf(Database& database, qint64 voucher)
{
    QList<Line> lines;
    database.select(u"SELECT CBTEDET_ID, ART_CLASIF_ID, IMPORTE FROM CBTE_DET WHERE CBTE_ID = ? ORDER BY CBTEDET_ID"_qs,
                    {voucher}, [&](const QSqlQuery& row) {
                        lines.append({row.value(0).toLongLong(), row.value(1).toInt(),
                                      StoredAmount(database, row.value(2), u"IMPORTE"_qs)});
                    });
    return lines;
}

// A line's amount becomes Net plus its taxes recomputed on it; what it
// now comes to.
Currency setLine(Database& database, qint64 line, Currency net)
{
    Currency taxes;
    QList<std::pair<qint64, Currency>> rates;
    // The rates are collected first and the tax rows updated afterwards, outside the running
    // select.
    database.select(u"SELECT CBTEDETIMPTO_ID, ALICUOTA FROM CBTE_DET_IMPTO WHERE CBTEDET_ID = ?"_qs, {line},
                    [&](const QSqlQuery& row) {
                        rates.append({row.value(0).toLongLong(), StoredAmount(database, row.value(1), u"ALICUOTA"_qs)});
                    });
    for (const auto& [id, rate] : rates) {
        // Each tax is rounded to cents on its own, so the stored tax rows add up exactly to the
        // line's total. A net of 200 with a rate of 21 gives 42.00 and a line of 242.
        const Currency tax = RoundDecimals(2, net * rate / qint64(100));
        taxes += tax;
        database.exec(u"UPDATE CBTE_DET_IMPTO SET BASE_IMPONIBLE = ?, MONTO_IMPTO = ? WHERE CBTEDETIMPTO_ID = ?"_qs,
                      {bound(database, net, u"BASE_IMPONIBLE"_qs), bound(database, tax, u"MONTO_IMPTO"_qs), id});
    }
    const Currency total = net + taxes;
    // The line's balance is set to its full amount, which holds only for an instalment with
    // nothing paid; updateLoan passes no other.
    database.exec(u"UPDATE CBTE_DET SET PR_NETO = ?, PR_FINAL = ?, IMPORTE = ?, SALDO = ? WHERE CBTEDET_ID = ?"_qs,
                  {bound(database, net, u"PR_NETO"_qs), bound(database, total, u"PR_FINAL"_qs),
                   bound(database, total, u"IMPORTE"_qs), bound(database, total, u"SALDO"_qs), line});
    return total;
}

// The footer's taxes summed again from the lines and its total.
void refreshFooter(Database& database, qint64 voucher, Currency total)
{
    // Must run after setLine has rewritten the voucher's lines, because it sums their tax rows as
    // stored.
    QList<std::pair<qint64, qint64>> taxRows;
    // In these rows ID is the tax, matched below with IMPTO_ID of the lines' taxes.
    database.select(u"SELECT CBTEPIE_ID, ID FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN >= 100 AND NRO_ORDEN < ?"_qs,
                    {voucher, TotalFooterRow}, [&](const QSqlQuery& row) {
                        taxRows.append({row.value(0).toLongLong(), row.value(1).toLongLong()});
                    });
    for (const auto& [footerRow, tax] : taxRows) {
        Currency base, amount;
        // Added up in code through StoredAmount rather than by SUM in SQL. A tax that no line
        // carries leaves both sums, and so its footer row, at zero.
        database.select(u"SELECT t.BASE_IMPONIBLE, t.MONTO_IMPTO FROM CBTE_DET_IMPTO t JOIN CBTE_DET d "
                        "ON d.CBTEDET_ID = t.CBTEDET_ID WHERE d.CBTE_ID = ? AND t.IMPTO_ID = ?"_qs,
                        {voucher, tax}, [&](const QSqlQuery& row) {
                            base += StoredAmount(database, row.value(0), u"BASE_IMPONIBLE"_qs);
                            amount += StoredAmount(database, row.value(1), u"MONTO_IMPTO"_qs);
                        });
        database.exec(u"UPDATE CBTE_PIE SET BASE_IMPONIBLE = ?, MONTO_IMPTO = ?, IMPORTE = ? WHERE CBTEPIE_ID = ?"_qs,
                      {bound(database, base, u"BASE_IMPONIBLE"_qs), bound(database, amount, u"MONTO_IMPTO"_qs),
                       bound(database, amount, u"IMPORTE"_qs), footerRow});
    }
    database.exec(u"UPDATE CBTE_PIE SET IMPORTE = ?, BASE_IMPONIBLE = ? WHERE CBTE_ID = ? AND NRO_ORDEN = ?"_qs,
                  {bound(database, total, u"IMPORTE"_qs), bound(database, total, u"BASE_IMPONIBLE"_qs), voucher,
                   TotalFooterRow});
}

// The tax rates of the instalment's interest line, summed.
double interestTaxRate(Database& database, qint64 voucher)
{
    // Rates of 21 and 3 give 24. An instalment without an interest line gives 0. The rates of all
    // lines of that class are added, so the result is right only with a single interest line per
    // instalment.
    double rate = 0;
    database.select(u"SELECT t.ALICUOTA FROM CBTE_DET_IMPTO t JOIN CBTE_DET d ON d.CBTEDET_ID = t.CBTEDET_ID "
                    "WHERE d.CBTE_ID = ? AND d.ART_CLASIF_ID = ?"_qs,
                    {voucher, LoanArticleClasses::ServiceRate},
                    [&](const QSqlQuery& row) { rate += StoredAmount(database, row.value(0), u"ALICUOTA"_qs).toDouble(); });
    return rate;
}

// Must run inside the transaction opened by updateCreditoTasa, since the locks and the many
// updates belong together. Returns false, with nothing written, when no instalment from the given
// number on is still owed.
bool updateLoan(CallContext& context)
{
    Database& database = context.database;
    const qint64 loan = context.arguments.at(1).toInt64();
    const int table = context.arguments.at(2).toInt();
    // The argument declared as Valor carries the number of the first instalment to update; 0 or
    // less counts as 1.
    const int first = std::max(1, context.arguments.at(3).toInt());
    const TDateTime date = dateArgument(context, 4);
    // A rate is followed from a day already come, never ahead of it.
    if (date.datePart() > TDateTime::today())
        throw Exception(u"La fecha seleccionada debe ser menor o igual a la fecha actual."_qs);
    int line = -1;
    // Stays negative when the select finds no row, which tells a missing loan from an annulled
    // one, whose state is 0.
    int state = -1;
    database.select(u"SELECT LN_CRED_ID, CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {loan},
                    [&](const QSqlQuery& row) {
                        line = row.value(0).isNull() ? 0 : row.value(0).toInt();
                        state = row.value(1).toInt();
                    });
    if (state < 0)
        throw Exception(u"El préstamo %1 no existe."_qs.arg(loan));
    if (state == 0)
        throw Exception(u"El préstamo %1 está anulado."_qs.arg(loan));
    const Currency rate = CreditRateAt(database, table, date);
    // The credit line's own rounding of instalments, or 2 when the loan has no line or the line
    // leaves it null.
    const int rounding =
        line > 0 ? database.scalar(u"SELECT COALESCE(REDONDEO_CUOTA, 2) FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs,
                                   {line})
                       .toInt()
                 : 2;

    // Before the balances are read; the other way round a payment could slip in between the
    // reading and the writing.
    lockInstalmentsFrom(database, loan, first);
    QList<Instalment> owed;
    for (const Instalment& instalment : instalmentsFrom(database, loan, first)) {
        if (instalment.balance.isZero())
            continue; // paid: it stays as it was
        // An amount of 1000 with 400 still owed stops the whole update. The rewrite sets the
        // balance to the new amount, which would erase the 600 already paid.
        if (instalment.balance != instalment.amount)
            throw Exception(u"La cuota %1 del préstamo %2 está pagada en parte: el préstamo no se actualiza."_qs
                                .arg(instalment.number)
                                .arg(loan));
        owed.append(instalment);
    }
    if (owed.isEmpty())
        return false;
    // The capital still to be repaid, taken from the capital lines of the unpaid instalments,
    // without their interest or taxes.
    Currency capital;
    for (const Instalment& instalment : owed)
        for (const Line& item : linesOf(database, instalment.id))
            if (item.articleClass == LoanArticleClasses::Capital)
                capital += item.amount;

    // Treats the debt as a new loan of the remaining capital, issued on the rate's date and first
    // due when the oldest of these instalments is. In a loan of 12 updated from number 5, with
    // number 5 paid, the plan has 7 instalments, for numbers 6 to 12. The tax rate is taken from
    // the first of them and applied to the whole plan.
    PackedRecords::TCuotaCalcParams params;
    params.CapSistCalcID = 1;
    params.FecEmision = date;
    params.FecPrimerVenc = owed.first().due;
    params.CapitalDocumentado = capital;
    params.PorcTasa = rate.toDouble();
    params.PorcImptosInteres = interestTaxRate(database, owed.first().id);
    params.CoefCapital = 1.0;
    params.Cuotas = int(owed.size());
    params.LnCredID = line;
    params.RedondeoCuota = rounding;
    params.CantDec = 2;
    params.CuotasIguales = true;
    const QList<InstalmentPlanRow> plan = CalcInstalmentPlan(params);
    // Plan row k belongs to owed instalment k. Capital and interest lines take the plan's net
    // amounts, with their taxes worked out again by setLine; other lines keep their amount and
    // only enter the total. Each line of those two classes receives the row's whole amount, so an
    // instalment must hold just one of each.
    for (int k = 0; k < owed.size() && k < plan.size(); ++k) {
        Currency total;
        for (const Line& item : linesOf(database, owed[k].id)) {
            if (item.articleClass == LoanArticleClasses::Capital)
                total += setLine(database, item.id, plan[k].impCap);
            else if (item.articleClass == LoanArticleClasses::ServiceRate)
                total += setLine(database, item.id, plan[k].impInt);
            else
                total += item.amount;
        }
        // Amount and balance are written equal because nothing has been paid. The due date is not
        // touched: the instalments keep their calendar, whatever dates the plan works out.
        database.exec(u"UPDATE CBTES SET IMPORTE = ?, SALDO = ?, TASA_INT_ID = ?, PORC_INTERES = ? WHERE CBTE_ID = ?"_qs,
                      {bound(database, total, u"IMPORTE"_qs), bound(database, total, u"SALDO"_qs), table,
                       database.dialect().toSqlValue(Variant(rate), ftBCD, u"PORC_INTERES"_qs), owed[k].id});
        refreshFooter(database, owed[k].id, total);
    }
    // The record isTasasActualizadas looks for. It keeps the day the rate was taken from, apart
    // from the moment of the update in FEC_HORA, and the user is 0 when the call has none.
    database.exec(u"INSERT INTO CRED_TASA_UPD (CBTE_ID, FECHA, CUOTA_NRO_INI, TASA_INT_ID, PORC_TASA, CUOTAS_UPD, USR_ID, "
                  "FEC_HORA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                  {loan, SqlDialect::dateText(date), first, table,
                   database.dialect().toSqlValue(Variant(rate), ftBCD, u"PORC_TASA"_qs), int(owed.size()),
                   context.user ? context.user->userId : 0,
                   database.dialect().toSqlValue(Variant(TDateTime::now()), ftDateTime, u"FEC_HORA"_qs)});
    return true;
}

Variant updateCreditoTasa(CallContext& context)
{
    bool updated = false;
    // The loan owes what its instalments owe at their new amounts; it is
    // locked before them, as a payment of one of them locks it.
    const qint64 loan = context.arguments.at(1).toInt64();
    // The update runs as the inner step of MovePrincipalBalances, given this one loan, so the
    // loan's balance follows the new instalment amounts within the same transaction. An exception
    // from updateLoan leaves through both.
    context.database.writeTransaction(
        [&] { MovePrincipalBalances(context.database, {loan}, [&] { updated = updateLoan(context); }); });
    return updated;
}

// Looks at the calendar month of the date given, not at the last thirty days, and at the day the
// rate was taken from, not at when the update was run. updateLoan does not consult it.
Variant isTasasActualizadas(CallContext& context)
{
    const TDateTime date = dateArgument(context, 2);
    int year = 0, month = 0, day = 0;
    date.decodeDate(year, month, day);
    const QString from = SqlDialect::dateText(TDateTime::encodeDate(year, month, 1));
    // The first day of the next month, excluded by the query, so no month length is needed. 12
    // December 2024 gives 2024-12-01 up to 2025-01-01, the year moving on with the month.
    const QString to = SqlDialect::dateText(TDateTime::encodeDate(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1));
    return context.database
               .scalar(u"SELECT COUNT(*) FROM CRED_TASA_UPD WHERE CBTE_ID = ? AND FECHA >= ? AND FECHA < ?"_qs,
                       {context.arguments.at(1).toInt64(), from, to})
               .toInt()
           > 0;
}

} // namespace LoanRateUpdateCallsDetail

// Registers both calls. UpdateCreditoTasa changes amounts, so it carries a write right limited to
// UserAdminGroup; IsTasasActualizadas only reads and declares none. The handlers read their
// arguments by position in these lists, the session being 0.
void AddLoanRateUpdateCalls(ServerModule& module)
{
    using namespace LoanRateUpdateCallsDetail;
    module.addCall({88, u"UpdateCreditoTasa"_qs,
                    {u"SessionID"_qs, u"CbteID"_qs, u"TasaIntID"_qs, u"Valor"_qs, u"Fecha"_qs, u"Capital"_qs,
                     u"Saldo"_qs},
                    CallSession::FirstArgument, -1, updateCreditoTasa, WriteRight::inGroups({UserAdminGroup})});
    module.addCall({109, u"IsTasasActualizadas"_qs, {u"SessionID"_qs, u"CbteID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, isTasasActualizadas});
}
