/*
 * Serves the calls that schedule, cancel, log and list automatic debits of a liquidation.
 * Scheduling and cancelling unpack the arguments into a Debit, check the provider id, and then
 * check the liquidation and pass the debit to SimulatedDigitalPayment inside one write
 * transaction. Logging also checks the liquidation first, while the two reading calls go straight
 * to their query. Arguments are read by position, so the parameter lists at the end and the
 * indexes in the handlers must change together.
 */
#include "server/vouchers/DigitalPaymentCalls.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "server/AmountSums.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/SimulatedDigitalPayment.h"

#include <QSqlQuery>

namespace DigitalPaymentCallsDetail {

constexpr int LiquidationType = 5;

// The menu right the writing calls are registered with; built once and shared.
const WriteRight& liquidations()
{
    static const WriteRight right = WriteRight::menu({u"acCliCbteLiquidacion"_qs});
    return right;
}

struct Liquidation
{
    bool found = false;
    int state = 0;
    bool digitalPayment = false;
};

// Throws unless the voucher exists and its definition is of the liquidation type, so a returned
// value always has found set. The agreement is a left join: a liquidation without one is still
// found, with digitalPayment false.
Liquidation readLiquidation(Database& database, qint64 id)
{
    Liquidation liquidation;
    database.select(u"SELECT C.CBTE_EST_ID, V.PAGO_DIGITAL FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "LEFT JOIN CONVENIOS V ON V.CONV_ID = C.CONV_CLI_ID WHERE C.CBTE_ID = ? AND D.CBTETIPO_ID = ?"_qs,
                    {id, LiquidationType}, [&](const QSqlQuery& row) {
                        liquidation.found = true;
                        liquidation.state = row.value(0).toInt();
                        liquidation.digitalPayment = row.value(1).toString() == u"S";
                    });
    if (!liquidation.found)
        throw Exception(u"El comprobante %1 no es una liquidación."_qs.arg(id));
    return liquidation;
}

// The two call layouts put the liquidation and provider ids in opposite order, hence their
// separate indexes; the rest runs consecutively from first. With first = 3 the name is argument 3,
// the CUIT 4, the account 6, the amount 7 and the date 8. Offset 2 is the e-mail, which a Debit
// does not take.
SimulatedDigitalPayment::Debit debitOf(const CallContext& context, int liquidation, int api, int first)
{
    const VariantArray& a = context.arguments;
    SimulatedDigitalPayment::Debit debit;
    debit.liquidation = a[liquidation].toInt64();
    debit.apiId = a[api].toInt();
    debit.name = a[first].toString();
    debit.cuit = a[first + 1].toString();
    debit.account = a[first + 3].toString().trimmed();
    debit.amount = AmountOrZero(a[first + 4]);
    // The time of day is dropped, as a debit falls on a day.
    debit.date = a[first + 5].toDateTime().datePart();
    return debit;
}

// The client gets a two-element array, accepted and then message. A refusal by the provider
// therefore arrives as a normal reply, while a failed check here is an exception.
Variant replyOf(const SimulatedDigitalPayment::Reply& reply)
{
    return Variant::arrayOf({reply.accepted, reply.message});
}

// An id of 0 or less means no provider is configured, so it is refused before a transaction is
// opened.
void checkProvider(int apiId)
{
    if (apiId <= 0)
        throw Exception(u"El pago digital no está habilitado."_qs);
}

Variant scheduleDebit(CallContext& context)
{
    SimulatedDigitalPayment::Debit debit = debitOf(context, 1, 2, 3);
    checkProvider(debit.apiId);
    SimulatedDigitalPayment::Reply reply;
    // The state is read in the same transaction that schedules, so the debit is decided on the
    // state just checked.
    context.database.writeTransaction([&] {
        const Liquidation liquidation = readLiquidation(context.database, debit.liquidation);
        if (!liquidation.digitalPayment)
            throw Exception(u"El convenio de la liquidación no cobra por pago digital."_qs);
        if (liquidation.state == 0 || liquidation.state == 9 || liquidation.state == 12)
            throw Exception(u"La liquidación anulada, rechazada o definitiva no admite débitos automáticos."_qs);
        // Identifies the debit by liquidation, CUIT and day: liquidation 50, CUIT text 1234 and 5
        // March 2024 give "50-123420240305". It needs the date already cut to its day.
        debit.description = u"%1-%2%3"_qs.arg(debit.liquidation).arg(debit.cuit, FormatDateTime(u"yyyymmdd"_qs, debit.date));
        reply = SimulatedDigitalPayment::Schedule(context.database, debit);
    });
    return replyOf(reply);
}

// Unlike scheduling, it tests neither the state nor the agreement, so a liquidation annulled since
// then does not stop the request here.
Variant cancelDebit(CallContext& context)
{
    SimulatedDigitalPayment::Debit debit = debitOf(context, 2, 1, 3);
    checkProvider(debit.apiId);
    SimulatedDigitalPayment::Reply reply;
    context.database.writeTransaction([&] {
        // Called only for its exception when the voucher is not a liquidation.
        readLiquidation(context.database, debit.liquidation);
        reply = SimulatedDigitalPayment::Cancel(context.database, debit);
    });
    return replyOf(reply);
}

// Adds a row to the log on each call and never replaces an earlier one, so repeated attempts stay
// on record.
Variant saveResult(CallContext& context)
{
    const VariantArray& a = context.arguments;
    const qint64 liquidation = a[1].toInt64();
    context.database.writeTransaction([&] {
        readLiquidation(context.database, liquidation);
        // An empty date is stored as null. A result that is not numeric becomes 0, and the summary
        // is cut to 200 characters while the full log text is kept.
        const TDateTime date = a[2].isEmptyOrNull() ? TDateTime() : a[2].toDateTime();
        context.database.exec(u"INSERT INTO DEBITOS_AUT_LOG (CBTE_ID, FECHA, RESULTADO, RESUMEN, LOG, USR_ID, FEC_HORA) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
                              {liquidation, date.value() > 0 ? QVariant(SqlDialect::dateText(date)) : QVariant(),
                               a[3].isNumeric() ? a[3].toInt() : 0, a[4].toString().left(200), a[5].toString(),
                               context.user->userId, SqlDialect::dateTimeText(TDateTime::now())});
    });
    return Variant();
}

// Gives the latest date among the debits not cancelled, or an empty date when there is none, so
// the client always receives a date value.
Variant scheduledDate(CallContext& context)
{
    const QVariant date = context.database.scalar(
        u"SELECT MAX(FECHA) FROM DEBITOS_AUT WHERE CBTE_ID = ? AND ESTADO <> 'Cancelado'"_qs,
        {context.arguments[1].toInt64()});
    if (date.isNull())
        return Variant(TDateTime());
    return context.database.dialect().fromSqlValue(date, ftDate, u"FECHA"_qs);
}

// One row per member of the liquidation with what it asks of the member.
// The amounts are grouped once by member: a sum per member row read the
// liquidation's rows again for every member.
std::shared_ptr<const ProviderDecl> liquidationDebits()
{
    // Parameters are bound in the joins, never in a column.
    return ProviderBuilder(u"prLiqDebitos", Tables::Clientes(), u"CL")
        .join(u"JOIN (SELECT C.ID AS CLI_ID, %1 AS IMPORTE FROM CBTE_LIQ L JOIN CBTES C ON C.CBTE_ID = L.CBTE_CANCEL_ID "
              "WHERE L.CBTE_ID = :CBTE_ID GROUP BY C.ID HAVING MAX(L.IMPORTE) > 0) ASKED ON ASKED.CLI_ID = CL.CLI_ID "
              "JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "JOIN CBTES LQ ON LQ.CBTE_ID = :CBTE_ID "
              "LEFT JOIN CLI_CONVENIOS CC ON CC.CLI_CONV_ID = (SELECT MIN(X.CLI_CONV_ID) FROM CLI_CONVENIOS X "
              "WHERE X.CLI_ID = CL.CLI_ID AND X.CONV_ID = LQ.CONV_CLI_ID)"_qs.arg(AmountSum(u"L.IMPORTE"_qs)))
        .take({u"CLI_ID"})
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"COD_EXT",
                  u"(SELECT MIN(CD.COD_CONV) FROM CLI_CONV_COD CD WHERE CD.CLI_CONV_ID = CC.CLI_CONV_ID "
                  "AND CD.DEFECTO = 'S')",
                  ftString, 50)
        .computed(u"IMPORTE", u"ASKED.IMPORTE", ftCurrency)
        .param(u"CBTE_ID")
        .keys({u"CLI_ID"})
        .readOnly()
        .build();
}

