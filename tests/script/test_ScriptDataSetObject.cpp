/*
 * Runs formulas against a client dataset published to the script engine and checks what they may
 * do with it. The fixture fills three rows and registers the dataset inside a module object, so
 * formula text reaches it as MDC.tbCuotas. Test and formula work on the same dataset, so a cursor
 * position or an edit made on one side is seen on the other. The tests walk and edit rows, try
 * operations that must be refused, and use members or datasets that do not exist.
 */
#include "script/ScriptDataSetObject.h"

#include "midas/ClientDataSet.h"
#include "script/ScriptEngine.h"
#include "script/ScriptErrors.h"

#include <gtest/gtest.h>

namespace ScriptDataSetObjectTest {

struct PublishedDataSet : testing::Test
{
    // Declared before the engine so that it is destroyed after it, since the engine holds an
    // object that wraps this dataset's address.
    TClientDataSet cuotas;
    ScriptEngine engine;

    void SetUp() override
    {
        cuotas.setObjectName(QStringLiteral("tbCuotas"));
        cuotas.AddField(QStringLiteral("NOMBRE"), ftString, 30);
        cuotas.AddField(QStringLiteral("CUOTA"), ftCurrency);
        cuotas.AddField(QStringLiteral("VENCE"), ftDate);
        cuotas.CreateDataSet();
        const struct
        {
            const char* name;
            const char* amount;
            int day;
        } rows[] = {{"Ana", "10.10", 5}, {"Beto", "20.20", 10}, {"Carla", "30.30", 15}};
        for (const auto& row : rows) {
            cuotas.Append();
            cuotas.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(row.name));
            cuotas.FieldByName(QStringLiteral("CUOTA"))->SetAsCurrency(Currency::parse(QString::fromLatin1(row.amount)));
            cuotas.FieldByName(QStringLiteral("VENCE"))->SetAsDateTime(TDateTime::encodeDate(2024, 3, row.day));
            cuotas.Post();
        }
        auto module = std::make_shared<ScriptModuleObject>(QStringLiteral("TMDC"));
        module->addMember(QStringLiteral("tbCuotas"), ScriptDataSetObject::wrap(&cuotas));
        engine.AddObject(QStringLiteral("MDC"), module);
    }

    // Compile errors leave as an Exception with the engine's text, and errors of the run pass
    // through unchanged. The engine keeps its variables afterwards, so a test can read more than
    // the one returned here.
    Variant run(const QString& text, const QString& variable)
    {
        engine.SetLines(text);
        if (!engine.Compile())
            throw Exception(engine.ErrorMsg());
        engine.Execute();
        return engine.GetVariable(variable);
    }
};

TEST_F(PublishedDataSet, FormulaWalksAndEditsRows)
{
    // The formula calls First itself because filling the rows leaves the cursor on the last one.
    // Each amount is added before it is overwritten, so Total is 10.10 + 20.20 + 30.30 = 60.60.
    // Total and Nombres start as zero and empty without being assigned, and 'nombre' and 'Cuota'
    // show that field names ignore case.
    const Variant total = run(QStringLiteral(
        "var Total: Currency; Nombres: String;\n"
        "begin\n"
        "  MDC.tbCuotas.First;\n"
        "  while not MDC.tbCuotas.Eof do begin\n"
        "    Total := Total + MDC.tbCuotas.FieldByName('CUOTA').AsCurrency;\n"
        "    Nombres := Nombres + MDC.tbCuotas['nombre'];\n"
        "    MDC.tbCuotas.Edit;\n"
        "    MDC.tbCuotas.FieldByName('Cuota').AsCurrency := 0.05;\n"
        "    MDC.tbCuotas.Post;\n"
        "    MDC.tbCuotas.Next;\n"
        "  end;\n"
        "end."),
        QStringLiteral("Total"));
    EXPECT_EQ(total, Variant(Currency::parse(u"60.6")));
    EXPECT_EQ(engine.GetVariable(QStringLiteral("Nombres")), Variant("AnaBetoCarla"));
    // Goes back to the first row to see that the formula's edit was really posted there, with 0.05
    // in place of 10.10.
    cuotas.First();
    EXPECT_EQ(cuotas.FieldByName(QStringLiteral("CUOTA"))->AsCurrency(), Currency::parse(u"0.05"));
}

