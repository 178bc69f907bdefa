/*
 * Refuses a change to an existing account that touches its limits, rate or overdraft when the user
 * is not in group 2. The guard walks two field lists, compares what was sent with the old values,
 * and lets the clearing done for a change of type through on the second list only. The user's
 * group is looked up only if some real change remains.
 */
#include "server/treasury/AccountLimitRights.h"

#include "common/Exceptions.h"
#include "server/ProviderDecl.h"
#include "server/core/UserAdminRules.h"

#include <QString>

namespace AccountLimitRightsDetail {

constexpr int LimitsGroup = 2;
constexpr int SavingsAccountType = 302;

const char16_t* const Limits[] = {u"SALDO_MIN", u"SALDO_MAX", u"LIMITE_MENSUAL", u"IMP_CALIFICADO"};
const char16_t* const Rates[] = {u"TASA_INT_ID", u"TASA_INT_DESCUBIERTO_ID", u"OPERA_DESCUBIERTO",
                                 u"IMP_DESCUBIERTO", u"FEC_HASTA_DESCUBIERTO"};

bool changed(const ApplyRow& row, const QString& field)
{
    // A field that was not sent is unassigned and counts as unchanged, and so does one sent with
    // its old value.
    const Variant sent = row.values.value(field);
    return !sent.isUnassigned() && !(sent == row.oldValues.value(field));
}

// What the dialog writes when the type is not a savings account: no rates,
// no overdraft.
bool clearedForType(const ApplyRow& row, const QString& field)
{
    if (row.current(u"CTA_TIPO_ID"_qs).toInt() == SavingsAccountType)
        return false;
    const Variant sent = row.values.value(field);
    if (field == u"OPERA_DESCUBIERTO")
        return sent.toString() == u"N";
    if (field == u"TASA_INT_ID" || field == u"TASA_INT_DESCUBIERTO_ID")
        return sent.isEmptyOrNull();
    // The overdraft's amount and end date are no part of the clearing, so a change to either still
    // needs the group, whatever the account type.
    return false;
}

} // namespace AccountLimitRightsDetail

void GuardAccountLimitChanges(const ApplyRow& row)
{
    using namespace AccountLimitRightsDetail;
    if (row.kind != ApplyKind::Modify)
        return;
    bool touched = false;
    for (const char16_t* name : Limits)
        touched = touched || changed(row, QString::fromUtf16(name));
    for (const char16_t* name : Rates) {
        const QString field = QString::fromUtf16(name);
        touched = touched || (changed(row, field) && !clearedForType(row, field));
    }
    if (touched && !UserAdminRules::StoredUserInGroup(row.database, row.userId(), LimitsGroup))
        throw Exception(u"Solo los usuarios autorizados pueden modificar los límites, la tasa o el descubierto "
                        "de la cuenta."_qs);
}
