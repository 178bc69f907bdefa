/*
 * Provides the editing of interest rate tables with their dated periods, and the read-only lists
 * used to choose and show them. On a save, tableRule checks and completes each table row before it
 * is written, taking the fixed flag from the table's type. Once everything is written,
 * checkStoredPeriods reads the periods back and throws if the set as a whole breaks a rule. The
 * split is needed because one changed period can only be judged beside those the client did not
 * send.
 */
#include "server/credit/RateTableProviders.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/ApplyResult.h"
#include "server/ProviderDecl.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/credit/RateTablesSchema.h"
#include "server/credit/SavedMasterKeys.h"
#include "server/vouchers/CreditLinesSchema.h"

#include <QSet>
#include <QSqlQuery>

#include <limits>

namespace RateTableProvidersDetail {

// Nested under the rate table by RateTableProvider, which links both through TASAS_INT_ID.
std::shared_ptr<ProviderDecl> periods()
{
    return ProviderBuilder(u"qrTasaIntDet", Tables::TasasIntDet(), u"TASAS_INT_DET")
        .take({u"TASAS_INT_DET_ID", u"TASAS_INT_ID", u"FEC_INI", u"FEC_FIN", u"PORC_TASA"})
        .label(u"TASAS_INT_DET_ID", u"Id.")
        .label(u"FEC_INI", u"Fec. Inicio")
        .label(u"FEC_FIN", u"Fec. Fin")
        .label(u"PORC_TASA", u"Porc. Tasa")
        .build();
}

// A new table takes the number after the highest one; its type decides
// IS_FIXED (and the type's name is kept beside it for older readers).
void tableRule(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    if (row.kind == ApplyKind::Insert) {
        const Variant sent = row.values.value(u"TASAS_INT_ID"_qs);
        // A positive number sent by the client is kept. Otherwise the next one is taken: 13 when
        // the highest is 12, and 1 when there are no tables yet.
        if (sent.isEmptyOrNull() || !sent.isNumeric() || sent.toInt() <= 0)
            row.values.insert(u"TASAS_INT_ID"_qs,
                              row.database.scalar(u"SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1 FROM TASAS_INT"_qs).toInt());
    } else if (row.current(u"TASASINT_TIPO_ID"_qs).toInt() != row.oldValues.value(u"TASASINT_TIPO_ID"_qs).toInt()
               && !row.oldValues.value(u"TASASINT_TIPO_ID"_qs).isEmptyOrNull()) {
        // Only a type already set is locked; a table stored without one may still receive it.
        throw Exception(u"El tipo de una tasa no se puede cambiar."_qs);
    }
    const Variant type = row.current(u"TASASINT_TIPO_ID"_qs);
    QString fixed, name;
    if (!type.isEmptyOrNull())
        row.database.select(u"SELECT IS_FIXED, TASAS_TIPO FROM TASAS_TIPO WHERE TASASINT_TIPO_ID = ?"_qs, {type.toInt()},
                            [&](const QSqlQuery& query) {
                                fixed = query.value(0).toString();
                                name = query.value(1).toString();
                            });
    // Covers an empty type, an id that TASAS_TIPO does not have and a type whose IS_FIXED is
    // blank, since all of them leave the flag empty.
    if (fixed.isEmpty())
        throw Exception(u"Debe seleccionar el tipo de la tasa."_qs);
    const Variant category = row.current(u"TASASCATEG_ID"_qs);
    if (category.isEmptyOrNull()
        || row.database.scalar(u"SELECT COUNT(*) FROM TASAS_CATEG WHERE TASASCATEG_ID = ?"_qs, {category.toInt()})
                   .toInt()
               == 0)
        throw Exception(u"Debe seleccionar la categoría de la tasa."_qs);
    // Overwrites whatever flag the client sent, so the flag cannot disagree with the type.
    row.values.insert(u"IS_FIXED"_qs, fixed);
    // Goes through serverColumns because TASAS_TIPO is not among the columns the provider takes.
    row.serverColumns.insert(u"TASAS_TIPO"_qs, name);
}

// The rules of a table's periods, on the rows stored once the save wrote
// them, so that no client can store what its dialog would refuse.
void checkStoredPeriods(ApplyCompanions& companions)
{
    Database& database = companions.database;
    for (const int table : SavedMasterKeys(companions, u"TASAS_INT_ID")) {
        // A table deleted by this save has no row left, and the demand for at least one period
        // must not apply to it.
        if (database.scalar(u"SELECT COUNT(*) FROM TASAS_INT WHERE TASAS_INT_ID = ?"_qs, {table}).toInt() == 0)
            continue;
        // Read from the stored row, where tableRule has put the value of the type.
        const bool fixed =
            database.scalar(u"SELECT IS_FIXED FROM TASAS_INT WHERE TASAS_INT_ID = ?"_qs, {table}).toString() == u"S";
        struct Period
        {
            qint64 start, end; // end: open when empty
        };
        QList<Period> periods;
        // Ordering by start date lets the loop below find overlaps by comparing neighbours only.
        database.select(u"SELECT FEC_INI, FEC_FIN FROM TASAS_INT_DET WHERE TASAS_INT_ID = ? "
                        "ORDER BY FEC_INI, TASAS_INT_DET_ID"_qs,
                        {table}, [&](const QSqlQuery& row) {
                            const TDateTime start = database.dialect().fromSqlValue(row.value(0), ftDate, u"FEC_INI"_qs).toDateTime();
                            const Variant end = database.dialect().fromSqlValue(row.value(1), ftDate, u"FEC_FIN"_qs);
                            // An open end becomes the largest value, so a period starting after an
                            // open one is reported as overlapping: only the last period may stay
                            // open.
                            periods.append({start.toMSecs(), end.isEmptyOrNull() ? std::numeric_limits<qint64>::max()
                                                                                 : end.toDateTime().toMSecs()});
                        });
        if (periods.isEmpty())
            throw Exception(u"Debe cargar al menos un registro en el detalle."_qs);
        if (fixed && periods.size() > 1)
            throw Exception(u"Para tasas fijas solo se permite cargar un registro en el detalle."_qs);
        for (int i = 0; i < periods.size(); ++i) {
            // Equal dates pass, so a period may last a single day.
            if (periods[i].end < periods[i].start)
                throw Exception(u"La fecha de inicio no puede ser mayor que la fecha fin."_qs);
            // Both ends belong to the period: after one ending on 31 January, a start on 31
            // January is refused and one on 1 February is accepted. Gaps between periods are
            // allowed.
            if (i > 0 && periods[i].start <= periods[i - 1].end)
                throw Exception(u"El rango de fechas se superpone con otro."_qs);
        }
    }
}

} // namespace RateTableProvidersDetail

