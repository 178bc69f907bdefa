/*
 * Forwards balance queries to an installed plain function pointer, throwing while it is null. A
 * capturing lambda does not fit this pointer type, so any state of the runner must live elsewhere.
 */
#include "qntrcli/core/uCbteSaldosService.h"

#include "common/Exceptions.h"

#include <utility>

namespace CbteSaldosServiceUnit {

TCbteSaldosRunner Installed = nullptr;

} // namespace CbteSaldosServiceUnit

void RunCbteSaldos(const TCbteSaldosQuery& Query)
{
    if (!CbteSaldosServiceUnit::Installed)
        throw Exception(u"Los saldos de comprobantes no están disponibles."_qs);
    CbteSaldosServiceUnit::Installed(Query);
}

TCbteSaldosRunner SetCbteSaldosRunner(TCbteSaldosRunner Runner)
{
    return std::exchange(CbteSaldosServiceUnit::Installed, Runner);
}
