#pragma once

class ServerModule;

// rdmMDC's calls of the automatic debits of a customer liquidation, answered
// by the simulated digital-payment provider:
//  111 ScheduleDebitoAut    liquidation, provider, name, CUIT, e-mail, account, amount, date, instalments,
//                           mode, reference -> [accepted, text]; refused for a liquidation annulled (0),
//                           rejected (9) or final (12), or of an agreement without digital payment
//  113 SaveDebitoAutResult  liquidation, date, outcome, summary, log: kept with the liquidation, never in
//                           the server's log
//  114 GetDebitoAutFecha    liquidation -> the date its debits are scheduled for, 0 when none
//  115 CancelDebitoAut      provider, liquidation, name, CUIT, e-mail, account, amount, date -> [accepted, text]
//  116 GetLiqDebitos        liquidation -> one row per member: CUIT, RZ_SOC, COD_EXT (the member's code in
//                           the agreement), IMPORTE (what the liquidation asks of the member)
void AddDigitalPaymentCalls(ServerModule& module);
