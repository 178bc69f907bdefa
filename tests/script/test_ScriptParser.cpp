/*
 * Checks the script language from its source text to its results and errors. Single expressions go
 * through EvaluateScriptExpression, while whole programs go through RunScriptFor, which gives back
 * the final value of one named global. Tests about errors drive ScriptEngine themselves, because
 * they need to tell a failed Compile from an exception out of Execute and to look at the line and
 * message. Signatures of host functions are read with ParseScriptDeclaration, without any program
 * around them.
 */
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

// The rows are chosen so that a wrong grouping changes the answer. div, mod and shl rank with *
// and group from the left: 7 div 2 * 2 is 3 * 2 = 6, and 1 shl 2 + 1 is 4 + 1 = 5. xor ranks with
// +, so 5 xor 1 + 1 is 4 + 1 = 5, while adding first would give 5 xor 2 = 7. Comparisons bind
// loosest, which is why those joined by and need parentheses.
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
    // Keywords, types, variables, script routines and built-in functions are each written in more
    // than one case or in an unusual one. DOBLE(4) + doble(1) is 8 + 2 = 10, so the condition
    // holds and LENGTH('abc') adds 3, giving 13.
    const QString text = QStringLiteral(
        "VAR Total: INTEGER;\n"
        "function Doble(X: integer): Integer; BEGIN result := x * 2; END;\n"
        "Begin TOTAL := DOBLE(4) + doble(1); If total = 10 Then total := LENGTH('abc') + total; END.");
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("total")), Variant(13));
}

TEST(ScriptParser, StringsAreOneBased)
{
    // Vowels is never set before the loop, so the count of 3 (u, u, a) also relies on Integer
    // globals starting at 0. First is taken before S[1] is overwritten and must still read M
    // afterwards, while S itself reads mutual.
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
    // A three-character text has positions 1 to 3, so 4 and 0 fall just outside each end. Both are
    // errors of the run, not of the compilation.
    EXPECT_THROW(EvaluateScriptExpression(QStringLiteral("'abc'[4]")), EScriptRuntimeError);
    EXPECT_THROW(EvaluateScriptExpression(QStringLiteral("'abc'[0]")), EScriptRuntimeError);
}

