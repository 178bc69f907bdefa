/*
 * Drives the script engine the way a host does: register variables, functions and objects, set the
 * text, compile, execute, and read results back by name. Short formulas check types, exact
 * Currency arithmetic and the exchange of values with host callbacks, and longer withholding and
 * rent formulas use these together. Further tests provoke errors and resource limits and check
 * that the engine does not stay marked as running. The last groups check when a compiled program
 * kept in a cache may serve again, and that deep recursion ends in an error.
 */
#include "script/ScriptEngine.h"

#include "script/ScriptErrors.h"
#include "script/ScriptOperators.h"
#include "script/ScriptProgramCache.h"

#include "ScriptTestSupport.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataRecord.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

namespace ScriptEngineTest {

// Parses decimal text, so that expected amounts such as 0.3333 are not first rounded to a binary
// floating-point number.
Currency cur(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

TEST(ScriptEngine, EachTypeHoldsItsKind)
{
    // The expected value fixes the kind as well as the amount. 7 / 2 * 2 passes through 3.5 and
    // still fits an Integer because the final result is whole, and 1 / 3 stored as Currency keeps
    // four decimals, 0.3333.
    const struct
    {
        const char* type;
        const char* value;
        Variant expected;
    } cases[] = {
        {"Integer", "7 / 2 * 2", 7},
        {"Longint", "-5", -5},
        {"Word", "65535", 65535},
        {"Double", "1 / 4", 0.25},
        {"Extended", "3", 3.0},
        {"Currency", "0.1 + 0.2", cur("0.3")},
        {"Currency", "1 / 3", cur("0.3333")},
        {"String", "'a' + 'b'", "ab"},
        {"Boolean", "1 < 2", true},
        {"Date", "EncodeDate(2024, 1, 2)", TDateTime::encodeDate(2024, 1, 2)},
        {"TDate", "EncodeDate(2024, 1, 2) + 1", TDateTime::encodeDate(2024, 1, 3)},
        {"DateTime", "EncodeDate(2024, 1, 2) + 0.5", TDateTime::encodeDateTime(2024, 1, 2, 12, 0, 0)},
        {"TDateTime", "45000", TDateTime(45000)},
        {"Time", "0.25", TDateTime::encodeTime(6, 0, 0)},
        {"Variant", "Null", Variant::null()},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        engine.SetLines(QStringLiteral("var V: %1; begin V := %2; end.").arg(QLatin1String(c.type), QLatin1String(c.value)));
        ASSERT_TRUE(engine.Compile()) << c.type << ": " << engine.ErrorMsg().toStdString();
        engine.Execute();
        // The variable is declared as V and read as v, since names ignore case.
        const Variant result = engine.GetVariable(QStringLiteral("v"));
        EXPECT_EQ(result, c.expected) << c.type << " := " << c.value << " gave " << result.debugText().toStdString();
        // Comparing the kind as well shows that the declared type shaped the value: the whole
        // number 3 assigned to an Extended must come back as the kind of 3.0.
        EXPECT_EQ(result.type(), c.expected.type()) << c.type;
    }
}

TEST(ScriptEngine, TypedVariablesRefuseValuesTheyCannotHold)
{
    // All of these compile, because whether a value fits is decided when the assignment runs. Word
    // does not go below 0, Integer ends at 2147483647, and Null is refused by typed variables
    // where a Variant would take it.
    const char* cases[] = {
        "var W: Word; begin W := -1; end.",
        "var I: Integer; begin I := 3000000000; end.",
        "var C: Currency; begin C := Null; end.",
        "var S: String; begin S := Null; end.",
        "var I: Integer; begin I := 'abc'; end.",
    };
    for (const char* text : cases) {
        ScriptEngine engine;
        engine.SetLines(QString::fromLatin1(text));
        ASSERT_TRUE(engine.Compile()) << text;
        EXPECT_THROW(engine.Execute(), EScriptRuntimeError) << text;
    }
}

TEST(ScriptEngine, CurrencyStaysExactOverManySteps)
{
    // Total is not assigned before the loop and starts at zero. A thousand additions of 0.1 must
    // give exactly 100, whereas binary floating point would build up a small error.
    const QString text = QStringLiteral(
        "var Total, Cuota: Currency; I: Integer;\n"
        "begin Cuota := 0.1; for I := 1 to 1000 do Total := Total + Cuota; end.");
    ScriptEngine engine;
    engine.SetLines(text);
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(engine.GetVariable(QStringLiteral("Total")), Variant(cur("100")));
}

TEST(ScriptEngine, GlobalsInAndOut)
{
    ScriptEngine engine;
    // The host gives each variable a type and a value, and the formula uses them without declaring
    // them, in whatever letter case it likes.
    engine.AddVariable(QStringLiteral("Monto"), QStringLiteral("Currency"), 1234.5);
    engine.AddVariable(QStringLiteral("Fecha"), QStringLiteral("TDateTime"), TDateTime::encodeDate(2024, 3, 15));
    engine.AddVariable(QStringLiteral("PerID"), QStringLiteral("Integer"), 7);
    engine.SetLines(QStringLiteral(
        "var Importe: Currency; Vence: TDateTime;\n"
        "begin\n"
        "  Importe := monto * 2 + perid;\n"
        "  Vence := IncMonth(FECHA, 1);\n"
        "  PerID := 8;\n"
        "end."));
    ASSERT_TRUE(engine.Run()) << engine.ErrorMsg().toStdString();
    // 1234.5 * 2 + 7 = 2476. PerID still holds 7 when this is computed, as the formula changes it
    // to 8 afterwards.
    EXPECT_EQ(engine.GetVariable(QStringLiteral("Importe")), Variant(cur("2476")));
    EXPECT_EQ(engine.GetVariable(QStringLiteral("vence")), Variant(TDateTime::encodeDate(2024, 4, 15)));
    // An assignment made by the formula to a host variable can be read back by the host.
    EXPECT_EQ(engine.GetVariable(QStringLiteral("PerID")), Variant(8));
    // A variable the formula never declared reads as Unassigned.
    EXPECT_TRUE(engine.GetVariable(QStringLiteral("Result")).isUnassigned());

    // Both mistakes are reported when the variable is registered and not later by Compile or Run:
    // an unknown type name, and Null for a type that cannot hold it.
    EXPECT_THROW(engine.AddVariable(QStringLiteral("X"), QStringLiteral("Unknown"), 1), EConvertError);
    EXPECT_THROW(engine.AddVariable(QStringLiteral("X"), QStringLiteral("Integer"), Variant::null()), Exception);
}

// The row of a dataset as a dataset formula receives it: a null Word field
// is -1 of type Word, a large integer arrives whole.
TEST(ScriptEngine, FieldsOfARowReachTheFormulaWhole)
{
    // DataSetToScriptVars writes to an IScriptVariables, so this adapter passes each variable on
    // to the engine. It keeps a reference, so the engine must outlive it.
    struct EngineVariables : IScriptVariables
    {
        ScriptEngine& engine;
        explicit EngineVariables(ScriptEngine& e) : engine(e) {}
        void AddVariable(const QString& name, const QString& typeName, const Variant& value) override
        {
            engine.AddVariable(name, typeName, value);
        }
    };
    TClientDataSet row;
    row.AddField(QStringLiteral("CUOTAS"), ftWord);
    row.AddField(QStringLiteral("PLAZO"), ftWord);
    row.AddField(QStringLiteral("NRO"), ftLargeint);
    row.AddField(QStringLiteral("ID"), ftLargeint);
    row.CreateDataSet();
    row.Append();
    // 65535 is the highest value of a Word. CUOTAS and ID are left unset so that they reach the
    // formula as nulls.
    row.FieldByName(QStringLiteral("PLAZO"))->SetAsInteger(65535);
    row.FieldByName(QStringLiteral("NRO"))->SetValue(Q_INT64_C(9000000000123));
    row.Post();

    ScriptEngine engine;
    EngineVariables variables(engine);
    DataSetToScriptVars(variables, row);
    engine.SetLines(QStringLiteral(
        "var Result: Currency; Sin: Boolean;\n"
        "begin\n"
        "  Sin := (Cuotas = -1) and (Id = -1);\n"
        "  Result := Nro + Plazo;\n"
        "end."));
    ASSERT_TRUE(engine.Run()) << engine.ErrorMsg().toStdString();
    // A Word variable inside a formula refuses -1, as an earlier test shows, so the value that
    // stands for a null field has to be let through on the host's side.
    EXPECT_EQ(engine.GetVariable(QStringLiteral("CUOTAS")), Variant(-1));
    EXPECT_EQ(engine.GetVariable(QStringLiteral("Sin")), Variant(true));
    EXPECT_EQ(engine.GetVariable(QStringLiteral("NRO")), Variant(Q_INT64_C(9000000000123)));
    // 9000000000123 + 65535 = 9000000065658. The sum is far beyond 32 bits, so cutting the field
    // short on its way in would show here.
    EXPECT_EQ(engine.GetVariable(QStringLiteral("Result")), Variant(cur("9000000065658")));
}

TEST(ScriptEngine, HostFunctionsTakeDeclaredDefaults)
{
    ScriptEngine engine;
    // Records the arguments as the callbacks receive them, which shows that conversions and
    // defaults have been applied before the host's code runs.
    QList<VariantArray> calls;
    engine.AddFunction(
        QStringLiteral("function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"),
        [&calls](VariantArray& args) -> Variant {
            calls.append(args);
            // Has more decimals than Currency keeps; by the time it is read from A it is 12.3457.
            return 12.34567;
        });
    engine.AddFunction(QStringLiteral("function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; "
                                      "Fecha: TDateTime; PerRelTipoID: Integer= -1): Integer"),
                       [&calls](VariantArray& args) -> Variant {
                           calls.append(args);
                           // The declaration promises an Integer, so this text has to arrive in N
                           // as the number 3.
                           return QStringLiteral("3");
                       });
    engine.SetLines(QStringLiteral(
        "var A, B: Currency; N: Integer;\n"
        "begin\n"
        "  A := GetSqlAsCurrency('SELECT 1');\n"
        "  B := getsqlascurrency('SELECT 2', 5);\n"
        "  N := GetCountPerRelByRangoEdad(1, 18, '65', EncodeDate(2024, 1, 1));\n"
        "end."));
    ASSERT_TRUE(engine.Run()) << engine.ErrorMsg().toStdString();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], (VariantArray{"SELECT 1", -999}));
    EXPECT_EQ(calls[1], (VariantArray{"SELECT 2", 5}));
    // The formula passes '65' as a text and leaves out the last argument. The declaration turns
    // the text into the integer 65 and fills in -1.
    EXPECT_EQ(calls[2], (VariantArray{1, 18, 65, TDateTime::encodeDate(2024, 1, 1), -1}));
    EXPECT_EQ(calls[2][2].type(), VarType::Integer);
    EXPECT_EQ(engine.GetVariable(QStringLiteral("A")), Variant(cur("12.3457")));
    EXPECT_EQ(engine.GetVariable(QStringLiteral("N")), Variant(3));

