#include "server/core/StoredVoucherProcess.h"

#include "server/Database.h"

int StoredVoucherProcess(Database& database, qint64 cbteId)
{
    return database
        .scalar(u"SELECT d.PRC_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                {cbteId})
        .toInt();
}
