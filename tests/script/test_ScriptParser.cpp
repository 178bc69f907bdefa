#include "script/ScriptParser.h"

#include "script/ScriptErrors.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace ScriptParserTest {

struct ExpressionCase
{
    const char* expression;
    Variant expected;
};

class ScriptPrecedence : public testing::TestWithParam<ExpressionCase>
{
};

TEST_P(ScriptPrecedence, FollowsPascal)
{
    const Variant result = EvaluateScriptExpression(QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(result, GetParam().expected) << GetParam().expression << " gave " << result.debugText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptPrecedence,
    testing::Values(ExpressionCase{"2 + 3 * 4", 14}, ExpressionCase{"(2 + 3) * 4", 20},
                    ExpressionCase{"10 - 4 - 3", 3}, ExpressionCase{"2 * 3 mod 4", 2},
                    ExpressionCase{"7 div 2 * 2", 6}, ExpressionCase{"-7 div 2", -3},
                    ExpressionCase{"-7 mod 3", -1}, ExpressionCase{"1 shl 2 + 1", 5},
                    ExpressionCase{"not False and False", false}, ExpressionCase{"not (False and False)", true},
                    ExpressionCase{"True or False and False", true}, ExpressionCase{"1 + 1 = 2", true},
                    ExpressionCase{"(1 < 2) and (3 > 4)", false}, ExpressionCase{"5 xor 1 + 1", 5},
                    ExpressionCase{"3 in [1, 2..4]", true}, ExpressionCase{"5 in [1, 2..4]", false},
                    ExpressionCase{"'a' + 'b' + 'c'", "abc"}, ExpressionCase{"'It''s'#33", "It's!"},
                    ExpressionCase{"$1F", 31}, ExpressionCase{"- -2", 2}));

TEST(ScriptParser, NamesIgnoreCase)
{
    const QString text = QStringLiteral(
        "VAR Total: INTEGER;\n"
        "function Doble(X: integer): Integer; BEGIN result := x * 2; END;\n"
        "Begin TOTAL := DOBLE(4) + doble(1); If total = 10 Then total := LENGTH('abc') + total; END.");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("total")), Variant(13));
}

TEST(ScriptParser, StringsAreOneBased)
{
    const QString text = QStringLiteral(
        "var S, First, Last: String; I, Vowels: Integer;\n"
        "begin\n"
        "  S := 'Mutual';\n"
        "  First := S[1]; Last := S[Length(S)];\n"
        "  for I := 1 to Length(S) do\n"
        "    if S[I] in ['a', 'e', 'i', 'o', 'u'] then Vowels := Vowels + 1;\n"
        "  S[1] := 'm';\n"
        "end.");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("First")), Variant("M"));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Last")), Variant("l"));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Vowels")), Variant(3));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("S")), Variant("mutual"));
    EXPECT_THROW(EvaluateScriptExpression(QStringLiteral("'abc'[4]")), EScriptRuntimeError);
    EXPECT_THROW(EvaluateScriptExpression(QStringLiteral("'abc'[0]")), EScriptRuntimeError);
}

TEST(ScriptParser, ControlStatements)
{
    const QString text = QStringLiteral(
        "var I, Sum, Down, Rep, Grade: Integer; Kind: String;\n"
        "begin\n"
        "  for I := 1 to 10 do begin\n"
        "    if I = 3 then Continue;\n"
        "    if I = 6 then Break;\n"
        "    Sum := Sum + I;\n"
        "  end;\n"
        "  for I := 3 downto 1 do Down := Down * 10 + I;\n"
        "  repeat Rep := Rep + 1 until Rep >= 4;\n"
        "  while Grade < 100 do Grade := Grade + 7;\n"
        "  case Grade of\n"
        "    0..9: Kind := 'bajo';\n"
        "    10, 20, 105: Kind := 'lista';\n"
        "  else\n"
        "    Kind := 'otro';\n"
        "  end;\n"
        "end.");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Sum")), Variant(1 + 2 + 4 + 5));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Down")), Variant(321));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Rep")), Variant(4));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Kind")), Variant("lista"));
    // An empty range runs nothing.
    EXPECT_EQ(RunScriptFor(QStringLiteral("var I, N: Integer; begin for I := 5 to 1 do N := N + 1; end."),
                           QStringLiteral("N")),
              Variant(0));
}

TEST(ScriptParser, RoutinesWithVarParametersRecursionAndExit)
{
    const QString text = QStringLiteral(
        "const Tope = 2 * 5;\n"
        "var F, A, B: Integer; Msg: String;\n"
        "function Fact(N: Integer): Integer;\n"
        "begin\n"
        "  if N <= 1 then begin Result := 1; Exit; end;\n"
        "  Fact := N * Fact(N - 1);\n"
        "end;\n"
        "procedure Swap(var X, Y: Integer);\n"
        "var T: Integer;\n"
        "begin T := X; X := Y; Y := T; end;\n"
        "procedure Greet(Name: String; Greeting: String = 'Hola');\n"
        "begin Msg := Greeting + ' ' + Name; end;\n"
        "begin\n"
        "  F := Fact(5);\n"
        "  A := 1; B := Tope;\n"
        "  Swap(A, B);\n"
        "  Greet('Ana');\n"
        "  if F > 100 then Exit;\n"
        "  F := 0;\n"
        "end.");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("F")), Variant(120));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("A")), Variant(10));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("B")), Variant(1));
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Msg")), Variant("Hola Ana"));
}

