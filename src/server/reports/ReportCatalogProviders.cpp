/*
 * Declares the data providers behind the report catalogue: two that save, for a report with its
 * template assignments and for a template, and four that only read, for lists and printing. Saving
 * a report numbers it if needed before the insert and, once the rows are applied, checks that it
 * has no more than one default template. The read-only queries treat DEFECTO = 'S' as the mark of
 * the default.
 */
#include "server/reports/ReportCatalogProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/credit/SavedMasterKeys.h"
#include "server/core/PrintersSchema.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/reports/ReportsSchema.h"

namespace ReportCatalogProvidersDetail {

// A report's template assignments, nested in the report.
std::shared_ptr<ProviderDecl> assignments()
{
    // The alias RST is used by the join, so both must change together. The template's name comes
    // from REP_TPL for display and is not a column of the assignment table.
    return ProviderBuilder(u"qrRep_SysTpl", Tables::RepSysTpl(), u"RST")
        .take({u"REP_SYS_TPL_ID", u"REP_SYS_ID", u"REP_TPL_ID", u"DEFECTO"})
        .join(u"JOIN REP_TPL T ON T.REP_TPL_ID = RST.REP_TPL_ID")
        .clientOnly(u"TPL_NOMBRE", u"T.TPL_NOMBRE", ftString, 40)
        .build();
}

// A book prints a report once through its default template: a second
// default would print every voucher of its books twice.
void checkOneDefaultTemplate(ApplyCompanions& companions)
{
    // Runs after the rows are applied, so the count includes the assignments just saved. One
    // default or none passes; two give a count of 2 and throw.
    for (const int report : SavedMasterKeys(companions, u"REP_SYS_ID"))
        if (companions.database
                .scalar(u"SELECT COUNT(*) FROM REP_SYS_TPL WHERE REP_SYS_ID = ? AND DEFECTO = 'S'"_qs, {report})
                .toInt()
            > 1)
            throw Exception(u"El reporte no puede tener más de una plantilla predeterminada."_qs);
}

std::shared_ptr<ProviderDecl> systemReport()
{
    // The assignments hang from the report by REP_SYS_ID on both sides, so one save carries the
    // report and its templates.
    return ProviderBuilder(u"prRepSys", Tables::RepSys(), u"REP_SYS")
        .take({u"REP_SYS_ID", u"REP_SYS", u"REP_DSCR"})
        .where(u"REP_SYS.REP_SYS_ID = :REP_SYS_ID")
        .param(u"REP_SYS_ID")
        .detail(u"qrRep_SysTpl", assignments(), {u"REP_SYS_ID"}, {u"REP_SYS_ID"})
        // A new report takes the number after the highest one.
        .beforeUpdateRecord([](ApplyRow& row) {
            // Updates and deletes refer to an existing report, whose number must not change.
            if (row.kind != ApplyKind::Insert)
                return;
            // A positive number sent by the client is kept. Null, text that is not a number, zero
            // and negatives count as not given.
            const Variant sent = row.values.value(u"REP_SYS_ID"_qs);
            if (!sent.isEmptyOrNull() && sent.isNumeric() && sent.toInt() > 0)
                return;
            // With 141 as the highest number the new report gets 142; in an empty table COALESCE
            // turns the null maximum into 0 and the first report gets 1.
            const int next = row.database.scalar(u"SELECT COALESCE(MAX(REP_SYS_ID), 0) + 1 FROM REP_SYS"_qs).toInt();
            row.values.insert(u"REP_SYS_ID"_qs, next);
        })
        .afterApply(checkOneDefaultTemplate)
        .build();
}

std::shared_ptr<ProviderDecl> reportTemplate()
{
    // Takes every column, the template content in REP_TPL included, which is why it is limited to
    // one template by its parameter.
    return ProviderBuilder(u"prRepTpl", Tables::RepTpl(), u"REP_TPL")
        .takeAll()
        .where(u"REP_TPL.REP_TPL_ID = :REP_TPL_ID")
        .param(u"REP_TPL_ID")
        .build();
}

// The templates of one report for printing, the default one wanted by condition.
std::shared_ptr<ProviderDecl> templatesOfReport()
{
    // Returns all of the report's assignments, default or not, along with the template content.
    // The inner joins drop an assignment whose report or template does not exist.
    return ProviderBuilder(u"prRepSysTpl", Tables::RepSysTpl(), u"REP_SYS_TPL")
        .take({u"REP_SYS_TPL_ID", u"REP_SYS_ID"})
        .join(u"JOIN REP_SYS REP_SYS ON REP_SYS.REP_SYS_ID = REP_SYS_TPL.REP_SYS_ID "
              "JOIN REP_TPL REP_TPL ON REP_TPL.REP_TPL_ID = REP_SYS_TPL.REP_TPL_ID")
        .show(Tables::RepSys(), u"REP_SYS", {u"REP_SYS"})
        .take({u"REP_TPL_ID"})
        .show(Tables::RepTpl(), u"REP_TPL", {u"TPL_NOMBRE", u"REP_TPL"})
        .take({u"DEFECTO"})
        .where(u"REP_SYS_TPL.REP_SYS_ID = :REP_SYS_ID")
        .param(u"REP_SYS_ID")
        .readOnly()
        .build();
}

// The reports a voucher book prints, in their order, with their default template.
std::shared_ptr<ProviderDecl> bookReports()
{
    // The print routines filter by the tables' own names ("REP_SYS_TPL.DEFECTO").
    return ProviderBuilder(u"prTalRep", Tables::PcUsrTalRepSys(), u"PCUSRTAL_REPSYS")
        .take({u"PCUSRTAL_REPSYS_ID", u"REP_SYS_ID", u"PC_USR_TAL_ID", u"IMPRESORA_ID", u"OPC_IMP_ID", u"CANT_COPIAS"})
        .join(u"LEFT JOIN IMPRESORAS I ON I.IMPRESORA_ID = PCUSRTAL_REPSYS.IMPRESORA_ID "
              "LEFT JOIN REP_SYS_TPL REP_SYS_TPL ON REP_SYS_TPL.REP_SYS_ID = PCUSRTAL_REPSYS.REP_SYS_ID "
              "AND REP_SYS_TPL.DEFECTO = 'S'")
        .show(Tables::Impresoras(), u"I", {u"IMPRESORA"})
        .take({u"NRO_ORDEN"})
        .show(Tables::RepSysTpl(), u"REP_SYS_TPL", {u"DEFECTO", u"REP_TPL_ID"})
        .take({u"MAIL_OPC_ID", u"MAIL_TPL_ID"})
        .where(u"PCUSRTAL_REPSYS.PC_USR_TAL_ID = :PC_USR_TAL_ID")
        .param(u"PC_USR_TAL_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> reportsList()
{
    // The subquery picks the lowest default assignment, so a report is listed once even if two are
    // marked: with 5 and 9 it joins 5. A report without a default still appears, with the template
    // columns null.
    return ProviderBuilder(u"prReportesSys", Tables::RepSys(), u"REP_SYS")
        .take({u"REP_SYS_ID", u"REP_SYS", u"REP_DSCR"})
        .join(u"LEFT JOIN REP_SYS_TPL D ON D.REP_SYS_TPL_ID = (SELECT MIN(X.REP_SYS_TPL_ID) FROM REP_SYS_TPL X "
              "WHERE X.REP_SYS_ID = REP_SYS.REP_SYS_ID AND X.DEFECTO = 'S') "
              "LEFT JOIN REP_TPL T ON T.REP_TPL_ID = D.REP_TPL_ID")
        .computed(u"REP_TPL_ID", u"D.REP_TPL_ID", ftInteger)
        .computed(u"Plantilla", u"T.TPL_NOMBRE", ftString, 40)
        .label(u"REP_SYS_ID", u"Id.")
        .label(u"REP_SYS", u"Reporte")
        .label(u"REP_DSCR", u"Descripción")
        .searchable(u"REP_SYS", u"Reporte")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> templatesList()
{
    // Leaves out the REP_TPL content, so browsing the list does not load every template.
    return ProviderBuilder(u"prReportesTpl", Tables::RepTpl(), u"REP_TPL")
        .take({u"REP_TPL_ID", u"TPL_NOMBRE"})
        .label(u"REP_TPL_ID", u"Id.")
        .label(u"TPL_NOMBRE", u"Plantilla")
        .searchable(u"TPL_NOMBRE", u"Plantilla")
        .readOnly()
        .build();
}

} // namespace ReportCatalogProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ReportCatalogProviders()
{
    using namespace ReportCatalogProvidersDetail;
    return {systemReport(), reportTemplate(), templatesOfReport(), bookReports(), reportsList(), templatesList()};
}

QStringList ReportCatalogWrittenProviders()
{
    // These names must match those given to the builders above; they are the two providers not
    // marked readOnly, so a new writable one belongs here as well.
    return {u"prRepSys"_qs, u"prRepTpl"_qs};
}

std::shared_ptr<const ProviderDecl> ReportTemplatesLookupProvider()
{
    // Shares the name "prRepTpl" with the editable provider but takes no parameter and lists all
    // templates by id and name. It is therefore returned apart and not in the catalogue's list.
    return ProviderBuilder(u"prRepTpl", Tables::RepTpl()).take({u"REP_TPL_ID", u"TPL_NOMBRE"}).readOnly().build();
}
