#include "server/vouchers/VoucherCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/credit/LoanDecision.h"
#include "server/credit/PaymentProcesses.h"
#include "server/credit/PaymentRelationStates.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/treasury/TransferExport.h"

#include <QSqlQuery>

namespace VoucherCallsDetail {

// 17: a holiday of the server's calendar answers 1.
Variant isFeriado(CallContext& context)
{
    return context.database
                       .scalar(u"SELECT COUNT(*) FROM FERIADOS WHERE FECHA = ?"_qs, {CallDateArgument(context, 1)})
                       .toInt()
                   > 0
               ? 1
               : 0;
}

// 24: the payment form a sale condition implies; -1 for an unknown condition.
Variant condVtaPaymentForm(CallContext& context)
{
    const QVariant form = context.database.scalar(u"SELECT F_PAGO_ID FROM COND_VTA WHERE COND_VTA_ID = ?"_qs,
                                                  {CallArgument(context, 1).toInt()});
    return form.isValid() ? form.toInt() : -1;
}

// 29: the ids a process allows for a kind of list; Null when it restricts nothing.
Variant processConfigIds(CallContext& context)
{
    VariantArray ids;
    context.database.select(
        u"SELECT ITEM_ID FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ? ORDER BY ITEM_ID"_qs,
        {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt()},
        [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
    return ids.isEmpty() ? Variant::null() : Variant(ids);
}

// 39: [CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_ID, definition,
// class, "point of sale-number-letter"].
Variant voucherInfo(CallContext& context)
{
    const int cbteId = CallArgument(context, 1).toInt();
    Variant info;
    context.database.select(
        u"SELECT d.CBTEDEF_ID, d.BZO_ID, d.CBTETIPO_ID, d.CBTECLASIF_ID, c.CBTE_ID, d.CBTE_DSCR, k.CBTE_CLASIF, "
        "c.CBTE_PTOVTA, c.CBTE_NRO, c.CBTE_LETRA FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
        "JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = d.CBTECLASIF_ID WHERE c.CBTE_ID = ?"_qs,
        {cbteId}, [&](const QSqlQuery& row) {
            info = Variant::arrayOf({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                                     row.value(3).toInt(), row.value(4).toInt(), row.value(5).toString(),
                                     row.value(6).toString(),
                                     u"%1-%2-%3"_qs.arg(row.value(7).toInt(), 4, 10, QChar(u'0'))
                                         .arg(row.value(8).toInt(), 8, 10, QChar(u'0'))
                                         .arg(row.value(9).toString())});
        });
    if (info.isUnassigned())
        throw Exception(u"El comprobante %1 no existe."_qs.arg(cbteId));
    return info;
}

// 47: -1 when the computer is not registered, -2 when it has no fiscal printer.
Variant computerFiscalPrinter(CallContext& context)
{
    int printer = -1;
    context.database.select(u"SELECT IMPR_FISCAL_ID FROM PCS WHERE UPPER(PC_NOMBRE) = UPPER(?)"_qs,
                            {CallArgument(context, 1).toString()}, [&](const QSqlQuery& row) {
                                printer = row.value(0).isNull() || row.value(0).toInt() <= 0 ? -2 : row.value(0).toInt();
                            });
    return printer;
}

// 50: the book's fiscal printer; -1 for a book that is not fiscal.
Variant bookFiscalPrinter(CallContext& context)
{
    const QVariant printer = context.database.scalar(u"SELECT IMPR_FISCAL_ID FROM TALONARIOS WHERE TAL_ID = ?"_qs,
                                                     {CallArgument(context, 1).toInt()});
    return printer.isValid() && !printer.isNull() && printer.toInt() > 0 ? printer.toInt() : -1;
}

// 77: the tax agency's voucher type of a type and letter; -1 for none.
Variant afipVoucherType(CallContext& context)
{
    const QVariant type = context.database.scalar(
        u"SELECT MIN(AFIP_CBTETIPO_ID) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = ?"_qs,
        {CallArgument(context, 1).toInt(), CallArgument(context, 2).toString()});
    return type.isValid() && !type.isNull() ? type.toInt() : -1;
}

// 80: the letter of a tax agency's voucher type; empty for an unknown one.
Variant afipVoucherLetter(CallContext& context)
{
    const QVariant letter = context.database.scalar(
        u"SELECT MIN(CBTE_LETRA) FROM CBTE_TIPOS_LETRAS WHERE AFIP_CBTETIPO_ID = ?"_qs, {CallArgument(context, 1).toInt()});
    return letter.isValid() && !letter.isNull() ? letter.toString() : QString();
}

// 79: one process-log row, written by the session's user whatever user the
// client names.
Variant savePrcLog(CallContext& context)
{
    const Variant& text = CallArgument(context, 6);
    const QVariant message = text.isEmptyOrNull() ? QVariant()
                             : text.type() == VarType::Bytes ? QVariant(QString::fromUtf8(text.toBytes()))
                                                             : QVariant(text.toString());
    context.database.writeTransaction([&] {
        context.database.exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, "
                              "IS_COMPRESSED) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"_qs,
                              {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt(), CallArgument(context, 3).toInt(),
                               CallArgument(context, 5).toString().left(200), message,
                               SqlDialect::dateTimeText(TDateTime::now()), context.user->userId});
        // The cashier's transfer file: its transfers leave the next file.
        if (CallArgument(context, 1).toInt() == 49 && CallArgument(context, 2).toInt() == 5)
            MarkTransfersExported(context.database, CallArgument(context, 8));
    });
    return Variant();
}

// 81: the definition of a stored voucher; -1 for an unknown voucher.
Variant voucherDefinition(CallContext& context)
{
    const QVariant definition = context.database.scalar(u"SELECT CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?"_qs,
                                                        {CallArgument(context, 1).toInt()});
    return definition.isValid() ? definition.toInt() : -1;
}

// 119: the account the voucher moved, as the viewers show it ("number -
// name"); empty when it names none.
Variant voucherAccountText(CallContext& context)
{
    QString text;
    context.database.select(u"SELECT a.NRO_CTA, a.CUENTA FROM CBTES c JOIN CUENTAS a ON a.CTA_ID = c.CTA_ID "
                            "WHERE c.CBTE_ID = ?"_qs,
                            {CallArgument(context, 1).toInt()}, [&](const QSqlQuery& row) {
                                const QString number = row.value(0).toString().trimmed();
                                const QString name = row.value(1).toString();
                                text = number.isEmpty() ? name : u"%1 - %2"_qs.arg(number, name);
                            });
    return text;
}

// 82: approval, the only state change this call makes: a voucher in one of
// the approval process's pending states becomes approved (8); the module
// lets only users of the approval desk call it. Annulment and rejection go through rdmMDN,
// which knows what depends on the voucher. The user argument is the
// client's; the session's user is the one that acts.
Variant setVoucherState(CallContext& context)
{
    using namespace PaymentStates;
    const int state = CallArgument(context, 2).toInt();
    if (state != Approved)
        throw Exception(u"El estado de comprobante %1 no se asigna así: solo se aprueban comprobantes."_qs.arg(state));
    const int userId = context.user ? context.user->userId : 0;
    const qint64 cbteId = CallArgument(context, 1).toInt64();
    int changed = 0;
    context.database.writeTransaction([&] {
        const QVariant stored =
            context.database.scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
        const QList<int> pending = ProcessStates(context.database, PaymentProcesses::Approval, {PendingApproval});
        if (stored.isValid() && pending.contains(stored.toInt()))
            changed = context.database.exec(
                u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                {Approved, cbteId, stored.toInt()});
        if (changed == 0)
            throw Exception(u"El comprobante %1 no está pendiente de aprobación."_qs.arg(cbteId));
        RecordVoucherState(context.database, cbteId, Approved, userId);
        CarryDecisionToInstalments(context.database, cbteId, stored.toInt(), Approved, userId);
    });
    return changed > 0;
}

// 83: a preview; the number is taken only when the voucher is saved.
Variant nextBookNumber(CallContext& context)
{
    return PreviewNextNumber(context.database, CallArgument(context, 1).toInt(), CallArgument(context, 3).toDateTime());
}

} // namespace VoucherCallsDetail

void AddVoucherCalls(ServerModule& module)
{
    using namespace VoucherCallsDetail;
    AddVoucherCall(module, 17, u"IsFeriado", {u"Fecha"}, isFeriado);
    AddVoucherCall(module, 24, u"GetCondVtaFPagoID", {u"CondVtaID"}, condVtaPaymentForm);
    AddVoucherCall(module, 29, u"GetPrcConfigIDs", {u"PrcID", u"ListKind"}, processConfigIds);
    AddVoucherCall(module, 39, u"GetCbteInfo", {u"CbteID"}, voucherInfo);
    AddVoucherCall(module, 47, u"GetPcImprFiscalID", {u"PcName"}, computerFiscalPrinter);
    AddVoucherCall(module, 50, u"GetTalImprFiscalID", {u"TalID"}, bookFiscalPrinter);
    AddVoucherCall(module, 77, u"GetAfipCbteTipoID", {u"CbteTipoID", u"Letra"}, afipVoucherType);
    AddVoucherCall(module, 79, u"SavePrcLog",
        {u"PrcID", u"BzoID", u"ID", u"UsrID", u"Titulo", u"LogText", u"Flag", u"Data", u"Flag2"}, savePrcLog);
    AddVoucherCall(module, 80, u"GetAfipCbteTipoLetra", {u"AfipCbteTipoID"}, afipVoucherLetter);
    AddVoucherCall(module, 81, u"GetCbteDefID", {u"CbteID"}, voucherDefinition);
    AddVoucherCall(module, 82, u"SetCbteEstado", {u"CbteID", u"CbteEstID", u"UsrID"}, setVoucherState);
    AddVoucherCall(module, 119, u"GetCbteCtaDscr", {u"CbteID"}, voucherAccountText);
    AddVoucherCall(module, 83, u"GetTalonarioProxNro", {u"TalID", u"ResetNroBy", u"Fecha"}, nextBookNumber);
}
