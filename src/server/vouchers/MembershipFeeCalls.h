#pragma once

#include <QString>

class ServerModule;

// rdmMDC's calls over membership fees (the vouchers of the definitions of
// process 2), read through the CBTES_ENTIDAD_IMPUT index:
//  5 GetCliCuotaCbteID  CLI_ID, date: the member's live fee voucher imputed
//                       to the date's month, 0 for none
// 125 GetCliCuotasCbteIDs  CLI_IDs, date: call 5 for a packet of members at
//                       once, the answers in the order of the ids
// 11 GetCuotaSaldo      CLI_ID, date: what the member still owes of the fees
//                       imputed to the date's month; -1 when there is none,
//                       so that 0 always means paid
void AddMembershipFeeCalls(ServerModule& module);

// SQL of the live fee vouchers (alias c) of a member (first mark, or the
// members condition's marks) imputed between two dates (next two marks),
// selecting columns.
QString MemberFeesOfMonthSql(const QString& columns, const QString& members = QStringLiteral("c.ID = ?"));