    // The declaration is parsed on registration, so the malformed one raises at once and the empty
    // callback given with it is not called.
    EXPECT_THROW(engine.AddFunction(QStringLiteral("function Broken(: Integer"), {}), EConvertError);
}

// The withholding of a bracket: a fixed amount plus a percentage of the base above the bracket's floor.
const char* const WithholdingFormula =
    "var\n"
    "  Importe, Base: Currency;\n"
    "  Escala: Variant;\n"
    "begin\n"
    "  Base := GetSqlAsCurrency('SELECT BASE FROM X', 1);\n"
    "  Escala := GetRetEscalaData(2, Fecha, Base);\n"
    "  if VarIsNull(Escala) then\n"
    "    Importe := 0\n"
    "  else\n"
    "    Importe := (Base - Escala[2]) * Escala[1] / 100 + Escala[0];\n"
    "end.";

TEST(ScriptEngine, WithholdingOverAScale)
{
    // Runs the same formula with a bracket and with Null in its place, because the formula tells
    // the two apart with VarIsNull before it indexes the result.
    for (const bool nullScale : {false, true}) {
        ScriptEngine engine;
        engine.AddVariable(QStringLiteral("Fecha"), QStringLiteral("TDateTime"), TDateTime::encodeDate(2024, 6, 1));
        VariantArray scaleArgs;
        engine.AddFunction(QStringLiteral("function GetRetEscalaData(RetTipoID: Integer; Fecha: TDateTime; "
                                          "BaseImponible: Currency): Variant"),
                           [&](VariantArray& args) -> Variant {
                               scaleArgs = args;
                               if (nullScale)
                                   return Variant::null();
                               // The order is fixed by the formula: element 0 is the fixed amount,
                               // 1 the percentage and 2 the floor of the bracket. On a base of
                               // 1500 that is (1500 - 1000) * 10 / 100 + 100 = 150.
                               return Variant::arrayOf({cur("100"), cur("10"), cur("1000")});
                           });
        engine.AddFunction(
            QStringLiteral("function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"),
            [](VariantArray&) -> Variant { return cur("1500"); });
        engine.SetLines(QString::fromLatin1(WithholdingFormula));
        ASSERT_TRUE(engine.Run()) << engine.ErrorMsg().toStdString();
        EXPECT_EQ(engine.GetVariable(QStringLiteral("Importe")), Variant(nullScale ? cur("0") : cur("150")));
        // The third argument is the base that the formula got from GetSqlAsCurrency, so this shows
        // a Currency passing from one callback to another without change.
        EXPECT_EQ(scaleArgs, (VariantArray{2, TDateTime::encodeDate(2024, 6, 1), cur("1500")}));
    }
}

