#pragma once

#include <QList>
#include <QtGlobal>

class Database;
class Migrations;
class QString;
class QVariant;
struct VoucherBook;

// A voucher of a client at point of sale 3, issued, imputed and due on the
// same day, with one line of administrative expenses for the amount whose
// balance is the voucher's; its key.
qint64 InsertDemoClientVoucher(Database& database, int definition, const QVariant& client, const QVariant& account,
                               const QString& letter, int number, double amount, double balance, const QString& issued);

// Moves the book's counters past the highest number of its vouchers in each
// period, where they are not already past it.
void RaiseDemoBookCounters(Database& database, const VoucherBook& book);

// Files the demo's vouchers of the definition that no book numbered on the
// first book of the definition's type at their point of sale and letter, so
// they reprint from it, and moves the book's counter past them, so the next
// voucher it numbers follows on from the demo's. With numbers, only the
// vouchers of those numbers: a database made before may hold a clerk's own.
void PutDemoVouchersOnTheirBooks(Database& database, int definition, const QList<int>& numbers = {});

// Module "voucher_states_demo": a shop client of its own (000003) whose
// vouchers let a clerk try the voucher viewer's actions: an invoice waiting
// for approval (state 7), a rejected one (9) with its reason, an annulled one
// (0), an invoice paid by a credit note, so the invoice's annulment is
// refused while the note stands, an authorised electronic invoice and an
// authorised MiPyME credit invoice to revert (with the credit notes and
// electronic books that revert them), and an
// invoice with its counterparty data, footer and journal entry. Runs after
// the vouchers, persons, receipt, electronic-invoice and accounting demos.
void AddVoucherStatesDemoMigrations(Migrations& migrations);