TEST(ScriptParser, CompileErrorsNameLineAndUnit)
{
    const struct
    {
        const char* text;
        int line;
        const char* messageStart;
    } cases[] = {
        {"var X: Integer;\nbegin\n  X := ;\nend.", 3, "Se esperaba una expresión"},
        {"var X: Integer;\nbegin\n  X := Y + 1;\nend.", 3, "Identificador desconocido: 'Y'"},
        {"var X: Integer;\nbegin\n  X := 1\n  X := 2;\nend.", 4, "Se esperaba 'end'"},
        {"var X: Entero;\nbegin\nend.", 1, "Tipo desconocido: 'Entero'"},
        {"var X: Integer;\n    X: String;\nbegin\nend.", 2, "Identificador redeclarado: 'X'"},
        {"begin\n  Break;\nend.", 2, "'Break' fuera de un ciclo"},
        {"begin\n  X := 'abc;\nend.", 2, "Texto sin cerrar"},
        {"uses 'otro.pas';\nbegin end.", 1, "Las fórmulas no pueden usar otras unidades"},
        {"begin\n  Copy('a');\nend.", 2, "Cantidad de parámetros incorrecta en la llamada a 'Copy'"},
        {"begin\n  DecodeDate(Date, 1, 2, 3);\nend.", 2, "El parámetro 2 de 'DecodeDate' debe ser una variable"},
        {"begin\nend.\nX", 3, "Se esperaba el fin del programa"},
        {"procedure P; begin end;\nvar X: Integer;\nbegin\n  X := P + 1;\nend.", 4, "'P' es un procedimiento"},
        {"var X: Integer;\nbegin\n  X := Inc(X);\nend.", 3, "'Inc' es un procedimiento"},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        engine.SetUnitName(QStringLiteral("Formula"));
        engine.SetLines(QString::fromUtf8(c.text));
        EXPECT_FALSE(engine.Compile()) << c.text;
        EXPECT_EQ(engine.ErrorLine(), c.line) << c.text << " : " << engine.ErrorMsg().toStdString();
        EXPECT_TRUE(engine.ErrorMsg().startsWith(QString::fromUtf8(c.messageStart)))
            << c.text << " : " << engine.ErrorMsg().toStdString();
        EXPECT_EQ(engine.ErrorUnit(), QStringLiteral("Formula"));
        EXPECT_TRUE(engine.ErrorPos().startsWith(QString::number(c.line) + u':'));
    }
}

TEST(ScriptParser, HostDeclarationsKeepDefaultsAndKinds)
{
    const ScriptDeclaration declaration = ParseScriptDeclaration(QStringLiteral(
        "function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
        "PerRelTipoID: Integer= -1): Integer"));
    EXPECT_EQ(declaration.name, QStringLiteral("GetCountPerRelByRangoEdad"));
    ASSERT_EQ(declaration.parameters.size(), 5u);
    EXPECT_EQ(declaration.parameters[2].name, QStringLiteral("EdadHasta"));
    EXPECT_EQ(declaration.parameters[3].type, ScriptType::DateTime);
    EXPECT_EQ(declaration.parameters[4].defaultValue, std::optional<Variant>(Variant(-1)));
    EXPECT_EQ(declaration.requiredCount(), 4);
    EXPECT_EQ(declaration.resultType, std::optional<ScriptType>(ScriptType::Integer));

    const ScriptDeclaration sql = ParseScriptDeclaration(
        QStringLiteral("function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"));
    EXPECT_EQ(sql.parameters[0].type, ScriptType::String);
    EXPECT_FALSE(sql.parameters[0].byReference);
    EXPECT_EQ(sql.parameters[1].defaultValue, std::optional<Variant>(Variant(-999)));

    EXPECT_THROW(ParseScriptDeclaration(QStringLiteral("function F(A: Integer = 1; B: Integer): Integer")),
                 EScriptCompileError);
    EXPECT_THROW(ParseScriptDeclaration(QStringLiteral("function F(A: Integer)")), EScriptCompileError);
}

TEST(ScriptParser, EveryRegisteredFunctionDeclarationReads)
{
    const struct
    {
        const char* text;
        int parameters;
        ScriptType result;
    } cases[] = {
        {"function GetCliPlanImporte(PlanID: Integer; Fecha: TDate): Currency", 2, ScriptType::Currency},
        {"function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
         "PerRelTipoID: Integer= -1): Integer",
         5, ScriptType::Integer},
        {"function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer", 2, ScriptType::Integer},
        {"function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency", 2,
         ScriptType::Currency},
        {"function GetRetEscalaData(RetTipoID: Integer; Fecha: TDateTime; BaseImponible: Currency): Variant", 3,
         ScriptType::Variant},
        {"function GetRetAntPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency", 5,
         ScriptType::Currency},
        {"function GetRetPagosPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency", 5,
         ScriptType::Currency},
        {"procedure First", 0, ScriptType::Variant},
        {"function Eof: Boolean", 0, ScriptType::Boolean},
    };
    for (const auto& c : cases) {
        const ScriptDeclaration declaration = ParseScriptDeclaration(QString::fromLatin1(c.text));
        EXPECT_EQ(int(declaration.parameters.size()), c.parameters) << c.text;
        EXPECT_EQ(declaration.resultType.value_or(ScriptType::Variant), c.result) << c.text;
    }
}

TEST(ScriptParser, HostileNestingIsACompileErrorNotACrash)
{
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    ScriptEngine engine;
    engine.SetLines(QStringLiteral("var R: Integer; begin R := %1; end.").arg(deep));
    EXPECT_FALSE(engine.Compile());
    EXPECT_TRUE(engine.ErrorMsg().contains(QStringLiteral("anidada")));
}

} // namespace ScriptParserTest
