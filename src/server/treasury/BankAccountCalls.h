#pragma once

class ServerModule;

// rdmMDC's calls on a bank account's opening: 37 ExistsCtaSaldoInicial
// (session, CTA_ID) and 38 ExistsCtaMovsAnteriores (session, CTA_ID, date).
void AddBankAccountCalls(ServerModule& module);
