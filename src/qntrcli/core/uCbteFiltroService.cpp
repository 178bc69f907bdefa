/*
 * Keeps the voucher filter dialog as a replaceable callable and forwards each request to it. An
 * empty callable is caught first, so the clerk reads a Spanish message and not
 * std::bad_function_call.
 */
#include "qntrcli/core/uCbteFiltroService.h"

#include "common/Exceptions.h"

namespace CbteFiltroServiceUnit {

TCbteFiltroRunner& runner()
{
    static TCbteFiltroRunner current;
    return current;
}

} // namespace CbteFiltroServiceUnit

void SetCbteFiltroRunner(TCbteFiltroRunner Runner)
{
    CbteFiltroServiceUnit::runner() = std::move(Runner);
}

bool RunCbteFiltro(const VariantArray& Params, Variant& Conditions)
{
    const TCbteFiltroRunner& runner = CbteFiltroServiceUnit::runner();
    if (!runner)
        throw Exception(QStringLiteral("El filtro de comprobantes no está disponible."));
    return runner(Params, Conditions);
}
