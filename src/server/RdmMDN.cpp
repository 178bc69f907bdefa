/*
 * Turns five numbered calls into requests to the voucher annulment and reversal functions. The
 * constructor registers the provider, the calls and the right of each; a call then reaches its
 * static method with a CallContext that carries the database, session, user and arguments. The
 * methods read arguments by position, index 0 being the session id, and hand back the voucher
 * function's answer as a Variant. A failed group or key check throws before any voucher is
 * changed.
 */
#include "server/RdmMDN.h"

#include "common/Exceptions.h"
#include "server/Session.h"
#include "server/services/RentalSettlementRules.h"
#include "server/vouchers/AnnulmentProviders.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherReversal.h"

namespace RdmMDNDetail {

// Returns only when the call has a user and that user is in AnnulmentGroup. The null test comes
// first so that inGroup is never called without a user, and AnnulCbte, ReverseCbteElec and
// RejectCbte count on it when they dereference context.user afterwards.
void requireAnnulmentGroup(const CallContext& context)
{
    if (!context.user || !context.user->inGroup(AnnulmentGroup))
        throw Exception(u"El usuario no pertenece al grupo de anulaciones: no puede anular, rechazar ni revertir "
                        "comprobantes."_qs);
}

// Reads a required key. An empty or null argument counts as 0, so missing, zero and negative keys
// all end in the same exception: 152 gives 152, while null, 0 and -1 throw.
qint64 voucherKey(const Variant& argument)
{
    const qint64 key = argument.isEmptyOrNull() ? 0 : argument.toInt64();
    if (key <= 0)
        throw Exception(u"Falta el comprobante."_qs);
    return key;
}

} // namespace RdmMDNDetail

RdmMDN::RdmMDN() : ServerModule(u"rdmMDN"_qs)
{
    addProvider(AnnulmentVouchersProvider());
    const QString sid = u"SessionID"_qs;
    const QString voucher = u"CbteID"_qs;
    // The order of the names fixes the positions the method reads: the voucher is second here, so
    // AnnulCbte takes arguments[1].
    addCall({1, u"AnnulCbte"_qs, {sid, voucher}, CallSession::FirstArgument, -1, AnnulCbte});
    addCall({2, u"ReverseCbteElec"_qs, {sid, voucher, u"PrcID"_qs, u"Texto1"_qs, u"Texto2"_qs, u"PcName"_qs},
             CallSession::FirstArgument, -1, ReverseCbteElec});
    addCall({3, u"AnnulCbteFactAlq"_qs, {sid, u"CbteLiqID"_qs, voucher, u"AlquilerID"_qs, u"CliID"_qs},
             CallSession::FirstArgument, -1, AnnulCbteFactAlq});
    addCall({4, u"RejectCbte"_qs, {sid, voucher, u"Motivo"_qs, u"RechazoClasifID"_qs}, CallSession::FirstArgument, -1,
             RejectCbte});
    addCall({5, u"AnnulCbteFactSrv"_qs, {sid, u"CbteLiqID"_qs, voucher, u"CliID"_qs}, CallSession::FirstArgument, -1,
             AnnulCbteFactSrv});
    // Calls 1, 2 and 4 share this right, while 3 and 5 pair the same group with the windows of
    // their own settlements. For 1, 2 and 4 the method checks the group again, so membership is
    // needed whatever is declared here.
    const WriteRight annulment{{AnnulmentGroup}, {u"acCbteAnulacion"_qs}};
    declareCallRights({{1, annulment},
                       {2, annulment},
                       {3, WriteRight{{AnnulmentGroup}, {u"acEmpCbteLiqAlquiler"_qs, u"acAlquileres"_qs}}},
                       {4, annulment},
                       {5, WriteRight{{AnnulmentGroup}, {u"acCbtesLiqServicio"_qs, u"acCliServicios"_qs}}}});
}

Variant RdmMDN::AnnulCbte(CallContext& context)
{
    using namespace RdmMDNDetail;
    requireAnnulmentGroup(context);
    return AnnulVoucher(context.database, context.user->userId, voucherKey(context.arguments[1]));
}

// The answer is the credit note's key, 0 when the tax authority refused it.
Variant RdmMDN::ReverseCbteElec(CallContext& context)
{
    using namespace RdmMDNDetail;
    requireAnnulmentGroup(context);
    const VariantArray& args = context.arguments;
    // Reads an optional text: an index past the end, or an empty or null value, gives an empty
    // string. With five arguments, indexes 0 to 4, text(5) yields an empty computer name instead
    // of reading out of range.
    const auto text = [&](int index) {
        return index < args.count() && !args[index].isEmptyOrNull() ? args[index].toString() : QString();
    };
    VoucherReversalRequest request;
    request.cbteId = voucherKey(args[1]);
    // A missing mode is passed on as 0, not refused here.
    request.mode = args[2].isEmptyOrNull() ? 0 : args[2].toInt();
    request.annulmentCode = text(3).trimmed();
    request.note = text(4);
    request.computerName = text(5);
    return int(ReverseVoucher(context.database, context.user->userId, request));
}

// The rental itself is not checked: the settlement links the invoice. Only
// the annulment group annuls here, or the session whose invoicing run saved
// the invoice and saw the tax authority refuse it.
Variant RdmMDN::AnnulCbteFactAlq(CallContext& context)
{
    using namespace RdmMDNDetail;
    const VariantArray& args = context.arguments;
    // The session is asked about the invoice only when the user is not in the group. If it did not
    // save that invoice, requireAnnulmentGroup repeats a test that has already failed, so it is
    // called for its exception and does not return.
    if (!(context.user && context.user->inGroup(AnnulmentGroup))
        && !IsSessionSettlementInvoice(context.session.id(), voucherKey(args[2])))
        requireAnnulmentGroup(context);
    // The user can be null here when the session's own invoice let the call through, so 0 then
    // stands for the user id. The client id is at index 4, after the rental id at 3.
    return int(AnnulSettlementInvoice(context.database, context.user ? context.user->userId : 0, voucherKey(args[1]), voucherKey(args[2]), args[4].toInt64()));
}

Variant RdmMDN::RejectCbte(CallContext& context)
{
    using namespace RdmMDNDetail;
    requireAnnulmentGroup(context);
    const VariantArray& args = context.arguments;
    // Reason and class are optional. A missing class becomes -1, which keeps it apart from a class
    // sent as 0.
    return RejectVoucher(context.database, context.user->userId, voucherKey(args[1]),
                         args[2].isEmptyOrNull() ? QString() : args[2].toString(),
                         args[3].isEmptyOrNull() ? -1 : args[3].toInt());
}

// As the rent invoices': the annulment group, or the session whose run saved it.
Variant RdmMDN::AnnulCbteFactSrv(CallContext& context)
{
    using namespace RdmMDNDetail;
    const VariantArray& args = context.arguments;
    if (!(context.user && context.user->inGroup(AnnulmentGroup))
        && !IsSessionSettlementInvoice(context.session.id(), voucherKey(args[2])))
        requireAnnulmentGroup(context);
    // There is no rental argument in this call, so the client id is at index 3, not 4 as in
    // AnnulCbteFactAlq.
    return int(AnnulSettlementInvoice(context.database, context.user ? context.user->userId : 0, voucherKey(args[1]), voucherKey(args[2]), args[3].toInt64()));
}
