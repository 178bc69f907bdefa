#include "server/treasury/ValueRuleProviders.h"

#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/ValueRulesSchema.h"

std::shared_ptr<const ProviderDecl> ValueRuleProvider()
{
    return ProviderBuilder(u"prValEstEvol", Tables::ValEstEvol(), u"VAL_EST_EVOL")
        .takeAll()
        .where(u"VAL_EST_EVOL.VALESTEVOL_ID = :VALESTEVOL_ID")
        .param(u"VALESTEVOL_ID")
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind != ApplyKind::Insert)
                return;
            const Variant key = row.values.value(u"VALESTEVOL_ID"_qs);
            // The rules are numbered by hand elsewhere; a new one from the
            // browser comes without its number.
            if (key.isEmptyOrNull() || key.toInt() <= 0)
                row.values.insert(u"VALESTEVOL_ID"_qs,
                                  row.database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs)
                                      .toInt());
        })
        .build();
}
