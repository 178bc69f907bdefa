/*
 * Stores payment stubs: rows of CBTE_VEP that tie a client voucher to a new payment date and keep
 * a copy of its due date and balance. The migration creates the table from the same declaration
 * that names its columns, and call 123 fills it. That call checks the voucher first and inserts
 * afterwards, both inside one write transaction, and answers with the new row's key.
 */
#include "server/vouchers/PaymentStubCalls.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VouchersSchema.h"

#include <QVariant>

const TableDecl& Tables::CbteVep()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_VEP", {
        Key(u"CBTE_VEP_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Date(u"FEC_VENC").required(),
        Date(u"FEC_PAGO").required(),
        Bcd(u"SALDO", 18, 2).notNull().byDefault(0),
        Smallint(u"USR_ID").required().references(Usuarios()),
        DateTime(u"FEC_ALTA"),
    }, {Index(u"CBTE_VEP_CBTE", u"CBTE_ID")}};
    return table;
}

void AddPaymentStubMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteVep()};
    migrations.add(u"payment_stubs"_qs, {schema});
}

namespace PaymentStubCallsDetail {

Variant genCbteVep(CallContext& context)
{
    // CbteID and FecPago, the two arguments named at registration, stand at 1 and 2, not at 0.
    const int cbteId = CallArgument(context, 1).toInt();
    const QString payment = CallDateArgument(context, 2);
    const int user = context.user->userId;
    QVariant key;
    context.database.writeTransaction([&] {
        Database& database = context.database;
        // 1: the payment date is on or after the due date; 0: before it; none: not a stub's voucher.
        const QVariant onOrAfterDue = database.scalar(
            u"SELECT CASE WHEN C.FEC_VENC <= ? THEN 1 ELSE 0 END FROM CBTES C "
            "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
            "WHERE C.CBTE_ID = ? AND D.BZO_ID = 1 AND C.CBTE_EST_ID <> 0 AND C.SALDO > 0 AND C.FEC_VENC IS NOT NULL"_qs,
            {payment, cbteId});
        // No row comes back when the voucher is missing, its definition's BZO_ID is not 1, its
        // CBTE_EST_ID is 0, its balance is not above 0 or it has no due date; one message covers
        // all of these.
        if (!onOrAfterDue.isValid() || onOrAfterDue.isNull())
            throw Exception(u"El comprobante %1 no es un comprobante de cliente con saldo pendiente y vencimiento."_qs.arg(cbteId));
        // With a due date on the 10th, a payment on the 10th or later gives 1 and one on the 9th
        // gives 0.
        if (onOrAfterDue.toInt() != 1)
            throw Exception(u"La Fecha de pago debe ser mayor a la fecha de vencimiento."_qs);
        // The INSERT takes due date and balance from CBTES itself, so the caller cannot supply
        // them.
        key = database.insertReturning(
            u"INSERT INTO CBTE_VEP (CBTE_ID, FEC_VENC, FEC_PAGO, SALDO, USR_ID, FEC_ALTA) "
            "SELECT CBTE_ID, FEC_VENC, ?, SALDO, ?, ? FROM CBTES WHERE CBTE_ID = ?"_qs,
            {payment, user, SqlDialect::dateTimeText(TDateTime::now()), cbteId}, u"CBTE_VEP_ID"_qs);
    });
    return Variant(key.toInt());
}

} // namespace PaymentStubCallsDetail

void AddPaymentStubCalls(ServerModule& module)
{
    AddVoucherCall(module, 123, u"GenCbteVEP", {u"CbteID", u"FecPago"}, PaymentStubCallsDetail::genCbteVep);
}
