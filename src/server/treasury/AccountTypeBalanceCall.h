#pragma once

class ServerModule;

// rdmMDC 13 GetCtaTipoSaldo (session, date, account type): what the accounts
// of the type held together at the end of the date, each balanced as call 6
// without a filter.
void AddAccountTypeBalanceCall(ServerModule& module);
