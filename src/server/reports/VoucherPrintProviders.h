#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// What the voucher templates read of one voucher, by the names the print
// routines filter and order by ("CBTEPIE.", "CTASMOVOPER.", "VW_CBTES.").
// On rdmMDO: its printed data, footer, values, AFIP data and tax footer,
// the vouchers a receipt imputes and its origin voucher.
QList<std::shared_ptr<const ProviderDecl>> VoucherPrintSingleObjectProviders();
// On rdmMDR: the header, footer and values of the report module's own
// datasets, a receipt's imputations and values, and the mail-server and
// mail-template rows (the server's password never among the columns).
QList<std::shared_ptr<const ProviderDecl>> VoucherPrintReportProviders();
// On rdmMDQ: one voucher with its counterparty's address, the tags of its mail.
QList<std::shared_ptr<const ProviderDecl>> VoucherPrintQueryProviders();