// A withholding formula as an administrator stores it: the script sees only
// Fecha and asks for the bases itself; a bracket of fixed amount 100 and 10 %
// above 1000 on a base of 1500 gives 150, less what was withheld this month.
const char* const StoredWithholdingFormula =
    "{ Retención de ganancias por escala: pagos del mes más el pago actual }\n"
    "var\n"
    "  Importe, Base, Pagos, RetAnt: Currency;\n"
    "  Escala: Variant;\n"
    "  Tramo: array[0..2] of Currency;\n"
    "  FecIni, FecFin: TDateTime;\n"
    "  I: Integer;\n"
    "begin\n"
    "  FecIni := EncodeDate(YearOf(Fecha), MonthOf(Fecha), 1);\n"
    "  FecFin := IncMonth(FecIni, 1) - 1;\n"
    "  Pagos := GetRetPagosPeriodo(2, 15, 4, FecIni, FecFin);\n"
    "  RetAnt := GetRetAntPeriodo(2, 15, 4, FecIni, FecFin);\n"
    "  Base := Pagos + GetSqlAsCurrency('SELECT MONTO FROM PAGO_ACTUAL', 15);\n"
    "  Escala := GetRetEscalaData(GetSqlAsInteger('SELECT RET_TIPO_ID FROM RETENCIONES WHERE RET_ID = :ID', 4),\n"
    "                             Fecha, Base);\n"
    "  if VarIsNull(Escala) then\n"
    "    raise Exception.Create(Format('Sin escala de retención para la base %s', [CurrToStr(Base)]));\n"
    "  for I := Low(Tramo) to High(Tramo) do\n"
    "    Tramo[I] := Escala[I];\n"
    "  Importe := (Base - Tramo[2]) * Tramo[1] / 100 + Tramo[0];\n"
    "  try\n"
    "    Importe := Importe - RetAnt;\n"
    "  finally\n"
    "    if Importe < 0 then\n"
    "      Importe := 0;\n"
    "  end;\n"
    "end.";

