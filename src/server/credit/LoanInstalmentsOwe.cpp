/*
 * Builds a parenthesised subquery usable as one value; loan is pasted in as SQL text, not bound.
 */
#include "server/credit/LoanInstalmentsOwe.h"

#include "server/AmountSums.h"

QString LoanInstalmentsOwe(const QString& loan)
{
    return u"(SELECT %1 FROM CBTE_CBTE r JOIN CBTES i ON i.CBTE_ID = r.CBTE_ID WHERE r.CBTE_REL_ID = %2 "
           "AND r.CBTEREL_CLASIF_ID = 2 AND i.CBTE_EST_ID NOT IN (0, 9))"_qs.arg(AmountSum(u"i.SALDO"_qs), loan);
}
