#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The post-edit of a saved loan (parameter CBTE_ID), on rdmMDC.
// "prCbteEdit": its header, of which only the administrative data are ever
// written (request number, first due date, group, seller, client agreement,
// channel, note); a delta that changes anything else is refused whole. The
// first due date moves only on a line of equal instalments while nothing is
// paid, never before the issue; a channel 9 or 10 stays.
// "prCbteImagen": the voucher's images (BZO_ID 15, ID the voucher).
QList<std::shared_ptr<const ProviderDecl>> LoanPostEditProviders();

// rdmMDQ "prAyudaEcon": a loan's data as its post-edit and viewer show them.
std::shared_ptr<const ProviderDecl> LoanDataProvider();