TEST(ScriptEngine, StoredWithholdingFormula)
{
    // The bracket gives 150 before earlier withholdings are taken off: less 20 leaves 130, and
    // less 200 would be -50, which the formula's finally block raises to 0. Without a bracket the
    // formula raises its own exception, and expected holds that text instead of an amount.
    const struct
    {
        const char* previous;
        bool scale;
        const char* expected; // or the message raised
    } cases[] = {
        {"0", true, "150"},
        {"20", true, "130"},
        {"200", true, "0"},
        {"0", false, "Sin escala de retención para la base 1500"},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        engine.AddVariable(QStringLiteral("Fecha"), QStringLiteral("TDateTime"), TDateTime::encodeDate(2024, 5, 31));
        VariantArray period;
        // Builds a callback that answers with a fixed amount. The callback keeps a copy of the
        // pointer, and since the texts are string literals they are still there when the formula
        // runs.
        const auto amount = [](const char* value) {
            return [value](VariantArray&) -> Variant { return cur(value); };
        };
        engine.AddFunction(QStringLiteral("function GetRetEscalaData(RetTipoID: Integer; Fecha: TDateTime; "
                                          "BaseImponible: Currency): Variant"),
                           [&](VariantArray& args) -> Variant {
                               // The base is 1000 of earlier payments plus 500 of the current one,
                               // and the 1 comes from the GetSqlAsInteger callback. The check sits
                               // in the callback because this is where the computed base can be
                               // seen.
                               EXPECT_EQ(args, (VariantArray{1, TDateTime::encodeDate(2024, 5, 31), cur("1500")}));
                               return c.scale ? Variant::arrayOf({cur("100"), cur("10"), cur("1000")}) : Variant::null();
                           });
        engine.AddFunction(QStringLiteral("function GetRetAntPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: "
                                          "TDateTime): Currency"),
                           amount(c.previous));
        engine.AddFunction(QStringLiteral("function GetRetPagosPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: "
                                          "TDateTime): Currency"),
                           [&](VariantArray& args) -> Variant {
                               period = args;
                               return cur("1000");
                           });
        engine.AddFunction(QStringLiteral("function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): "
                                          "Integer"),
                           [](VariantArray&) -> Variant { return 1; });
        engine.AddFunction(QStringLiteral("function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): "
                                          "Currency"),
                           amount("500"));
        engine.SetLines(QString::fromUtf8(StoredWithholdingFormula));
        ASSERT_TRUE(engine.Compile()) << engine.ErrorMsg().toStdString();
        try {
            engine.Execute();
            EXPECT_EQ(engine.GetVariable(QStringLiteral("Importe")), Variant(cur(c.expected))) << c.previous;
        } catch (const EScriptRuntimeError& error) {
            // A script error is acceptable just in the case without a bracket; in the others the
            // formula has to finish.
            EXPECT_FALSE(c.scale);
            // The text raised by the formula arrives as it was written, without the prefix naming
            // the line that the engine puts before its own errors. The line is still available
            // from line(), and it is the one holding the raise statement.
            EXPECT_EQ(error.message(), QString::fromUtf8(c.expected));
            EXPECT_EQ(error.line(), 17);
        }
        // Placed after the try block so that it holds for both endings, as the formula asks for
        // the payments before it looks up the bracket. From 31 May it derives 1 May, and then one
        // month later less a day, which is 31 May again.
        EXPECT_EQ(period, (VariantArray{2, 15, 4, TDateTime::encodeDate(2024, 5, 1), TDateTime::encodeDate(2024, 5, 31)}));
    }
}

