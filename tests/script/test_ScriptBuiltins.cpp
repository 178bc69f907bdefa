/*
 * Fixes the results of the script's built-in functions by running short formulas through the
 * engine. Tables pair an expression with the value it must give, and one parameterised test
 * evaluates each row through the shared helper. Separate tests cover Currency arguments,
 * parameters that are written back, errors with their line, and names that must not exist as
 * built-ins.
 */
#include "script/ScriptBuiltins.h"

#include "script/ScriptErrors.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace ScriptBuiltinsTest {

// The C++ literal in a row decides which kind of Variant is expected: 3 makes an integer and 3.0 a
// floating-point value. The expression is a plain pointer, so rows must use string literals, which
// outlive the copies that the test framework keeps.
struct BuiltinCase
{
    const char* expression;
    Variant expected;
};

class ScriptBuiltinsTable : public testing::TestWithParam<BuiltinCase>
{
};

TEST_P(ScriptBuiltinsTable, GivesThePlatformsResult)
{
    const Variant result = EvaluateScriptExpression(QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(result, GetParam().expected) << GetParam().expression << " gave " << result.debugText().toStdString();
}

// Positions count from 1. Copy treats a start of 0 as 1, cuts a count that runs past the end, and
// gives nothing for a negative count; Pos gives 0 when there is no match, when the case differs
// and when the searched text is empty. Length('año') is 3 because characters are counted, not the
// 4 bytes of its UTF-8 form.
INSTANTIATE_TEST_SUITE_P(
    Strings, ScriptBuiltinsTable,
    testing::Values(BuiltinCase{"Copy('abcdef', 2, 3)", "bcd"}, BuiltinCase{"Copy('abcdef', 0, 2)", "ab"},
                    BuiltinCase{"Copy('abcdef', 5, 100)", "ef"}, BuiltinCase{"Copy('abcdef', 7, 1)", ""},
                    BuiltinCase{"Copy('abcdef', 2, -1)", ""}, BuiltinCase{"Pos('cd', 'abcdcd')", 3},
                    BuiltinCase{"Pos('x', 'abc')", 0}, BuiltinCase{"Pos('', 'abc')", 0},
                    BuiltinCase{"Pos('A', 'abc')", 0}, BuiltinCase{"Length('')", 0},
                    BuiltinCase{"Length('año')", 3}, BuiltinCase{"UpperCase('ñandú')", "ÑANDÚ"},
                    BuiltinCase{"LowerCase('ABC')", "abc"}, BuiltinCase{"Trim(#9'  a b '#13#10)", "a b"},
                    BuiltinCase{"TrimLeft('  a ')", "a "}, BuiltinCase{"TrimRight('  a ')", "  a"},
                    BuiltinCase{"StringOfChar('0', 3) + '1'", "0001"}, BuiltinCase{"Chr(65) + IntToStr(Ord('B'))", "A66"}));

// Numbers written in the formula use a point, but numbers inside texts use a decimal comma and a
// point for thousands: 1234.5 is formatted as 1.234,50, and StrToFloat('1,5') reads one and a
// half.
INSTANTIATE_TEST_SUITE_P(
    Conversions, ScriptBuiltinsTable,
    testing::Values(BuiltinCase{"IntToStr(-42)", "-42"}, BuiltinCase{"StrToInt(' 17 ')", 17},
                    BuiltinCase{"StrToIntDef('x', -1)", -1}, BuiltinCase{"StrToIntDef('8', -1)", 8},
                    BuiltinCase{"FormatFloat('#,##0.00', 1234.5)", "1.234,50"},
                    BuiltinCase{"StrToFloat('1,5') * 2", 3.0}, BuiltinCase{"FloatToStr(0.1)", "0,1"},
                    BuiltinCase{"VarIsNull(Null)", true}, BuiltinCase{"VarIsNull(0)", false}));

// Round sends halves to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Trunc
// and Int cut toward zero, so -2.7 gives -2 and not -3.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScriptBuiltinsTable,
    testing::Values(BuiltinCase{"Round(2.5)", 2}, BuiltinCase{"Round(3.5)", 4}, BuiltinCase{"Round(-2.5)", -2},
                    BuiltinCase{"Round(2.6)", 3}, BuiltinCase{"Trunc(-2.7)", -2}, BuiltinCase{"Trunc(2.7)", 2},
                    BuiltinCase{"Int(-2.7)", -2.0}, BuiltinCase{"Frac(2.75)", 0.75}, BuiltinCase{"Abs(-3)", 3},
                    BuiltinCase{"Abs(-2.5)", 2.5}));

