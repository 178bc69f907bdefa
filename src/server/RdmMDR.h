#pragma once

#include "server/ServerModule.h"

// Child module rdmMDR: the data of the reports. The catalogue of system
// reports and templates (written only by the system administrators), the
// lists of the system reports a process offers, and the datasets of the
// member and client reports.
//
// Its calls (the session id first):
//
//  5 GetRepSysIDByTpl   REP_TPL_ID: the system report of the template's
//                       first assignment; -1 when it has none
//
// The other calls the client names (loans issued, voucher documents, mail)
// are refused in Spanish until they are built.
class RdmMDR : public ServerModule
{
public:
    RdmMDR();

    static const QList<int>& PendingCalls();

private:
    static Variant GetRepSysIDByTpl(CallContext& context);
};
