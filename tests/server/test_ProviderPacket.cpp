#include "server/ProviderPacket.h"

#include "server/AppServerModules.h"
#include "server/ProviderColumns.h"
#include "server/ServerModules.h"
#include "server/vouchers/LiquidationSchema.h"

#include <gtest/gtest.h>

namespace ProviderPacketTests {

QStringList notReturned(const ProviderDecl& provider, int level = 0)
{
    const RecordStore& store = EmptyProviderPacket(ProviderLevels(provider)).levels[level].store;
    QStringList names;
    for (const FieldDesc& field : store.fields())
        if (field.has(ffNotReturned))
            names.append(field.name);
    return names;
}

} // namespace ProviderPacketTests

using ProviderPacketTests::notReturned;

// A liquidation's rows come back with what the server writes and judges
// only: the member's name, code and voucher data stay with the clerk.
TEST(ProviderPacket, LiquidationRowsComeBackWithTheirWrittenColumnsOnly)
{
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    const ProviderDecl& rows = modules->find(u"rdmMDC"_qs).providers().find(u"prCbteLiquidacion"_qs);
    const RecordStore& store = EmptyProviderPacket(ProviderLevels(rows)).levels[0].store;
    for (const FieldDesc& field : store.fields())
        EXPECT_EQ(field.has(ffNotReturned), !field.has(ffInUpdate) && !field.has(ffKey)) << field.name.toStdString();
    const QStringList left = notReturned(rows);
    for (const char* name : {"RZ_SOC", "COD_BZO", "CBTE_DSCR", "IMPUT_GUARDADA", "CONV_CLI_ID"})
        EXPECT_TRUE(left.contains(QLatin1String(name))) << name;
    for (const char* name : {"CBTE_LIQ_ID", "CBTE_ID", "CBTE_CANCEL_ID", "IMPORTE", "APLICAR", "NRO_CUOTA"})
        EXPECT_FALSE(left.contains(QLatin1String(name))) << name;
}

// The engine itself reads a record's description and its nested rows' links
// from a delta; a provider that does not say its rules read only what it
// writes gets every column back.
TEST(ProviderPacket, DescriptionsAndLinksComeBackAlways)
{
    const auto declare = [](bool writtenOnly) {
        ProviderBuilder detail(u"prDetalle", Tables::CbteLiq(), u"D");
        detail.take({u"CBTE_LIQ_ID", u"CBTE_ID"});
        ProviderBuilder rows(u"prPrueba", Tables::CbteLiq(), u"L");
        rows.take({u"CBTE_LIQ_ID", u"IMPORTE"})
            .clientOnly(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
            .clientOnly(u"CUIT", u"P.CUIT", ftString, 11)
            .clientOnly(u"VINCULO", u"C.CBTE_ID", ftInteger)
            .describedBy(u"RZ_SOC")
            .detail(u"qrDetalle", detail.build(), {u"VINCULO"}, {u"CBTE_ID"});
        if (writtenOnly)
            rows.rulesReadWrittenOnly();
        return rows.build();
    };
    EXPECT_EQ(notReturned(*declare(true)), QStringList{u"CUIT"_qs});
    EXPECT_TRUE(notReturned(*declare(false)).isEmpty());
    EXPECT_TRUE(notReturned(*declare(true), 1).isEmpty());
}
