/*
 * Recognizes a voucher's save that was sent twice, by the key stored in CBTES. Both the repeated
 * save and the client's later question take the key's lock before looking for the voucher, so
 * neither looks while a save holding that lock is still running on PostgreSQL. A repeated save
 * gets the stored voucher's values as its result; the question gets its key and description.
 */
#include "server/vouchers/VoucherSaveKey.h"

#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VoucherDeltaRows.h"

#include <QSqlQuery>

namespace VoucherSaveKeyDetail {

QString sentKey(const DataPacket& delta, const WrittenRow& row)
{
    // A key made of blanks counts as no key, and the save goes on as an ordinary one.
    const Variant key = WrittenDeltaValue(delta, 0, row, u"CLAVE_GRAB");
    return key.isEmptyOrNull() ? QString() : key.toString().trimmed();
}

} // namespace VoucherSaveKeyDetail

void LockVoucherSaveKey(Database& database, const QString& key)
{
    // The lock belongs to the transaction and is released when it ends, with no call to free it.
    // Two keys with the same hash merely wait for each other. Other databases take no lock here.
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT pg_advisory_xact_lock(hashtext(?))"_qs, {u"CLAVE_GRAB "_qs + key});
}

bool AnswerRepeatedSave(ApplyCompanions& companions)
{
    using namespace VoucherSaveKeyDetail;
    Database& database = companions.database;
    const std::vector<WrittenRow> headers = WrittenDeltaRows(companions.delta, 0);
    // A delta that modifies or deletes a voucher, or carries several headers, is not answered from
    // a key.
    if (headers.size() != 1 || !headers.front().inserted)
        return false;
    const QString key = sentKey(companions.delta, headers.front());
    if (key.isEmpty())
        return false;
    // The first save of this key may still be running on the connection that
    // was lost: this one waits for it to end, then sees what it left.
    LockVoucherSaveKey(database, key);
    // The answer is addressed to the header's own row of the delta; its values stay empty unless
    // the query finds a voucher, which is how the test below tells a first save from a repeated
    // one.
    AppliedRowValues answer{0, int(headers.front().row), {}};
    database.select(u"SELECT CBTE_ID, CBTE_EST_ID, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA FROM CBTES WHERE CLAVE_GRAB = ?"_qs,
                    {key}, [&](const QSqlQuery& row) {
                        answer.values = {{u"CBTE_ID"_qs, Variant(row.value(0).toLongLong())},
                                         {u"CBTE_EST_ID"_qs, Variant(row.value(1).toInt())},
                                         {u"CBTE_PTOVTA"_qs, Variant(row.value(2).toInt())},
                                         {u"CBTE_NRO"_qs, Variant(row.value(3).toInt())},
                                         {u"CBTE_LETRA"_qs, Variant(row.value(4).toString())}};
                    });
    if (answer.values.empty())
        return false;
    // The stored values go back through the same outcome that carries an apply's results, and the
    // answered flag marks the apply as already replied to.
    companions.outcome.changedValues.append(answer);
    companions.answered = true;
    return true;
}

void AddVoucherSaveKeyCalls(ServerModule& module)
{
    AddVoucherCall(module, 186, u"GetCbteGrabado", {u"ClaveGrab"}, [](CallContext& context) {
        const Variant& sent = CallArgument(context, 1);
        const QString key = sent.isEmptyOrNull() ? QString() : sent.toString().trimmed();
        if (key.isEmpty())
            throw Exception(u"Falta la clave de grabación del comprobante."_qs);
        // A save of the key still running is waited for, or the clerk would
        // be told it was not saved right before it commits.
        LockVoucherSaveKey(context.database, key);
        const QVariant cbteId =
            context.database.scalar(u"SELECT CBTE_ID FROM CBTES WHERE CLAVE_GRAB = ?"_qs, {key});
        // Null tells the client that no voucher was saved under this key, unlike an empty key,
        // which is an error.
        if (!cbteId.isValid() || cbteId.isNull())
            return Variant::null();
        return Variant::arrayOf(
            {Variant(cbteId.toLongLong()), Variant(DescribeVoucher(context.database, cbteId.toLongLong()))});
    });
}
