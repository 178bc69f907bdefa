/*
 * Holds the one pointer to the fiscal printer driver: SetFiscalPrinterServices swaps it and hands
 * back the former one, owning neither, and FiscalPrinterServices raises until one is installed.
 */
#include "qntrcli/core/uFiscalPrinterServices.h"

#include "common/Exceptions.h"

#include <utility>

namespace FiscalPrinterServicesUnit {

IFiscalPrinterServices* Installed = nullptr;

} // namespace FiscalPrinterServicesUnit

IFiscalPrinterServices& FiscalPrinterServices()
{
    if (!FiscalPrinterServicesUnit::Installed)
        throw Exception(u"La impresión en la impresora fiscal no está disponible."_qs);
    return *FiscalPrinterServicesUnit::Installed;
}

IFiscalPrinterServices* SetFiscalPrinterServices(IFiscalPrinterServices* Services)
{
    return std::exchange(FiscalPrinterServicesUnit::Installed, Services);
}
