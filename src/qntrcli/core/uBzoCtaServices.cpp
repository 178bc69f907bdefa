/*
 * Keeps the registered treasury services and builds the two account frames through them, giving
 * each its component name. Callers must test for null, which comes back both when no services are
 * set and when the services return no frame.
 */
#include "qntrcli/core/uBzoCtaServices.h"

namespace BzoCtaServicesUnit {

IBzoCtaServices*& current()
{
    static IBzoCtaServices* services = nullptr;
    return services;
}

// Lets a null frame through unnamed and returns the frame's own type, so one helper serves both
// factories.
template <class TFrameType>
TFrameType* named(TFrameType* frame, const QString& Name)
{
    if (frame)
        frame->SetName(Name);
    return frame;
}

} // namespace BzoCtaServicesUnit

void SetBzoCtaServices(IBzoCtaServices* Services)
{
    BzoCtaServicesUnit::current() = Services;
}

IBzoCtaServices* BzoCtaServices()
{
    return BzoCtaServicesUnit::current();
}

TfrmCustomBzoCta* CreateBzoCtaFrame(QWidget* Parent, const QString& Name)
{
    IBzoCtaServices* services = BzoCtaServices();
    return services ? BzoCtaServicesUnit::named(services->CreateBzoCtaFrame(Parent), Name) : nullptr;
}

TfrmCustomCuenta* CreateCuentaFrame(QWidget* Parent, const QString& Name)
{
    IBzoCtaServices* services = BzoCtaServices();
    return services ? BzoCtaServicesUnit::named(services->CreateCuentaFrame(Parent), Name) : nullptr;
}
