/*
 * Forwards voucher annulment requests to a child module of the server. The wrappers go through
 * callMDN, which puts the session's SID before their arguments and uses the module that GetServer
 * finds on the first call and keeps. DataModuleCreate joins this module's connection to the main
 * one. No voucher rows are held here.
 */
#include "qntrcli/datamodules/uMDN.h"

#include "midas/AppServer.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"

TMDN::TMDN(QObject* owner)
    : TCustomDM(owner)
    , m_shcMDN(nullptr, SharedConnectionChildName(QStringLiteral("shcMDN")))
{
    setObjectName(QStringLiteral("MDN"));
}

TMDN::~TMDN() = default;

void TMDN::DataModuleCreate()
{
    m_shcMDN.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

IAppServer& TMDN::GetServer()
{
    // A reader set after the first call has no effect, because the pointer is already filled.
    if (!m_childServer)
        m_childServer = m_reader ? &m_reader() : &MD().GetChildServer(ChildModuleProperty(m_shcMDN.ChildName()));
    return *m_childServer;
}

Variant TMDN::callMDN(int DispID, VariantArray Arguments)
{
    // The SID always comes first, so AnnulCbte(7) sends [SID, 7].
    Arguments.prepend(UserSession().SID);
    return GetServer().Call(DispID, Arguments);
}

Variant TMDN::AnnulCbte(int CbteID) { return callMDN(mnAnnulCbte, {CbteID}); }

int TMDN::ReverseCbteElec(int CbteID, int PrcID, const QString& Texto1, const QString& Texto2)
{
    return callMDN(mnReverseCbteElec, {CbteID, PrcID, Texto1, Texto2, UserSession().LoginInfo.ComputerName}).toInt();
}

int TMDN::AnnulCbteFactAlq(int CbteLiqID, int CbteID, int AlquilerID, int CliID)
{
    return callMDN(mnAnnulCbteFactAlq, {CbteLiqID, CbteID, AlquilerID, CliID}).toInt();
}

Variant TMDN::RejectCbte(int CbteID, const QString& Motivo, int RechazoClasifID)
{
    return callMDN(mnRejectCbte, {CbteID, Motivo, RechazoClasifID});
}

int TMDN::AnnulCbteFactSrv(int CbteLiqID, int CbteID, int CliID)
{
    return callMDN(mnAnnulCbteFactSrv, {CbteLiqID, CbteID, CliID}).toInt();
}
