#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class Database;
class ServerModule;
struct ApplyRow;
struct SettlementKind;

// Service liquidations as the rules of liquidations to companies know them:
// a line's amount with its taxes makes the liquidation's.
const SettlementKind& ServiceSettlementKind();

// rdmMDC's calls about service liquidations:
//
// 84 CountCbteLiqSrvPeriodo  date: the live service liquidations of the date's month.
// 85 FindSrvCbteEnPeriodo    liquidation, client service, client: the key of a live
//                            invoice to the client related to a live service
//                            liquidation of the same month that holds the service,
//                            0 for none.
void AddServiceSettlementCalls(ServerModule& module);

// The live invoice of the month that bills the client's service, other than
// exceptInvoice; 0 when there is none.
qint64 FindServiceInvoice(Database& database, qint64 settlementId, qint64 serviceId, qint64 clientId,
                          qint64 exceptInvoice = 0);
// An SQL condition true when a live invoice of the month bills the service
// of the liquidation line alias (its CBTE_ID, CLI_SERV_ID and CLI_ID).
QString ServiceInvoicedCondition(QStringView alias);

// Whether a liquidation line refers to the client service (rdmMDP 20).
bool IsClientServiceSettled(Database& database, qint64 serviceId);

// A stored service liquidation changes only while a draft, into a draft or
// a final one whose amount is its lines' with their taxes.
void CheckServiceSettlementHeader(ApplyRow& row);

// An invoice related to a service liquidation bills the services of one of
// its clients, only while the liquidation is final and only once a month;
// the session that saved it may annul it again when the authority refuses it.
void ServiceInvoiceRelationRule(ApplyRow& row);
