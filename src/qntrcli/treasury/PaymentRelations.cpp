/*
 * Adds one row to a voucher's relations dataset, keyed by the related voucher, and posts it at
 * once.
 */
#include "qntrcli/treasury/PaymentRelations.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

namespace PaymentRelationsUnit {
constexpr int PaymentRelation = 3;
}

bool AddPaymentRelation(TClientDataSet& Relations, int RelatedID, int NewState, const Variant& InitialState,
                        int OrigState)
{
    // A match ends the call with the existing row unchanged, even if the states given now differ
    // from the ones it holds.
    if (Relations.Locate(QStringLiteral("CBTE_REL_ID"), RelatedID))
        return false;
    Relations.Append();
    Relations.FieldByName(QStringLiteral("CBTE_REL_ID"))->SetAsInteger(RelatedID);
    Relations.FieldByName(QStringLiteral("CBTE_EST_ID"))->SetAsInteger(NewState);
    // Taken as a Variant, unlike the other two states, so it can also be written without a value.
    Relations.FieldByName(QStringLiteral("CBTE_INI_EST_ID"))->SetValue(InitialState);
    Relations.FieldByName(QStringLiteral("CBTE_ORIG_EST_ID"))->SetAsInteger(OrigState);
    Relations.FieldByName(QStringLiteral("CBTEREL_CLASIF_ID"))->SetAsInteger(PaymentRelationsUnit::PaymentRelation);
    Relations.FieldByName(QStringLiteral("CBTE_ORIG"))->SetAsString(QStringLiteral("S"));
    Relations.Post();
    return true;
}
