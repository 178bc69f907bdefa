/*
 * Keeps one process-wide pointer to the services that build values frames and creates frames
 * through it, so callers need only the interface.
 */
#include "qntrcli/core/uValoresFrameServices.h"

#include <QWidget>

namespace ValoresFrameServicesUnit {

IValoresFrameServices*& current()
{
    static IValoresFrameServices* services = nullptr;
    return services;
}

} // namespace ValoresFrameServicesUnit

void SetValoresFrameServices(IValoresFrameServices* Services)
{
    ValoresFrameServicesUnit::current() = Services;
}

IValoresFrameServices* ValoresFrameServices()
{
    return ValoresFrameServicesUnit::current();
}

IValoresFrame* CreateValoresFrame(QWidget* Parent, const QString& Name)
{
    IValoresFrameServices* services = ValoresFrameServices();
    if (!services)
        return nullptr;
    // A null frame is passed on unnamed; the name goes on the widget, not on the handle.
    IValoresFrame* frame = services->CreateValoresFrame(Parent);
    if (frame)
        frame->Widget()->setObjectName(Name);
    return frame;
}
