/*
 * Answers the account summary call with seven amounts and declares the voucher list used to drill
 * down into them. The call reads limits and balance from one account of the entity, then runs
 * voucherSum four times with different conditions on due date, issue date, state and type. Those
 * conditions are SQL text on the aliases CBTE, CBTEDEF and CTA, which the list's query uses for
 * the same tables and joins. Renaming an alias or changing a join on one side must be matched on
 * the other.
 */
#include "server/vouchers/AccountSummaryCalls.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/ToolBox.h"
#include "common/Variant.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/treasury/AccountBalances.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

namespace AccountSummaryDetail {

// Types that neither owe nor pay in the summary; an economic aid owes its
// balance.
const QString NotOwedTypes = u"CBTEDEF.CBTETIPO_ID NOT IN (21, 20, 7, 2, 3, %1)"_qs.arg(DeliveryNoteVoucherType);
// The voucher type whose amounts count as payments of the month.
const int ReceiptType = 4;

// The account types of the filter: Null or empty for any, one id or a list.
QList<int> accountTypes(const Variant& filter)
{
    QList<int> types;
    // An empty result means no restriction, and callers then leave out the type condition. A list
    // holding nothing but empty items ends the same way.
    if (filter.isEmptyOrNull())
        return types;
    if (!filter.isArray()) {
        types.append(filter.toInt());
        return types;
    }
    for (const Variant& item : filter.array())
        if (!item.isEmptyOrNull())
            types.append(item.toInt());
    return types;
}

// Gives the ids as "2, 5" for an IN condition. Callers must check for an empty list first, as SQL
// does not accept IN ().
QString inList(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts.append(QString::number(id));
    return texts.join(u", "_qs);
}

// The first and last day of a month as ISO text, the form in which they are bound to the queries.
struct Month
{
    QString first;
    QString last;
};

// Any day of a month gives the same pair: 15 May gives 1 May and 31 May.
Month monthOf(TDateTime day)
{
    const auto text = [](TDateTime date) { return date.toQDateTime().date().toString(u"yyyy-MM-dd"_qs); };
    return {text(FirstDayOfMonth(day)), text(LastDayOfMonth(day))};
}

// The amounts of the entity's vouchers on the filter's account types.
Currency voucherSum(Database& database, const QString& column, const QString& condition, const QVariantList& binds,
                    int BzoID, int ID, const QList<int>& types)
{
    // COALESCE turns the sum over no vouchers into 0. The account is left-joined, so a voucher
    // without one counts as long as there is no type filter; with a filter its CTA_TIPO_ID is NULL
    // and it drops out.
    QString sql = u"SELECT COALESCE(SUM(CBTE.%1), 0) FROM CBTES CBTE "
                  "JOIN CBTE_DEF CBTEDEF ON CBTEDEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
                  "LEFT JOIN CUENTAS CTA ON CTA.CTA_ID = CBTE.CTA_ID "
                  "WHERE CBTEDEF.BZO_ID = ? AND CBTE.ID = ? AND %2"_qs.arg(column, condition);
    if (!types.isEmpty())
        sql += u" AND CTA.CTA_TIPO_ID IN (%1)"_qs.arg(inList(types));
    // The order follows the placeholders in the text: BZO_ID and ID come first, then those inside
    // the condition. A condition must therefore list its binds in the order of its own question
    // marks.
    QVariantList all{BzoID, ID};
    all.append(binds);
    return StoredAmount(database, database.scalar(sql, all), column);
}

Variant summary(CallContext& context)
{
    const int bzoId = CallArgument(context, 1).toInt();
    const int id = CallArgument(context, 2).toInt();
    const TDateTime day = CallArgument(context, 3).toDateTime();
    const QList<int> types = accountTypes(CallArgument(context, 5));
    Database& database = context.database;

    Currency limit, maximum, balance;
    QString accountSql = u"SELECT CTA_ID, LIMITE_MENSUAL, SALDO_MAX FROM CUENTAS WHERE BZO_ID = ? AND ID = ?"_qs;
    if (!types.isEmpty())
        accountSql += u" AND CTA_TIPO_ID IN (%1)"_qs.arg(inList(types));
    // The entity's default account first.
    accountSql += u" ORDER BY CASE WHEN DEFECTO = 'S' THEN 0 ELSE 1 END, CTA_ID"_qs;
    // Stays 0 when the entity has no account of the wanted types; limit, maximum and balance then
    // keep their initial values.
    int account = 0;
    // Limits and balance come from this one row, the default account or else the one with the
    // lowest id, whereas the sums below cover the vouchers of every matching account.
    database.select(accountSql + u" LIMIT 1"_qs, {bzoId, id}, [&](const QSqlQuery& row) {
        account = row.value(0).toInt();
        limit = StoredAmount(database, row.value(1), u"LIMITE_MENSUAL"_qs);
        maximum = StoredAmount(database, row.value(2), u"SALDO_MAX"_qs);
    });
    if (account > 0)
        balance = AccountLimitTotalsAt(database, account, day).owed;

    // The three sums of balances split the due dates at the month's edges, not at the day asked
    // for. Asked on 20 May, a voucher due on 3 May belongs to the month and one due on 30 April is
    // overdue. The ranges do not overlap, so no voucher is counted twice, and one without a due
    // date is in none of them.
    const Month month = monthOf(day);
    const QString owed = u"CBTE.SALDO > 0 AND "_qs + NotOwedTypes;
    // State 9 is left out here in addition to 0; the other sums leave out just state 0.
    const Currency overdue = voucherSum(database, u"SALDO"_qs,
                                        u"CBTE.FEC_VENC < ? AND CBTE.CBTE_EST_ID NOT IN (0, 9) AND "_qs + owed,
                                        {month.first}, bzoId, id, types);
    const Currency ofMonth = voucherSum(database, u"SALDO"_qs,
                                        u"CBTE.FEC_VENC BETWEEN ? AND ? AND CBTE.CBTE_EST_ID <> 0 AND "_qs + owed,
                                        {month.first, month.last}, bzoId, id, types);
    // Payments add the full IMPORTE by issue date and do not look at SALDO, so a receipt counts
    // whatever balance it has left.
    const Currency payments = voucherSum(
        database, u"IMPORTE"_qs,
        u"CBTE.FEC_EMISION BETWEEN ? AND ? AND CBTE.CBTE_EST_ID <> 0 AND CBTEDEF.CBTETIPO_ID = %1"_qs.arg(ReceiptType),
        {month.first, month.last}, bzoId, id, types);
    const Currency toFallDue = voucherSum(database, u"SALDO"_qs,
                                          u"CBTE.FEC_VENC > ? AND CBTE.CBTE_EST_ID <> 0 AND "_qs + owed,
                                          {month.last}, bzoId, id, types);
    // The results have no names, so their order is what the caller relies on.
    return Variant(VariantArray{limit, maximum, balance, overdue, ofMonth, payments, toFallDue});
}

} // namespace AccountSummaryDetail

