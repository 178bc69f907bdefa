/*
 * Numbers vouchers from the counters of their book and writes each number on its stored voucher. A
 * book that never restarts counts in TALONARIOS.NRO_CBTE, which holds the next number; the others
 * count in one TALONARIO_NROS row per period, which holds the last number given. Taking a number
 * moves the counter first and then refuses the number if another voucher of the series has it, so
 * the caller's transaction must roll back on the exception. Previewing reads the same counters
 * without moving them, and a number can also be tested without any counter.
 */
#include "server/vouchers/VoucherNumbering.h"

#include "common/Exceptions.h"
#include "server/ApplyReads.h"
#include "server/Database.h"

namespace VoucherNumberingDetail {

// Gives an empty optional when no row has talId; load turns that into an exception and find hands
// it on for the caller to test.
std::optional<VoucherBook> readBook(Database& database, int talId)
{
    std::optional<VoucherBook> found;
    database.select(u"SELECT TAL_ID, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, RESET_NRO_BY, IMPR_FISCAL_ID, "
                    "CANT_DEC FROM TALONARIOS WHERE TAL_ID = ?"_qs,
                    {talId}, [&](const QSqlQuery& row) {
                        VoucherBook book;
                        book.talId = row.value(0).toInt();
                        book.pointOfSale = row.value(1).toInt();
                        book.letter = row.value(2).toString();
                        book.voucherType = row.value(3).toInt();
                        // Only an exact S makes the book automatic: NULL or any other text gives
                        // false, although the field starts as true.
                        book.automatic = row.value(4).toString() == u"S";
                        book.resetBy = ResetNroBy(row.value(5).toInt());
                        // A NULL printer id reads as 0, so it counts as no fiscal printer.
                        book.fiscal = row.value(6).toInt() > 0;
                        book.decimals = row.value(7).toInt();
                        found = book;
                    });
    return found;
}

// Vouchers the book already issued with number in the period; a counter set
// behind them must not give one of those numbers again.
QString issuedNumberCondition(const QString& number)
{
    // The number is spliced in as SQL text, so it can be a column of the surrounding statement
    // (TAKEN.NRO) or a placeholder. The last test leaves out the voucher's own row, which would
    // otherwise block its own number.
    return u"NOT EXISTS (SELECT 1 FROM CBTES o WHERE o.TAL_ID = ? AND o.CBTE_PTOVTA = ? AND o.CBTE_LETRA = ? "
           "AND o.CBTETIPO_ID = ? AND o.NRO_PERIODO = ? AND o.CBTE_NRO = %1 AND o.CBTE_ID <> ?)"_qs.arg(number);
}

// The order follows the placeholders of issuedNumberCondition when its number is a column. When
// the number is itself a placeholder, its value belongs between period and cbteId, so that caller
// builds its own list.
QVariantList issuedNumberBinds(const VoucherBook& book, int period, qint64 cbteId)
{
    return {book.talId, book.pointOfSale, book.letter, book.voucherType, period, cbteId};
}

[[noreturn]] void refuseIssuedNumber(Database& database, const VoucherBook& book, int number)
{
    // The name is read only here, since VoucherBook does not carry it. Letter and name go into the
    // text in a single arg call, so a percent sign in either is not taken for a marker.
    const QString name =
        database.scalar(u"SELECT DESCRIPCION FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book.talId}).toString().trimmed();
    throw Exception(u"El número %1-%2-%3 ya fue emitido por el talonario «%4»: corrija el próximo número del "
                    "talonario."_qs.arg(book.pointOfSale)
                        .arg(number)
                        .arg(book.letter, name));
}

} // namespace VoucherNumberingDetail

VoucherBook VoucherBook::load(Database& database, int talId)
{
    const std::optional<VoucherBook> book = VoucherNumberingDetail::readBook(database, talId);
    if (!book)
        throw Exception(u"El talonario %1 no existe."_qs.arg(talId));
    return *book;
}

std::optional<VoucherBook> VoucherBook::find(Database& database, int talId)
{
    return ApplyReads::once<std::optional<VoucherBook>>(database, u"TALONARIOS"_qs, u"book"_qs, talId,
                                                        [&] { return VoucherNumberingDetail::readBook(database, talId); });
}

int NumberingPeriod(ResetNroBy resetBy, TDateTime issued)
{
    int year = 0, month = 0, day = 0;
    issued.decodeDate(year, month, day);
    switch (resetBy) {
    case ResetNroBy::Yearly:
        return year;
    case ResetNroBy::Monthly:
        // Two digits are left for the month, so periods sort in time: December 2025 gives 202512
        // and January 2026 gives 202601.
        return year * 100 + month;
    case ResetNroBy::Never:
        break;
    }
    // Zero is stored as NRO_PERIODO too, so the vouchers of a book that never restarts form one
    // series.
    return 0;
}

int PreviewNextNumber(Database& database, int talId, TDateTime issued)
{
    const VoucherBook book = VoucherBook::load(database, talId);
    // NRO_CBTE is already the next number, so nothing is added to it.
    if (book.resetBy == ResetNroBy::Never)
        return database.scalar(u"SELECT NRO_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {talId}).toInt();
    const QVariant last = database.scalar(u"SELECT ULT_NRO FROM TALONARIO_NROS WHERE TAL_ID = ? AND PERIODO = ?"_qs,
                                          {talId, NumberingPeriod(book.resetBy, issued)});
    // A period without a counter row starts at 1; a last number of 41 gives 42. Nothing is
    // reserved, so another save may take the number first.
    return (last.isValid() ? last.toInt() : 0) + 1;
}

int TakeNextNumber(Database& database, const VoucherBook& book, TDateTime issued, qint64 cbteId)
{
    // Whether the book is automatic or fiscal is not looked at here: the caller decides that
    // before asking for a number.
    const int period = NumberingPeriod(book.resetBy, issued);
    QString counter;
    QVariantList binds;
    if (book.resetBy == ResetNroBy::Never) {
        // With NRO_CBTE at 57 the row moves to 58 and the voucher gets 57, hence the subtraction.
        counter = u"UPDATE TALONARIOS SET NRO_CBTE = NRO_CBTE + 1 WHERE TAL_ID = ? RETURNING NRO_CBTE - 1 AS NRO"_qs;
        binds = {book.talId};
    } else {
        // The first voucher of a period opens its counter; a concurrent save
        // opening the same one waits for it and then finds it there.
        database.exec(u"INSERT INTO TALONARIO_NROS (TAL_ID, PERIODO, ULT_NRO) VALUES (?, ?, 0) "
                      "ON CONFLICT (TAL_ID, PERIODO) DO NOTHING"_qs,
                      {book.talId, period});
        // This counter holds the last number, so the moved value is the one given: a row just
        // opened at 0 gives 1.
        counter = u"UPDATE TALONARIO_NROS SET ULT_NRO = ULT_NRO + 1 WHERE TAL_ID = ? AND PERIODO = ? "
                  "RETURNING ULT_NRO AS NRO"_qs;
        binds = {book.talId, period};
    }
    using namespace VoucherNumberingDetail;
    QVariant number;
    // In Postgres an UPDATE inside WITH runs even if the outer UPDATE matches no row. The binds
    // follow the text: the counter's own, then period and cbteId, then those of the condition.
    if (database.dialect().isPostgres()) {
        // The counter row stays locked from here to the commit, while every
        // other save on the book waits: one statement takes the number and
        // writes it, so the lock lasts one trip to the database, not two.
        number = database.scalar(u"WITH TAKEN AS (%1) UPDATE CBTES SET CBTE_NRO = TAKEN.NRO, NRO_PERIODO = ? "
                                 "FROM TAKEN WHERE CBTES.CBTE_ID = ? AND %2 RETURNING TAKEN.NRO"_qs.arg(
                                     counter, issuedNumberCondition(u"TAKEN.NRO"_qs)),
                                 binds + QVariantList{period, cbteId} + issuedNumberBinds(book, period, cbteId));
        // An empty answer does not tell why, so the counter is read again: if it moved from 57 to
        // 58, 58 - 1 names 57 as the refused number. A missing book leaves nothing to read and
        // falls through to the last check.
        if (!number.isValid()) {
            // The counter moved all the same: the refusal rolls it back.
            const QVariant taken =
                book.resetBy == ResetNroBy::Never
                    ? database.scalar(u"SELECT NRO_CBTE - 1 FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book.talId})
                    : database.scalar(u"SELECT ULT_NRO FROM TALONARIO_NROS WHERE TAL_ID = ? AND PERIODO = ?"_qs,
                                      {book.talId, period});
            if (taken.isValid() && !taken.isNull())
                refuseIssuedNumber(database, book, taken.toInt());
        }
    } else {
        // Here taking, testing and writing are separate statements, and the counter has moved
        // before the test.
        number = database.scalar(counter, binds);
        if (number.isValid()) {
            if (database.scalar(u"SELECT CASE WHEN %1 THEN 0 ELSE 1 END"_qs.arg(issuedNumberCondition(u"?"_qs)),
                                {book.talId, book.pointOfSale, book.letter, book.voucherType, period, number, cbteId})
                    .toInt()
                != 0)
                refuseIssuedNumber(database, book, number.toInt());
            // The period is written with the number because later checks compare both.
            database.exec(u"UPDATE CBTES SET CBTE_NRO = ?, NRO_PERIODO = ? WHERE CBTE_ID = ?"_qs,
                          {number, period, cbteId});
        }
    }
    if (!number.isValid())
        throw Exception(u"El talonario %1 no existe."_qs.arg(book.talId));
    return number.toInt();
}

// Compares the same series as issuedNumberCondition, so period must come from NumberingPeriod for
// the voucher's date. It only counts rows and reserves nothing.
void CheckNumberFree(Database& database, const VoucherBook& book, int period, int number, int cbteId)
{
    const int taken = database
                          .scalar(u"SELECT COUNT(*) FROM CBTES WHERE TAL_ID = ? AND CBTE_PTOVTA = ? "
                                  "AND CBTE_LETRA = ? AND CBTETIPO_ID = ? AND NRO_PERIODO = ? AND CBTE_NRO = ? "
                                  "AND CBTE_ID <> ?"_qs,
                                  {book.talId, book.pointOfSale, book.letter, book.voucherType, period, number, cbteId})
                          .toInt();
    if (taken > 0)
        throw Exception(u"Ya existe un comprobante con el número %1-%2-%3"_qs.arg(book.pointOfSale).arg(number).arg(
            book.letter));
}
