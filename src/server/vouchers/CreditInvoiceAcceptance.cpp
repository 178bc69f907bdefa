/*
 * Answers a call that moves one stored voucher to state 19 and refuses any other request by
 * raising an exception. The requested state is checked first, without touching the database. The
 * voucher's definition, C.A.E. and present state are then read, judged and updated inside one
 * write transaction, and the change is recorded there too.
 */
#include "server/vouchers/CreditInvoiceAcceptance.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/WriteRight.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VoucherStateLog.h"

#include <QSqlQuery>

namespace CreditInvoiceAcceptanceDetail {

constexpr int Accepted = 19;
constexpr int CreditInvoiceDefinition = 107;
constexpr int CreditDebitNoteDefinition = 108;

struct StoredVoucher
{
    bool found = false;
    int definition = 0;
    QString cae;
    int state = 0;
};

Variant acceptCreditInvoice(CallContext& context)
{
    // An empty or null id becomes 0 and is left to the lookup below; an empty state also becomes
    // 0, which the next check refuses.
    const qint64 cbteId = CallArgument(context, 1).isEmptyOrNull() ? 0 : CallArgument(context, 1).toInt64();
    const int state = CallArgument(context, 2).isEmptyOrNull() ? 0 : CallArgument(context, 2).toInt();
    if (state != Accepted)
        throw Exception(u"El estado de comprobante %1 no se asigna así: solo se aceptan facturas de crédito "
                        "electrónicas."_qs.arg(state));
    context.database.writeTransaction([&] {
        // The rule reads the voucher as stored, never what the client listed.
        StoredVoucher stored;
        // With no matching row the callback does not run, so found stays false and tells a missing
        // voucher from one whose columns read as 0.
        context.database.select(u"SELECT CBTEDEF_ID, CAE, CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId},
                                [&](const QSqlQuery& row) {
                                    // Trimming makes a C.A.E. of blanks count as none. A NULL
                                    // state reads as 0, which is refused below.
                                    stored = {true, row.value(0).toInt(), row.value(1).toString().trimmed(),
                                              row.value(2).toInt()};
                                });
        if (!stored.found)
            throw Exception(u"El comprobante %1 no existe."_qs.arg(cbteId));
        if (stored.definition != CreditInvoiceDefinition && stored.definition != CreditDebitNoteDefinition)
            throw Exception(u"Solo se aceptan facturas de crédito y notas de débito electrónicas."_qs);
        if (stored.cae.isEmpty())
            throw Exception(u"El comprobante no tiene C.A.E.: no puede aceptarse."_qs);
        // Must come before the update: with 19 as the stored state its condition would match, and
        // the acceptance would be recorded twice.
        if (stored.state == Accepted)
            throw Exception(u"La factura de crédito electrónica ya fue aceptada."_qs);
        if (stored.state == 0 || stored.state == 9 || stored.state == 15 || stored.state == 18)
            throw Exception(u"La factura de crédito electrónica está anulada o rechazada: no puede aceptarse."_qs);
        // Another clerk's change in between leaves the voucher as that one left it.
        if (context.database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                                  {Accepted, cbteId, stored.state})
            == 0)
            throw Exception(u"El comprobante cambió mientras se aceptaba; consúltelo nuevamente."_qs);
        // Reached only once the update has changed a row; a call without a user is recorded under
        // user 0.
        RecordVoucherState(context.database, cbteId, Accepted, context.user ? context.user->userId : 0);
    });
    return Variant();
}

} // namespace CreditInvoiceAcceptanceDetail

void AddCreditInvoiceAcceptanceCall(ServerModule& module)
{
    // The session id holds position 0, so the handler reads the voucher from argument 1 and the
    // state from 2.
    module.addCall({104, u"AcceptCbteFCE"_qs, {u"SessionID"_qs, u"CbteID"_qs, u"CbteEstID"_qs},
                    CallSession::FirstArgument, -1, CreditInvoiceAcceptanceDetail::acceptCreditInvoice,
                    WriteRight::menu({u"acCliCbtes"_qs})});
}
