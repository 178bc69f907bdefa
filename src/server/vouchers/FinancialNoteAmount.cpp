/*
 * Reads a saved voucher back by its key and, when its definition makes it a client's financial
 * debit or credit note, throws unless its stored amount is above zero.
 */
#include "server/vouchers/FinancialNoteAmount.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/StoredAmounts.h"
#include "server/vouchers/VoucherSaveDefinition.h"

#include <QSqlQuery>

namespace FinancialNoteAmountDetail {

constexpr int Clients = 1;
constexpr int DebitNoteProcess = 11;
constexpr int CreditNoteProcess = 72;

} // namespace FinancialNoteAmountDetail

void CheckFinancialNoteAmount(Database& database, qint64 cbteId)
{
    using namespace FinancialNoteAmountDetail;
    // Both values stay at zero when no row matches the key.
    qint64 definition = 0;
    Currency amount;
    database.select(u"SELECT CBTEDEF_ID, IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& row) {
                        definition = row.value(0).toLongLong();
                        amount = StoredAmount(database, row.value(1), u"IMPORTE"_qs);
                    });
    const VoucherSaveDefinition note = VoucherSaveDefinition::of(database, definition);
    // Entity and process come from the definition, not from the header; a voucher of another kind
    // leaves here even with an amount of 0.
    if (note.bzoId != Clients || (note.process != DebitNoteProcess && note.process != CreditNoteProcess))
        return;
    if (amount <= Currency())
        throw Exception(u"El importe del comprobante debe ser mayor que 0."_qs);
}
