/*
 * Finds the book a cheque number belongs to, tells whether the number is taken or a date is
 * reconciled, and applies these tests to a new own cheque. The remote calls at the end are thin
 * wrappers that answer missing arguments themselves and pass the rest to the same functions
 * CheckNewOwnCheque uses. Numbers go through chequeNumber first, so leading zeros and outer spaces
 * make no difference. CheckNewOwnCheque depends on its order: find the book, lock it, and only
 * then look for the number.
 */
#include "server/treasury/ChequeBooks.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace ChequeBooksDetail {

constexpr int OwnCheque = 3;

// The number as the books count it; -1 when it is not a number.
qint64 chequeNumber(const QString& number)
{
    bool ok = false;
    const qint64 value = number.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

// An unknown field and a null one both come back as an empty Variant, so callers need a single
// test for a missing value.
Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

Variant bookOfNumber(CallContext& context)
{
    const Variant& account = CallArgument(context, 1);
    const Variant& number = CallArgument(context, 2);
    // A missing argument gets the same answer as a number that no book holds.
    if (account.isEmptyOrNull() || number.isEmptyOrNull())
        return -1;
    return ChequeBookOfNumber(context.database, account.toInt(), number.toString());
}

Variant numberUsed(CallContext& context)
{
    const Variant& book = CallArgument(context, 1);
    const Variant& number = CallArgument(context, 2);
    if (book.isEmptyOrNull() || number.isEmptyOrNull())
        return false;
    return ChequeNumberUsed(context.database, book.toInt(), number.toString());
}

Variant dateReconciled(CallContext& context)
{
    // The call sends the date before the account, the reverse of the order IsAccountDateReconciled
    // takes them in.
    const Variant& date = CallArgument(context, 1);
    const Variant& account = CallArgument(context, 2);
    if (date.isEmptyOrNull() || account.isEmptyOrNull())
        return false;
    return IsAccountDateReconciled(context.database, account.toInt(), date.toDateTime());
}

} // namespace ChequeBooksDetail

int ChequeBookOfNumber(Database& database, int account, const QString& number)
{
    const qint64 wanted = ChequeBooksDetail::chequeNumber(number);
    if (wanted < 0)
        return -1;
    int book = -1;
    QVariant activeUntil;
    // The wanted number is bound twice, once for each end of the range, and both ends belong to
    // the book.
    database.select(u"SELECT CHEQUERA_ID, FEC_ACTIVA FROM CHEQUERAS WHERE CTA_ID = ? AND NRO_CHQ_INI <= ? "
                    "AND NRO_CHQ_FIN >= ? ORDER BY CHEQUERA_ID"_qs,
                    {account, wanted, wanted}, [&](const QSqlQuery& row) {
                        // Only the row with the lowest CHEQUERA_ID is kept, and its end date alone
                        // decides between the id and -2.
                        if (book < 0) {
                            book = row.value(0).toInt();
                            activeUntil = row.value(1);
                        }
                    });
    if (book < 0)
        return -1;
    // The first ten characters hold the day without its time. Comparing as text gives date order
    // only while both sides are written year first. The test is strict, so a book that ends today
    // is still active, and one without an end date does not expire.
    const QString until = activeUntil.isNull() ? QString() : activeUntil.toString().left(10);
    if (!until.isEmpty() && until < SqlDialect::dateText(TDateTime::today()))
        return -2;
    return book;
}

bool ChequeNumberUsed(Database& database, int book, const QString& number)
{
    const qint64 wanted = ChequeBooksDetail::chequeNumber(number);
    // Each stored number of the book is read and parsed here, because leading zeros would defeat
    // an equality test on the column.
    bool used = false;
    // Compared as numbers: "0001001" and "1001" are one cheque.
    database.select(u"SELECT c.NRO_CHQ FROM VAL_CHEQUES c JOIN VALORES v ON v.VAL_ID = c.VAL_ID "
                    "WHERE c.CHEQUERA_ID = ? AND v.VAL_TIPO_ID = ?"_qs,
                    {book, ChequeBooksDetail::OwnCheque}, [&](const QSqlQuery& row) {
                        const QString stored = row.value(0).toString();
                        // Texts that are not numbers all parse to -1 and would match each other,
                        // so "A1" would count as used because of "B2". For those the trimmed texts
                        // must be equal as well.
                        if (ChequeBooksDetail::chequeNumber(stored) == wanted
                            && (wanted >= 0 || stored.trimmed() == number.trimmed()))
                            used = true;
                    });
    return used;
}

