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
//  1 GetRepAECEmision   the loans or instalments issued in a period
//                       (LoanIssueReportCall)
//  5 GetRepSysIDByTpl   REP_TPL_ID: the system report of the template's
//                       first assignment; -1 when it has none
//
// The fiscal printers' rows ("prImprFiscal") are read here for the closings.
class RdmMDR : public ServerModule
{
public:
    RdmMDR();

private:
    static Variant GetRepSysIDByTpl(CallContext& context);
};
