#pragma once

#include "server/ServerModule.h"

// Child module rdmMDR: the data of the reports. The catalogue of system
// reports and templates (written only by the system administrators), the
// lists of the system reports a process offers, and the datasets of the
// member and client reports.
//
// Its calls (the session id first):
//
//  2 PutCbtePdf         a voucher's PDF, one per voucher and issue date
//  3 GetCbtePdf         the stored PDF back
//  4 SendMail           a voucher's mail, written to the server's outbox
//  5 GetRepSysIDByTpl   REP_TPL_ID: the system report of the template's
//                       first assignment; -1 when it has none
//
// Call 1 (loans issued) is refused in Spanish until it is built. The fiscal
// printers' rows ("prImprFiscal") are read here for the closings.
class RdmMDR : public ServerModule
{
public:
    RdmMDR();

    static const QList<int>& PendingCalls();

private:
    static Variant GetRepSysIDByTpl(CallContext& context);
};
