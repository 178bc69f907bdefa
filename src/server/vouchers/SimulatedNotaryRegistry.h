#pragma once

#include <QString>
#include <QStringList>

class Database;

// The notaries' registry (CFNA) as qntrsvr simulates it: a test registry
// inside the server, the only one there is. It accepts a saved, live
// legalization not yet notified, stamps when it was sent and a hash of what
// it received, and refuses the series of the settings' [legalization]
// refused_series, so that a refusal can be tried. Nothing it receives or
// answers carries credentials; nothing it stamps has legal value.
namespace SimulatedNotaryRegistry {

// Shared by every connection.
void SetRefusedSeries(const QStringList& series);
QStringList RefusedSeries();

struct Reply
{
    bool accepted = false;
    QString message;
};

// Notifies the legalization of voucher cbteId in its own transaction.
Reply Notify(Database& database, qint64 cbteId);

} // namespace SimulatedNotaryRegistry
