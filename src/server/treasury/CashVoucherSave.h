#pragma once

#include "common/Variant.h"

#include <QtGlobal>

class Database;
struct DataPacket;

// What a cash voucher (rdmMDC "prCbteCaja") moves besides its values, read
// from the lists its dialog sends as extra data and checked against the
// stored rows in the save's transaction:
//   - a cash transfer (process 8): each currency's "IMP_MOV" of the cash list
//     and each ticked ("SELEC" "S") value of the held-values list leave the
//     origin box (CTA_ORG_ID) and enter the destination box (CTA_DST_ID);
//   - the value exchange: the values taken in enter the box as the values
//     packet says, and the cash and ticked values given out leave it, for the
//     same total;
//   - the collection of received cheques (45): each ticked cheque leaves the
//     box collected, and its cash enters it;
//   - a transfer between own accounts (79): the voucher's amount leaves the
//     origin account and enters the destination.
// A held value moves only while it still sits in the origin box with its
// movement in state 1 (and, for a cheque collected, in the portfolio):
// otherwise the save is refused naming it, so of two vouchers taking one
// cheque only the first saves. The voucher's amount must be what it moves.
struct CashVoucherSides
{
    int origin = 0;
    int destination = 0;
};

void StoreCashVoucherMovements(Database& database, qint64 cbteId, const CashVoucherSides& sides,
                               const Variant& extraData, const DataPacket& values);
