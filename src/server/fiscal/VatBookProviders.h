#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The VAT books of rdmMDR. A book ("prRegVentas": the clients' invoices and
// notes by issue date; "prRegCompras": the providers' by imputation date)
// has one row per voucher and tax of its footer (a voucher without taxes
// keeps one row, CBTEPIE_ID and IMPTO_ID empty), amounts signed by the voucher type, over
// FEC_INI to FEC_FIN and of the process PRC_ID when above zero; a row's
// NETO_GRAVADO and IVA are its VAT's, OTROS_TRIBUTOS its other tax's (a
// perception, an internal tax). The totals ("prIvaVentasTot",
// "prIvaComprasTot" with PRC_ID too) sum each VAT rate's base and amount
// over the same vouchers. Vouchers that do not count in the books
// (annulled, rejected, pending approval) count nowhere.
QList<std::shared_ptr<const ProviderDecl>> VatBookProviders();