// A rent concept of the formula catalogue (its result is Importe): the base
// rent with the half-yearly adjustments so far.
TEST(ScriptEngine, StoredRentFormula)
{
    // The adjustments build on each other: 100000 * 1.05 = 105000, * 1.04 = 109200, * 1.10 =
    // 120120. SetLength(Ajustes, 3) makes indexes 0 to 2, and Low and High follow it, so Detalle
    // adds 1 to number its entries from one.
    const QString text = QStringLiteral(
        "{ Alquiler: valor base con los ajustes semestrales }\n"
        "var\n"
        "  Importe: Currency;\n"
        "  Ajustes: array of Currency;\n"
        "  I: Integer;\n"
        "  Detalle: String;\n"
        "begin\n"
        "  SetLength(Ajustes, 3);\n"
        "  Ajustes[0] := 1.05;\n"
        "  Ajustes[1] := 1.04;\n"
        "  Ajustes[2] := 1.10;\n"
        "  Importe := 100000;\n"
        "  for I := Low(Ajustes) to High(Ajustes) do\n"
        "  begin\n"
        "    Importe := Importe * Ajustes[I];\n"
        "    Detalle := Detalle + Format('%d=%s', [I + 1, CurrToStr(Importe)]) + #$3B;\n"
        "  end;\n"
        "end.\n");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Importe")), Variant(cur("120120")));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Detalle")), Variant("1=105000;2=109200;3=120120;"));
}

TEST(ScriptEngine, HostErrorsLeaveAsRaised)
{
    ScriptEngine engine;
    // An exception thrown by host code must come out with its own type and text, not wrapped as a
    // script error, so that a caller can still treat a database failure as one.
    engine.AddFunction(QStringLiteral("function Falla: Integer"),
                       [](VariantArray&) -> Variant { throw EDatabaseError(QStringLiteral("Sin conexión")); });
    engine.SetLines(QStringLiteral("var X: Integer;\nbegin\n  X := Falla;\nend."));
    ASSERT_TRUE(engine.Compile());
    try {
        engine.Execute();
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Sin conexión"));
    }
    // Leaving through an exception must also end the run; an engine still marked as running would
    // refuse further changes.
    EXPECT_FALSE(engine.Running());
}

TEST(ScriptEngine, RuntimeErrorsNameTheLine)
{
    ScriptEngine engine;
    engine.SetLines(QStringLiteral(
        "var X, Y: Integer;\n"
        "procedure Divide;\n"
        "begin\n"
        "  X := 10 div Y;\n"
        "end;\n"
        "begin\n"
        "  Divide;\n"
        "end."));
    ASSERT_TRUE(engine.Compile());
    try {
        engine.Execute();
        FAIL();
    } catch (const EScriptRuntimeError& error) {
        EXPECT_EQ(error.line(), 4);
        EXPECT_EQ(error.message(), QStringLiteral("Error en la fórmula, línea 4: División por cero"));
    }
}

