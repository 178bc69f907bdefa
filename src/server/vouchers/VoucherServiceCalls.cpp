#include "server/vouchers/VoucherServiceCalls.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/vouchers/BookAssignments.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace VoucherServiceCallsDetail {

int intOrNone(const QVariant& value) { return value.isValid() && !value.isNull() ? value.toInt() : -1; }

// 4: the books assigned to the session's user at its computer for the
// definition and letter, in assignment order; Null when there is none. An
// empty letter leaves the letter open (it follows the counterparty's class).
Variant userComputerBooks(CallContext& context)
{
    const int user = CallSessionUser(context, 1);
    const QString computer = CallSessionComputer(context, 2);
    const QString letter = CallArgument(context, 4).toString().trimmed();
    QString sql = u"SELECT a.PC_USR_TAL_ID FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                  "WHERE %1 AND a.USR_ID = ? AND a.CBTEDEF_ID = ?"_qs.arg(AssignmentAtComputer(u"a"_qs));
    QVariantList binds{computer, user, CallArgument(context, 3).toInt()};
    if (!letter.isEmpty()) {
        sql += u" AND t.LETRA_CBTE = ?"_qs;
        binds.append(letter);
    }
    sql += u" ORDER BY a.PC_USR_TAL_ID"_qs;
    VariantArray ids;
    context.database.select(sql, binds, [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
    return ids.isEmpty() ? Variant::null() : Variant(ids);
}

// 52: the session's user's assignment of a book at its computer; -1 for none.
Variant userComputerBook(CallContext& context)
{
    const int user = CallSessionUser(context, 1);
    return intOrNone(context.database.scalar(
        u"SELECT MIN(a.PC_USR_TAL_ID) FROM PC_USR_TAL a WHERE %1 AND a.USR_ID = ? AND a.TAL_ID = ?"_qs.arg(
            AssignmentAtComputer(u"a"_qs)),
        {CallSessionComputer(context, 2), user, CallArgument(context, 3).toInt()}));
}

// 21: a voucher of the definition holding that number; -1 when it is free.
Variant voucherWithNumber(CallContext& context)
{
    return intOrNone(context.database.scalar(
        u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_PTOVTA = ? AND CBTE_NRO = ? AND CBTE_LETRA = ?"_qs,
        {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt(), CallArgument(context, 3).toInt(),
         CallArgument(context, 4).toString()}));
}

// 22: the same rule the client's lookups follow: a type with one letter has
// it whatever the classes; otherwise the letter between the two classes, and
// "" while either class is unknown.
Variant voucherLetter(CallContext& context)
{
    QStringList letters;
    context.database.select(
        u"SELECT CBTE_LETRA FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? ORDER BY CBTETIPO_LETRA_ID"_qs,
        {CallArgument(context, 1).toInt()}, [&](const QSqlQuery& row) { letters.append(row.value(0).toString()); });
    if (letters.size() == 1)
        return letters.first();
    const int issuer = CallArgument(context, 2).toInt();
    const int receiver = CallArgument(context, 3).toInt();
    if (issuer <= 0 || receiver <= 0)
        return QString();
    const QVariant letter = context.database.scalar(
        u"SELECT CBTE_LETRA FROM IVA_CLASIF_DEF WHERE IVA_EMISOR_ID = ? AND IVA_RECEPTOR_ID = ?"_qs, {issuer, receiver});
    return letter.isValid() && !letter.isNull() ? letter.toString() : QString();
}

// 43: VAT is itemised only where the pair of classes says so.
Variant vatItemised(CallContext& context)
{
    return context.database
               .scalar(u"SELECT COUNT(*) FROM IVA_CLASIF_DEF WHERE IVA_EMISOR_ID = ? AND IVA_RECEPTOR_ID = ? "
                       "AND DISCRIMINA_IVA = 'S'"_qs,
                       {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt()})
               .toInt()
           > 0;
}

// 23: the definition a process issues; -1 for a process without one.
Variant processDefinition(CallContext& context)
{
    return intOrNone(context.database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs,
                                             {CallArgument(context, 1).toInt()}));
}

// 55: the process of a definition; -1 for an unknown definition or none.
Variant definitionProcess(CallContext& context)
{
    return intOrNone(context.database.scalar(u"SELECT PRC_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                                             {CallArgument(context, 1).toInt()}));
}

// 25: a currency's name; "" for an unknown one.
Variant currencyName(CallContext& context)
{
    const QVariant name =
        context.database.scalar(u"SELECT MONEDA FROM MONEDAS WHERE MDA_ID = ?"_qs, {CallArgument(context, 1).toInt()});
    return name.isValid() && !name.isNull() ? name.toString() : QString();
}

// 117: one process-log row written by the server itself, in the session's
// user's name.
Variant addProcessLogItem(CallContext& context)
{
    const int user = CallSessionUser(context, 4);
    const Variant& message = CallArgument(context, 6);
    context.database.writeTransaction([&] {
        context.database.exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, "
                              "IS_COMPRESSED) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"_qs,
                              {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt(),
                               CallArgument(context, 3).toInt(), CallArgument(context, 5).toString().left(200),
                               message.isEmptyOrNull() ? QVariant() : QVariant(message.toString()),
                               SqlDialect::dateTimeText(TDateTime::now()), user});
    });
    return Variant();
}

} // namespace VoucherServiceCallsDetail

void AddVoucherServiceCalls(ServerModule& module)
{
    using namespace VoucherServiceCallsDetail;
    AddVoucherCall(module, 4, u"GetUsrPcTalonario", {u"UsrID", u"PcName", u"CbteDefID", u"Letra"}, userComputerBooks);
    AddVoucherCall(module, 21, u"ExistsCbteNro", {u"CbteDefID", u"PtoVta", u"CbteNro", u"Letra"}, voucherWithNumber);
    AddVoucherCall(module, 22, u"GetCbteLetra", {u"CbteTipoID", u"IvaEmisorID", u"IvaReceptorID"}, voucherLetter);
    AddVoucherCall(module, 23, u"GetPrcCbteDefID", {u"PrcID"}, processDefinition);
    AddVoucherCall(module, 25, u"GetMonedaDscr", {u"MdaID"}, currencyName);
    AddVoucherCall(module, 43, u"IsIvaDiscriminado", {u"IvaEmisorID", u"IvaReceptorID"}, vatItemised);
    AddVoucherCall(module, 52, u"GetUsrPcTalID", {u"UsrID", u"PcName", u"TalID"}, userComputerBook);
    AddVoucherCall(module, 55, u"GetCbteDefPrcID", {u"CbteDefID"}, definitionProcess);
    AddVoucherCall(module, 117, u"AddPrcLogItem",
                   {u"PrcID", u"BzoID", u"ID", u"UsrID", u"Descripcion", u"Mensaje", u"Flag"}, addProcessLogItem);
}
