/*
 * Keeps one function pointer for the whole program: SetDepositTreeFactory must store it before
 * CreateDepositTree can make a tree, and until then CreateDepositTree raises rather than calling
 * through null.
 */
#include "qntrcli/core/uDepositTreeServices.h"

#include "common/Exceptions.h"

namespace DepositTreeServicesUnit {

DepositTreeFactory& current()
{
    static DepositTreeFactory factory = nullptr;
    return factory;
}

} // namespace DepositTreeServicesUnit

void SetDepositTreeFactory(DepositTreeFactory Factory)
{
    DepositTreeServicesUnit::current() = Factory;
}

std::unique_ptr<IDepositTree> CreateDepositTree(TPopupEdit& Edit)
{
    const DepositTreeFactory factory = DepositTreeServicesUnit::current();
    if (!factory)
        throw Exception(QStringLiteral("Los depósitos no están disponibles."));
    return factory(Edit);
}
