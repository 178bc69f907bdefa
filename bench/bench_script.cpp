// A 30-line plan formula evaluated the way the script data module evaluates
// it: the engine cleared, the text set, the plan kind's four functions
// registered from their declarations, its five variables set, the program
// taken from the cache, run and its result read. Side by side, the same path
// on the same engine with a cache that keeps nothing, so the text is parsed at
// every evaluation. Budget: the first costs at most 1/20 of the second (ratio
// of medians).
#include "script/ScriptEngine.h"
#include "script/ScriptProgramCache.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

namespace BenchScript {

constexpr int Evaluations = 20000;

const char* const PlanFormula = R"(var
  Importe, Base, Recargo: Currency;
  Edad, Meses: Integer;
  Categoria: String;
begin
  Base := GetSqlAsCurrency('SELECT IMPORTE FROM PLANES WHERE PLAN_ID = :ID', PlanID);
  Edad := YearOf(Fecha) - 1980;
  Meses := MonthOf(Fecha);
  if Edad < 18 then
    Categoria := 'MENOR'
  else if Edad < 65 then
    Categoria := 'ACTIVO'
  else
    Categoria := 'JUBILADO';
  case Meses of
    1..3: Recargo := 0;
    4..6: Recargo := Base * 0.02;
    7..9: Recargo := Base * 0.04;
  else
    Recargo := Base * 0.06;
  end;
  Importe := Base + Recargo;
  if PerRelCount > 0 then
    Importe := Importe + PerRelCount * 150.25;
  if Categoria = 'JUBILADO' then
    Importe := Importe * 0.5
  else if (Categoria = 'MENOR') and (PerRelCount = 0) then
    Importe := Importe - 100;
  if Importe < 0 then
    Importe := 0;
  Importe := Round(Importe * 100) / 100;
end.)";

// The plan kind's declarations, as the module registers them.
const char* const PlanDeclarations[] = {
    "function GetCliPlanImporte(PlanID: Integer; Fecha: TDate): Currency",
    "function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
    "PerRelTipoID: Integer= -1): Integer",
    "function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer",
    "function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency",
};

// One evaluation as the module makes it.
Variant evaluate(ScriptEngine& engine, const QString& text)
{
    engine.Clear();
    engine.SetLines(text);
    for (const char* declaration : PlanDeclarations)
        engine.AddFunction(QString::fromLatin1(declaration),
                           [](VariantArray&) -> Variant { return Currency::fromInt(1200); });
    engine.AddVariable(QStringLiteral("PerID"), QStringLiteral("Integer"), 10);
    engine.AddVariable(QStringLiteral("CliID"), QStringLiteral("Integer"), 20);
    engine.AddVariable(QStringLiteral("PlanID"), QStringLiteral("Integer"), 3);
    engine.AddVariable(QStringLiteral("Fecha"), QStringLiteral("TDateTime"), TDateTime::encodeDate(2024, 8, 15));
    engine.AddVariable(QStringLiteral("PerRelCount"), QStringLiteral("Integer"), 2);
    if (!engine.Compile())
        return Variant();
    engine.Execute();
    return engine.GetVariable(QStringLiteral("Importe"));
}

void measure(benchmark::State& state, int cacheCapacity)
{
    ScriptProgramCache cache(cacheCapacity);
    ScriptEngine engine(&cache);
    const QString text = QString::fromLatin1(PlanFormula);
    if (evaluate(engine, text).isUnassigned())
        state.SkipWithError(engine.ErrorMsg().toStdString().c_str());
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i)
            benchmark::DoNotOptimize(evaluate(engine, text));
    }
}

void ModulePath(benchmark::State& state) { measure(state, 128); }
// A cache that keeps no program: the same engine parses the text every time.
void ParseEachTime(benchmark::State& state) { measure(state, 0); }

BENCHMARK(ModulePath)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ParseEachTime)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchScript

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("module path with the program cache / parsed each time (medians)", "ModulePath",
                        "ParseEachTime", 0.05);
    benchmark::Shutdown();
    return 0;
}
