#pragma once

#include <memory>

class ServerModule;
struct ProviderDecl;

// What the service voucher generation asks rdmMDC member by member.
//
// 56 FindCliCbteEnPeriodo   CLI_ID, CBTEDEF_ID, period kind, days, date: the key of
//                           the member's live voucher of the definition that already
//                           bills the date's period, 0 for none. A period of D days
//                           spans N = max(1, round(D / 30.5)) months ending with the
//                           date's month; a voucher bills it when its FEC_IMPUT falls
//                           in those months (a monthly service: the same month; a
//                           two-monthly one billed in March also covers April). The
//                           latest such voucher is answered.
// 74 HasCliCreditosVigentes CLI_ID, date: whether the member still owes a loan at the
//                           date's month: a live voucher of a credit line (LN_CRED_ID
//                           1 or more) issued by the month's last day with a balance
//                           above 0.
void AddServiceGenerationCalls(ServerModule& module);

// rdmMDC's "tbCliServicios" (params CLI_ID, CBTEDEF_ID, FECHA): the member's services
// of the definition in force on the date, in the order they were added, with their
// billing period's days, article and line text (the article's description when the
// service has none).
std::shared_ptr<const ProviderDecl> ServicesInForceProvider();
