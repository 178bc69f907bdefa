/*
 * Guards the saving of cheque books and lists the active ones. One declaration serves a single
 * CHEQUERAS row for editing, the other a read-only list filtered by date. A save through the first
 * runs checkBook, which refuses a change by throwing an Exception with a Spanish message. It tests
 * the range by itself, then against the other books of the account, and last, for a changed book
 * that already has cheques, compares the protected fields with the stored row.
 */
#include "server/treasury/ChequeBookProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/treasury/ValueDataSchema.h"

#include <QSqlQuery>

namespace ChequeBookProvidersDetail {

constexpr qint64 MostCheques = 1000;
constexpr int OwnCheque = 3;

// A missing or null field counts as 0, so a book sent without a final number but with a positive
// initial one fails the order check in checkBook.
qint64 number(const ApplyRow& row, const QString& field)
{
    const Variant value = row.current(field);
    return value.isEmptyOrNull() ? 0 : value.toInt64();
}

// Only values of type OwnCheque count; a row in VAL_CHEQUES whose value has another type does not
// block changes to the book.
bool hasCheques(Database& database, const Variant& book)
{
    return database
               .scalar(u"SELECT COUNT(*) FROM VAL_CHEQUES c JOIN VALORES v ON v.VAL_ID = c.VAL_ID "
                       "WHERE c.CHEQUERA_ID = ? AND v.VAL_TIPO_ID = ?"_qs,
                       {book.toInt(), OwnCheque})
               .toInt()
           > 0;
}

// A book whose numbers another book of its account holds would let one
// cheque number be issued twice, once from each. The account's row is locked
// so two books saved at once on PostgreSQL are checked one after the other.
void checkRangeIsFree(ApplyRow& row, qint64 first, qint64 last)
{
    const Variant account = row.current(u"CTA_ID"_qs);
    // Books are compared within one account, so without an account there is nothing to overlap
    // with.
    if (account.isEmptyOrNull())
        return;
    Database& database = row.database;
    // A PostgreSQL row lock lasts until its transaction ends, so it has to be taken before the
    // overlap query and in the transaction that writes the book.
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_ID = ? FOR UPDATE"_qs, {account.toInt()});
    // A modified book must not collide with its own stored range, so its id is excluded; an
    // inserted one has no old id and passes 0 instead.
    const Variant self = row.kind == ApplyKind::Modify ? row.oldValues.value(u"CHEQUERA_ID"_qs) : Variant();
    QVariantList other;
    // Two ranges overlap when each starts no later than the other ends. With 1001 to 1050 being
    // saved, a stored 1040 to 1100 matches, since 1040 <= 1050 and 1100 >= 1001; a stored 1051 to
    // 1100 does not.
    database.select(u"SELECT NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN FROM CHEQUERAS WHERE CTA_ID = ? "
                    "AND CHEQUERA_ID <> ? AND NRO_CHQ_INI <= ? AND NRO_CHQ_FIN >= ? ORDER BY NRO_CHQ_INI"_qs,
                    {account.toInt(), self.isEmptyOrNull() ? 0 : self.toInt(), last, first},
                    [&](const QSqlQuery& query) {
                        // Only the overlapping book with the lowest initial number is kept, for
                        // the message.
                        if (other.isEmpty())
                            other = {query.value(0), query.value(1), query.value(2)};
                    });
    if (!other.isEmpty())
        throw Exception(u"Los cheques %1 a %2 se superponen con la chequera Nº %3 de la misma cuenta "
                        "(cheques %4 a %5)."_qs.arg(first)
                            .arg(last)
                            .arg(other[0].toString(), other[1].toString(), other[2].toString()));
}

// The range of a book, checked on what will be stored; once a cheque of the
// book exists, its account, kind and range stay as they are stored.
void checkBook(ApplyRow& row)
{
    // A deletion is judged on the old id alone and leaves before the range checks, which concern
    // only rows that will be stored.
    if (row.kind == ApplyKind::Delete) {
        if (hasCheques(row.database, row.oldValues.value(u"CHEQUERA_ID"_qs)))
            throw Exception(u"No se puede borrar una chequera con cheques emitidos."_qs);
        return;
    }
    const qint64 first = number(row, u"NRO_CHQ_INI"_qs);
    const qint64 last = number(row, u"NRO_CHQ_FIN"_qs);
    if (last < first)
        throw Exception(u"El Nº Cheque Final no debe ser menor que el Nº Cheque Inicial."_qs);
    // Both ends belong to the book: 1001 to 2000 is 1000 cheques and passes, 1001 to 2001 is 1001
    // and is refused.
    if (last - first + 1 > MostCheques)
        throw Exception(u"No puede cargar chequeras con más de 1000 (Mil) Cheques."_qs);
    checkRangeIsFree(row, first, last);
    if (row.kind != ApplyKind::Modify)
        return;
    const Variant book = row.oldValues.value(u"CHEQUERA_ID"_qs);
    QVariantList stored;
    // The comparison uses the row in the database rather than the old values that came with the
    // change. The column order must match the fields array below, because both are read by index.
    row.database.select(u"SELECT CTA_ID, CHQ_DIF, NRO_CHQ_INI, NRO_CHQ_FIN FROM CHEQUERAS WHERE CHEQUERA_ID = ?"_qs,
                        {book.toInt()}, [&](const QSqlQuery& query) {
                            for (int i = 0; i < 4; ++i)
                                stored.append(query.value(i));
                        });
    if (stored.isEmpty() || !hasCheques(row.database, book))
        return;
    const QString fields[] = {u"CTA_ID"_qs, u"CHQ_DIF"_qs, u"NRO_CHQ_INI"_qs, u"NRO_CHQ_FIN"_qs};
    for (int i = 0; i < 4; ++i) {
        const Variant sent = row.current(fields[i]);
        // Both sides are compared as text, since one comes from the change and the other from the
        // database driver.
        if (sent.toString() != stored[i].toString())
            throw Exception(u"Una vez emitido un cheque, los datos de la chequera ya no serán editables."_qs);
    }
}

} // namespace ChequeBookProvidersDetail

