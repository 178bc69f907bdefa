/*
 * Guards the dates and the fixed fund of a stored provider voucher against the vouchers that later
 * imputed it. The SQL fragments at the top define once what counts as an imputing, live and
 * fund-paid voucher, and both the direct queries and the provider behind call 94 are assembled
 * from them. CheckProviderVoucherEdit applies the rules to an ApplyRow and throws at the first one
 * broken, while calls 94 and 95 let a client read the same limits. It compares the edit with what
 * CBTES holds, so it has to run before the edit is written.
 */
#include "server/purchases/ProviderVoucherEditRules.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

namespace ProviderVoucherEditRulesDetail {

// The live vouchers other than it that imputed the voucher (:CBTE_ID).
const QString ImputedBy = u"SELECT i.CBTE_ID FROM CBTE_IMPUT i WHERE i.CBTE_CANCEL_ID = %1 AND i.CBTE_ID <> "
                          "i.CBTE_CANCEL_ID"_qs;
// Expects the imputing voucher under the alias C. State 0 is the annulled one; vouchers in any of
// the three states set no limit on an edit.
const QString LiveVoucher = u"C.CBTE_EST_ID NOT IN (0, 3, 9)"_qs;
// Tests the imputed voucher itself, not the one that imputed it, so a query using it returns no
// rows at all when that voucher has no fixed fund.
const QString PaidFromFixedFund =
    u"EXISTS (SELECT 1 FROM CBTES F WHERE F.CBTE_ID = %1 AND F.CTA_FONDO_FIJO_ID IS NOT NULL)"_qs;
constexpr int OnAccount = 2;
constexpr int FixedFundAccountType = 104;

TDateTime dateOf(Database& database, const QVariant& value)
{
    // Also converts the MIN(FEC_EMISION) of OldestImputingDate, so both limits go through the same
    // conversion.
    return database.dialect().fromSqlValue(value, ftDate, u"FEC_EMISION"_qs).toDateTime();
}

std::shared_ptr<const ProviderDecl> settlementProvider()
{
    // Built on the first call and shared by later ones. The named parameter appears twice in the
    // condition, once for the imputations and once for the fixed fund, and a single CBTE_ID serves
    // both.
    static const std::shared_ptr<const ProviderDecl> provider =
        ProviderBuilder(u"qrCbteImputados", Tables::Cbtes(), u"C")
            .take({u"CBTE_ID", u"FEC_EMISION", u"CBTEDEF_ID"})
            .param(u"CBTE_ID")
            .where(u"C.CBTE_ID IN ("_qs + ImputedBy.arg(u":CBTE_ID"_qs) + u") AND "_qs + LiveVoucher + u" AND "_qs
                   + PaidFromFixedFund.arg(u":CBTE_ID"_qs))
            .readOnly()
            .build();
    return provider;
}

// 94: the covering settlement as rows.
Variant coveringSettlement(CallContext& context)
{
    const Variant params =
        VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, int(CallArgument(context, 1).toInt64())})};
    ProviderEngine engine(context.database);
    return Variant(engine.getRecords(*settlementProvider(), -1, params, Variant()).packet);
}

// 95: 0 when nothing imputed the voucher.
Variant oldestImputing(CallContext& context)
{
    // The optional has no counterpart in the reply, so a missing date travels as the number 0 and
    // the caller must test for it before reading a date.
    const std::optional<TDateTime> oldest = OldestImputingDate(context.database, CallArgument(context, 1).toInt64());
    return oldest ? Variant(*oldest) : Variant(0);
}

QString dayText(TDateTime date) { return DateTimeToStr(date); }

} // namespace ProviderVoucherEditRulesDetail

using namespace ProviderVoucherEditRulesDetail;

// The same id is bound twice, for the imputations and for the fixed fund test. If several live
// vouchers imputed it, the one with the lowest CBTE_ID is kept, whatever its date.
std::optional<FixedFundSettlement> CoveringSettlement(Database& database, qint64 cbteId)
{
    std::optional<FixedFundSettlement> found;
    database.select(u"SELECT C.CBTE_ID, C.FEC_EMISION FROM CBTES C WHERE C.CBTE_ID IN ("_qs + ImputedBy.arg(u"?"_qs)
                        + u") AND "_qs + LiveVoucher + u" AND "_qs + PaidFromFixedFund.arg(u"?"_qs)
                        + u" ORDER BY C.CBTE_ID"_qs,
                    {cbteId, cbteId}, [&](const QSqlQuery& row) {
                        if (!found)
                            found = FixedFundSettlement{row.value(0).toLongLong(), dateOf(database, row.value(1))};
                    });
    return found;
}

