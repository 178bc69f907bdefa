#pragma once

#include "common/DateTime.h"

#include <QtGlobal>

#include <memory>

class Database;
class ServerModule;
struct ProviderDecl;

// What the service voucher generation asks rdmMDC member by member.
//
// 56 FindCliCbteEnPeriodo   CLI_ID, CBTEDEF_ID, period kind, days, date:
//                           ServiceVoucherInPeriod over ServicePeriodMonths(days).
// 74 HasCliCreditosVigentes CLI_ID, date: whether the member still owes a loan at the
//                           date's month: a live voucher of a credit line (LN_CRED_ID
//                           1 or more) issued by the month's last day with a balance
//                           above 0.
void AddServiceGenerationCalls(ServerModule& module);

// A period of D days spans max(1, round(D / 30.5)) months.
int ServicePeriodMonths(double days);

// The key of the member's latest live voucher of the definition that already
// bills the period of `months` months ending with the date's month, 0 for
// none: a voucher bills it when its FEC_IMPUT falls in those months (a
// monthly service: the same month; a two-monthly one billed in March also
// covers April). `except` leaves out the voucher being saved.
qint64 ServiceVoucherInPeriod(Database& database, int CliID, int CbteDefID, int months, TDateTime date,
                              qint64 except = 0);

// The months billed by the member's first service of the definition in force
// on the date (the one the generator reads its period from); 1 when the
// member has none, as a services file bills one month.
int MemberServicePeriodMonths(Database& database, int CliID, int CbteDefID, TDateTime date);

// rdmMDC's "tbCliServicios" (params CLI_ID, CBTEDEF_ID, FECHA): the member's services
// of the definition in force on the date, in the order they were added, with their
// billing period's days, article and line text (the article's description when the
// service has none).
std::shared_ptr<const ProviderDecl> ServicesInForceProvider();
