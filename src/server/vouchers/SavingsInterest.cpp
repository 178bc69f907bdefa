/*
 * Rebuilds an account's daily closing balances from its movements and turns their sum into
 * interest. SimulateSavingsInterest finds the period, walks the movements once in date order and
 * fills the simulation; SavingsInterest runs the same walk and keeps the interest alone, so the
 * two cannot disagree. The handlers in the detail namespace unpack a call's arguments by position,
 * hand them to these functions and shape the reply. AddSavingsInterestCalls registers them. The
 * SQL here only reads, so a simulation can be repeated freely.
 */
#include "server/vouchers/SavingsInterest.h"

#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"

#include <QSqlQuery>

namespace SavingsInterestDetail {

// Decides which side of the daily balances earns interest: the negative ones for this definition,
// the positive ones for every other.
constexpr int OverdraftDefinition = 73;

// A missing date raises an error built from the caller's phrase instead of counting as day 0. The
// time is dropped because the period is walked in whole days.
TDateTime dateArgument(const Variant& value, const QString& what)
{
    if (value.isEmptyOrNull())
        throw Exception(u"Falta %1."_qs.arg(what));
    return value.toDateTime().datePart();
}

// The imputation date of the account's last live voucher of the definition; 0 for none.
TDateTime lastVoucherDate(Database& database, int CbteDefID, int CtaID)
{
    // MAX answers one row even when no voucher matches, with a null in it, so null means none
    // rather than an error. The marks take the account first, the reverse of the parameters.
    const QVariant last = database.scalar(
        u"SELECT MAX(FEC_IMPUT) FROM CBTES WHERE CTA_ID = ? AND CBTEDEF_ID = ? AND CBTE_EST_ID <> 0"_qs,
        {CtaID, CbteDefID});
    if (last.isNull() || last.toString().isEmpty())
        return TDateTime();
    return SqlDialect::parseDateTimeText(last.toString(), u"FEC_IMPUT"_qs).datePart();
}

// The day the interest starts counting from: the day after the last voucher,
// else the account's opening.
TDateTime periodStart(Database& database, int CbteDefID, int CtaID, TDateTime lastVoucher)
{
    // The voucher's own day was the last one its interest included, so counting it again would pay
    // it twice: a voucher imputed to 31 March makes the next period start on 1 April.
    if (lastVoucher.value() > 0)
        return lastVoucher.addDays(1);
    const QVariant opened = database.scalar(u"SELECT FEC_INI FROM CUENTAS WHERE CTA_ID = ?"_qs, {CtaID});
    if (opened.isNull())
        throw Exception(u"La cuenta %1 no existe."_qs.arg(CtaID));
    return SqlDialect::parseDateTimeText(opened.toString(), u"FEC_INI"_qs).datePart();
}

Variant calcCtaEstimulo(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    // Position 0 holds the session, so the account is at 1, the date at 2, the rate at 3 and the
    // definition at 4, as registered in AddSavingsInterestCalls.
    const TDateTime date = dateArgument(arguments[2], u"la fecha del interés"_qs);
    return SavingsInterest(context.database, arguments[4].toInt(), arguments[1].toInt(), date,
                           arguments[3].toCurrency());
}

FieldDesc field(const QString& name, TFieldType type)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    if (type == ftBCD) {
        desc.precision = 19;
        desc.scale = 4;
    }
    return desc;
}

// Cells are written by column position, so the order of the field list and the indexes 0 to 6 in
// the loop must change together.
QByteArray dailyPacket(int CtaID, const QList<SavingsInterestDay>& days)
{
    const FieldDescs fields{field(u"CTA_ID"_qs, ftInteger),   field(u"FECHA"_qs, ftDate),
                            field(u"IMPORTE_CRED"_qs, ftBCD), field(u"IMPORTE_DEB"_qs, ftBCD),
                            field(u"IMPORTE"_qs, ftBCD),      field(u"SALDO"_qs, ftBCD),
                            field(u"HAS_MOV_ID"_qs, ftInteger)};
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    // Taken after the append, so the rows go into the packet's own store.
    RecordStore& store = packet.levels[0].store;
    for (const SavingsInterestDay& day : days) {
        const RecordStore::RowId row = store.appendRow();
        store.setInt(row, 0, CtaID);
        store.setDateTime(row, 1, day.fecha);
        store.setCurrency(row, 2, day.credits);
        store.setCurrency(row, 3, day.debits);
        // The day's net movement: credits of 100 and debits of 30 give 70, whatever the balance
        // carried into the day.
        store.setCurrency(row, 4, day.credits - day.debits);
        store.setCurrency(row, 5, day.balance);
        store.setInt(row, 6, day.hasMovements ? 1 : 0);
    }
    return encodePacket(packet);
}

Variant simulateCtaCA(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    const int account = arguments[1].toInt();
    const TDateTime date = dateArgument(arguments[2], u"la fecha del interés"_qs);
    const SavingsInterestSimulation simulation =
        SimulateSavingsInterest(context.database, arguments[4].toInt(), account, date, arguments[3].toCurrency());
    // The reply is read by position, so a new value in the middle would shift the rest. A last
    // voucher of 0 travels as null, not as a real date.
    return Variant::arrayOf({simulation.lastVoucher.value() > 0 ? Variant(simulation.lastVoucher) : Variant::null(),
                             simulation.openingBalance, simulation.positiveBalances, simulation.negativeBalances,
                             simulation.positiveDays, simulation.negativeDays, simulation.days, simulation.interest,
                             Variant(dailyPacket(account, simulation.daily))});
}