TEST(ScriptParser, ControlStatements)
{
    // Continue drops 3 and Break leaves at 6 before the addition, so Sum is 1 + 2 + 4 + 5. Down
    // builds its digits in loop order: 3, 32, 321. Grade climbs by 7 and passes from 98 to 105,
    // which is outside 0..9 but matches the last value of the second label list, so Kind is lista
    // and the else part is skipped.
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

// Each statement and type of the dialect that stored formulas and report
// templates are written in, as R at the end of a small formula.
TEST(ScriptParser, DialectStatementsAndTypes)
{
    // The letters gathered in R show the order of the handlers: fe means that finally ran before
    // the outer except, and io that the inner except ran before a bare raise passed the same error
    // outwards. Exit inside try still runs finally, but skips the assignment of no after it. Break
    // must leave the loop through the try block without being taken for an error; R is raised
    // before the test, so it ends at 3.
    const struct
    {
        // Appears in failure messages only, to tell which row went wrong.
        const char* name;
        // Must declare a global R, since that is the variable read back after the run.
        const char* text;
        // The array rows pack several answers into separate decimal places. 33140 is 10 + 0 + 30
        // for the elements, 100 for the low bound 1, 3000 for the high bound 3 and 30000 for the
        // length 3. 504 is length 0 at first, 5 * 100 after growing, a kept element of 4 and a new
        // one of 0. 357 is the element 7, row 0 resized to 5 and row 1 left at 3. 12 shows that
        // changing B after B := A leaves A at 1.
        Variant expected;
    } cases[] = {
        {"ExceptHandlesARuntimeError",
         "var R: String; Cero: Integer;\nbegin\n  try\n    R := IntToStr(1 div Cero);\n  except\n"
         "    R := 'atrapado';\n  end;\nend.", "atrapado"},
        {"ExceptHandlesARaise",
         "var R: Integer;\nbegin\n  try\n    raise Exception.Create('x');\n    R := 1;\n  except\n    R := 2;\n"
         "  end;\nend.", 2},
        {"ExceptSkippedWithoutError",
         "var R: Integer;\nbegin\n  try R := 1; except R := 2; end;\nend.", 1},
        {"FinallyRunsAfterTheBody",
         "var R: String;\nbegin\n  try R := 'a'; finally R := R + 'b'; end;\nend.", "ab"},
        {"FinallyRunsOnExitOfARoutine",
         "var R: String;\nprocedure P;\nbegin\n  try\n    Exit;\n  finally\n    R := 'limpio';\n  end;\n"
         "  R := 'no';\nend;\nbegin\n  P;\nend.", "limpio"},
        {"FinallyRunsWhenAnErrorPassesThrough",
         "var R: String;\nbegin\n  try\n    try raise Exception.Create('x'); finally R := 'f'; end;\n"
         "  except\n    R := R + 'e';\n  end;\nend.", "fe"},
        {"BareRaiseHandsTheErrorOn",
         "var R: String;\nbegin\n  try\n    try raise Exception.Create('x'); except R := 'i'; raise; end;\n"
         "  except\n    R := R + 'o';\n  end;\nend.", "io"},
        {"ExceptLeavesALoopWithBreak",
         "var R, I: Integer;\nbegin\n  for I := 1 to 10 do\n    try\n      R := R + 1;\n      if I = 3 then Break;\n"
         "    except\n    end;\nend.", 3},
        {"StaticArrayFromItsLowBound",
         "var R: Integer; A: array[1..3] of Integer;\nbegin\n  A[1] := 10;\n  A[3] := 30;\n"
         "  R := A[1] + A[2] + A[3] + Low(A) * 100 + High(A) * 1000 + Length(A) * 10000;\nend.", 33140},
        {"StaticArrayOfTwoDimensions",
         "var R: Currency; M: array[1..2, 0..1] of Currency; I, J: Integer;\nbegin\n"
         "  for I := 1 to 2 do\n    for J := 0 to 1 do\n      M[I, J] := I * 10 + J + 0.5;\n"
         "  R := M[2, 1] + M[1][0] + High(M[1]);\nend.", Currency::parse(u"33")},
        {"OpenArrayGrowsAndKeepsItsElements",
         "var R: Integer; A: array of Integer; I: Integer;\nbegin\n  R := Length(A);\n  SetLength(A, 3);\n"
         "  for I := Low(A) to High(A) do A[I] := I * 2;\n  SetLength(A, 5);\n"
         "  R := R + Length(A) * 100 + A[2] + A[4];\nend.", 504},
        {"OpenArrayOfArrays",
         "var R: Integer; T: array of array of Integer;\nbegin\n  SetLength(T, 2, 3);\n  T[1][2] := 7;\n"
         "  SetLength(T[0], 5);\n  R := T[1, 2] + Length(T[0]) * 10 + Length(T[1]) * 100;\nend.", 357},
        {"ArraysAreValues",
         "var R: Integer; A, B: array of Integer;\nbegin\n  SetLength(A, 1);\n  A[0] := 1;\n  B := A;\n"
         "  B[0] := 2;\n  R := A[0] * 10 + B[0];\nend.", 12},
        {"OpenArrayParameter",
         "var R: Integer;\nfunction Suma(const L: array of Integer): Integer;\nvar I: Integer;\nbegin\n"
         "  for I := Low(L) to High(L) do Result := Result + L[I];\nend;\nbegin\n  R := Suma([1, 2, 3]);\nend.", 6},
        {"CharacterCodes", "var R: String;\nbegin\n  R := 'A'#66#$43#$4a + #9;\nend.", "ABCJ\t"},
        {"FormatTakesAnOpenArray",
         "var R: String;\nbegin\n  R := Format('%s tiene %d cuotas (%3d%%)', ['Ana', 12, 7]);\nend.",
         "Ana tiene 12 cuotas (  7%)"},
        {"VarArrayOfFromZero",
         "var R: String; V: Variant;\nbegin\n  V := VarArrayOf([10, 'b', 30]);\n"
         "  R := V[1] + IntToStr(Low(V)) + IntToStr(High(V)) + IntToStr(Length(V));\nend.", "b023"},
        {"VariantArrayElementChangesInPlace",
         "var R: Variant; V: Variant;\nbegin\n  V := VarArrayOf([1, 2]);\n  V[1] := 5;\n  R := V[0] + V[1];\nend.", 6},
        {"DayOfWeekFromSunday",
         "var R: Integer;\nbegin\n  R := DayOfWeek(EncodeDate(2024, 6, 2)) * 10 + DayOfWeek(EncodeDate(2024, 6, 8));\nend.", 17},
    };
    for (const auto& c : cases) {
        try {
            const Variant result = RunScriptFor(QString::fromUtf8(c.text), QStringLiteral("R"));
            EXPECT_EQ(result, c.expected) << c.name << " gave " << result.debugText().toStdString();
        } catch (const Exception& error) {
            // A row that raises is recorded as a failure and the loop goes on, so one broken
            // statement does not hide the results of the others.
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(ScriptParser, DialectErrorsWhileRunning)
{
    const struct
    {
        const char* text;
        // Line where the error arises. An error that passes through finally keeps the line of its
        // raise, 3 in the second row, and not that of the finally part.
        int line;
        // A null pointer means that only the line is checked. Messages given here are compared in
        // full: text raised by the formula comes through bare, while the index errors carry a
        // prefix with the line.
        const char* message;
    } cases[] = {
        // A raised message reaches the clerk as the formula wrote it.
        {"begin\n  raise Exception.Create(Format('Sin escala para %d', [3]));\nend.", 2, "Sin escala para 3"},
        {"begin\n  try\n    raise Exception.Create('primero');\n  finally\n  end;\nend.", 3, "primero"},
        {"var A: array[1..3] of Integer;\nbegin\n  A[4] := 1;\nend.", 3,
         "Error en la fórmula, línea 3: Índice 4 fuera de los límites del arreglo (1..3)"},
        {"var A: array of Integer;\nbegin\n  SetLength(A, 2);\n  A[0] := A[2];\nend.", 4,
         "Error en la fórmula, línea 4: Índice 2 fuera de los límites del arreglo (0..1)"},
        {"var A: array of Integer;\nbegin\n  SetLength(A, 1);\n  A[0] := 'x';\nend.", 4, nullptr},
        {"var A: array[1..2] of Integer; B: array of Integer;\nbegin\n  A := B;\nend.", 3, nullptr},
        {"begin\n  raise;\nend.", 2, nullptr},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        engine.SetLines(QString::fromUtf8(c.text));
        // Compilation has to succeed first, which proves that these mistakes are found only while
        // running. Even A[4] on an array fixed at 1..3 and a raise outside any except part
        // compile.
        ASSERT_TRUE(engine.Compile()) << c.text << ": " << engine.ErrorMsg().toStdString();
        try {
            engine.Execute();
            ADD_FAILURE() << c.text;
        } catch (const EScriptRuntimeError& error) {
            EXPECT_EQ(error.line(), c.line) << c.text;
            if (c.message) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.text;
            }
        }
    }
}

TEST(ScriptParser, RoutinesWithVarParametersRecursionAndExit)
{
    // Inside Fact, the bare name on the left of := sets the result, while the name with arguments
    // calls the function again. Exit there ends one call and keeps Result at 1, so the recursion
    // unwinds to 120. In the main program Exit ends the whole script, so F := 0 is not reached.
    // Tope shows that a constant may be an expression, and the swapped values, 10 and 1, show that
    // var parameters write back to the caller's variables.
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
    // The call passes one argument, so the greeting comes from the default value of the second
    // parameter.
    EXPECT_EQ(RunScriptFor(text, QStringLiteral("Msg")), Variant("Hola Ana"));
}

TEST(ScriptParser, CompileErrorsNameLineAndUnit)
{
    const struct
    {
        const char* text;
        int line;
        // Only the beginning is compared. Parameters are numbered from 1 in these messages: in
        // DecodeDate(Date, 1, 2, 3) the first literal is parameter 2. For the unclosed text, that
        // error must be the one reported although X is not declared either.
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
        // What the dialect has and formulas here lack is named.
        {"var X: Integer;\nbegin\n  with X do ;\nend.", 3, "'with' no está disponible en las fórmulas"},
        {"type\n  TPar = record A: Integer; end;\nbegin\nend.", 1, "'type' no está disponible en las fórmulas"},
        {"var\n  P: record A: Integer; end;\nbegin\nend.", 2, "'record' no está disponible en las fórmulas"},
        {"var S: set of Byte;\nbegin\nend.", 1, "'set' no está disponible en las fórmulas"},
        {"begin\n  goto Fin;\nend.", 2, "'goto' no está disponible en las fórmulas"},
        {"begin\n  try\n  except\n    on E: Exception do ;\n  end;\nend.", 4, "'on ... do' no está disponible"},
        {"begin\n  ShowMessage('x');\nend.", 2, "Identificador desconocido: 'ShowMessage'"},
        {"begin\n  try\n  end;\nend.", 3, "Se esperaba 'except' o 'finally'"},
        {"begin\n  raise 'x';\nend.", 2, "Se esperaba Exception.Create(...) después de 'raise'"},
        {"var A: array[3..1] of Integer;\nbegin\nend.", 1, "El límite superior del arreglo (1) es menor"},
        {"var A: array[1..3] of Integer;\nbegin\n  SetLength(A, 5);\nend.", 3, "SetLength no se aplica a un arreglo de tamaño fijo"},
        {"var A: array of Integer;\nbegin\n  SetLength(A);\nend.", 3, "Cantidad de parámetros incorrecta en la llamada a 'SetLength'"},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        // Set before compiling, so that the error can name the unit; ErrorUnit is compared with it
        // below.
        engine.SetUnitName(QStringLiteral("Formula"));
        engine.SetLines(QString::fromUtf8(c.text));
        // Unlike Execute in the test of runtime errors, Compile reports failure through its return
        // value, and the details are then read from the engine.
        EXPECT_FALSE(engine.Compile()) << c.text;
        EXPECT_EQ(engine.ErrorLine(), c.line) << c.text << " : " << engine.ErrorMsg().toStdString();
        EXPECT_TRUE(engine.ErrorMsg().startsWith(QString::fromUtf8(c.messageStart)))
            << c.text << " : " << engine.ErrorMsg().toStdString();
        EXPECT_EQ(engine.ErrorUnit(), QStringLiteral("Formula"));
        // The position text starts with the line number and a colon; what follows is left
        // unchecked.
        EXPECT_TRUE(engine.ErrorPos().startsWith(QString::number(c.line) + u':'));
    }
}

TEST(ScriptParser, HostDeclarationsKeepDefaultsAndKinds)
{
    // PerID, EdadDesde and EdadHasta share one type but count as three parameters, which makes
    // five in all. Only the last has a default, so four are required. The default is negative and
    // its equals sign touches the type name, so both must be read correctly.
    const ScriptDeclaration declaration = ParseScriptDeclaration(QStringLiteral(
        "function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
        "PerRelTipoID: Integer= -1): Integer"));
    EXPECT_EQ(declaration.name, QStringLiteral("GetCountPerRelByRangoEdad"));
    // The lines below index into the parameters, so a wrong count has to stop the test here rather
    // than read past the end.
    ASSERT_EQ(declaration.parameters.size(), 5u);
    EXPECT_EQ(declaration.parameters[2].name, QStringLiteral("EdadHasta"));
    EXPECT_EQ(declaration.parameters[3].type, ScriptType::DateTime);
    EXPECT_EQ(declaration.parameters[4].defaultValue, std::optional<Variant>(Variant(-1)));
    EXPECT_EQ(declaration.requiredCount(), 4);
    EXPECT_EQ(declaration.resultType, std::optional<ScriptType>(ScriptType::Integer));

    const ScriptDeclaration sql = ParseScriptDeclaration(
        QStringLiteral("function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"));
    EXPECT_EQ(sql.parameters[0].type, ScriptType::String);
    // const does not make a parameter one that is passed by reference.
    EXPECT_FALSE(sql.parameters[0].byReference);
    EXPECT_EQ(sql.parameters[1].defaultValue, std::optional<Variant>(Variant(-999)));

    // A parameter without a default may not follow one that has it, since a call with fewer
    // arguments could not say which was left out.
    EXPECT_THROW(ParseScriptDeclaration(QStringLiteral("function F(A: Integer = 1; B: Integer): Integer")),
                 EScriptCompileError);
    // A function has to state its result type; a declaration without one is accepted only for a
    // procedure.
    EXPECT_THROW(ParseScriptDeclaration(QStringLiteral("function F(A: Integer)")), EScriptCompileError);
}

TEST(ScriptParser, EveryRegisteredFunctionDeclarationReads)
{
    // Covers the forms a host signature may take: grouped names, const, defaults, and no parameter
    // list at all, as in First and Eof.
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
        // A missing result type is read as Variant here, which is why the row for procedure First
        // expects Variant.
        EXPECT_EQ(declaration.resultType.value_or(ScriptType::Variant), c.result) << c.text;
    }
}

TEST(ScriptParser, HostileNestingIsACompileErrorNotACrash)
{
    // The parentheses balance around a single 1, so the depth of 5000 is the only thing wrong with
    // the expression. Compile has to refuse it with a message about nesting; a parser that
    // followed each level with a deeper call and no limit could exhaust the stack and take the
    // whole process down.
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    ScriptEngine engine;
    engine.SetLines(QStringLiteral("var R: Integer; begin R := %1; end.").arg(deep));
    EXPECT_FALSE(engine.Compile());
    EXPECT_TRUE(engine.ErrorMsg().contains(QStringLiteral("anidada")));
}

} // namespace ScriptParserTest
