#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prCbteEditar" of rdmMDC (parameter CBTE_ID): a saved voucher's header as
// the header-edit dialogs correct it, with its lines ("qrCbteDetEditar"),
// read-only but for the article and description of a provider voucher's. Only modifications are taken, and of them only the
// dates, the number and the note are written, and of a provider voucher also
// its fiscal data (CAE or CAI and its due date, external number, fiscal and
// electronic flags) and fixed fund; amounts, entity, definition, condition
// and state stay as stored whatever the client sends. A provider voucher
// also keeps to CheckProviderVoucherEdit's date rules. Refused, judging the stored
// row: an annulled or rejected voucher, one with a journal entry, a due date
// before the issue date, and a controlled date outside its definition's
// period. Every saved edit leaves an audit row.
std::shared_ptr<const ProviderDecl> VoucherHeaderEditProvider();