TEST(ScriptEngine, LimitsEndRunawayFormulas)
{
    // The second column does two jobs: it is the word the error must contain, and it selects the
    // step budget below. Doubling a text 40 times would need 2^40 characters, so memory ends that
    // case long before the loop does. Bounds from -4611686018427387904 to 4611686018427387904 span
    // 2^63 + 1 elements, more than a signed 64-bit number can count.
    const struct
    {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"begin\n  while True do ;\nend.", "pasos"},
        {"var I: Integer;\nbegin\n  repeat I := I + 1; until False;\nend.", "pasos"},
        {"var S: String; I: Integer;\nbegin\n  S := 'x';\n  for I := 1 to 40 do S := S + S;\nend.", "memoria"},
        {"var S: String;\nbegin\n  S := StringOfChar('x', 2000000000);\nend.", "memoria"},
        {"procedure P;\nbegin\n  P;\nend;\nbegin\n  P;\nend.", "llamadas anidadas"},
        // No except block handles the limits.
        {"begin\n  try\n    while True do ;\n  except\n  end;\nend.", "pasos"},
        {"begin\n  try\n    while True do ;\n  finally\n  end;\nend.", "pasos"},
        // Arrays count against the memory cap before they are made.
        {"var A: array of Integer;\nbegin\n  SetLength(A, 100000000);\nend.", "memoria"},
        {"var A: array of Integer;\nbegin\n  try SetLength(A, 100000000); except end;\nend.", "memoria"},
        {"var A: array[0..10000000] of Integer;\nbegin\nend.", "memoria"},
        {"procedure P;\nvar A: array[1..10000000] of Double;\nbegin\nend;\nbegin\n  P;\nend.", "memoria"},
        // Bounds so far apart that the array's size does not fit a number.
        {"var A: array[0..4611686018427387903] of Integer;\nbegin\nend.", "memoria"},
        {"var A: array[1..1000000000, 1..1000000000] of Integer;\nbegin\nend.", "memoria"},
        {"var A: array[-4611686018427387904..4611686018427387904] of Integer;\nbegin\nend.", "memoria"},
        {"var A: array of array[0..4611686018427387903] of Integer;\nbegin\n  SetLength(A, 1);\nend.", "memoria"},
        {"var A: array of array of array[0..4611686018427387903] of Integer;\nbegin\n  SetLength(A, 2, 3);\nend.",
         "memoria"},
        {"var A: array of array of Integer; I: Integer;\n"
         "begin\n  SetLength(A, 1000);\n  for I := 0 to 999 do SetLength(A[I], 100000);\nend.", "memoria"},
        {"var A: array of array of Integer;\nbegin\n  SetLength(A, 1000, 100000);\nend.", "memoria"},
        // Making, growing and copying arrays count a step per element.
        {"var A: array of Integer; I: Integer;\nbegin\n  for I := 1 to 10 do SetLength(A, 100000 - I);\nend.", "pasos"},
        {"procedure P;\nvar A: array[1..100000] of Integer;\nbegin\nend;\nbegin\n  P;\n  P;\n  P;\nend.", "pasos"},
        {"var A, B: array of Integer; I: Integer;\n"
         "begin\n  SetLength(A, 30000);\n  for I := 1 to 5 do begin\n    B := A;\n    B[0] := I;\n  end;\nend.", "pasos"},
        {"var A, B: array of Integer; I: Integer;\n"
         "begin\n  SetLength(A, 30000);\n  for I := 1 to 5 do B := A;\nend.", "pasos"},
        {"var A: array of String; I: Integer;\n"
         "begin\n  SetLength(A, 100);\n  for I := 0 to 99 do A[I] := StringOfChar('x', 1000000);\nend.", "memoria"},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        // Starts from the default limits and changes just the step budget. With 200,000 steps,
        // three calls that each make an array of 100,000 elements go over it, although the formula
        // has few statements.
        ScriptLimits limits;
        // Room enough in steps for the memory cases to meet the cap.
        limits.maxSteps = QByteArray(c.messagePart) == "memoria" ? 100'000'000 : 200'000;
        engine.SetLimits(limits);
        engine.SetLines(QString::fromLatin1(c.text));
        // Limits apply to the run, so even the array declarations with impossible bounds must get
        // through compilation.
        ASSERT_TRUE(engine.Compile()) << c.text << engine.ErrorMsg().toStdString();
        try {
            engine.Execute();
            ADD_FAILURE() << c.text;
        } catch (const EScriptLimitError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart))) << error.what();
        }
        // After a limit error the engine must be out of its run, just as after other errors.
        EXPECT_FALSE(engine.Running());
    }
}

