/*
 * Checks how the key fields of a dataset are reported as one text joined by semicolons: from the
 * provider flags before it is opened, and from the packet's own key afterwards.
 */
#include "midas/KeyFieldName.h"

#include "midas/ClientDataSet.h"
#include "DataSetFixtures.h"

#include <gtest/gtest.h>

namespace KeyFieldNameTest {

TEST(KeyFieldName, NamesTheFlaggedFieldsInFieldOrder)
{
    TClientDataSet ds;
    ds.AddField(u"NOMBRE"_qs, ftString, 20);
    TField* person = ds.AddField(u"PERSONA_ID"_qs, ftInteger);
    TField* line = ds.AddField(u"RENGLON"_qs, ftInteger);
    EXPECT_EQ(GetKeyFieldName(ds), QString());
    // RENGLON is flagged first, yet PERSONA_ID leads the result: the order fields were added
    // decides.
    line->SetProviderFlags(line->ProviderFlags() | pfInKey);
    person->SetProviderFlags(person->ProviderFlags() | pfInKey);
    EXPECT_EQ(GetKeyFieldName(ds), u"PERSONA_ID;RENGLON"_qs);
}

TEST(KeyFieldName, TheProvidersDataDecidesOnceOpen)
{
    TClientDataSet ds;
    TField* name = ds.AddField(u"NOMBRE"_qs, ftString, 30);
    name->SetProviderFlags(name->ProviderFlags() | pfInKey);
    ds.AddField(u"ID"_qs, ftInteger);
    ds.AddField(u"IMPORTE"_qs, ftCurrency);
    ds.LoadFromPacket(SimplePacket({{1, u"Uno"_qs}})); // ID is the packet's key
    EXPECT_EQ(GetKeyFieldName(ds), u"ID"_qs);
}

} // namespace KeyFieldNameTest
