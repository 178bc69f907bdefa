#pragma once

#include <QList>
#include <QString>

#include <memory>

struct ProviderDecl;

// The read-only voucher queries of rdmMDQ: an entity's current account (each
// voucher with the imputations that cancelled it), a client's statement
// detail, the vouchers in favour of an entity, the empty shape of the
// client-built current-account table, the property values of a voucher
// definition, a process's sections and one process-log row.
QList<std::shared_ptr<const ProviderDecl>> QueryProviders();

// The voucher definition of a reversal: a voucher of it that records an
// imputation takes back what the applying voucher paid.
inline constexpr int ReversalCbteDefID = 72;

// SQL of the date of the last live payment of the voucher under the alias
// Voucher, and of the last live reversal that reopened it (Null for none).
QString VoucherPaymentDate(const QString& Voucher);
QString VoucherLastReversal(const QString& Voucher);

// The internal receipt: a bank's debit pays a voucher by one, and a bank
// debit note may reverse it.
inline constexpr int InternalReceiptDefinitionID = 30;

// What a bank debit note may reverse of a client, rdmMDQ: the vouchers of a
// period with the receipts that paid them ("prCbteImputRecInt") and the
// vouchers in his favour ("prCbtesFavorRever").
QList<std::shared_ptr<const ProviderDecl>> ReversalQueryProviders();
