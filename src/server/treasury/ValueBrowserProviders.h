#pragma once

#include "server/ProviderDecl.h"

#include <memory>

class Database;
struct TableDecl;

namespace Tables {
// Every cheque with its value's kind, state and amount and the day it first
// moved (FECHA): a view, declared for its providers only.
const TableDecl& VwCheques();
} // namespace Tables

// Creates the view VW_CHEQUES.
void CreateChequesView(Database& database);

// rdmMDO's "prCheques": every cheque, received or own, with its bank, book,
// state and the voucher that brought it. The cheque books window narrows it
// by CHEQUERA_ID; the cheques view by VW_CHEQUES.FEC_EMISION, .FEC_CD,
// .FECHA and .VAL_EST_ID.
std::shared_ptr<const ProviderDecl> ChequeListProvider();

// rdmMDO's "prCupones": every card coupon with its card and state. Named
// apart from the cards list "prTarjetas".
std::shared_ptr<const ProviderDecl> CouponListProvider();
