#include "ScriptEngine.h"

#include <gtest/gtest.h>

TEST(ScriptEngine, Smoke)
{
    ScriptEngine engine;
    engine.SetLines(QStringLiteral("var Importe: Currency; begin Importe := 0.1 + 0.2; end."));
    ASSERT_TRUE(engine.Run()) << engine.ErrorMsg().toStdString();
    EXPECT_EQ(engine.GetVariable(QStringLiteral("importe")), Variant(Currency::fromRaw(3000)));
}
