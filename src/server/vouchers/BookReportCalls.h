#pragma once

class ServerModule;

// rdmMDC 99 GetUsrPcTalIDByRep (UsrID, PcName, TalID, RepSysID): the
// session's user's assignment of the book at its computer when it lists the
// system report among its report rows; -1 when it does not (the report then
// prints as by default).
void AddBookReportCalls(ServerModule& module);
