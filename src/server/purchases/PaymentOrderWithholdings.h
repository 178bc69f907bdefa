#pragma once

#include <QtGlobal>

class Database;
struct DataPacket;

// The withholdings of a new payment order (the rows of the order's
// withholdings frame) stored in CBTE_RETENCIONES, each with its certificate:
// a voucher of the withholding type's certificate definition, issued to the
// provider on the order's date for the amount withheld, numbered by that
// definition's book (or after the definition's last certificate when it has
// none). A withholding of 0 certifies nothing and has no certificate.
//
// The server keeps its own figures: the definition's settings, the type, the
// provider's tax registration, the origin voucher and its bases (what the
// order imputes to it, and its net, net with internal taxes and VAT in that
// proportion), the rate the registration gives and the period's dates come
// from the stored rows, whatever the client sent. What the clerk may type
// (payments subject to it, taxable base, computed and withheld amounts,
// previous payments and withholdings) is refused when negative, and a
// withholding or its payments above what the order pays on its origin are
// refused too. The footer's "Retenciones" and "OTROS DÉBITOS" rows must say
// what the stored withholdings add up to. Each refusal raises an Exception in
// Spanish, and the save writes nothing.
void StorePaymentOrderWithholdings(Database& database, qint64 orderId, const DataPacket& rows, int userId);

// The certificates of an order that is annulled take its state with it.
void AnnulPaymentOrderCertificates(Database& database, qint64 orderId, int state, int userId);
