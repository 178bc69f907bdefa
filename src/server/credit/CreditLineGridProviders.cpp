/*
 * Stores a coefficient grid with its rows in one save and offers two read-only lists to view
 * stored ones. During the save, a rule on the head and another on the nested rows refuse
 * everything except inserts, and the head's rule also sets the time. Once the rows are written,
 * the grids saved are read back together with their credit line and checked, so the checks work on
 * what the database holds and not on what the client sent. The nested rows and the list of
 * coefficients share one column declaration.
 */
#include "server/credit/CreditLineGridProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/credit/SavedMasterKeys.h"
#include "server/vouchers/CreditLinesSchema.h"

#include <QSqlQuery>

namespace CreditLineGridProvidersDetail {

// The builder is returned unfinished so that one caller can add the insert rule and the other can
// make it read only. The left join keeps a row whose rate table is not found, with an empty
// description.
ProviderBuilder coefficientRows(QStringView name)
{
    return ProviderBuilder(name, Tables::LineaGrillaDet(), u"LINEAS_GRILLA_DET")
        .join(u"LEFT JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = LINEAS_GRILLA_DET.TASA_INT_ID")
        .take({u"LN_GRILLA_DET_ID", u"LN_GRILLA_ID", u"CUOTAS", u"COEF", u"TASA_INT_ID", u"PORC_TASA"})
        .computed(u"TASA_DESCRIPCION", u"TASAS_INT.DESCRIPCION", ftString, 50)
        .label(u"CUOTAS", u"Cuotas")
        .label(u"COEF", u"Coeficiente")
        .label(u"PORC_TASA", u"Tasa")
        .label(u"TASA_DESCRIPCION", u"Tasa de servicio");
}

// A stored grid is only viewed; the server stamps a new one.
void gridRule(ApplyRow& row)
{
    // Updates and deletes both end here, as anything but an insert is refused.
    if (row.kind != ApplyKind::Insert)
        throw Exception(u"Una grilla de coeficientes guardada no se modifica."_qs);
    // This replaces whatever time the client sent.
    row.values.insert(u"FEC_HORA"_qs, TDateTime::now());
}

void rowRule(ApplyRow& row)
{
    // The head's rule does not cover the nested rows, so they need their own refusal of updates
    // and deletes.
    if (row.kind != ApplyKind::Insert)
        throw Exception(u"Una grilla de coeficientes guardada no se modifica."_qs);
}

// What the dialog checks, read from the stored line and rows.
void checkStoredGrids(ApplyCompanions& companions)
{
    Database& database = companions.database;
    for (const int grid : SavedMasterKeys(companions, u"LN_GRILLA_ID")) {
        // The line stays at -1 when the query finds no grid joined to a credit line, and that key
        // is then passed over.
        int line = -1;
        QString web;
        Currency step, highest;
        database.select(u"SELECT g.LN_CRED_ID, g.CAPITAL_STEP, l.CAP_MAX, l.WEB_ENABLED FROM LINEAS_GRILLA g "
                        "JOIN LINEAS_CREDITO l ON l.LN_CRED_ID = g.LN_CRED_ID WHERE g.LN_GRILLA_ID = ?"_qs,
                        {grid}, [&](const QSqlQuery& stored) {
                            line = stored.value(0).toInt();
                            // Amounts go through the dialect because the stored form depends on
                            // the database; reading the raw value as a number would bypass that
                            // conversion.
                            step = database.dialect().fromSqlValue(stored.value(1), ftCurrency, u"CAPITAL_STEP"_qs)
                                       .toCurrency();
                            highest = database.dialect().fromSqlValue(stored.value(2), ftCurrency, u"CAP_MAX"_qs)
                                          .toCurrency();
                            web = stored.value(3).toString();
                        });
        if (line < 0)
            continue;
        // A null WEB_ENABLED reads as an empty text, so it is refused just like any value other
        // than S.
        if (web != u"S")
            throw Exception(u"Sólo las líneas disponibles en canales electrónicos tienen grillas de coeficientes."_qs);
        // The count can only be made after the save, when the nested rows are in the table.
        if (database.scalar(u"SELECT COUNT(*) FROM LINEAS_GRILLA_DET WHERE LN_GRILLA_ID = ?"_qs, {grid}).toInt() == 0)
            throw Exception(u"La grilla de coeficientes debe tener al menos un registro para poder guardar."_qs);
        if (step <= Currency())
            throw Exception(u"El incremento de capital debe ser mayor a 0."_qs);
        // A step equal to the highest capital is accepted: with CAP_MAX at 50000, a step of 50000
        // passes and 50000.01 does not.
        if (step > highest)
            throw Exception(u"El incremento de capital debe ser menor al capital máximo de la línea."_qs);
    }
}

} // namespace CreditLineGridProvidersDetail

std::shared_ptr<const ProviderDecl> CreditLineGridProvider()
{
    using namespace CreditLineGridProvidersDetail;
    // The parameter picks a single grid by its key, and the same key links the nested rows. The
    // three hooks belong together: the two rules act before each row is written, and the check
    // follows the whole save.
    return ProviderBuilder(u"prLineaGrilla", Tables::LineaGrilla(), u"LINEAS_GRILLA")
        .take({u"LN_GRILLA_ID", u"LN_CRED_ID", u"CAPITAL_STEP", u"FEC_HORA"})
        .where(u"LINEAS_GRILLA.LN_GRILLA_ID = :LN_GRILLA_ID")
        .param(u"LN_GRILLA_ID")
        .label(u"CAPITAL_STEP", u"Incremento de capital")
        .detail(u"qrLineaGrillaDet", coefficientRows(u"qrLineaGrillaDet").beforeUpdateRecord(rowRule).build(),
                {u"LN_GRILLA_ID"}, {u"LN_GRILLA_ID"})
        .beforeUpdateRecord(gridRule)
        .afterApply(checkStoredGrids)
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> CreditLineGridListProviders()
{
    using namespace CreditLineGridProvidersDetail;
    // The first list takes the credit line as a parameter. The second has no condition of its own,
    // so the caller has to narrow it to one grid.
    return {
        ProviderBuilder(u"prLineaGrillas", Tables::LineaGrilla(), u"LINEAS_GRILLA")
            .take({u"LN_GRILLA_ID", u"LN_CRED_ID", u"CAPITAL_STEP", u"FEC_HORA"})
            .where(u"LINEAS_GRILLA.LN_CRED_ID = :LN_CRED_ID")
            .param(u"LN_CRED_ID")
            .label(u"LN_GRILLA_ID", u"Grilla")
            .label(u"CAPITAL_STEP", u"Incremento de capital")
            .label(u"FEC_HORA", u"Fecha y hora")
            .format(u"CAPITAL_STEP", u"$ #,##0.00;-$ #,##0.00")
            .readOnly()
            .build(),
        coefficientRows(u"prLineaGrillasCoef").readOnly().build(),
    };
}
