/*
 * Refuses an added or changed PROV_RET row that gives a provider a withholding it already has on
 * some day of the period. It acts only where the withholding's type has the strict control 'E';
 * incomplete rows, reversed periods and deletions are not judged here.
 */
#include "server/fiscal/ProviderWithholdingRules.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"

void ProviderWithholdingRules::RepeatedAssignment(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const Variant provider = row.current(u"PROV_ID"_qs);
    const Variant withholding = row.current(u"RET_ID"_qs);
    const Variant first = row.current(u"FEC_INI"_qs);
    const Variant last = row.current(u"FEC_FIN"_qs);
    // Without a definition or a period the required-field check speaks.
    if (!provider.isNumeric() || !withholding.isNumeric() || first.isEmptyOrNull() || last.isEmptyOrNull())
        return;
    const QString from = SqlDialect::dateText(first.toDateTime());
    const QString to = SqlDialect::dateText(last.toDateTime());
    // These are texts, so the test relies on dateText giving a form whose text order is date
    // order.
    if (from > to)
        return;
    Database& database = row.database;
    QString code, control;
    database.select(u"SELECT a.COD_ART, t.PROV_RET_CTRL FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
                    "JOIN RET_TIPOS t ON t.RET_TIPO_ID = r.RET_TIPO_ID WHERE r.RET_ID = ?"_qs,
                    {withholding.toInt64()}, [&](const QSqlQuery& stored) {
                        code = stored.value(0).toString();
                        control = stored.value(1).toString().trimmed();
                    });
    // A flexible control leaves the overlap to the clerk, who was asked.
    if (control != u"E")
        return;
    // The row's own key keeps an edit from clashing with its stored self; a row without a key gets
    // 0.
    const Variant own = row.current(u"PROV_RET_ID"_qs);
    const qint64 ownId = own.isNumeric() ? own.toInt64() : 0;
    // Both ends count: a stored January to March clashes with a period from 31 March, but not with
    // one from 1 April.
    const bool repeated = database
                              .scalar(u"SELECT COUNT(*) FROM PROV_RET WHERE PROV_ID = ? AND RET_ID = ? AND PROV_RET_ID <> ? "
                                      "AND FEC_INI <= ? AND FEC_FIN >= ?"_qs,
                                      {provider.toInt64(), withholding.toInt64(), ownId, to, from})
                              .toInt()
        > 0;
    if (repeated)
        throw Exception(u"El código de retención [%1] ya ha sido asignado a este proveedor en el período."_qs.arg(code));
}
