#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The deposit-capture lists of rdmMDQ: "prCliCbtesCaptacion", the client
// vouchers (of BZO_ID, the clients when it is not above 0) with the capital
// and incentive of their lines, narrowed by the window's conditions; and
// "prCertFecha", the certificates of definition CBTEDEF_ID of BZO_ID issued
// by FEC_CONS with what was imputed to them by then, their balance at that
// date and the incentive accrued (a certificate earns it at maturity). The
// caller data of a certificates request is true for every certificate, false
// for those with a balance left at the date.
QList<std::shared_ptr<const ProviderDecl>> CaptureVoucherProviders();
