/*
 * Hands a voucher's settlement rows to the storing routine of its process, and throws when no
 * routine takes them.
 */
#include "server/vouchers/SettlementRows.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/BankLiquidation.h"
#include "server/treasury/CashVoucherProcesses.h"
#include "server/treasury/FixedFundRendition.h"
#include "server/treasury/RefundLiquidation.h"
#include "server/vouchers/ProviderLiquidation.h"

namespace SettlementRowsDetail {

constexpr int RefundLiquidation = 117;

} // namespace SettlementRowsDetail

void StoreSettlementRows(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request)
{
    const int process = StoredVoucherProcess(database, cbteId);
    // Asked before the switch, so a voucher recognised here is stored by this rule whatever its
    // process number is.
    if (IsProviderLiquidation(database, cbteId)) {
        StoreProviderLiquidationRows(database, cbteId, rows, request.userId);
        return;
    }
    switch (process) {
    case CashProcess::FixedFundRendition:
        StoreRenditionRows(database, cbteId, rows);
        return;
    case SettlementRowsDetail::RefundLiquidation:
        StoreRefundLiquidationRows(database, cbteId, rows, request);
        return;
    case BankLiquidationProcess:
        StoreBankLiquidationRows(database, cbteId, rows, request);
        return;
    }
    // Each case returns, so only an unmatched process gets here. The text says the voucher was not
    // saved, which holds only if the caller lets this exception undo its work.
    throw Exception(u"Los comprobantes de este proceso no llevan filas de liquidación: el comprobante no se guardó."_qs);
}
