#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QString>
#include <QStringList>

class Database;

// The digital-payment provider that collects automatic debits, as qntrsvr
// simulates it: a test provider inside the server, the only one there is.
// It schedules one debit per member account and date of a liquidation,
// refuses the accounts of the settings' [digital_payment] refused_accounts
// (so that a refusal can be tried) and any key that is not 22 digits, and
// cancels what it holds until it was collected. Its credentials
// ([digital_payment] api_key) stay on the server and are never answered to
// a client nor logged. Every reply text says it is a test provider.
namespace SimulatedDigitalPayment {

// Shared by every connection.
void Configure(const QString& apiKey, const QStringList& refusedAccounts);
QStringList RefusedAccounts();

struct Debit
{
    qint64 liquidation = 0;
    int apiId = 0;
    QString name;
    QString cuit;
    QString account; // the member's bank account key (CBU)
    Currency amount;
    TDateTime date;
    QString description; // the debit's concept as the bank shows it
};

struct Reply
{
    bool accepted = false;
    QString message;
};

// Each in the caller's transaction.
Reply Schedule(Database& database, const Debit& debit);
Reply Cancel(Database& database, const Debit& debit);

// A test hook standing for the provider's report: the debits of the
// liquidation's account on their date become "Cobrado" (collected) or
// "Rechazado" (refused by the bank), and so do its rows.
void Settle(Database& database, qint64 liquidation, const QString& account, bool collected);

} // namespace SimulatedDigitalPayment
