/*
 * Keeps each automatic debit as a row of DEBITOS_AUT and copies its state and date onto the
 * matching rows of the liquidation in CBTE_LIQ. Schedule creates a debit as "Agendado", and Cancel
 * and Settle move on only debits still in that state. Both tables must change in one transaction,
 * or the liquidation would show a state its debit does not have. The settings are shared by the
 * whole process behind one mutex, while the debits live in the database.
 */
#include "server/vouchers/SimulatedDigitalPayment.h"

#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>

namespace SimulatedDigitalPaymentDetail {

// These four texts are stored in the tables and compared in the SQL below, so changing one would
// leave the rows already saved unmatched.
const QString Scheduled = u"Agendado"_qs;
const QString Cancelled = u"Cancelado"_qs;
const QString Collected = u"Cobrado"_qs;
const QString Refused = u"Rechazado"_qs;

struct Settings
{
    QString apiKey;
    QStringList refusedAccounts;
};

// Not recursive: code holding it must not call RefusedAccounts, which takes it too, or the thread
// would block on itself.
QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

// Hands out the shared object itself, so it may be touched only while lock() is held.
Settings& settings()
{
    static Settings shared;
    return shared;
}

// The liquidation's rows of the members whose code in its agreement is the account.
void markRows(Database& database, qint64 liquidation, const QString& account, const QVariant& date,
              const QString& state)
{
    // The liquidation is bound twice: once to limit the rows updated, once to reach the agreement
    // under which the member's code is looked up.
    database.exec(u"UPDATE CBTE_LIQ SET FEC_DEBITO = ?, EST_DEBITO = ? WHERE CBTE_ID = ? AND CBTE_CANCEL_ID IN "
                  "(SELECT C.CBTE_ID FROM CBTES C JOIN CBTES LQ ON LQ.CBTE_ID = ? "
                  "JOIN CLI_CONVENIOS CC ON CC.CLI_ID = C.ID AND CC.CONV_ID = LQ.CONV_CLI_ID "
                  "JOIN CLI_CONV_COD CD ON CD.CLI_CONV_ID = CC.CLI_CONV_ID WHERE CD.COD_CONV = ?)"_qs,
                  {date, state, liquidation, liquidation, account});
}

// An empty result means no debit stands for that liquidation, account and date, because MAX over
// no rows is null. Cancelled debits are left out, so a cancelled one can be scheduled again for
// the same day.
QString stateOf(Database& database, const SimulatedDigitalPayment::Debit& debit)
{
    return database
        .scalar(u"SELECT MAX(ESTADO) FROM DEBITOS_AUT WHERE CBTE_ID = ? AND COD_EXT = ? AND FECHA = ? "
                "AND ESTADO <> ?"_qs,
                {debit.liquidation, debit.account, SqlDialect::dateText(debit.date), Cancelled})
        .toString();
}

} // namespace SimulatedDigitalPaymentDetail

// Blank entries are dropped and the rest trimmed, because Schedule compares accounts exactly. The
// list is prepared before locking, to hold the mutex briefly.
void SimulatedDigitalPayment::Configure(const QString& apiKey, const QStringList& refusedAccounts)
{
    using namespace SimulatedDigitalPaymentDetail;
    QStringList cleaned;
    for (const QString& account : refusedAccounts)
        if (!account.trimmed().isEmpty())
            cleaned.append(account.trimmed());
    const QMutexLocker guard(&lock());
    settings() = {apiKey, cleaned};
}

QStringList SimulatedDigitalPayment::RefusedAccounts()
{
    using namespace SimulatedDigitalPaymentDetail;
    const QMutexLocker guard(&lock());
    return settings().refusedAccounts;
}