std::optional<TDateTime> OldestImputingDate(Database& database, qint64 cbteId)
{
    const QVariant oldest = database.scalar(
        u"SELECT MIN(C.FEC_EMISION) FROM CBTES C WHERE C.CBTE_ID IN ("_qs + ImputedBy.arg(u"?"_qs) + u") AND "_qs
            + LiveVoucher,
        {cbteId});
    // MIN over no rows still yields one row holding NULL, so the null test is what recognises a
    // voucher that nothing imputed.
    if (!oldest.isValid() || oldest.isNull())
        return std::nullopt;
    return dateOf(database, oldest);
}

void CheckProviderVoucherEdit(ApplyRow& row)
{
    // The id comes from the old values, which identify the stored row whatever the edit contains.
    const qint64 cbteId = row.oldValues.value(u"CBTE_ID"_qs).toInt64();
    const Variant issued = row.current(u"FEC_EMISION"_qs);
    const std::optional<FixedFundSettlement> settlement = CoveringSettlement(row.database, cbteId);
    if (settlement) {
        // Equal dates pass: with a settlement of 20 November, an issue date of the 20th is
        // accepted and one of the 21st is refused. An empty issue date is not judged here.
        if (!issued.isEmptyOrNull() && settlement->issued < issued.toDateTime())
            throw Exception(u"La fecha de emisión del comprobante [%1] no debe ser mayor a la del comprobante de "
                            "rendición de fondo fijo [%2]"_qs.arg(dayText(issued.toDateTime()), dayText(settlement->issued)));
        const QVariant stored =
            row.database.scalar(u"SELECT CTA_FONDO_FIJO_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
        const Variant fund = row.current(u"CTA_FONDO_FIJO_ID"_qs);
        // An empty fund counts as 0 on both sides. A settled voucher has a stored fund, so
        // clearing it is refused just like replacing it.
        if ((fund.isEmptyOrNull() ? 0 : fund.toInt64()) != stored.toLongLong())
            throw Exception(u"El fondo fijo de un comprobante ya rendido no se cambia."_qs);
    }
    // This applies with or without a settlement. The count is 0 both for an account that does not
    // exist and for one of another type, so the two get the same message.
    const Variant fund = row.current(u"CTA_FONDO_FIJO_ID"_qs);
    if (!fund.isEmptyOrNull()
        && row.database.scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE CTA_ID = ? AND CTA_TIPO_ID = ?"_qs,
                               {fund.toInt64(), FixedFundAccountType})
                   .toInt()
               == 0)
        throw Exception(u"La cuenta %1 no es una cuenta de fondo fijo."_qs.arg(fund.toInt64()));
    // The condition is read from the stored row, not from the edit; a NULL reads as 0 and skips
    // the on-account rules.
    const int condition =
        row.database.scalar(u"SELECT COND_VTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt();
    if (condition == OnAccount) {
        // Any live imputing voucher counts here, not just a fixed-fund settlement, so a voucher
        // paid from a fund on account must pass both sets of rules. If the oldest payment is of 20
        // November, neither the issue date nor the imputation date may be the 21st.
        if (const std::optional<TDateTime> oldest = OldestImputingDate(row.database, cbteId)) {
            const Variant imputed = row.current(u"FEC_IMPUT"_qs);
            if (!issued.isEmptyOrNull() && *oldest < issued.toDateTime())
                throw Exception(u"La fecha de emisión del comprobante no puede ser mayor que la fecha del "
                                "comprobante imputado mas antiguo."_qs);
            if (!imputed.isEmptyOrNull() && *oldest < imputed.toDateTime())
                throw Exception(u"La fecha de imputación del comprobante no puede ser mayor que la fecha del "
                                "comprobante imputado mas antiguo."_qs);
        }
    }
    const Variant entered = row.current(u"FEC_INGRESO"_qs);
    // Judged only when both dates are present; entry on the day of issue is accepted.
    if (!entered.isEmptyOrNull() && !issued.isEmptyOrNull() && entered.toDateTime() < issued.toDateTime())
        throw Exception(u"La fecha de ingreso del comprobante no puede ser menor que la fecha de emisión."_qs);
}

void AddProviderVoucherEditCalls(ServerModule& module)
{
    // Both handlers read the voucher's id as argument 1, the single name declared for each.
    AddVoucherCall(module, 94, u"GetCbteImputados", {u"CbteID"}, coveringSettlement);
    AddVoucherCall(module, 95, u"GetCbteImputFecMin", {u"CbteID"}, oldestImputing);
}
