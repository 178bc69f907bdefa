#include "packet/ApplyResult.h"

#include <gtest/gtest.h>

TEST(ApplyResult, RoundTripsThroughItsVariantForm)
{
    EXPECT_TRUE(ApplyResult::fromVariant(Variant::null()).isClean());
    EXPECT_TRUE(ApplyResult().toVariant().isNull());
    ApplyResult result;
    result.rolledBack = true;
    result.errors.append({1, 4, "El comprobante ya existe", 23505, "CBTE"});
    result.changedValues.append({0, 0, {{"CBTE_ID", Variant(1501)}}});
    const ApplyResult back = ApplyResult::fromVariant(result.toVariant());
    EXPECT_TRUE(back.rolledBack);
    ASSERT_EQ(back.errors.size(), 1);
    EXPECT_EQ(back.errors[0].ordinal, 4);
    EXPECT_EQ(back.errors[0].message, "El comprobante ya existe");
    EXPECT_EQ(back.errors[0].errorCode, 23505);
    EXPECT_EQ(back.changedValues[0].values[0].second, Variant(1501));
}

TEST(ApplyResult, OtherShapesRaiseASpanishError)
{
    const QList<Variant> bad{
        "texto",
        Variant::arrayOf({1, Variant()}),
        Variant::arrayOf({false, Variant::arrayOf({Variant::arrayOf({-1, 0, "m", 0, ""})})}),
        Variant::arrayOf({false, Variant::arrayOf({Variant::arrayOf({0, 0, "m"})})}),
        Variant::arrayOf({false, Variant(), Variant::arrayOf({Variant::arrayOf({0, 0, Variant::arrayOf({1})})})}),
    };
    for (const Variant& value : bad) {
        try {
            ApplyResult::fromVariant(value);
            ADD_FAILURE() << value.debugText().toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), "La respuesta del servidor a la grabación no tiene la forma esperada.");
        }
    }
}
