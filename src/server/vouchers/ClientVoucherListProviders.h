#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The client voucher lists of rdmMDQ, under the name VW_CBTES that the
// voucher filter's conditions use: "prCbtesCli", every voucher of the
// business object BZO_ID (the clients when it is not above 0), and
// "prCbtesCliUsr", the same restricted to the vouchers of the session's user
// (the USR_ID the client sends is not trusted).
QList<std::shared_ptr<const ProviderDecl>> ClientVoucherListProviders();
