/*
 * Checks that the server's answer to a save survives the trip through its Variant form. Results
 * are built by hand, passed through toVariant and fromVariant, and compared with what comes back.
 * Malformed nested arrays are then given to fromVariant, which must refuse them all with the same
 * Spanish message in an EDatabaseError.
 */
#include "packet/ApplyResult.h"

#include <gtest/gtest.h>

TEST(ApplyResult, RoundTripsThroughItsVariantForm)
{
    // Null and a default result stand for each other in both directions, so a reply with nothing
    // to report must read as clean.
    EXPECT_TRUE(ApplyResult::fromVariant(Variant::null()).isClean());
    EXPECT_TRUE(ApplyResult().toVariant().isNull());
    ApplyResult result;
    result.rolledBack = true;
    result.errors.append({1, 4, "El comprobante ya existe", 23505, "CBTE"});
    result.changedValues.append({0, 0, {{"CBTE_ID", Variant(1501)}}});
    const ApplyResult back = ApplyResult::fromVariant(result.toVariant());
    EXPECT_TRUE(back.rolledBack);
    // This stops the test on a wrong size, because errors[0] is read right after it.
    ASSERT_EQ(back.errors.size(), 1);
    EXPECT_EQ(back.errors[0].ordinal, 4);
    EXPECT_EQ(back.errors[0].message, "El comprobante ya existe");
    EXPECT_EQ(back.errors[0].errorCode, 23505);
    EXPECT_EQ(back.changedValues[0].values[0].second, Variant(1501));
}

// Rows naming the same fields travel as one run; every row keeps its level,
// ordinal, names and values, in the order the server answered them.
TEST(ApplyResult, ChangedValuesKeepTheirRowsAcrossRuns)
{
    ApplyResult result;
    // Row 4 names APLICAR where row 3 names CBTE_ID, and the last row goes back to level 0 with
    // the names of the first two. Joining rows that are not neighbours would move that last row
    // forward and fail the comparison by index below.
    result.changedValues = {
        {0, 0, {{"CBTE_ID", Variant(10)}}},
        {0, 1, {{"CBTE_ID", Variant(11)}}},
        {1, 0, {{"CBTE_LIQ_ID", Variant(70)}, {"CBTE_ID", Variant(10)}}},
        {1, 1, {{"CBTE_LIQ_ID", Variant(71)}, {"CBTE_ID", Variant(10)}}},
        {1, 2, {{"CBTE_LIQ_ID", Variant(72)}, {"APLICAR", Variant("N")}}},
        {1, 3, {{"CBTE_LIQ_ID", Variant(73)}, {"CBTE_ID", Variant::null()}}},
        {0, 2, {{"CBTE_ID", Variant(12)}}},
    };
    const ApplyResult back = ApplyResult::fromVariant(result.toVariant());
    ASSERT_EQ(back.changedValues.size(), result.changedValues.size());
    for (qsizetype i = 0; i < result.changedValues.size(); ++i) {
        const AppliedRowValues& sent = result.changedValues[i];
        const AppliedRowValues& got = back.changedValues[i];
        EXPECT_EQ(got.level, sent.level) << i;
        EXPECT_EQ(got.ordinal, sent.ordinal) << i;
        EXPECT_EQ(got.values, sent.values) << i;
    }
    // Index 5 is ordinal 3 of level 1. Its null must come back as null, not as zero or an empty
    // text.
    EXPECT_TRUE(back.changedValues[5].values[1].second.isNull());
}

TEST(ApplyResult, OtherShapesRaiseASpanishError)
{
    // The last two values show how a run is cut into rows: with the single name ID a row takes two
    // items, its ordinal and one value. So {0, 5, 1} leaves an item over, and {-1, 5} gives a
    // negative ordinal.
    const QList<Variant> bad{
        "texto",
        Variant::arrayOf({1, Variant()}),
        Variant::arrayOf({false, Variant::arrayOf({Variant::arrayOf({-1, 0, "m", 0, ""})})}),
        Variant::arrayOf({false, Variant::arrayOf({Variant::arrayOf({0, 0, "m"})})}),
        Variant::arrayOf({false, Variant(), Variant::arrayOf({Variant::arrayOf({0, 0, Variant::arrayOf({1})})})}),
        Variant::arrayOf({false, Variant(),
                          Variant::arrayOf({Variant::arrayOf({0, Variant::arrayOf({1}), Variant::arrayOf({0, 5})})})}),
        Variant::arrayOf({false, Variant(),
                          Variant::arrayOf({Variant::arrayOf({0, Variant::arrayOf({"ID"}), Variant::arrayOf({0, 5, 1})})})}),
        Variant::arrayOf({false, Variant(),
                          Variant::arrayOf({Variant::arrayOf({0, Variant::arrayOf({"ID"}), Variant::arrayOf({-1, 5})})})}),
    };
    for (const Variant& value : bad) {
        try {
            ApplyResult::fromVariant(value);
            // Reached only when nothing was thrown; the text shows which value was wrongly
            // accepted.
            ADD_FAILURE() << value.debugText().toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), "La respuesta del servidor a la grabación no tiene la forma esperada.");
        }
    }
}
