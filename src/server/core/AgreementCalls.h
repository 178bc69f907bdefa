#pragma once

class ServerModule;

// rdmMDO's calls over agreements:
// 11 GetConvGrillaID  CONV_ID: the agreement's active instalment grid, -1 for none
void AddAgreementCalls(ServerModule& module);
