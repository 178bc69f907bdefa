#pragma once

class ServerModule;

// rdmMDR 1 GetRepAECEmision (session, from, to, kind, CBTE_EST_ID,
// CBTEGRP_ID, balance option, CONV_CLI_ID): the packet of the loans (kind
// 6) or of their instalments (kind 31) issued in the period, as
// LoanIssueReportProvider reads them; any other kind is refused.
void AddLoanIssueReportCall(ServerModule& module);
