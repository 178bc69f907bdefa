/*
 * Adds back, in one update, the MONTO_IMPUT a liquidation's rows took from each live voucher; a
 * second call would add it again.
 */
#include "server/treasury/LiquidatedBalances.h"

#include "server/Database.h"

void GiveBackLiquidatedBalances(Database& database, qint64 cbteId)
{
    database.exec(u"UPDATE CBTES SET SALDO = SALDO + (SELECT COALESCE(SUM(l.MONTO_IMPUT), 0) FROM CBTE_LIQ l "
                  "WHERE l.CBTE_ID = ? AND l.CBTE_CANCEL_ID = CBTES.CBTE_ID) "
                  "WHERE CBTE_EST_ID <> 0 AND CBTE_ID IN (SELECT CBTE_CANCEL_ID FROM CBTE_LIQ WHERE CBTE_ID = ?)"_qs,
                  {cbteId, cbteId});
}
