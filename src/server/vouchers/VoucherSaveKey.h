#pragma once

#include <QString>

class Database;
class ServerModule;
struct ApplyCompanions;

// A voucher's save carries a key its client made once for that voucher
// (CLAVE_GRAB), stored with it in the save's transaction. A save sent again
// with a key already stored (its reply was lost with the connection) is
// answered with the voucher saved then: its keys and number come back as
// the first save's did, and nothing is written again. Returns whether it
// answered. Two saves of one key at once are taken one after the other.
bool AnswerRepeatedSave(ApplyCompanions& companions);

// On PostgreSQL, what a save of a key holds until its transaction ends;
// taken outside a transaction it only waits for such a save to end.
void LockVoucherSaveKey(Database& database, const QString& key);

// rdmMDC 186 GetCbteGrabado (key): the voucher saved under a save key, as
// [CBTE_ID, its description ("Factura 0003-00000012-A")], or Null when none
// was; what a dialog asks once the clerk logged in again after losing the
// connection in the middle of a save.
void AddVoucherSaveKeyCalls(ServerModule& module);
