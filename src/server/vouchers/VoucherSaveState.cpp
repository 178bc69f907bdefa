#include "server/vouchers/VoucherSaveState.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/credit/PaymentProcesses.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/services/ServiceSettlementSchema.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherSaveChecks.h"
#include "server/vouchers/VoucherSaveDefinition.h"

#include <QSqlQuery>

#include <optional>

namespace VoucherSaveStateDetail {

constexpr int DefaultState = 1;

// The processes whose vouchers may start in a state of their own.
constexpr int AidProcess = 5;
constexpr int CashTransferProcess = 8;
constexpr int DepositProcess = 23;
constexpr int WithdrawalProcess = 24;
constexpr int ChequeBackedAidProcess = 38;
constexpr int ProviderAidProcess = 46;
constexpr int UnusedChequeAnnulmentProcess = 47;
constexpr int MigratedLoanProcess = 55;
constexpr int ReconciliationProcess = 62;
constexpr int DeferredDeliveryNoteProcess = 138;

constexpr int DeferredDeliveryNoteState = 16;
constexpr int LiquidationType = 5;
constexpr int ProviderBzo = 2;
constexpr int MemberBzo = 1;
// A liquidation's, a settlement's and a reconciliation's.
constexpr int DraftState = 11;
constexpr int FinalState = 12;
constexpr int InTransit = 2;
constexpr int CashSale = 1;

qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// Whether the voucher's stored credit line makes its aids wait for approval;
// nullopt when it names no line that exists.
std::optional<bool> lineNeedsApproval(const ApplyRow& row)
{
    std::optional<bool> needs;
    const qint64 line = key(row.current(u"LN_CRED_ID"_qs));
    if (line <= 0)
        return needs;
    row.database.select(u"SELECT DIAS_PRE_APROB FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {line},
                        [&](const QSqlQuery& found) { needs = found.value(0).toInt() > 0; });
    return needs;
}

// Whether a voucher of this definition may start in wanted.
bool mayStartIn(const ApplyRow& row, const VoucherSaveDefinition& definition, int wanted)
{
    using namespace PaymentStates;
    switch (definition.process) {
    case AidProcess:
    case ChequeBackedAidProcess:
        return wanted == Approved && lineNeedsApproval(row) == false;
    case MigratedLoanProcess:
        return wanted == InForce && lineNeedsApproval(row) == false;
    case ProviderAidProcess:
        return wanted == PendingApproval && lineNeedsApproval(row) == true;
    case DepositProcess:
        return wanted == InForce;
    case CashTransferProcess:
        // Until the destination box takes it.
        return wanted == InTransit;
    case WithdrawalProcess:
        // Paid on the spot, the withdrawal is settled as it is saved.
        return wanted == Paid && key(row.current(u"COND_VTA_ID"_qs)) == CashSale;
    case UnusedChequeAnnulmentProcess:
        return wanted == Annulled;
    case DeferredDeliveryNoteProcess:
        return wanted == DeferredDeliveryNoteState;
    case ServiceSettlementProcess:
    case RentalSettlementProcess:
    case ReconciliationProcess:
        // Saved final, it is held to its lines or movements by its own rules.
        return wanted == DraftState || wanted == FinalState;
    default:
        break;
    }
    // A provider liquidation saved final is checked against the payments it carries.
    return definition.voucherType == LiquidationType && definition.bzoId == ProviderBzo
           && (wanted == DraftState || wanted == FinalState);
}

} // namespace VoucherSaveStateDetail

int DefinitionStartingState(Database& database, qint64 definition)
{
    using namespace VoucherSaveStateDetail;
    bool ok = false;
    const int state = DefinitionProperty(database, int(definition), u"CBTE_EST_ID"_qs).toInt(&ok);
    return ok && state >= 0 ? state : DefaultState;
}

int NewVoucherState(const ApplyRow& row)
{
    using namespace VoucherSaveStateDetail;
    const qint64 definitionId = key(row.current(u"CBTEDEF_ID"_qs));
    const int starting = DefinitionStartingState(row.database, definitionId);
    const Variant sent = row.current(u"CBTE_EST_ID"_qs);
    if (sent.isEmptyOrNull() || sent.toInt() < 0 || sent.toInt() == starting)
        return starting;
    const VoucherSaveDefinition definition = VoucherSaveDefinition::of(row.database, definitionId);
    return mayStartIn(row, definition, sent.toInt()) ? sent.toInt() : starting;
}

void CheckStateKeptBySave(const ApplyRow& row)
{
    using namespace VoucherSaveStateDetail;
    // The engine writes the state only when it differs from the original,
    // and then only over a row that still holds that original.
    const Variant sent = row.values.value(u"CBTE_EST_ID"_qs);
    if (sent.isUnassigned() || sent == row.oldValues.value(u"CBTE_EST_ID"_qs))
        return;
    const qint64 cbteId = key(row.current(u"CBTE_ID"_qs));
    bool found = false;
    int type = 0, bzo = 0, process = 0;
    row.database.select(u"SELECT D.CBTETIPO_ID, D.BZO_ID, D.PRC_ID FROM CBTES C "
                        "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE C.CBTE_ID = ?"_qs,
                        {cbteId}, [&](const QSqlQuery& query) {
                            found = true;
                            type = query.value(0).toInt();
                            bzo = query.value(1).toInt();
                            process = query.value(2).toInt();
                        });
    if (!found)
        return;
    // Liquidations, settlements and reconciliations are confirmed through
    // their header's save, under rules of their own.
    if ((type == LiquidationType && (bzo == MemberBzo || bzo == ProviderBzo)) || process == ServiceSettlementProcess
        || process == RentalSettlementProcess || process == ReconciliationProcess)
        return;
    throw Exception(u"El estado del comprobante %1 no se cambia al guardarlo: se aprueba, rechaza, anula o paga "
                    "desde su propia opción."_qs.arg(DescribeVoucher(row.database, cbteId)));
}