std::shared_ptr<const ProviderDecl> RateTableProvider()
{
    using namespace RateTableProvidersDetail;
    // The parameter opens one rate table at a time, and its periods come nested with it. tableRule
    // sees each table row before it is written; checkStoredPeriods needs the finished save, so it
    // is attached after the apply.
    return ProviderBuilder(u"prTasaInt", Tables::TasasInt(), u"TASAS_INT")
        .take({u"TASAS_INT_ID", u"DESCRIPCION", u"PORC_INTERES", u"TASASCATEG_ID", u"TASASINT_TIPO_ID", u"IS_FIXED",
               u"NOTA"})
        .where(u"TASAS_INT.TASAS_INT_ID = :TASAS_INT_ID")
        .param(u"TASAS_INT_ID", ftSmallint)
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"PORC_INTERES", u"Porc. Interés")
        .detail(u"qrTasaIntDet", periods(), {u"TASAS_INT_ID"}, {u"TASAS_INT_ID"})
        .describedBy(u"DESCRIPCION")
        .beforeUpdateRecord(tableRule)
        .afterApply(checkStoredPeriods)
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> RateTableLookupProviders()
{
    // The last list returns the periods of the rate tables linked to one credit line, so a table
    // with three periods gives three rows, each repeating the table's description and DEFECTO. The
    // left join keeps tables whose type is not found, and their type name then comes from the copy
    // tableRule stores in TASAS_INT.
    return {
        ProviderBuilder(u"prTasasCateg", Tables::TasasCateg(), u"TASAS_CATEG")
            .take({u"TASASCATEG_ID", u"TASAS_CATEG"})
            .readOnly()
            .build(),
        ProviderBuilder(u"prTasasTipo", Tables::TasasTipo(), u"TASAS_TIPO")
            .take({u"TASASINT_TIPO_ID", u"TASAS_TIPO", u"IS_FIXED"})
            .readOnly()
            .build(),
        ProviderBuilder(u"prLineaTasasIntDet", Tables::TasasIntDet(), u"TASAS_INT_DET")
            .join(u"JOIN LINEA_TASAS LINEA_TASAS ON LINEA_TASAS.TASAS_INT_ID = TASAS_INT_DET.TASAS_INT_ID "
                  "JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = TASAS_INT_DET.TASAS_INT_ID "
                  "LEFT JOIN TASAS_TIPO TASAS_TIPO ON TASAS_TIPO.TASASINT_TIPO_ID = TASAS_INT.TASASINT_TIPO_ID")
            .take({u"TASAS_INT_DET_ID", u"TASAS_INT_ID"})
            .computed(u"DESCRIPCION", u"TASAS_INT.DESCRIPCION", ftString, 50)
            .computed(u"TASAS_TIPO", u"COALESCE(TASAS_TIPO.TASAS_TIPO, TASAS_INT.TASAS_TIPO)", ftString, 30)
            .take({u"FEC_INI", u"FEC_FIN", u"PORC_TASA"})
            .computed(u"DEFECTO", u"LINEA_TASAS.DEFECTO", ftString, 1)
            .where(u"LINEA_TASAS.LN_CRED_ID = :LN_CRED_ID")
            .param(u"LN_CRED_ID")
            .readOnly()
            .build(),
    };
}