std::shared_ptr<const ProviderDecl> ChequeBookProvider()
{
    const TableDecl& table = Tables::Chequeras();
    ProviderBuilder provider(u"prChequera", table);
    provider.takeAll();
    provider.where(u"CHEQUERA_ID = :CHEQUERA_ID").param(u"CHEQUERA_ID");
    provider.beforeUpdateRecord(ChequeBookProvidersDetail::checkBook);
    return provider.build();
}

// Left joins keep a book whose account has no bank: BANCOS is matched only when the account's
// BZO_ID is 4, with CUENTAS.ID then taken as the bank's id. MONEDA comes from a subquery with MIN,
// so an account with several currencies still gives one row per book.
std::shared_ptr<const ProviderDecl> ChequeBooksListProvider()
{
    return ProviderBuilder(u"prChequeras", Tables::Chequeras(), u"CHEQUERAS")
        .take({u"CHEQUERA_ID", u"CTA_ID", u"NRO_CHEQUERA", u"NRO_CHQ_INI", u"NRO_CHQ_FIN", u"CHQ_DIF"})
        .join(u"JOIN CUENTAS CUENTAS ON CUENTAS.CTA_ID = CHEQUERAS.CTA_ID "
              "LEFT JOIN BANCOS BANCOS ON CUENTAS.BZO_ID = 4 AND BANCOS.BCO_ID = CUENTAS.ID "
              "LEFT JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = BANCOS.PER_ID")
        .computed(u"NRO_CTA", u"CUENTAS.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"CUENTAS.CUENTA", ftString, 90)
        .take({u"NRO_CHQ_PROX", u"FEC_ACTIVA"})
        .computed(u"COD_BCO", u"BANCOS.COD_BCO", ftString, 10)
        .computed(u"NRO_SUC", u"BANCOS.NRO_SUC", ftString, 10)
        .computed(u"NOM_SUC", u"BANCOS.SUCURSAL", ftString, 60)
        .computed(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 100)
        .computed(u"MONEDA",
                  u"(SELECT MIN(d.MONEDA) FROM CTA_MDAS a JOIN MONEDAS d ON d.MDA_ID = a.MDA_ID "
                  "WHERE a.CTA_ID = CHEQUERAS.CTA_ID)",
                  ftString, 10)
        // A book without an end date stays active.
        .where(u"(CHEQUERAS.FEC_ACTIVA IS NULL OR CHEQUERAS.FEC_ACTIVA >= :FECHA)")
        .param(u"FECHA", ftDate)
        .searchable(u"CUENTA", u"Cuenta")
        .searchable(u"NRO_CTA", u"Nº Cuenta")
        .searchable(u"RZ_SOC", u"Banco")
        .readOnly()
        .build();
}
