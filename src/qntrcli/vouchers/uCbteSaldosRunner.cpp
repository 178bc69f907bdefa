/*
 * Turns a balance query of the service into a run of TCbteSaldos; registering it must come before
 * the service is asked for balances.
 */
#include "qntrcli/vouchers/uCbteSaldosRunner.h"

#include "qntrcli/core/uCbteSaldosService.h"
#include "qntrcli/vouchers/uCbteSaldos.h"

namespace CbteSaldosRunnerUnit {

void run(const TCbteSaldosQuery& Query)
{
    TCbteSaldos balances(Query.PrcID);
    balances.BzoID = Query.BzoID;
    balances.ID = Query.ID;
    balances.Fecha = Query.Fecha;
    // An empty order keeps the default sort of TCbteSaldos.
    if (!Query.OrderBy.isEmpty())
        balances.OrderBy = Query.OrderBy;
    balances.Execute();
}

} // namespace CbteSaldosRunnerUnit

void RegisterCbteSaldosRunner()
{
    SetCbteSaldosRunner(CbteSaldosRunnerUnit::run);
}
