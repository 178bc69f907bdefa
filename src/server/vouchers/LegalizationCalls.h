#pragma once

#include <QString>

class Database;
class ServerModule;
struct DataPacket;

// The live invoice of the client that sold the legalization sheet (as sold:
// "A123B") of the article, or of any legalization article of the process
// when article <= 0, from the deposit when deposit > 0; 0 when none did.
qint64 FindSoldSheetInvoice(Database& database, qint64 clientId, const QString& sheet, int article, int deposit);

// Stores the legalization row that travels with the voucher cbteId, inside
// its save: the sheet must have been sold to the voucher's client and not be
// legalized by a live voucher; the server derives the sheet's key and the
// invoice itself. Two saves of one sheet: one stored, one refused.
void StoreVoucherLegalization(Database& database, qint64 cbteId, const DataPacket& packet);

// An annulled voucher's legalization frees its sheet.
void MarkLegalizationAnnulled(Database& database, qint64 cbteId);

// rdmMDC 90 FindLegalizacionFact (CliID, NroLeg, DepID, UsrID, ArtID),
// 93 NotifyCbteLegCFNA (CbteID): [accepted, message], and 97
// ExistsLegalizacion (Serie, Nro).
void AddLegalizationCalls(ServerModule& module);