// IncMonth keeps the day where it can and otherwise falls back to the last day of the target
// month: 31 January 2024 plus one month, and 31 March less one month, both give 29 February.
// Without a second argument it adds one month.
INSTANTIATE_TEST_SUITE_P(
    Dates, ScriptBuiltinsTable,
    testing::Values(BuiltinCase{"EncodeDate(2024, 2, 29)", TDateTime::encodeDate(2024, 2, 29)},
                    BuiltinCase{"IncMonth(EncodeDate(2024, 1, 31))", TDateTime::encodeDate(2024, 2, 29)},
                    BuiltinCase{"IncMonth(EncodeDate(2024, 3, 31), -1)", TDateTime::encodeDate(2024, 2, 29)},
                    BuiltinCase{"DayOf(EncodeDate(2024, 5, 17))", 17},
                    BuiltinCase{"MonthOf(EncodeDate(2024, 5, 17))", 5},
                    BuiltinCase{"YearOf(EncodeDate(2024, 5, 17))", 2024},
                    BuiltinCase{"FormatDateTime('dd/mm/yyyy', EncodeDate(2024, 5, 7))", "07/05/2024"},
                    BuiltinCase{"Date = Int(Now)", true}));

TEST(ScriptBuiltins, CurrencyRoundingAndPartsStayExact)
{
    EXPECT_EQ(RunScriptFor(QStringLiteral("var C: Currency; R: Variant; begin C := 2.5; R := Round(C); end."),
                           QStringLiteral("R")),
              Variant(2));
    // Currency::fromRaw counts ten-thousandths, so 3456 stands for 0.3456 and the 72500 below for
    // 7.25.
    EXPECT_EQ(RunScriptFor(QStringLiteral("var C, R: Currency; begin C := 12.3456; R := Frac(C); end."),
                           QStringLiteral("R")),
              Variant(Currency::fromRaw(3456)));
    EXPECT_EQ(RunScriptFor(QStringLiteral("var C: Currency; R: Variant; begin C := -7.25; R := Abs(C); end."),
                           QStringLiteral("R")),
              Variant(Currency::fromRaw(72500)));
}

TEST(ScriptBuiltins, VarParametersWriteBack)
{
    // DecodeDate fills its last three arguments, and Inc and Dec change theirs in place: N goes
    // from 5 to 6, then to 16, then to 14.
    const QString text = QStringLiteral(
        "var Y, M, D: Word; N: Integer;\n"
        "begin DecodeDate(EncodeDate(2023, 12, 31), Y, M, D); N := 5; Inc(N); Inc(N, 10); Dec(N, 2); end.");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Y")), Variant(2023));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("M")), Variant(12));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("D")), Variant(31));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("N")), Variant(14));
}

TEST(ScriptBuiltins, BadInputRaisesWithTheLine)
{
    // Each expression compiles and fails when it runs. 2023 is not a leap year, so 29 February is
    // refused rather than moved to a neighbouring day.
    const struct
    {
        const char* expression;
        const char* messagePart;
    } cases[] = {
        {"StrToInt('12a')", "12a"},
        {"EncodeDate(2023, 2, 29)", ""},
        {"Chr(70000)", "Código de carácter no válido"},
        {"StrToFloat('x')", "x"},
    };
    for (const auto& c : cases) {
        try {
            EvaluateScriptExpression(QString::fromUtf8(c.expression));
            ADD_FAILURE() << c.expression;
        } catch (const EScriptRuntimeError& error) {
            EXPECT_EQ(error.line(), 4) << c.expression;
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Error en la fórmula, línea 4: "))) << error.what();
            // message() carries the prefix with the line, while the detail is looked for in
            // errorMessage().
            EXPECT_TRUE(error.errorMessage().contains(QString::fromUtf8(c.messagePart))) << error.what();
        }
    }
}

// Looks the names up directly, so registering a built-in under one of them fails here even if no
// formula calls it.
TEST(ScriptBuiltins, NoneReachesFilesProcessesOrTheNetwork)
{
    for (const char* name : {"AssignFile", "Reset", "Rewrite", "DeleteFile", "FileExists", "ShellExecute", "WinExec",
                             "CreateOleObject", "LoadFromFile", "Exec", "Halt"})
        EXPECT_EQ(FindScriptBuiltin(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace ScriptBuiltinsTest
