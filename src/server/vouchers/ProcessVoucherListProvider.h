#pragma once

#include "server/ProviderDecl.h"

#include <QString>
#include <QStringView>

#include <memory>

class ProviderBuilder;

// "prCbtesLib" of rdmMDQ: the vouchers of a process's browser with their
// counterparty, payment terms and journal-entry date. Its conditions name
// CBTE.CBTEDEF_ID, CBTE.FEC_EMISION and CBTE.CBTE_EST_ID; the voucher search
// filter's conditions come in the caller data.
std::shared_ptr<const ProviderDecl> ProcessVouchersProvider();

// What the voucher lists of the purchases browsers share, over the voucher
// read under Alias: the joins of its definition, type, class, state,
// condition, payment form, fixed fund and user, then the columns from
// CBTE_ID to CBTE_LETRA.
QString VoucherListJoins(QStringView Alias);
ProviderBuilder& VoucherListHead(ProviderBuilder& Provider);
