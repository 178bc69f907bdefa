// A 30-line plan formula evaluated 100,000 times from its compiled program,
// side by side with compiling it again before every evaluation (what running
// the stored text without a cache would cost). The budget is a ratio of
// medians no greater than 1/20.
#include "script/ScriptEngine.h"
#include "script/ScriptProgramCache.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace BenchScript {

constexpr int Evaluations = 100000;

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

void prepare(ScriptEngine& engine)
{
    engine.AddVariable(QStringLiteral("PerID"), QStringLiteral("Integer"), 10);
    engine.AddVariable(QStringLiteral("CliID"), QStringLiteral("Integer"), 20);
    engine.AddVariable(QStringLiteral("PlanID"), QStringLiteral("Integer"), 3);
    engine.AddVariable(QStringLiteral("Fecha"), QStringLiteral("TDateTime"), TDateTime::encodeDate(2024, 8, 15));
    engine.AddVariable(QStringLiteral("PerRelCount"), QStringLiteral("Integer"), 2);
    engine.AddFunction(
        QStringLiteral("function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"),
        [](VariantArray&) -> Variant { return Currency::fromInt(1200); });
    engine.SetLines(QString::fromLatin1(PlanFormula));
}

void EvaluateCompiled(benchmark::State& state)
{
    ScriptEngine engine;
    prepare(engine);
    if (!engine.Compile())
        state.SkipWithError(engine.ErrorMsg().toStdString().c_str());
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            engine.Execute();
            benchmark::DoNotOptimize(engine.GetVariable(QStringLiteral("Importe")));
        }
    }
}

// The evaluation as the module makes it: text, variables and functions set
// again, the program found in the cache by the text's hash, then run.
void EvaluateThroughCache(benchmark::State& state)
{
    ScriptProgramCache cache;
    ScriptEngine engine(&cache);
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            engine.Clear();
            prepare(engine);
            engine.Run();
            benchmark::DoNotOptimize(engine.GetVariable(QStringLiteral("Importe")));
        }
    }
}

void ParseEachTime(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            // A fresh cache each time: the text is compiled, then run.
            ScriptProgramCache cache;
            ScriptEngine engine(&cache);
            prepare(engine);
            engine.Run();
            benchmark::DoNotOptimize(engine.GetVariable(QStringLiteral("Importe")));
        }
    }
}

BENCHMARK(EvaluateCompiled)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EvaluateThroughCache)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ParseEachTime)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);


} // namespace BenchScript

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("compiled / parsed each time (medians)", "EvaluateCompiled", "ParseEachTime", 0.05);
    reporter.printRatio("through the cache / parsed each time (medians)", "EvaluateThroughCache", "ParseEachTime");
    benchmark::Shutdown();
    return 0;
}
