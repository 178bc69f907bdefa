/*
 * Pins down the arithmetic, comparison and unary rules of script values. Most rules sit in a table
 * that feeds ApplyScriptOperator directly and compares both the value and the type of the result.
 * Failures are checked by exception type, and comparisons of amounts with reals go through a whole
 * ScriptEngine run, so that literals and Double variables take part as they do in a formula.
 */
#include "script/ScriptOperators.h"

#include "script/ScriptEngine.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace ScriptOperatorsTest {

struct OperatorCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    ScriptOperator op;
    Variant left;
    Variant right;
    Variant expected;
    // Checked apart from the value, so that a sum of amounts that comes back as a Double fails
    // even if the number is right.
    VarType expectedType;
};

class ScriptOperatorsTable : public testing::TestWithParam<OperatorCase>
{
};

TEST_P(ScriptOperatorsTable, GivesValueAndKind)
{
    const OperatorCase& c = GetParam();
    const Variant result = ApplyScriptOperator(c.op, c.left, c.right);
    EXPECT_EQ(result, c.expected) << result.debugText().toStdString();
    EXPECT_EQ(result.type(), c.expectedType) << result.debugText().toStdString();
}

Currency amount(double value) { return Currency::fromDouble(value); }

// Some rows worked out: 0.0001 / 2 is 0.00005, halfway between 0 and 0.0001, and the tie goes to
// the even last digit, 0. 100000 * 100000 passes 2147483647, so the result moves to Int64 instead
// of wrapping. -1 shifted right by 28 leaves the top four of 32 set bits, 15, where a shift that
// kept the sign would give -1. "B" is less than "a" because code 66 comes before 97, whatever a
// dictionary order says.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptOperatorsTable,
    testing::Values(
        // div and mod truncate towards zero, the remainder takes the dividend's sign
        OperatorCase{"DivNegativeDividend", ScriptOperator::IntDivide, -7, 2, -3, VarType::Integer},
        OperatorCase{"DivNegativeDivisor", ScriptOperator::IntDivide, 7, -2, -3, VarType::Integer},
        OperatorCase{"DivBothNegative", ScriptOperator::IntDivide, -7, -2, 3, VarType::Integer},
        OperatorCase{"ModNegativeDividend", ScriptOperator::Modulo, -7, 2, -1, VarType::Integer},
        OperatorCase{"ModNegativeDivisor", ScriptOperator::Modulo, 7, -2, 1, VarType::Integer},
        OperatorCase{"ModBothNegative", ScriptOperator::Modulo, -7, -2, -1, VarType::Integer},
        OperatorCase{"SlashOfIntegersIsReal", ScriptOperator::Divide, 7, 2, 3.5, VarType::Double},
        // amounts stay exact among themselves and with integers
        OperatorCase{"CurrencySumExact", ScriptOperator::Add, amount(0.1), amount(0.2), amount(0.3), VarType::Currency},
        OperatorCase{"CurrencyTimesInteger", ScriptOperator::Multiply, amount(0.1), 3, amount(0.3), VarType::Currency},
        OperatorCase{"CurrencyQuotientTiesToEven", ScriptOperator::Divide, amount(0.0001), 2, amount(0), VarType::Currency},
        OperatorCase{"CurrencyTimesRealRoundsBack", ScriptOperator::Multiply, amount(1500), 0.1, amount(150), VarType::Currency},
        OperatorCase{"IntegerOverflowWidens", ScriptOperator::Multiply, 100000, 100000, qint64(10000000000),
                     VarType::Int64},
        OperatorCase{"TextConcatenation", ScriptOperator::Add, "ab", "cd", "abcd", VarType::String},
        OperatorCase{"NullSpreads", ScriptOperator::Add, Variant::null(), 1, Variant::null(), VarType::Null},
        OperatorCase{"DatePlusDaysIsDate", ScriptOperator::Add, TDateTime(45000), 30, TDateTime(45030),
                     VarType::DateTime},
        OperatorCase{"DateDifferenceIsNumber", ScriptOperator::Subtract, TDateTime(45030), TDateTime(45000), 30.0,
                     VarType::Double},
        OperatorCase{"BooleanXor", ScriptOperator::Xor, true, true, false, VarType::Boolean},
        OperatorCase{"BitwiseAnd", ScriptOperator::And, 6, 3, 2, VarType::Integer},
        OperatorCase{"ShiftLeft", ScriptOperator::ShiftLeft, 1, 4, 16, VarType::Integer},
        OperatorCase{"ShiftRightIsLogical", ScriptOperator::ShiftRight, -1, 28, 15, VarType::Integer},
        OperatorCase{"TextsCompareByCode", ScriptOperator::Less, "B", "a", true, VarType::Boolean},
        OperatorCase{"CurrencyEqualsInteger", ScriptOperator::Equal, amount(3), 3, true, VarType::Boolean},
        OperatorCase{"NullEqualsOnlyNull", ScriptOperator::Equal, Variant::null(), Variant::null(), true,
                     VarType::Boolean},
        OperatorCase{"NullIsNotSmaller", ScriptOperator::Less, Variant::null(), 1, false, VarType::Boolean},
        OperatorCase{"NullDiffersFromZero", ScriptOperator::NotEqual, Variant::null(), 0, true, VarType::Boolean}),
    [](const testing::TestParamInfo<OperatorCase>& info) { return std::string(info.param.name); });

