#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class Database;
class ServerModule;
struct ProviderDecl;
struct TableDecl;

namespace Tables {
// The movements a reconciliation voucher reconciled, with the bank date and
// state each had before.
const TableDecl& CbteBcoConcil();
} // namespace Tables

// Whether the day lies in the period of a definitive reconciliation of the
// account (other than the voucher given): such a period is closed.
bool IsAccountDateClosed(Database& database, int account, const QVariant& day, qint64 exceptCbte = 0);

// Refuses a voucher whose live movements fall in a closed period of their
// account, or that a definitive reconciliation took: once reconciled
// definitively, a period takes no new movement, no moved one and no
// annulment.
void RefuseClosedPeriodMovements(Database& database, qint64 cbteId);

// Before the movements of a stored voucher are written again. Refused when
// the bank has been reconciled against one of them (a live reconciliation
// took it, or it is marked reconciled): the reconciliation matched the
// bank's statement with the movement as it stands. The rows an annulled
// reconciliation kept of them go: they hold nothing any more.
void ReleaseMovementsForRewrite(Database& database, qint64 cbteId);

// No other live reconciliation voucher of the account overlaps [from, to].
bool IsReconciliationRangeFree(Database& database, const QVariant& from, const QVariant& to, qint64 cbteId,
                               int account);

// What annulling a voucher undoes in reconciliations: the movements an
// annulled reconciliation voucher had reconciled go back to the states they
// had before it, and a live reconciliation that reconciled one of the
// voucher's movements stores its balances and totals without them.
void ReleaseReconciledMovements(Database& database, qint64 cbteId);

// rdmMDC's reconciliation datasets: "prCtasMovConc" (parameter CTA_ID), the
// account's movements whose state and bank date the voucher's save moves,
// and "prCbteBcoConcil", the voucher's rows. Either apply checks the
// voucher whole once its part is written, and stores the figures it
// reconciles.
std::shared_ptr<const ProviderDecl> ReconciliationMovementsProvider();
std::shared_ptr<const ProviderDecl> ReconciliationRowsProvider();

// rdmMDC 30 CheckConciliacionRango (session, from, to, CBTE_ID, CTA_ID).
void AddReconciliationCalls(ServerModule& module);