bool IsAccountDateReconciled(Database& database, int account, TDateTime date)
{
    // The periods definitive reconciliations closed, the same the saves keep closed.
    return IsAccountDateClosed(database, account, QVariant(SqlDialect::dateText(date)));
}

int CheckNewOwnCheque(Database& database, int account, const RecordStore& values, RecordStore::RowId row)
{
    using namespace ChequeBooksDetail;
    const QString number = fieldValue(values, row, u"NRO_CHQ").toString().trimmed();
    const int book = ChequeBookOfNumber(database, account, number);
    // This test has to precede the next one, since -2 is also below zero and would otherwise get
    // the message for an unknown number.
    if (book == -2)
        throw Exception(u"El Nro. de cheque pertenece a una chequera que no está activa."_qs);
    if (book < 0)
        throw Exception(u"El Nro. de cheque ingresado no corresponde a ninguna chequera registrada."_qs);
    // Locked until the save ends: a second voucher with the number waits and then finds it used.
    database.exec(u"UPDATE CHEQUERAS SET NRO_CHQ_PROX = NRO_CHQ_PROX WHERE CHEQUERA_ID = ?"_qs, {book});
    if (ChequeNumberUsed(database, book, number))
        throw Exception(u"El Nro. de cheque ingresado ya fue cargado"_qs);
    const Variant issued = fieldValue(values, row, u"FEC_EMISION");
    const Variant collected = fieldValue(values, row, u"FECHA");
    if (issued.isEmptyOrNull())
        throw Exception(u"Debe ingresar la fecha de emisión."_qs);
    if (collected.isEmptyOrNull())
        throw Exception(u"Debe ingresar la fecha de cobro"_qs);
    // Times are cut off so that an issue and a collection on the same day compare as equal, which
    // both date checks below rely on.
    const TDateTime issueDay = issued.toDateTime().datePart();
    const TDateTime collectionDay = collected.toDateTime().datePart();
    if (issueDay > collectionDay)
        throw Exception(u"La fecha de cobro debe ser mayor o igual que la fecha de emisión."_qs);
    // Only the stored value "S" permits a later collection date; any other value, or none,
    // requires the issue day itself.
    const bool deferred =
        database.scalar(u"SELECT CHQ_DIF FROM CHEQUERAS WHERE CHEQUERA_ID = ?"_qs, {book}).toString() == u"S"_qs;
    if (!deferred && collectionDay != issueDay)
        throw Exception(u"La chequera no es de cheques diferidos: la fecha de cobro debe ser la de emisión."_qs);
    if (IsAccountDateReconciled(database, account, collectionDay))
        throw Exception(u"La fecha de cobro del cheque pertenece a un período cuyos movimientos ya han sido "
                        "conciliados."_qs);
    return book;
}

// The session is argument 0, so the handlers read theirs from 1 on, in the order of the names
// given here. Changing that order means changing the matching CallArgument indexes.
void AddChequeBookCalls(ServerModule& module)
{
    using namespace ChequeBooksDetail;
    module.addCall({1, u"GetChequeraIDByNroChq"_qs, {u"SessionID"_qs, u"CtaID"_qs, u"NroChq"_qs},
                    CallSession::FirstArgument, -1, bookOfNumber});
    module.addCall({7, u"ExistsChqNro"_qs, {u"SessionID"_qs, u"ChequeraID"_qs, u"NroChq"_qs},
                    CallSession::FirstArgument, -1, numberUsed});
    module.addCall({33, u"IsCtaFechaConciliada"_qs, {u"SessionID"_qs, u"Fecha"_qs, u"CtaID"_qs},
                    CallSession::FirstArgument, -1, dateReconciled});
}
