/*
 * Pins down when the cache hands back a program it already compiled and when it compiles anew.
 * Programs are compared by identity, so an equal result means the very same program was returned.
 * The second test fills a cache limited to two entries to show which one gives way.
 */
#include "script/ScriptProgramCache.h"

#include "script/ScriptErrors.h"

#include <gtest/gtest.h>

namespace ScriptProgramCacheTest {

const QString Formula = QStringLiteral("var Importe: Currency; begin Importe := Monto; end.");

ScriptEnvironment withMonto(ScriptType type)
{
    ScriptEnvironment environment;
    environment.variables.emplace_back(QStringLiteral("Monto"), type);
    return environment;
}

TEST(ScriptProgramCache, SameTextAndEnvironmentShareOneProgram)
{
    ScriptProgramCache cache;
    const auto first = cache.program(Formula, withMonto(ScriptType::Currency), QString());
    EXPECT_EQ(cache.program(Formula, withMonto(ScriptType::Currency), QString()), first);
    // Another type of a variable, another unit or another text each need their own program.
    EXPECT_NE(cache.program(Formula, withMonto(ScriptType::Double), QString()), first);
    EXPECT_NE(cache.program(Formula, withMonto(ScriptType::Currency), QStringLiteral("Otra")), first);
    EXPECT_NE(cache.program(Formula + u' ', withMonto(ScriptType::Currency), QString()), first);
    EXPECT_EQ(cache.size(), 4);
}

TEST(ScriptProgramCache, KeepsNoFailuresAndForgetsTheOldest)
{
    ScriptProgramCache cache(2);
    // The throw must leave no entry behind, or the size counts further down would be off by one.
    EXPECT_THROW(cache.program(QStringLiteral("begin x end."), {}, QString()), EScriptCompileError);
    EXPECT_EQ(cache.size(), 0);
    const auto a = cache.program(QStringLiteral("begin end."), {}, QString());
    cache.program(QStringLiteral("begin ; end."), {}, QString());
    cache.program(QStringLiteral("begin end."), {}, QString()); // used again: now the newest
    cache.program(QStringLiteral("begin ;; end."), {}, QString());
    EXPECT_EQ(cache.size(), 2);
    // Three texts went through two places: the repeated use of the first made the second the
    // oldest, so the third displaced that one.
    EXPECT_EQ(cache.program(QStringLiteral("begin end."), {}, QString()), a);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}

} // namespace ScriptProgramCacheTest
