/*
 * Applies what follows from relating a voucher to a loan, and checks a guarantee offered for a
 * voucher. LoanRelationRule acts on inserted relation rows: it loads both vouchers, then either
 * approves the loan request or closes the refinanced voucher, and throws when a condition fails.
 * The related voucher's state is changed by an UPDATE that repeats the expected state in its WHERE
 * clause, so of two clerks using the same voucher only one succeeds, and the new state is then
 * recorded. CheckVoucherGuarantee stands apart and only reads.
 */
#include "server/credit/LoanRelationStates.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/credit/LoanVoucherProviders.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/vouchers/VoucherWebId.h"

#include <QSqlQuery>

namespace LoanRelationStatesDetail {

constexpr int RequestRelation = 1;
constexpr int RefinancedRelation = 4;
constexpr int PendingApproval = 7;
// Serves both relations: an approved request and a refinanced voucher end in the same state.
constexpr int Approved = 8;
constexpr int PendingOnTheWeb = 2;

// The defaults describe a voucher that was not found; the state of -1 equals none of the states
// tested here.
struct StoredVoucher
{
    bool found = false;
    int state = -1;
    qint64 entity = 0;
    int process = 0;
    bool isLoan = false;
};

// The inner join means that a voucher without its definition counts as not found.
StoredVoucher load(Database& database, qint64 cbteId)
{
    StoredVoucher voucher;
    database.select(u"SELECT c.CBTE_EST_ID, c.ID, d.PRC_ID, c.LN_CRED_ID FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        voucher.found = true;
                        voucher.state = row.value(0).toInt();
                        voucher.entity = row.value(1).toLongLong();
                        voucher.process = row.value(2).isNull() ? 0 : row.value(2).toInt();
                        // Being a loan is judged by the credit line alone: a null or zero
                        // LN_CRED_ID means it is none.
                        voucher.isLoan = !row.value(3).isNull() && row.value(3).toInt() > 0;
                    });
    return voucher;
}

// An absent key becomes 0 and goes on as an ordinary id, so it fails in the lookups and not here.
qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// The checks run before any write, and the first one that fails gives the clerk its message.
void approveRequest(ApplyRow& row, const StoredVoucher& loan, qint64 requestId, const StoredVoucher& request)
{
    if (!loan.isLoan)
        throw Exception(u"Sólo un préstamo puede aprobar una solicitud de préstamo."_qs);
    if (request.entity != loan.entity)
        throw Exception(u"La solicitud no es del socio del préstamo."_qs);
    if (request.state != PendingApproval)
        throw Exception(u"La solicitud ya no se encuentra Pendiente de Aprobación."_qs);
    // A request that falls due today still passes; one without a due date fails the comparison and
    // is refused as expired.
    const bool current = row.database
                             .scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID = ? AND FEC_VENC >= ?"_qs,
                                     {requestId, SqlDialect::dateText(TDateTime::today())})
                             .toInt()
                         > 0;
    if (!current)
        throw Exception(u"La solicitud ya se encuentra vencida."_qs);
    // Another clerk's loan may have approved it since it was read: only
    // the update that still finds it pending counts.
    if (row.database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                          {Approved, requestId, PendingApproval})
        != 1)
        throw Exception(u"La solicitud ya no se encuentra Pendiente de Aprobación."_qs);
    RecordVoucherState(row.database, requestId, Approved, row.userId());
}

// A loan that approves a request made on the web waits, pending, for the
// member to take it there: the request's stored synchronisation row says
// where it was made, whatever state the loan was sent with.
void waitForTheWeb(ApplyRow& row, qint64 loanId, qint64 requestId)
{
    // A null or non-positive web id means the request was not made there, and the loan keeps its
    // state.
    const QVariant web = row.database.scalar(u"SELECT "_qs + VoucherWebIdSql(u"?"_qs), {requestId});
    if (web.isNull() || web.toLongLong() <= 0)
        return;
    row.database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {PendingOnTheWeb, loanId});
}

// Any voucher of the same member will do, as long as its state is still open.
void cancelRefinanced(ApplyRow& row, const StoredVoucher& loan, qint64 refinancedId, const StoredVoucher& refinanced)
{
    if (!loan.isLoan)
        throw Exception(u"Sólo un préstamo puede refinanciar un comprobante."_qs);
    if (refinanced.entity != loan.entity)
        throw Exception(u"El comprobante refinanciado no es del socio del préstamo."_qs);
    if (refinanced.state == 0 || refinanced.state == 3 || refinanced.state == 9 || refinanced.state == Approved)
        throw Exception(u"El comprobante a refinanciar ya no está pendiente."_qs);
    // The state read earlier is the condition: if it was 1 and another session has since set 8, no
    // row matches and the refinancing is refused.
    if (row.database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                          {Approved, refinancedId, refinanced.state})
        != 1)
        throw Exception(u"El comprobante a refinanciar ya no está pendiente."_qs);
    RecordVoucherState(row.database, refinancedId, Approved, row.userId());
}

} // namespace LoanRelationStatesDetail

// CBTE_ID of the row is the loan and CBTE_REL_ID the voucher it refers to. Updates, deletions and
// other kinds of relation pass without effect.
void LoanRelationRule(ApplyRow& row)
{
    using namespace LoanRelationStatesDetail;
    if (row.kind != ApplyKind::Insert)
        return;
    const Variant relation = row.current(u"CBTEREL_CLASIF_ID"_qs);
    const int kind = relation.isEmptyOrNull() ? 0 : relation.toInt();
    if (kind != RequestRelation && kind != RefinancedRelation)
        return;
    const qint64 relatedId = key(row.current(u"CBTE_REL_ID"_qs));
    const StoredVoucher related = load(row.database, relatedId);
    if (!related.found)
        return;
    const bool isRequest = related.process == LoanRequestProcess;
    // Relation 1 to a voucher of another process is left alone without an error; for relation 4
    // the process does not matter.
    if (kind == RequestRelation && !isRequest)
        return;
    const qint64 loanId = key(row.current(u"CBTE_ID"_qs));
    // The loan must be stored before its relations: if it is not found, isLoan stays false and the
    // row is refused.
    const StoredVoucher loan = load(row.database, loanId);
    if (kind == RequestRelation) {
        approveRequest(row, loan, relatedId, related);
        // Comes after the approval, so a refused request never changes the loan's state.
        waitForTheWeb(row, loanId, relatedId);
    } else
        cancelRefinanced(row, loan, relatedId, related);
}

// Compares owners through the stored voucher, not through the values sent. A missing CLI_FZA_ID is
// looked up as 0.
void CheckVoucherGuarantee(Database& database, qint64 cbteId, const QHash<QString, Variant>& values)
{
    const qint64 guarantee = LoanRelationStatesDetail::key(values.value(u"CLI_FZA_ID"_qs));
    const bool members = database
                             .scalar(u"SELECT COUNT(*) FROM CLI_FIANZAS f JOIN CBTES c ON c.ID = f.CLI_ID "
                                     "WHERE f.CLI_FZA_ID = ? AND c.CBTE_ID = ?"_qs,
                                     {guarantee, cbteId})
                             .toInt()
                         > 0;
    // An unknown guarantee or an unknown voucher ends here too, since the join then counts no row.
    if (!members)
        throw Exception(u"La garantía %1 no es del socio del comprobante."_qs.arg(guarantee));
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_GTIAS WHERE CBTE_ID = ? AND CLI_FZA_ID = ?"_qs, {cbteId, guarantee})
            .toInt()
        > 0)
        throw Exception(u"La garantía %1 ya ha sido seleccionada."_qs.arg(guarantee));
}