void AddAccountSummaryCalls(ServerModule& module)
{
    // The names stand in the order of the argument numbers that summary reads, from 1 for BzoID to
    // 5 for CtaTipoFilter; moving one means changing its index there.
    AddVoucherCall(module, 12, u"GetBzoResumen", {u"BzoID", u"ID", u"Fecha", u"Param", u"CtaTipoFilter"},
                   AccountSummaryDetail::summary);
}

// Without a filter of its own, this lists one row per voucher and leaves the selection to the
// caller's conditions. The client join tests BZO_ID = 1 in its ON part, so other vouchers stay in
// the list with an empty COD_BZO. PARENT finds the voucher related by class 2; a voucher with two
// such relations would appear twice.
std::shared_ptr<const ProviderDecl> SummaryVouchersProvider()
{
    // Names a column of the PARENT subquery; these are NULL for a voucher without a parent.
    const auto parent = [](QStringView column) { return u"PARENT.%1"_qs.arg(column); };
    // The drill-down's conditions name these expressions: CBTE.*, CBTEDEF.*
    // and CTA.CTA_TIPO_ID.
    return ProviderBuilder(u"prCbtes", Tables::Cbtes(), u"CBTE")
        .join(u"JOIN CBTE_DEF CBTEDEF ON CBTEDEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = CBTEDEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "LEFT JOIN CUENTAS CTA ON CTA.CTA_ID = CBTE.CTA_ID "
              "LEFT JOIN CLIENTES CLI ON CBTEDEF.BZO_ID = 1 AND CLI.CLI_ID = CBTE.ID "
              "LEFT JOIN (SELECT P.CBTE_ID AS CHILD_ID, PC.CBTE_ID, PD.CBTE_DSCR, PK.CBTE_CLASIF, PC.CBTE_PTOVTA, "
              "PC.CBTE_NRO, PC.CBTE_LETRA FROM CBTE_CBTE P JOIN CBTES PC ON PC.CBTE_ID = P.CBTE_REL_ID "
              "JOIN CBTE_DEF PD ON PD.CBTEDEF_ID = PC.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF PK ON PK.CBTECLASIF_ID = PD.CBTECLASIF_ID WHERE P.CBTEREL_CLASIF_ID = 2) PARENT "
              "ON PARENT.CHILD_ID = CBTE.CBTE_ID")
        .computed(u"CBTE_ID", u"CBTE.CBTE_ID", ftInteger)
        .computed(u"BZO_ID", u"CBTEDEF.BZO_ID", ftSmallint)
        .computed(u"ID", u"CBTE.ID", ftInteger)
        .computed(u"CBTEDEF_ID", u"CBTE.CBTEDEF_ID", ftSmallint)
        .computed(u"FEC_EMISION", u"CBTE.FEC_EMISION", ftDate)
        .computed(u"FEC_IMPUT", u"CBTE.FEC_IMPUT", ftDate)
        .computed(u"CBTETIPO_ID", u"CBTEDEF.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"CBTEDEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_EST_ID", u"CBTE.CBTE_EST_ID", ftSmallint)
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .computed(u"CBTE_PTOVTA", u"CBTE.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"CBTE.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"CBTE.CBTE_LETRA", ftString, 1)
        .computed(u"RZ_SOC", u"(SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID)", ftString, 170)
        .computed(u"IMPORTE", u"CBTE.IMPORTE", ftBCD)
        .computed(u"SALDO", u"CBTE.SALDO", ftBCD)
        .computed(u"FEC_VENC", u"CBTE.FEC_VENC", ftDate)
        .computed(u"COD_BZO", u"CLI.COD_CLI", ftString, 15)
        .computed(u"COD_EXT", u"CAST(NULL AS VARCHAR(30))", ftString, 30)
        .computed(u"CBTE_PARENT_ID", parent(u"CBTE_ID"), ftInteger)
        .computed(u"CBTE_PARENT_DSCR", parent(u"CBTE_DSCR"), ftString, 50)
        .computed(u"CBTE_PARENT_CLASIF", parent(u"CBTE_CLASIF"), ftString, 50)
        .computed(u"CBTE_PARENT_PTOVTA", parent(u"CBTE_PTOVTA"), ftSmallint)
        .computed(u"CBTE_PARENT_NRO", parent(u"CBTE_NRO"), ftInteger)
        .computed(u"CBTE_PARENT_LETRA", parent(u"CBTE_LETRA"), ftString, 1)
        .computed(u"CTA_TIPO_ID", u"CTA.CTA_TIPO_ID", ftSmallint)
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}
