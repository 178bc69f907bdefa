#include "server/reports/ChequeOfValueColumns.h"

#include "server/ProviderColumns.h"

ProviderBuilder& ShowChequeOfValue(ProviderBuilder& provider, QStringView valueId)
{
    // Left joins: cash and transfers have no cheque row and must still list.
    return provider
        .join(u"LEFT JOIN VAL_CHEQUES CH ON CH.VAL_ID = "_qs + valueId.toString() +
              u" LEFT JOIN BANCOS B ON B.BCO_ID = CH.BCO_ID LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID"_qs)
        .computed(u"NRO_CHQ", u"CH.NRO_CHQ", ftString, 10)
        .computed(u"BANCO", u"BP.RZ_SOC", ftString, 170);
}