// Every check comes before the first write, so a refusal leaves the tables untouched. Refusals
// come back as a reply, not as an exception.
SimulatedDigitalPayment::Reply SimulatedDigitalPayment::Schedule(Database& database, const Debit& debit)
{
    using namespace SimulatedDigitalPaymentDetail;
    static const QRegularExpression cbu(u"^\\d{22}$"_qs);
    if (!cbu.match(debit.account).hasMatch())
        return {false, u"Proveedor de prueba: la CBU \"%1\" no es válida."_qs.arg(debit.account)};
    if (RefusedAccounts().contains(debit.account))
        return {false, u"Proveedor de prueba: la cuenta %1 no acepta débitos automáticos."_qs.arg(debit.account)};
    if (debit.amount <= Currency())
        return {false, u"Proveedor de prueba: el importe a debitar debe ser mayor que cero."_qs};
    if (!stateOf(database, debit).isEmpty())
        return {false, u"Proveedor de prueba: la cuenta %1 ya tiene un débito en esa fecha."_qs.arg(debit.account)};
    // Longer texts are cut to 11, 170 and 60 characters instead of being refused. The generated
    // key goes into the reply.
    const QVariant id = database.insertReturning(
        u"INSERT INTO DEBITOS_AUT (CBTE_ID, API_ID, CUIT, RZ_SOC, COD_EXT, IMPORTE, FECHA, CONCEPTO, ESTADO, FEC_HORA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
        {debit.liquidation, debit.apiId, debit.cuit.left(11), debit.name.left(170), debit.account,
         debit.amount.toString(), SqlDialect::dateText(debit.date), debit.description.left(60), Scheduled,
         SqlDialect::dateTimeText(TDateTime::now())},
        u"DEBITO_ID"_qs);
    markRows(database, debit.liquidation, debit.account, SqlDialect::dateText(debit.date), Scheduled);
    return {true, u"Proveedor de prueba: débito %1 agendado."_qs.arg(id.toLongLong())};
}

SimulatedDigitalPayment::Reply SimulatedDigitalPayment::Cancel(Database& database, const Debit& debit)
{
    using namespace SimulatedDigitalPaymentDetail;
    const QString state = stateOf(database, debit);
    // An empty state and a processed one are told apart so that the message can say why nothing
    // was cancelled.
    if (state.isEmpty())
        return {false, u"Proveedor de prueba: la cuenta %1 no tiene un débito agendado en esa fecha."_qs.arg(debit.account)};
    if (state != Scheduled)
        return {false, u"Proveedor de prueba: el débito de la cuenta %1 ya fue procesado (%2)."_qs.arg(debit.account, state)};
    database.exec(u"UPDATE DEBITOS_AUT SET ESTADO = ?, FEC_HORA = ? WHERE CBTE_ID = ? AND COD_EXT = ? AND FECHA = ? "
                  "AND ESTADO = ?"_qs,
                  {Cancelled, SqlDialect::dateTimeText(TDateTime::now()), debit.liquidation, debit.account,
                   SqlDialect::dateText(debit.date), Scheduled});
    // The null date clears FEC_DEBITO, since no debit is expected any more.
    markRows(database, debit.liquidation, debit.account, QVariant(), Cancelled);
    return {true, u"Proveedor de prueba: débito cancelado."_qs};
}

void SimulatedDigitalPayment::Settle(Database& database, qint64 liquidation, const QString& account, bool collected)
{
    using namespace SimulatedDigitalPaymentDetail;
    const QString state = collected ? Collected : Refused;
    database.writeTransaction([&] {
        // The date has to be read before the update below, which takes the debits out of the state
        // this query looks for. With none scheduled, as on a second call, nothing changes.
        const QVariant date = database.scalar(
            u"SELECT MAX(FECHA) FROM DEBITOS_AUT WHERE CBTE_ID = ? AND COD_EXT = ? AND ESTADO = ?"_qs,
            {liquidation, account, Scheduled});
        if (date.isNull())
            return;
        database.exec(u"UPDATE DEBITOS_AUT SET ESTADO = ? WHERE CBTE_ID = ? AND COD_EXT = ? AND ESTADO = ?"_qs,
                      {state, liquidation, account, Scheduled});
        markRows(database, liquidation, account, date, state);
    });
}