// Members whose amounts are all zero or negative do not appear, and each member takes its
// lowest-numbered agreement that matches the liquidation's, so it is listed once.
Variant debitRows(CallContext& context)
{
    // The declaration is the same for every liquidation, so it is built on the first call and
    // reused; only the parameter changes.
    static const std::shared_ptr<const ProviderDecl> provider = liquidationDebits();
    const VariantArray params{Variant::arrayOf({u"CBTE_ID"_qs, context.arguments[1].toInt()})};
    ProviderEngine engine(context.database);
    return Variant(engine.getRecords(*provider, -1, Variant(params), Variant()).packet);
}

} // namespace DigitalPaymentCallsDetail

void AddDigitalPaymentCalls(ServerModule& module)
{
    using namespace DigitalPaymentCallsDetail;
    const QString sid = u"SessionID"_qs;
    // The session is argument 0, so handlers count from 1. The three calls that write carry the
    // liquidations() right; 114 and 116 only read and carry none.
    module.addCall({111, u"ScheduleDebitoAut"_qs,
                    {sid, u"LiqID"_qs, u"ApiID"_qs, u"RzSoc"_qs, u"Cuit"_qs, u"Email"_qs, u"Cbu"_qs, u"Importe"_qs,
                     u"Fecha"_qs, u"Cuotas"_qs, u"Modalidad"_qs, u"Referencia"_qs},
                    CallSession::FirstArgument, -1, scheduleDebit, liquidations()});
    module.addCall({113, u"SaveDebitoAutResult"_qs,
                    {sid, u"LiqID"_qs, u"Fecha"_qs, u"Resultado"_qs, u"Resumen"_qs, u"Log"_qs},
                    CallSession::FirstArgument, -1, saveResult, liquidations()});
    module.addCall({114, u"GetDebitoAutFecha"_qs, {sid, u"LiqID"_qs}, CallSession::FirstArgument, -1, scheduledDate});
    // Here ApiID comes before LiqID, the reverse of call 111, which is why cancelDebit passes 2
    // and 1 to debitOf.
    module.addCall({115, u"CancelDebitoAut"_qs,
                    {sid, u"ApiID"_qs, u"LiqID"_qs, u"RzSoc"_qs, u"Cuit"_qs, u"Email"_qs, u"Cbu"_qs, u"Importe"_qs,
                     u"Fecha"_qs},
                    CallSession::FirstArgument, -1, cancelDebit, liquidations()});
    module.addCall({116, u"GetLiqDebitos"_qs, {sid, u"LiqID"_qs}, CallSession::FirstArgument, -1, debitRows});
}
