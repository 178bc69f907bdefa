#include "server/vouchers/BalanceProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/CreditLinesSchema.h"

namespace {

// The periods of a rate table that overlap FEC_DESDE..FEC_HASTA, by start;
// the period still in force has no end.
std::shared_ptr<ProviderDecl> ratePeriods()
{
    return ProviderBuilder(u"prTasasPeriodo", Tables::TasasIntDet(), u"TASAS_INT_DET")
        .takeAll()
        .where(u"TASAS_INT_DET.TASAS_INT_ID = :TASA_INT_ID AND TASAS_INT_DET.FEC_INI <= :FEC_HASTA "
               "AND (TASAS_INT_DET.FEC_FIN IS NULL OR TASAS_INT_DET.FEC_FIN >= :FEC_DESDE)")
        .param(u"TASA_INT_ID")
        .param(u"FEC_DESDE", ftDate)
        .param(u"FEC_HASTA", ftDate)
        .keys({u"FEC_INI", u"TASAS_INT_DET_ID"})
        .readOnly()
        .build();
}

} // namespace

QList<std::shared_ptr<const ProviderDecl>> BalanceProviders() { return {ratePeriods()}; }