TEST(ScriptEngine, DefaultLimitsStopAnEndlessLoop)
{
    ScriptEngine engine;
    engine.SetLines(QStringLiteral("var I: Integer;\nbegin\n  while I >= 0 do I := (I + 1) mod 10;\nend."));
    ASSERT_TRUE(engine.Compile());
    EXPECT_THROW(engine.Execute(), EScriptLimitError);
}

TEST(ScriptEngine, AFormulaCannotStartOrChangeARunFromInside)
{
    ScriptEngine engine;
    // The callback calls Clear on the engine that is running it. The engine has to refuse, since
    // clearing would take away the text and the functions still in use, and the refusal travels
    // out through Execute.
    engine.AddFunction(QStringLiteral("function Again: Integer"), [&engine](VariantArray&) -> Variant {
        engine.Clear();
        return 1;
    });
    engine.SetLines(QStringLiteral("var X: Integer; begin X := Again; X := Again; end."));
    ASSERT_TRUE(engine.Compile());
    try {
        engine.Execute();
        FAIL();
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("mientras otra se está ejecutando"))) << error.what();
    }
    // The engine is usable again afterwards.
    engine.Clear();
    // Running a new text to its end shows that the refused call left no trace of a run in
    // progress.
    engine.SetLines(QStringLiteral("var X: Integer; begin X := 2; end."));
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(engine.GetVariable(QStringLiteral("X")), Variant(2));
}

TEST(ScriptEngine, ClearKeepsPublishedObjectsOnly)
{
    ScriptEngine engine;
    // Objects are shared pointers, so the module stays alive through the engine as well as through
    // this variable.
    auto module = std::make_shared<ScriptModuleObject>(QStringLiteral("TMDC"));
    module->addMember(QStringLiteral("Tasa"), cur("2.5"));
    engine.AddObject(QStringLiteral("MDC"), module);
    engine.AddVariable(QStringLiteral("Monto"), QStringLiteral("Currency"), 100);
    engine.SetLines(QStringLiteral("begin end."));
    engine.Clear();
    EXPECT_TRUE(engine.Lines().isEmpty());
    // The module registered before Clear still answers: 2.5 * 2 = 5. The next text uses Monto,
    // which was registered just as early, and must fail because Clear removed it.
    engine.SetLines(QStringLiteral("var R: Currency; begin R := mdc.TASA * 2; end."));
    ASSERT_TRUE(engine.Run()) << engine.ErrorMsg().toStdString();
    EXPECT_EQ(engine.GetVariable(QStringLiteral("R")), Variant(cur("5")));
    engine.SetLines(QStringLiteral("var R: Currency; begin R := Monto; end."));
    EXPECT_FALSE(engine.Compile());
    EXPECT_EQ(engine.ErrorMsg(), QStringLiteral("Identificador desconocido: 'Monto'"));
}