TEST(ScriptOperators, FailuresRaiseSpanishErrors)
{
    // Integer, real and amount division each have their own row, since a real division by zero
    // must raise too and not yield infinity.
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::IntDivide, 1, 0), EZeroDivide);
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::Modulo, 1, 0), EZeroDivide);
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::Divide, 1.0, 0.0), EZeroDivide);
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::Divide, Variant(Currency::fromInt(1)), 0), EZeroDivide);
    // An Integer result can widen to Int64, but past the largest Int64 there is no wider integer
    // to move to, so the sum raises.
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::Add, qint64(std::numeric_limits<qint64>::max()), 1), EOverflow);
    // A Boolean does not pass for the number 1: mixing the two is an error both for the bitwise
    // operators and for comparisons.
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::And, true, 1), EVariantError);
    EXPECT_THROW(ApplyScriptOperator(ScriptOperator::Less, true, 1), EVariantError);
    try {
        ApplyScriptOperator(ScriptOperator::Add, Variant::arrayOf({1}), 1);
        FAIL();
    } catch (const EVariantError& error) {
        // Only the start of the message is compared, which leaves the rest of the wording free to
        // change.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Tipos incompatibles"))) << error.what();
    }
}

// An amount against a decimal written in the formula or typed into a Double:
// the decimals compare exactly, not their binary approximations.
TEST(ScriptOperators, AmountsCompareExactlyWithRealDecimals)
{
    // Monto is 1000.10 in every row. 1000.1001 is one step of the fourth decimal above it, so >=
    // must give false there. Calculado, 1000.1000001, differs only in the seventh decimal;
    // rounding it to four places before comparing would make it equal to Monto and break the last
    // two rows.
    const struct
    {
        const char* condition;
        bool expected;
    } cases[] = {
        {"Monto >= 1000.10", true},  {"Monto = 1000.10", true},   {"Monto <> 1000.10", false},
        {"Monto < 1000.10", false},  {"Monto <= 1000.10", true},  {"Monto > 1000.10", false},
        {"1000.10 <= Monto", true},  {"1000.10 = Monto", true},   {"Monto > 1000.09", true},
        {"Monto < 1000.11", true},   {"Monto >= 1000.1001", false},
        {"Monto = Tipeado", true},   {"Monto >= Tipeado", true},  {"Monto < Tipeado", false},
        {"Tipeado <> Monto", false}, {"Monto > Tipeado", false},  {"Monto <= Tipeado", true},
        // A real that is no four-place decimal is still compared by its value.
        {"Monto < Calculado", true}, {"Monto = Calculado", false},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        // The host supplies Monto before the run, and the script uses it without declaring it.
        engine.AddVariable(QStringLiteral("Monto"), QStringLiteral("Currency"), Currency::parse(u"1000.10"));
        engine.SetLines(QStringLiteral("var R: Boolean; Tipeado, Calculado: Double;\n"
                                       "begin\n  Tipeado := 1000.10;\n"
                                       "  Calculado := 1000.1000001;\n  R := %1;\nend.")
                            .arg(QLatin1String(c.condition)));
        // A script that does not run ends the test here, because R would hold no answer to
        // compare.
        ASSERT_TRUE(engine.Run()) << c.condition << ": " << engine.ErrorMsg().toStdString();
        EXPECT_EQ(engine.GetVariable(QStringLiteral("R")), Variant(c.expected)) << c.condition;
    }
}

TEST(ScriptOperators, UnaryOperators)
{
    EXPECT_EQ(NegateScriptValue(Variant(Currency::fromInt(5))), Variant(Currency::fromInt(-5)));
    EXPECT_EQ(NegateScriptValue(Variant::null()).type(), VarType::Null);
    EXPECT_EQ(NotScriptValue(true), Variant(false));
    // On an integer, not flips all the bits, so 0 becomes -1; on a Boolean it is the logical
    // opposite.
    EXPECT_EQ(NotScriptValue(0), Variant(-1));
    // Null counts as neither true nor false, so using it as a condition raises instead of quietly
    // taking the else branch.
    EXPECT_THROW(ScriptCondition(Variant::null()), EVariantError);
}

} // namespace ScriptOperatorsTest
