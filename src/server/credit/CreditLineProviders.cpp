/*
 * Declares how a credit line and the rows under it are read and saved, and the rules a save must
 * pass. The editable provider holds one line with five nested lists, and a concept carries its own
 * ledger accounts one level deeper. Row rules work on the change itself: lineRule on the line,
 * conceptRule on its concepts. Rules about a whole set of rows wait for checkStoredLines, which
 * counts what is stored after the save. Both row rules lean on storedInt and rulesOfDefinition, so
 * what is allowed follows from the process of the line's voucher definition. The list providers at
 * the end are read only and carry none of these rules.
 */
#include "server/credit/CreditLineProviders.h"

#include "common/CreditLineRefusal.h"
#include "common/CreditLineRules.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/ScriptSchema.h"
#include "server/accounting/AccountingListProviders.h"
#include "server/accounting/AccountingRules.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/credit/GuaranteesSchema.h"
#include "server/credit/SavedMasterKeys.h"
#include "server/reports/ReportsSchema.h"
#include "server/vouchers/CreditLineCalls.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

namespace CreditLineProvidersDetail {

// lineRule refuses a line whose trimmed name still equals this text, so a change to the wording
// here changes which names are refused.
const QString Placeholder = u"< Ingrese aquí la descripción >"_qs;
// The concepts that charge an expense.
constexpr int ExpenseConcept = 3;

// The percentage of the table's latest period.
constexpr const char16_t* CurrentRate = u"(SELECT d.PORC_TASA FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = "
                                        "LINEA_TASAS.TASAS_INT_ID ORDER BY d.FEC_INI DESC LIMIT 1)";

// The inner join leaves out a rate row whose TASAS_INT row does not exist, unlike the left joins
// of the other lists. CURRENT_PORC takes the period with the greatest FEC_INI, by date alone, and
// is null for a table without periods.
std::shared_ptr<ProviderDecl> rates()
{
    return ProviderBuilder(u"qrLineaTasas", Tables::LineaTasas(), u"LINEA_TASAS")
        .join(u"JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = LINEA_TASAS.TASAS_INT_ID")
        .take({u"LN_TASA_ID", u"LN_CRED_ID", u"TASAS_INT_ID", u"DEFECTO"})
        .show(Tables::TasasInt(), u"TASAS_INT", {u"DESCRIPCION", u"PORC_INTERES", u"TASAS_TIPO", u"IS_FIXED"})
        .computed(u"CURRENT_PORC", CurrentRate, ftBCD)
        .label(u"DEFECTO", u"Predeterminada")
        .label(u"IS_FIXED", u"Fija")
        .format(u"CURRENT_PORC", u"0.0000 %")
        .build();
}

// Declared ahead of its body because concepts() hands it over as a hook, while the body needs
// storedInt and rulesOfDefinition, which come later.
void conceptRule(ApplyRow& row);

// Business object of a line concept's ledger accounts.
constexpr int ConceptBusinessObject = 12;

// The filter on reading and the value stamped on writing use the same constant, so a row saved
// through this list is found by it again. With only one of the two changed, saved accounts would
// drop out of the concept's list.
std::shared_ptr<ProviderDecl> ledgerRows()
{
    return AssignmentsBuilder(u"qrLineaArtCblBzo")
        .where(u"CBL_BZO.BZO_ID = %1"_qs.arg(ConceptBusinessObject))
        .beforeUpdateRecord([](ApplyRow& row) {
            // A deletion writes no values, so there is nothing to stamp or to hold to the
            // assignment rule.
            if (row.kind == ApplyKind::Delete)
                return;
            // Overwrites whatever BZO_ID was sent, and does so before the assignment rule runs, so
            // that rule receives the row with its final kind.
            row.values.insert(u"BZO_ID"_qs, ConceptBusinessObject);
            AccountingRules::Assignment(row);
        })
        .build();
}

// Action, definition, function and relation are optional on a concept, hence the left joins: a
// concept that issues no voucher of its own must still appear. CBTE_DESCRIPCION is null for such a
// concept, while a definition without a classification keeps its name. Ledger accounts hang from
// the concept's own key: concept 40 owns the assignments with BZO_ID 12 and ID 40.
std::shared_ptr<ProviderDecl> concepts()
{
    return ProviderBuilder(u"qrLineaArt", Tables::LineaArt(), u"LINEA_ART")
        .join(u"LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = LINEA_ART.ART_ID "
              "LEFT JOIN ART_ACCIONES ART_ACCIONES ON ART_ACCIONES.ART_ACCION_ID = LINEA_ART.ART_ACCION_ID "
              "LEFT JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = LINEA_ART.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = LINEA_ART.EXT_FUNC_ID "
              "LEFT JOIN CBTE_REL_CLASIF CBTE_REL_CLASIF "
              "ON CBTE_REL_CLASIF.CBTEREL_CLASIF_ID = LINEA_ART.CBTEREL_CLASIF_ID")
        .take({u"LN_ART_ID", u"LN_CRED_ID", u"ART_ID", u"ART_ACCION_ID", u"ENABLED", u"REQUERIDO", u"CBTEDEF_ID",
               u"CBTEREL_CLASIF_ID", u"CBTEDEF_CANCEL_ID", u"CANCELA_EN_EMISION", u"EXT_FUNC_ID", u"PORC_MAX_DTO",
               u"NRO_ORDEN"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID"})
        .computed(u"ART_ACCION", u"ART_ACCIONES.ART_ACCION", ftString, 50)
        .computed(u"CBTE_DESCRIPCION",
                  u"CASE WHEN CBTE_DEF.CBTEDEF_ID IS NULL THEN NULL ELSE CBTE_DEF.CBTE_DSCR || '  -  ' || "
                  "COALESCE(CBTES_CLASIF.CBTE_CLASIF, '') END",
                  ftString, 105)
        .computed(u"DSCR_FUNCT", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .computed(u"CBTE_RELACION", u"CBTE_REL_CLASIF.CBTEREL_CLASIF", ftString, 50)
        .detail(u"qrLineaArtCblBzo", ledgerRows(), {u"LN_ART_ID"}, {u"ID"})
        .beforeUpdateRecord(conceptRule)
        .build();
}

// The left join keeps a guarantee row in the list even when its group is not found; FZA_GRUPO is
// then null.
std::shared_ptr<ProviderDecl> guarantees()
{
    return ProviderBuilder(u"qrLineaGtias", Tables::LineaGtias(), u"LINEA_GTIAS")
        .join(u"LEFT JOIN FZA_GRUPOS FZA_GRUPOS ON FZA_GRUPOS.FZA_GRP_ID = LINEA_GTIAS.FZA_GRP_ID")
        .take({u"LN_GTIA_ID", u"LN_CRED_ID", u"FZA_GRP_ID", u"CANT_GTIA"})
        .show(Tables::FzaGrupos(), u"FZA_GRUPOS", {u"FZA_GRUPO"})
        .label(u"CANT_GTIA", u"Cantidad")
        .build();
}

// A report row may lack a print option or a printer. The left joins keep it listed, with OPCION or
// IMPRESORA null.
std::shared_ptr<ProviderDecl> reports()
{
    return ProviderBuilder(u"qrLineaReportes", Tables::LineaReportes(), u"LINEA_REPORTES")
        .join(u"LEFT JOIN REP_SYS REP_SYS ON REP_SYS.REP_SYS_ID = LINEA_REPORTES.REP_SYS_ID "
              "LEFT JOIN OPC_IMPR OPC_IMPR ON OPC_IMPR.OPC_IMP_ID = LINEA_REPORTES.OPC_IMP_ID "
              "LEFT JOIN IMPRESORAS IMPRESORAS ON IMPRESORAS.IMPRESORA_ID = LINEA_REPORTES.IMPRESORA_ID")
        .take({u"LN_REP_ID", u"LN_CRED_ID", u"REP_SYS_ID", u"OPC_IMP_ID", u"IMPRESORA_ID", u"CANT_COPIAS",
               u"NRO_ORDEN"})
        .show(Tables::RepSys(), u"REP_SYS", {u"REP_SYS"})
        .computed(u"OPCION", u"OPC_IMPR.OPCION", ftString, 50)
        .computed(u"IMPRESORA", u"IMPRESORAS.IMPRESORA", ftString, 60)
        .label(u"CANT_COPIAS", u"Copias")
        .build();
}

// Rows whose document type is not found stay listed with a null DOCUM_TIPO.
std::shared_ptr<ProviderDecl> documents()
{
    return ProviderBuilder(u"qrLineaDocumentos", Tables::LineaDocumentos(), u"LINEA_DOCUMENTOS")
        .join(u"LEFT JOIN DOCUM_TIPOS DOCUM_TIPOS ON DOCUM_TIPOS.DOCUM_TIPO_ID = LINEA_DOCUMENTOS.DOCUM_TIPO_ID")
        .take({u"LN_DOC_ID", u"LN_CRED_ID", u"DOCUM_TIPO_ID", u"REQUERIDO"})
        .show(Tables::DocumTipos(), u"DOCUM_TIPOS", {u"DOCUM_TIPO"})
        .build();
}

// Turns a null result into -1, which the callers read as "none". lineRule uses the same -1 for a
// blank definition, so the two can be compared directly.
int storedInt(Database& database, const QString& sql, int key)
{
    const QVariant value = database.scalar(sql, {key});
    return value.isNull() ? -1 : value.toInt();
}

// What a line on the definition may do, by the process that issues it.
CreditLineRules rulesOfDefinition(Database& database, int definition)
{
    // Without a definition no query is made and the default rules apply.
    if (definition <= 0)
        return {};
    // A definition with no process passes -1 on as its process.
    return CreditLineRulesOfProcess(
        storedInt(database, u"SELECT PRC_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, definition));
}

// The line's own fields; the stored definition decides what a line with
// vouchers may still change.
void lineRule(ApplyRow& row)
{
    // Refused before anything else is read, so the rest of the rule only deals with inserts and
    // updates.
    if (row.kind == ApplyKind::Delete)
        throw Exception(u"Las líneas de crédito no se pueden eliminar."_qs);
    const Variant chosen = row.current(u"CBTEDEF_ID"_qs);
    // A blank definition becomes -1, just as storedInt reports a stored null, so a line that had
    // none and still has none does not count as changed.
    const int definition = chosen.isEmptyOrNull() ? -1 : chosen.toInt();
    if (row.kind == ApplyKind::Insert) {
        const Variant sent = row.values.value(u"LN_CRED_ID"_qs);
        // A positive numeric key is kept as sent. A missing, blank, non-numeric, zero or negative
        // one is replaced by the highest stored key plus one: -1 becomes 42 when the highest is
        // 41, and 1 when the table is empty.
        if (sent.isEmptyOrNull() || !sent.isNumeric() || sent.toInt() <= 0)
            row.values.insert(u"LN_CRED_ID"_qs,
                              row.database.scalar(u"SELECT COALESCE(MAX(LN_CRED_ID), 0) + 1 FROM LINEAS_CREDITO"_qs)
                                  .toInt());
    } else {
        const int line = row.current(u"LN_CRED_ID"_qs).toInt();
        const int stored =
            storedInt(row.database, u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, line);
        // The definitions are compared first, so the search for the line's vouchers is made only
        // when the definition really changes. The stored value has to be read here, before the
        // update overwrites it.
        if (definition != stored && IsCreditLineUsed(row.database, line))
            throw Exception(u"La línea ya tiene comprobantes: no se puede cambiar su tipo de comprobante."_qs);
    }
    // Trimming means that blanks around the untouched placeholder do not make it pass as a name.
    if (row.current(u"LN_DESCRIPCION"_qs).toString().trimmed() == Placeholder)
        throw Exception(u"Debe modificar el nombre de la línea."_qs);
    // The shared rule asks for fields by name and gets this row's values. An empty field in its
    // answer means the line is accepted; otherwise its message goes to the user as it is.
    const CreditLineRefusal refusal =
        CreditLineRefusalOf([&row](const QString& name) { return row.current(name); });
    if (!refusal.field.isEmpty())
        throw Exception(refusal.message);
    const Variant start = row.current(u"FEC_INI"_qs);
    const Variant end = row.current(u"FEC_FIN"_qs);
    // The blank tests come first, so neither date is converted when it is missing. Both limits are
    // inclusive and a line may start and end on the same day: 2020-01-01 to 2049-12-31 passes,
    // while an end on 2050-01-02 is refused.
    if (start.isEmptyOrNull() || end.isEmptyOrNull() || start.toDateTime() < TDateTime::encodeDate(1990, 1, 1)
        || end.toDateTime() > TDateTime::encodeDate(2050, 1, 1) || end.toDateTime() < start.toDateTime())
        throw Exception(u"Rango de fechas no válido"_qs);
    // Taken from the definition now chosen, not the one stored, so a line that changes definition
    // is judged by its new process.
    const CreditLineRules rules = rulesOfDefinition(row.database, definition);
    // A fixed-term deposit's line counts its term in days.
    if (rules.fixedTermDeposit) {
        const Variant least = row.current(u"DIAS_MIN"_qs);
        const Variant most = row.current(u"DIAS_MAX"_qs);
        // A blank limit counts as 0 and is therefore refused below, along with negative ones. 30
        // to 365 passes, and so does 30 to 30.
        const int fewest = least.isEmptyOrNull() ? 0 : least.toInt();
        const int longest = most.isEmptyOrNull() ? 0 : most.toInt();
        if (fewest <= 0 || longest <= 0 || longest < fewest)
            throw Exception(u"El nro. mínimo de días debe ser menor o igual que el máximo de días."_qs);
    }
    // Both conditions bind only lines marked for online use. Equal instalments are tested first,
    // so a line that fails both is told about the instalments.
    if (row.current(u"WEB_ENABLED"_qs).toString() == u"S") {
        if (row.current(u"CUOTAS_IGUALES"_qs).toString() != u"S")
            throw Exception(u"Los líneas marcadas para uso en canales electrónicos deben tener cuotas iguales."_qs);
        if (!rules.online)
            throw Exception(u"Los líneas marcadas para uso en canales electrónicos no están habilitadas para este "
                            "tipo de comprobante."_qs);
    }
}

// A line with vouchers keeps the concepts its loans were priced with: only a
// withholding, or any but the capital from a migrated loan's line, may go.
void conceptRule(ApplyRow& row)
{
    // Inserts and changes of a concept pass freely; only a deletion can take away something
    // existing vouchers were built on.
    if (row.kind != ApplyKind::Delete)
        return;
    // The line and the article are looked up by the concept's key, so the decision rests on the
    // stored row and not on what the deletion carried along.
    const int conceptRow = row.current(u"LN_ART_ID"_qs).toInt();
    int line = -1, article = -1;
    row.database.select(u"SELECT LN_CRED_ID, ART_ID FROM LINEA_ART WHERE LN_ART_ID = ?"_qs, {conceptRow},
                        [&](const QSqlQuery& stored) {
                            line = stored.value(0).toInt();
                            article = stored.value(1).toInt();
                        });
    // line is still -1 when the concept is not stored, and then there is nothing to protect. On a
    // line without vouchers, any concept may go.
    if (line < 0 || !IsCreditLineUsed(row.database, line))
        return;
    // The article's class decides from here on. Class 6 may go from any line, without looking at
    // the definition.
    const int type = storedInt(row.database, u"SELECT ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs, article);
    if (type == 6)
        return;
    const int definition =
        storedInt(row.database, u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, line);
    // Class 1 stays whatever the process. Another class goes only if the process's rules say
    // withoutServiceRate: class 3 may leave such a line, but is refused on the rest.
    if (type != 1 && rulesOfDefinition(row.database, definition).withoutServiceRate)
        return;
    throw Exception(u"Este concepto no se puede borrar en este tipo de líneas."_qs);
}

// Every line the save touched, as stored: one default among its rates, and
// a line for hand-edited plans charges at most one expense concept.
void checkStoredLines(ApplyCompanions& companions)
{
    // These checks count whole sets, so they cannot be made row by row. Moving the default from
    // one rate to another changes two rows, and between the two changes the line has either no
    // default or two.
    for (const int line : SavedMasterKeys(companions, u"LN_CRED_ID")) {
        // The condition on AEC_CUSTOM_ENABLED is part of the count, so a line without hand-edited
        // plans gives 0 and passes with any number of expense concepts.
        const int expenses =
            companions.database
                .scalar(u"SELECT COUNT(*) FROM LINEAS_CREDITO l JOIN LINEA_ART c ON c.LN_CRED_ID = l.LN_CRED_ID "
                        "JOIN ARTICULOS a ON a.ART_ID = c.ART_ID WHERE l.LN_CRED_ID = ? "
                        "AND l.AEC_CUSTOM_ENABLED = 'S' AND a.ART_CLASIF_ID = ?"_qs,
                        {line, ExpenseConcept})
                .toInt();
        if (expenses > 1)
            throw Exception(u"Los créditos personalizados deben tener como máximo un concepto de gasto"_qs);
        const int rates = companions.database
                              .scalar(u"SELECT COUNT(*) FROM LINEA_TASAS WHERE LN_CRED_ID = ?"_qs, {line})
                              .toInt();
        const int defaults =
            companions.database
                .scalar(u"SELECT COUNT(*) FROM LINEA_TASAS WHERE LN_CRED_ID = ? AND DEFECTO = 'S'"_qs, {line})
                .toInt();
        // A line without rates is accepted. With three rates, no default and two defaults are both
        // refused, and a single rate must itself be the default.
        if (rates > 0 && defaults != 1)
            throw Exception(u"La línea debe tener una única tasa predeterminada."_qs);
    }
}

// Every line column with the names of what it refers to.
ProviderBuilder lineList(QStringView name)
{
    // Returns the builder unfinished, so the caller can add to it before building. TASADESCR names
    // the rate in PUNIT_TASA_ID, not the ones in LINEA_TASAS. CbteDscr is null for a line without
    // a definition, because joining text to a null gives null, while a missing classification only
    // leaves the part after the dash empty.
    return ProviderBuilder(name, Tables::LineasCredito(), u"LINEAS_CREDITO")
        .join(u"LEFT JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = LINEAS_CREDITO.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "LEFT JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = LINEAS_CREDITO.MDA_ID "
              "LEFT JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = LINEAS_CREDITO.PUNIT_TASA_ID")
        .takeAll()
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"CBTE_DSCR"})
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .show(Tables::Monedas(), u"MONEDAS", {u"MONEDA"})
        .computed(u"TASADESCR", u"TASAS_INT.DESCRIPCION", ftString, 50)
        .computed(u"CbteDscr", u"CBTE_DEF.CBTE_DSCR || ' - ' || COALESCE(CBTES_CLASIF.CBTE_CLASIF, '')", ftString, 105)
        .label(u"LN_COD", u"Código")
        .label(u"LN_DESCRIPCION", u"Nombre")
        .label(u"FEC_INI", u"Inicio")
        .label(u"FEC_FIN", u"Fin")
        .label(u"CbteDscr", u"Tipo de Cbte.")
        .label(u"MONEDA", u"Moneda")
        .searchable(u"LN_DESCRIPCION", u"Nombre")
        .searchable(u"LN_COD", u"Código");
}

} // namespace CreditLineProvidersDetail

std::shared_ptr<const ProviderDecl> CreditLineProvider()
{
    using namespace CreditLineProvidersDetail;
    // LN_CRED_ID selects the one line and also ties each of the five lists to it. The row rule
    // runs before the record is written and the set rule after the whole save, so a new check
    // belongs to one or the other depending on whether it needs the sibling rows.
    return ProviderBuilder(u"prLineaCredito", Tables::LineasCredito(), u"LINEAS_CREDITO")
        .takeAll()
        .where(u"LINEAS_CREDITO.LN_CRED_ID = :LN_CRED_ID")
        .param(u"LN_CRED_ID")
        .required({u"LN_COD", u"CBTEDEF_ID", u"MDA_ID", u"FEC_INI", u"FEC_FIN"})
        .label(u"LN_COD", u"Código")
        .label(u"LN_DESCRIPCION", u"Nombre")
        .label(u"CBTEDEF_ID", u"Tipo de Cbte.")
        .label(u"MDA_ID", u"Moneda")
        .label(u"FEC_INI", u"Inicio")
        .label(u"FEC_FIN", u"Fin")
        .detail(u"qrLineaArt", concepts(), {u"LN_CRED_ID"}, {u"LN_CRED_ID"})
        .detail(u"qrLineaGtias", guarantees(), {u"LN_CRED_ID"}, {u"LN_CRED_ID"})
        .detail(u"qrLineaReportes", reports(), {u"LN_CRED_ID"}, {u"LN_CRED_ID"})
        .detail(u"qrLineaTasas", rates(), {u"LN_CRED_ID"}, {u"LN_CRED_ID"})
        .detail(u"qrLineaDocumentos", documents(), {u"LN_CRED_ID"}, {u"LN_CRED_ID"})
        .describedBy(u"LN_DESCRIPCION")
        .beforeUpdateRecord(lineRule)
        .afterApply(checkStoredLines)
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> CreditLineListProviders()
{
    using namespace CreditLineProvidersDetail;
    // The second half of the definitions' filter admits a definition used by any line, not just
    // the one being edited. With PRC_ID 5, a definition of process 23 appears too as soon as some
    // line is stored on it.
    return {
        lineList(u"prLineasCredito").readOnly().build(),
        ProviderBuilder(u"prLineaCbtes", Tables::CbteDef(), u"CBTE_DEF")
            .join(u"LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID")
            .take({u"CBTEDEF_ID", u"CBTE_DSCR"})
            .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
            .take({u"CBTETIPO_ID"})
            .computed(u"cbte_descripcion", u"CBTE_DEF.CBTE_DSCR || '  -  ' || COALESCE(CBTES_CLASIF.CBTE_CLASIF, '')",
                      ftString, 105)
            // A line already stored on a definition of another process still
            // finds its own among the choices.
            .where(u"(CBTE_DEF.PRC_ID = :PRC_ID OR CBTE_DEF.CBTEDEF_ID IN (SELECT CBTEDEF_ID FROM LINEAS_CREDITO))")
            .param(u"PRC_ID", ftSmallint)
            .readOnly()
            .build(),
    };
}