// Evaluations clear the engine and set their text, functions and variables
// again; the program compiled last serves only while all of them match.
TEST(ScriptEngine, AfterClearTheProgramServesOnlyTheSameNames)
{
    const QString text = QStringLiteral("var Importe: Variant;\nbegin\n  Importe := Tasa(Monto);\nend.");
    // Performs one full evaluation and gives back either Importe or, if the run fails, the error
    // text as a Variant, so both outcomes can be compared the same way. The switches leave out the
    // function or register another variable first, which changes the set or the order of the
    // names.
    const auto evaluate = [&](ScriptEngine& engine, const char* declaration, const char* monto, const char* type,
                              bool withFunction = true, bool extraFirst = false) {
        engine.Clear();
        engine.SetLines(text);
        if (extraFirst)
            engine.AddVariable(QStringLiteral("Otro"), QStringLiteral("Integer"), 9);
        if (withFunction)
            engine.AddFunction(QString::fromLatin1(declaration), [](VariantArray& args) -> Variant {
                return ApplyScriptOperator(ScriptOperator::Multiply, args[0], 2);
            });
        // The amount is parsed as Currency whatever the declared type, and registering converts
        // it: 3.5 registered as an Integer becomes 4.
        engine.AddVariable(QStringLiteral("Monto"), QString::fromLatin1(type), Currency::parse(QString::fromLatin1(monto)));
        if (!engine.Run())
            return Variant(engine.ErrorMsg());
        return engine.GetVariable(QStringLiteral("Importe"));
    };
    // Declared before the engine, which keeps its address, so that the cache is destroyed last.
    ScriptProgramCache cache;
    ScriptEngine engine(&cache);
    const char* currencyRate = "function Tasa(X: Currency): Currency";
    EXPECT_EQ(evaluate(engine, currencyRate, "1.25", "Currency"), Variant(cur("2.5")));
    // Same text and same names as the call before with a new amount: the result must follow the
    // new value, 3.5 * 2 = 7, even when the compiled program is used again.
    EXPECT_EQ(evaluate(engine, currencyRate, "3.5", "Currency"), Variant(cur("7")));
    engine.Clear(); // clearing twice in a row changes nothing
    EXPECT_EQ(evaluate(engine, currencyRate, "4", "Currency"), Variant(cur("8")));
    // Another declaration, another variable type, a missing function or another
    // order compile again.
    EXPECT_EQ(evaluate(engine, "function Tasa(X: Integer): Integer", "3.5", "Currency"), Variant(8));
    EXPECT_EQ(evaluate(engine, currencyRate, "3.5", "Integer"), Variant(cur("8")));
    // The text compiled before, but without the function it must fail. Serving the earlier program
    // would hide the missing name.
    EXPECT_EQ(evaluate(engine, currencyRate, "1", "Currency", false),
              Variant(QStringLiteral("Identificador desconocido: 'Tasa'")));
    EXPECT_EQ(evaluate(engine, currencyRate, "1", "Currency", true, true), Variant(cur("2")));
    EXPECT_EQ(evaluate(engine, currencyRate, "1", "Currency"), Variant(cur("2")));
    engine.Clear();
    engine.SetLines(text);
    // Nothing is registered after this Clear, so neither Tasa nor Monto is known, and the programs
    // compiled earlier for the same text must not be used.
    EXPECT_FALSE(engine.Compile());
}

TEST(ScriptEngine, EditedTextCompilesAgainAtOnce)
{
    ScriptProgramCache cache;
    ScriptEngine engine(&cache);
    engine.SetLines(QStringLiteral("var Importe: Currency; begin Importe := 1; end."));
    ASSERT_TRUE(engine.Run());
    engine.SetLines(QStringLiteral("var Importe: Currency; begin Importe := 1; end."));
    ASSERT_TRUE(engine.Run());
    // Setting an identical text again finds the program already there, so two runs leave one
    // entry.
    EXPECT_EQ(cache.size(), 1);
    engine.SetLines(QStringLiteral("var Importe: Currency; begin Importe := 2; end."));
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(engine.GetVariable(QStringLiteral("Importe")), Variant(cur("2")));
    // The edited text adds an entry of its own, and the earlier program stays in the cache beside
    // it.
    EXPECT_EQ(cache.size(), 2);
}

} // namespace ScriptEngineTest

namespace ScriptEngineStackTest {

// The deepest nesting the compiler accepts, recursing to the deepest call
// depth the run allows, ends with the limit error instead of overflowing the stack.
TEST(ScriptEngine, DeepestNestingAtDeepestRecursionEndsCleanly)
{
    // F calls itself without a condition that ends it, so only a limit can stop the recursion.
    QString expression = QStringLiteral("F(N + 1)");
    // Each turn wraps the expression in another pair of parentheses and adds 0, which deepens the
    // nesting without changing the value. The inner call is reached with all 45 levels still open,
    // so every call of F costs that much stack. If the compiler's nesting limit changes, this
    // count has to follow it.
    for (int i = 0; i < 45; ++i)
        expression = QStringLiteral("(%1 + 0)").arg(expression);
    ScriptEngine engine;
    engine.SetLines(QStringLiteral("function F(N: Integer): Integer;\nbegin\n  Result := %1;\nend;\n"
                                   "var X: Integer;\nbegin\n  X := F(0);\nend.")
                        .arg(expression));
    ASSERT_TRUE(engine.Compile()) << engine.ErrorMsg().toStdString();
    // The program must first get through Compile; the limit error then has to come from the run,
    // before the combined depth uses up the real stack.
    EXPECT_THROW(engine.Execute(), EScriptLimitError);
}

} // namespace ScriptEngineStackTest
