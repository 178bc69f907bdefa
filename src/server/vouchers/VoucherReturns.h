#pragma once

#include <QtGlobal>

class Database;
struct DataPacket;

// The process whose credit notes take goods back from a client against an invoice.
inline constexpr int ReturnsProcess = 44;
// The process whose credit notes send goods back to a provider against its invoice.
inline constexpr int ProviderReturnsProcess = 82;

// A saved returns credit note (a definition of process 44 or 82) against
// the invoice it is related to (CBTE_CBTE, classification 1): every article
// it returns must be on that live invoice of the same client or provider,
// with a quantity above 0 that, added to what the invoice's earlier live
// returns of the same process took, does not pass what the invoice sold.
// The invoice row is locked first, so that two notes against one invoice
// are judged one after the other. Its money too: each line at a final
// price the invoice sold its article at, worth that price times its
// quantity, the note's amount and its total row the sum of its lines.
// Raises the Spanish refusal naming the article; does nothing for other
// vouchers.
void CheckReturnedQuantities(Database& database, qint64 cbteId);

// On PostgreSQL, locks the invoice a returns note is related to before the
// save writes anything, so that two notes against it wait for each other
// instead of each taking the share lock of its relation first.
void LockReturnedInvoice(Database& database, qint64 invoiceId);
// The same for the invoices the relations of a voucher save name, in key order.
void LockReturnedInvoices(Database& database, const DataPacket& delta);

// Whether the voucher line belongs to a returns credit note, whose serial
// articles come back without their numbers (the clerk sets them in stock).
bool IsReturnsNoteLine(Database& database, qint64 cbteDetId);
