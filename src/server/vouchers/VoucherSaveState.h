#pragma once

#include <QtGlobal>

class Database;
struct ApplyRow;

// Who decides a voucher's state when a save writes it: the server, from the
// stored rows. A state the client sends is a request, never the answer.

// The state a definition's new vouchers start in: its CBTE_EST_ID property,
// 1 when it names none.
int DefinitionStartingState(Database& database, qint64 definition);

// The state a new voucher is stored in: its definition's starting state,
// unless the client asks for one its process lets it start in and the stored
// rows bear that out (a credit line that needs no approval, a settlement
// saved final with its lines). Anything else the client sent is replaced.
int NewVoucherState(const ApplyRow& row);

// A stored voucher's state moves by the calls and rules of its own road
// (approval, rejection, annulment, payment, a liquidation's confirmation);
// a save of its header that changes it is refused.
void CheckStateKeptBySave(const ApplyRow& row);
