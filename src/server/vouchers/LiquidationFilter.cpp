/*
 * Turns the ten values of the filter dialog into one INSERT ... SELECT that stores the matching
 * members of an agreement. Conditions and their bound values are collected side by side, with
 * those on jobs gathered apart and then folded into a single EXISTS. Placeholders are positional,
 * so a condition and its values must be added in the same order. Malformed values throw before
 * anything is written.
 */
#include "server/vouchers/LiquidationFilter.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <QVariantList>

namespace LiquidationFilterDetail {

const QString Malformed = u"El filtro de la liquidación no es válido."_qs;

// An empty value becomes -1, the same as the dialog's own mark for no criterion, so callers test
// one case; text that is no number throws.
qint64 idOf(const Variant& value)
{
    if (value.isEmptyOrNull())
        return -1;
    if (!value.isNumeric())
        throw Exception(Malformed);
    return value.toInt64();
}

// A pair [from, to] of the filter; a value not given is Null.
std::pair<Variant, Variant> rangeOf(const Variant& value, bool amounts)
{
    if (!value.isArray() || value.count() != 2)
        throw Exception(Malformed);
    // Each end is cleaned by itself, so a range may stay open on one side: [-1, 500] becomes
    // [Null, 500].
    const auto one = [&](const Variant& item) -> Variant {
        if (item.isEmptyOrNull())
            return Variant();
        if (!item.isNumeric())
            throw Exception(Malformed);
        if (amounts)
            return item.toCurrency() < Currency() ? Variant() : Variant(item.toCurrency());
        return item.toInt64() < 0 ? Variant() : Variant(item.toInt64());
    };
    return {one(value[0]), one(value[1])};
}

QString sqlAmount(const Variant& amount) { return amount.toCurrency().toString(); }

// Counts decimal digits by recursion: 250 gives 1 + digits(25) = 3, and 0 counts as one digit.
int digits(qint64 number) { return number < 10 ? 1 : 1 + digits(number / 10); }

} // namespace LiquidationFilterDetail

int SelectLiquidationMembers(Database& database, qint64 filterId, const Variant& values)
{
    using namespace LiquidationFilterDetail;
    if (!values.isArray() || values.count() < 10)
        throw Exception(Malformed);
    const qint64 agreement = idOf(values[0]);
    if (agreement < 1)
        throw Exception(u"Debe seleccionar un convenio."_qs);
    QStringList where{u"CC.CONV_ID = ?"_qs};
    // The filter id comes first because its placeholder stands in the select list, ahead of those
    // in the WHERE.
    QVariantList binds{filterId, agreement};
    const qint64 category = idOf(values[5]);
    if (category >= 0) {
        where.append(u"CC.CONV_CATEG_ID = ?"_qs);
        binds.append(category);
    }

    // Company, department and incomes must all hold for one of the member's jobs.
    QStringList job;
    // Kept apart until the EXISTS is appended, so these values land after the category's, as their
    // placeholders do.
    QVariantList jobBinds;
    const qint64 company = idOf(values[2]);
    if (company >= 0) {
        job.append(u"T.EMP_ID = ?"_qs);
        jobBinds.append(company);
    }
    const QString department = values[4].isString() ? values[4].toString().trimmed() : QString();
    if (!department.isEmpty()) {
        job.append(u"qfold(T.REPARTICION) = qfold(?)"_qs);
        jobBinds.append(department);
    }
    for (const auto& [index, column] : {std::pair{7, u"T.ING_NETO"_qs}, std::pair{8, u"T.ING_BRUTO"_qs}}) {
        const auto [from, to] = rangeOf(values[index], true);
        if (!from.isEmptyOrNull()) {
            job.append(column + u" >= ?"_qs);
            jobBinds.append(sqlAmount(from));
        }
        if (!to.isEmptyOrNull()) {
            job.append(column + u" <= ?"_qs);
            jobBinds.append(sqlAmount(to));
        }
    }
    // EXISTS tests one job row at a time, so a company from one job and an income from another do
    // not add up to a match.
    if (!job.isEmpty()) {
        where.append(u"EXISTS (SELECT 1 FROM PER_TRAB T WHERE T.PER_ID = CL.PER_ID AND "_qs + job.join(u" AND "_qs)
                     + u")"_qs);
        binds += jobBinds;
    }

    // The ending has as many digits as the longer end of the range.
    const auto [first, last] = rangeOf(values[9], false);
    // The upper end decides whether there is a criterion at all; a lower end alone adds none. With
    // only an upper end, the range is that single ending.
    if (!last.isEmptyOrNull()) {
        const qint64 start = first.isEmptyOrNull() ? last.toInt64() : first.toInt64();
        qint64 modulus = 1;
        // For 7 to 30 the longer end has two digits, so the modulus is 100: document 27345612
        // leaves 12 and matches, 27345678 leaves 78 and does not.
        for (int d = std::max(digits(start), digits(last.toInt64())); d > 0; --d)
            modulus *= 10;
        // Integer division on both databases; SQLite may lack MOD.
        where.append(u"P.NRO_DOC IS NOT NULL AND P.NRO_DOC - (P.NRO_DOC / %1) * %1 BETWEEN ? AND ?"_qs.arg(modulus));
        binds << start << last.toInt64();
    }
    // DISTINCT stores a client once even with several memberships in the agreement. The cast gives
    // the bare placeholder a type, which PostgreSQL cannot infer in a select list. The affected
    // row count is the answer.
    return database.exec(u"INSERT INTO CBTE_LIQ_FILTRO_CLI (FILTRO_ID, CLI_ID) SELECT DISTINCT CAST(? AS INTEGER), CC.CLI_ID "
                         "FROM CLI_CONVENIOS CC JOIN CLIENTES CL ON CL.CLI_ID = CC.CLI_ID "
                         "JOIN PERSONAS P ON P.PER_ID = CL.PER_ID WHERE "_qs
                             + where.join(u" AND "_qs),
                         binds);
}