// The definition comes before the account in this call, unlike the other two, while the SQL wants
// the account first; hence the crossed indexes 2 and 1.
Variant findCtaCbteEnFecha(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    const QString day = SqlDialect::dateText(dateArgument(arguments[3], u"la fecha del comprobante"_qs));
    const QVariant found =
        context.database.scalar(AccountVoucherOfDaySql(), {arguments[2].toInt(), arguments[1].toInt(), day});
    return found.isNull() ? 0 : found.toInt();
}

} // namespace SavingsInterestDetail

// Example: a period of 1 to 5 June, 100 in the account before it and a debit of 150 on the 3rd.
// Days 1 and 2 close at 100 and days 3 to 5 at -50, so the sums are 200 over 2 days and -150 over
// 3. At a rate of 36.5 the stimulus is 200 × 36.5 / 36500 = 0.20 and the overdraft interest 0.15.
SavingsInterestSimulation SimulateSavingsInterest(Database& database, int CbteDefID, int CtaID, TDateTime Fecha,
                                                  Currency Tasa)
{
    using namespace SavingsInterestDetail;
    SavingsInterestSimulation simulation;
    simulation.lastVoucher = lastVoucherDate(database, CbteDefID, CtaID);
    const TDateTime start = periodStart(database, CbteDefID, CtaID, simulation.lastVoucher);
    const TDateTime end = Fecha.datePart();
    const SqlDialect& dialect = database.dialect();
    // Balances are summed here, in Currency, movement by movement: the
    // opening balance first, then each day's closing balance.
    Currency balance;
    Currency credits;
    Currency debits;
    bool moved = false;
    // The first day not yet closed. The lambda below advances it by reference, so each call
    // resumes where the previous one stopped.
    TDateTime day = start;
    // Closes every open day up to the given one, never past the end of the period. A date before
    // the open day closes nothing, which lets several movements share a day and lets those before
    // the period pass through.
    const auto closeDaysUntil = [&](TDateTime last) {
        for (; day <= last && day <= end; day = day.addDays(1)) {
            simulation.daily.append({day, credits, debits, balance, moved});
            // The day's flows start again from zero while the balance carries over, so a quiet day
            // repeats the previous balance with no credits or debits.
            credits = debits = Currency();
            moved = false;
            // A day closing at exactly zero counts on neither side, so positive and negative days
            // may add up to less than the days of the period.
            if (balance > Currency()) {
                simulation.positiveBalances += balance;
                ++simulation.positiveDays;
            } else if (balance < Currency()) {
                simulation.negativeBalances += balance;
                ++simulation.negativeDays;
            }
        }
    };
    // Movements from before the period are read too, since the opening balance is their sum. The
    // date order is essential: a movement arriving late would land on a day already closed.
    database.select(u"SELECT FEC_MOV, CTAMOV_OPER_ID, %1 FROM CTASMOV WHERE CTA_ID = ? AND FEC_MOV <= ? AND "
                    "CTAMOV_EST_ID NOT IN (0, 4) ORDER BY FEC_MOV, CTA_MOV_ID"_qs.arg(
                        dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
                    {CtaID, SqlDialect::dateText(end)}, [&](const QSqlQuery& row) {
                        const TDateTime movedOn =
                            SqlDialect::parseDateTimeText(row.value(0).toString(), u"FEC_MOV"_qs).datePart();
                        // The days before this movement close on the balance before it.
                        closeDaysUntil(movedOn.addDays(-1));
                        const Currency amount = dialect.fromSqlValue(row.value(2), ftBCD, u"IMPORTE"_qs).toCurrency();
                        // Operation 2 takes money out; any other code adds it.
                        const bool in = row.value(1).toInt() != 2;
                        balance += in ? amount : -amount;
                        // An earlier movement only shapes the opening balance. Going on would add
                        // it to the first day's credits or debits.
                        if (movedOn < start) {
                            simulation.openingBalance = balance;
                            return;
                        }
                        (in ? credits : debits) += amount;
                        moved = true;
                    });
    // Closes the days after the last movement, or the whole period when there was none.
    closeDaysUntil(end);
    simulation.days = int(simulation.daily.size());
    // The negative sum is turned around so that the overdraft interest comes out positive.
    const Currency counted = CbteDefID == OverdraftDefinition ? -simulation.negativeBalances
                                                              : simulation.positiveBalances;
    // The rate is a yearly percentage, so the divisor is 100 × 365: a balance of 1000 held 30 days
    // at 12 gives 30000 × 12 / 36500 = 9.863, rounded to 9.86. Rounding once, on the total, avoids
    // adding up daily rounding errors.
    simulation.interest = RoundDecimals(2, counted * Tasa / 36500);
    return simulation;
}

Currency SavingsInterest(Database& database, int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa)
{
    return SimulateSavingsInterest(database, CbteDefID, CtaID, Fecha, Tasa).interest;
}

void AddSavingsInterestCalls(ServerModule& module)
{
    using namespace SavingsInterestDetail;
    module.addCall({14, u"CalcCtaEstimulo"_qs, {u"SessionID"_qs, u"CtaID"_qs, u"Fecha"_qs, u"Tasa"_qs, u"CbteDefID"_qs},
                    CallSession::FirstArgument, -1, calcCtaEstimulo});
    module.addCall({72, u"SimulateCtaCA"_qs, {u"SessionID"_qs, u"CtaID"_qs, u"Fecha"_qs, u"Tasa"_qs, u"CbteDefID"_qs},
                    CallSession::FirstArgument, -1, simulateCtaCA});
    module.addCall({58, u"FindCtaCbteEnFecha"_qs, {u"SessionID"_qs, u"CbteDefID"_qs, u"CtaID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, findCtaCbteEnFecha});
}

QString AccountVoucherOfDaySql()
{
    return u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CTA_ID = ? AND CBTEDEF_ID = ? AND FEC_IMPUT = ? AND CBTE_EST_ID <> 0"_qs;
}