TEST_F(PublishedDataSet, DueDateFromTheCurrentRow)
{
    // The host chooses the row and the formula reads it without moving. Carla's date, 15 March
    // 2024, plus one month is 15 April, and three days more give 18 April.
    cuotas.Last();
    const Variant due = run(QStringLiteral(
        "var Result: TDateTime;\n"
        "begin\n"
        "  Result := IncMonth(MDC.TBCUOTAS.FieldByName('VENCE').AsDateTime, 1) + 3;\n"
        "end."),
        QStringLiteral("Result"));
    EXPECT_EQ(due, Variant(TDateTime::encodeDate(2024, 4, 18)));
}

TEST_F(PublishedDataSet, FormulaCannotDeleteInsertOrCloseTheDataSet)
{
    // Delete appears with and without parentheses because both forms must be refused. Last is on
    // the list too, although it merely moves the cursor and the host itself may call it.
    const char* cases[] = {
        "MDC.tbCuotas.Delete", "MDC.tbCuotas.Delete()", "MDC.tbCuotas.Insert", "MDC.tbCuotas.Append",
        "MDC.tbCuotas.Active := False", "MDC.tbCuotas.Close", "MDC.tbCuotas.Last",
    };
    for (const char* statement : cases) {
        engine.SetLines(QStringLiteral("begin\n  MDC.tbCuotas.First;\n  %1;\nend.").arg(QLatin1String(statement)));
        // The refusal belongs to the run and not to compilation, so each statement has to compile
        // first.
        ASSERT_TRUE(engine.Compile()) << statement;
        try {
            engine.Execute();
            ADD_FAILURE() << statement;
        } catch (const EScriptRuntimeError& error) {
            EXPECT_EQ(error.line(), 3) << statement;
            EXPECT_TRUE(error.errorMessage().startsWith(QStringLiteral("Las fórmulas no pueden usar"))) << statement;
            EXPECT_TRUE(error.errorMessage().contains(QStringLiteral("tbCuotas"))) << statement;
        }
    }
    // Checked after every attempt: three rows, still open and in browse state, so each refusal
    // came before the operation had any effect.
    EXPECT_EQ(cuotas.RecordCount(), 3);
    EXPECT_TRUE(cuotas.Active());
    EXPECT_EQ(cuotas.State(), dsBrowse);
}

TEST_F(PublishedDataSet, UnknownMembersAndGoneDataSetsRaiseWithTheLine)
{
    // Unknown fields, methods and module members are detected when the statement runs, as is a
    // method call on an Integer variable, so all four texts compile.
    const char* cases[] = {
        "begin\n  MDC.tbCuotas.FieldByName('NADA').AsString;\nend.",
        "begin\n  MDC.tbCuotas.Borrar;\nend.",
        "begin\n  MDC.tbOtro.First;\nend.",
        "var X: Integer;\nbegin\n  X := 1;\n  X.First;\nend.",
    };
    for (const char* text : cases) {
        engine.SetLines(QString::fromLatin1(text));
        ASSERT_TRUE(engine.Compile()) << text << engine.ErrorMsg().toStdString();
        try {
            engine.Execute();
            ADD_FAILURE() << text;
        } catch (const EScriptRuntimeError& error) {
            EXPECT_GE(error.line(), 2) << text;
        }
    }

    auto gone = std::make_unique<TClientDataSet>();
    engine.AddObject(QStringLiteral("Gone"), std::make_shared<ScriptDataSetObject>(gone.get()));
    // The dataset dies while the engine still holds its wrapper. Using it afterwards must raise a
    // script error instead of following the old address.
    gone.reset();
    engine.SetLines(QStringLiteral("begin\n  Gone.First;\nend."));
    ASSERT_TRUE(engine.Compile());
    EXPECT_THROW(engine.Execute(), EScriptRuntimeError);
}

} // namespace ScriptDataSetObjectTest
