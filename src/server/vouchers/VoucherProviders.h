#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDC's datasets that this server keeps: vouchers and
// receipts with their nested lines, taxes, footer and related vouchers, the
// counterparty data, notes, imputations, due dates, discounts and
// surcharges, the definitions of a process and the books assigned to users.
QList<std::shared_ptr<const ProviderDecl>> VoucherProviders();
