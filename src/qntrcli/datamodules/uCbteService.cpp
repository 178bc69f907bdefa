#include "qntrcli/datamodules/uCbteService.h"

#include "midas/AppServer.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"

void InitCbteData(TCbteDataRecord& Data)
{
    Data = TCbteDataRecord();
}

TCbteService::TCbteService(ServerSource Server)
    : m_server(std::move(Server))
{
}

Variant TCbteService::call(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return m_server().Call(DispID, Arguments);
}

bool TCbteService::IsFeriado(TDateTime Fecha)
{
    return call(csIsFeriado, {Fecha.datePart()}).toInt() > 0;
}

bool TCbteService::IsDiaHabilBancario(TDateTime Fecha)
{
    const int weekday = Fecha.dayOfWeekIso();
    return weekday != 6 && weekday != 7 && !IsFeriado(Fecha);
}

TDateTime TCbteService::AddDiasHabiles(TDateTime Fecha, int Count)
{
    TDateTime day = Fecha.datePart();
    while (!IsDiaHabilBancario(day))
        day = day.addDays(1);
    for (int added = 0; added < Count; ++added) {
        day = day.addDays(1);
        while (!IsDiaHabilBancario(day))
            day = day.addDays(1);
    }
    return day;
}

Variant TCbteService::GetPrcFilterIds(int PrcID, int Kind)
{
    return call(csGetPrcConfigIDs, {PrcID, Kind});
}

TCbteKeyInfo TCbteService::GetCbteKey(int CbteID)
{
    const Variant reply = call(csGetCbteInfo, {CbteID});
    TCbteKeyInfo key;
    const auto item = [&reply](int index) { return reply.isArray() && index < reply.count() ? reply[index] : Variant(); };
    key.CbteDefID = item(0).toInt();
    key.BzoID = item(1).toInt();
    key.CbteTipoID = item(2).toInt();
    key.Extra = item(3).toInt();
    key.CbteID = item(4).toInt();
    key.Text1 = item(5).toString();
    key.Text2 = item(6).toString();
    key.Text3 = item(7).toString();
    return key;
}

int TCbteService::GetPcImprFiscalId(const QString& ComputerName)
{
    return call(csGetPcImprFiscalID, {ComputerName}).toInt();
}

int TCbteService::GetCbteImprFiscalId(int TalID)
{
    return call(csGetTalImprFiscalID, {TalID}).toInt();
}

Variant TCbteService::GetPcUsrDepIds(int PerfilID)
{
    return call(csGetUsrPcDepIDs,
                {UserSession().UsrID, UserSession().LoginInfo.ComputerName, PerfilID});
}

int TCbteService::GetCbteDefId(int CbteID)
{
    return call(csGetCbteDefID, {CbteID}).toInt();
}

bool TCbteService::IsTasasActualizadas(int CbteID, TDateTime Fecha)
{
    return call(csIsTasasActualizadas, {CbteID, Fecha}).toInt() != 0;
}

TCbteService& GetCbteService()
{
    static TCbteService service([]() -> IAppServer& { return MDC().GetServer(); });
    return service;
}
