#pragma once

#include <QtGlobal>

class Database;
struct ApplyCompanions;
struct DataPacket;

// The vouchers a loan or deposit produces (one per concept issued on its
// own, one per instalment), built by the client and sent beside the saved
// voucher: each becomes a voucher with its lines, their taxes and its footer,
// in the save's transaction, related to the saved voucher by its relation
// class. A voucher with a book assignment is numbered from that book; the
// others read as part of the saved voucher, with its point of sale and
// letter, and keep the number they bring (an instalment's is its number) or,
// bringing none, take the saved voucher's.
//
// Nothing is trusted that the stored rows can say: each voucher belongs to
// the saved voucher's entity, save the vouchers by which the provider of its
// provider agreement is paid (definition 41, relation class 5), which belong
// to that provider and its agreement's account and add up, within one cent,
// to the capital (under grid financing, also the instalments' interest); its
// lines name concepts of the saved voucher's credit line, each stored with
// its concept's article class whatever class it brings, and none is
// negative; its amount is the sum of its lines, and the vouchers of the
// instalment set (relation class 2) add up to the saved voucher's amount
// within one cent per voucher. Any refusal raises a Spanish Exception naming
// the voucher and the figure; the whole apply then rolls back.
void StoreVoucherSet(ApplyCompanions& companions, qint64 mainId, const DataPacket& set);

// The saved voucher's number, taken once the rest of the save is written,
// for the vouchers of its set that no book numbers and that brought none.
void NumberVoucherSet(Database& database, qint64 mainId, int number);
