#include "server/vouchers/VoucherWebId.h"

namespace VoucherWebIdDetail {

// The business object of vouchers, under which their synchronisation rows
// are kept; -1 is the web's "none".
constexpr int VoucherObject = 15;

} // namespace VoucherWebIdDetail

QString VoucherWebIdSql(const QString& voucher)
{
    return u"(SELECT MAX(W.ID_WEB) FROM BZO_SYNC W WHERE W.BZO_ID = %1 AND W.ID_QNTR = %2 AND W.ID_WEB <> -1)"_qs.arg(
        QString::number(VoucherWebIdDetail::VoucherObject), voucher);
}
