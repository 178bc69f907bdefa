#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The client current account's lists of rdmMDQ, all read-only:
// "prCliSaldoCtaCte", the clients with a balance (P_AUX 1: every voucher
// with a balance; 2: only the debt due by today), narrowed by the client
// filter's names; "prBzoCtaCte", the lines with a balance of the entity's
// vouchers due by FECHA (of every entity of BZO_ID when ID is not above 0,
// which a condition on ID then narrows); "prCliCtaCteAux" and
// "prCliCtaCteSaldos", the imputations of a client's vouchers.
QList<std::shared_ptr<const ProviderDecl>> CurrentAccountProviders();
