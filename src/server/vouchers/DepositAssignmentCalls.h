#pragma once

class ServerModule;

// rdmMDC 71 GetUsrPcDepIDs (user, computer, kind): the PC_USR_DEP_ID of the
// deposits assigned to the session's user at its computer (or at every
// computer) that serve the kind, 1 goods coming in or 2 going out; an
// assignment of kind 3 serves both. Null when there is none.
void AddDepositAssignmentCalls(ServerModule& module);
