#pragma once

#include <QString>
#include <QtGlobal>

class Database;
class ServerModule;
struct ApplyRow;

// rdmMDC's calls about rental liquidations:
//
// 69 CountCbteLiqAlqPeriodo  date: the live rental liquidations of the date's month.
// 70 FindAlqCbteEnPeriodo    liquidation, rent, client: the key of a live invoice of
//                            the rent to the client related to a live liquidation of
//                            the same month, 0 for none.
void AddRentalSettlementCalls(ServerModule& module);

// The live invoice of the rent to the client for the liquidation's month,
// other than exceptInvoice; 0 when there is none.
qint64 FindRentInvoice(Database& database, qint64 settlementId, qint64 rentalId, qint64 clientId,
                       qint64 exceptInvoice = 0);

struct SettlementKind;
// Rental liquidations as the rules of liquidations to companies know them.
const SettlementKind& RentalSettlementKind();

// A stored rental liquidation is changed only while it is a draft (11), and
// only into a draft or final (12) one whose amount is the sum of its lines.
void CheckRentalSettlementHeader(ApplyRow& row);

// An invoice related to a rental liquidation bills one of its rents to the
// rent's client, only while the liquidation is final and only once a month.
// The invoice is remembered for the session that saved it.
void RentInvoiceRelationRule(ApplyRow& row);

// The liquidation invoices (rents, services) a session saved, which it may annul again when the tax
// authority refuses them.
void RememberSessionSettlementInvoice(const QString& sessionId, qint64 invoiceId);
bool IsSessionSettlementInvoice(const QString& sessionId, qint64 invoiceId);
void ForgetSessionSettlementInvoices(const QString& sessionId);
