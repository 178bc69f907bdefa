#include "server/MemoryBudget.h"

#include "common/Exceptions.h"
#include "packet/VariantCodec.h"

#include <gtest/gtest.h>

TEST(MemoryBudget, ConnectionsKeepTheirReserveWhileOthersHoldTheRest)
{
    auto server = std::make_shared<ServerMemoryBudget>(100);
    ConnectionMemory greedy(server, 90, 10);
    ConnectionMemory modest(server, 80, 10);
    // Beyond its limit a connection gets nothing, whatever the server has.
    EXPECT_FALSE(greedy.take(91));
    EXPECT_EQ(greedy.takeUpTo(1000), 90);
    // The server has nothing left but each connection's reserve.
    EXPECT_FALSE(modest.take(11));
    EXPECT_TRUE(modest.take(10));
    // No room for a third connection's reserve.
    EXPECT_THROW(ConnectionMemory(server, 80, 10), Exception);
    greedy.give(90);
    EXPECT_TRUE(modest.take(70));
    modest.give(80);
    // All but the reserves came back.
    EXPECT_EQ(server->takeUpTo(1000), 80);
}

TEST(MemoryBudget, DecodingWithinARequestChargesItsConnectionUntilTheRequestEnds)
{
    auto server = std::make_shared<ServerMemoryBudget>(1 << 20);
    ConnectionMemory connection(server, 1 << 20, 0);
    const QByteArray text = encodeVariant(QString(100'000, QLatin1Char('a')));
    const auto decodeText = [&](DecodeBudget& budget) { return decodeVariant(text, budget); };
    {
        RequestMemory request(&connection);
        EXPECT_EQ(RequestMemory::decode(text.size(), decodeText).toString().size(), 100'000);
        EXPECT_GT(connection.used(), 200'000);
        // What is left is too little for five more.
        for (int i = 0; i < 4; ++i)
            RequestMemory::decode(text.size(), decodeText);
        EXPECT_THROW(RequestMemory::decode(text.size(), decodeText), EPacketError);
    }
    EXPECT_EQ(connection.used(), 0);
    // Outside a request nothing is charged.
    EXPECT_EQ(RequestMemory::decode(text.size(), decodeText).toString().size(), 100'000);
    EXPECT_EQ(connection.used(), 0);
}

TEST(MemoryBudget, ADecodeIsGrantedWhatItsInputMayNeedNotTheWholeBudget)
{
    auto server = std::make_shared<ServerMemoryBudget>(10 << 20);
    ConnectionMemory first(server, 10 << 20, 0);
    ConnectionMemory second(server, 10 << 20, 0);
    const QByteArray small = encodeVariant(QString(1000, QLatin1Char('a')));
    RequestMemory request(&first);
    // While the first connection decodes, the second finds the budget free.
    RequestMemory::decode(small.size(), [&](DecodeBudget& budget) {
        EXPECT_LT(budget.limit(), 1 << 20);
        EXPECT_TRUE(second.take(9 << 20));
        return decodeVariant(small, budget);
    });
    EXPECT_LT(first.used(), 4096);
}
