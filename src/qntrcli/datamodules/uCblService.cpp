#include "qntrcli/datamodules/uCblService.h"

#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDB.h"

TCblService::TCblService(ServerSource Server)
    : m_server(std::move(Server))
{
}

Variant TCblService::call(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return m_server().Call(DispID, Arguments);
}

int TCblService::GetCurrentCblEjerID(int Kind) { return call(cbGetCblEjerID, {Kind}).toInt(); }

int TCblService::GetNextNroModelo() { return call(cbGetNextCblModelNro, {}).toInt(); }

int TCblService::GetDefaultCblPlanID() { return call(cbGetDefaultCblPlanID, {}).toInt(); }

TCblService& CblService()
{
    static TCblService service([]() -> IAppServer& {
        TMDB* accounting = TCustomDM::Find<TMDB>();
        if (!accounting)
            throw Exception(QStringLiteral("El módulo de contabilidad no fue creado."));
        return accounting->GetServer();
    });
    return service;
}
