/*
 * Keeps the two agreement callables as one set and forwards to them. Setting replaces both at
 * once, so a field left empty in the new set drops the earlier callable. Each is tested
 * separately, so one may work while the other raises its error.
 */
#include "qntrcli/core/uConvenioFrameServices.h"

#include "common/Exceptions.h"

namespace ConvenioFrameServicesUnit {

TConvenioFrameServices& services()
{
    static TConvenioFrameServices current;
    return current;
}

} // namespace ConvenioFrameServicesUnit

void SetConvenioFrameServices(TConvenioFrameServices Services)
{
    ConvenioFrameServicesUnit::services() = std::move(Services);
}

std::unique_ptr<IConvenioFrame> CreateConvenioFrame(QWidget* Parent)
{
    const TConvenioFrameServices& services = ConvenioFrameServicesUnit::services();
    if (!services.CreateFrame)
        throw Exception(QStringLiteral("El selector de convenios no está disponible."));
    return services.CreateFrame(Parent);
}

void ShowConvGrilla(int ConvGrillaID, int ConvID)
{
    const TConvenioFrameServices& services = ConvenioFrameServicesUnit::services();
    if (!services.ShowGrilla)
        throw Exception(QStringLiteral("La grilla del convenio no está disponible."));
    services.ShowGrilla(ConvGrillaID, ConvID);
}
