/*
 * Fills a demo database with the system reports and their default templates, and later renews
 * those templates from the resource files. Inserting writes the report, then its template, then
 * the assignment that links them. Refreshing goes the other way, from the assignments found in the
 * database to the matching file, and leaves the decision to replace a template to
 * RefreshUntouchedDemoTemplate.
 */
#include "server/reports/ReportDemoTemplates.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/reports/DemoTemplateVersions.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <array>

namespace ReportDemoTemplatesDetail {

// Holds plain UTF-16 pointers so that the table can be constexpr; they become QString only when
// inserted. The table's size is written out and has to grow with each new entry.
struct DemoReport
{
    int id;
    const char16_t* name;
    const char16_t* description;
};

// Reports 1 and 21 were first seeded for the voucher books; their numbers
// belong to the family-group and client lists, so they take those names.
constexpr std::array<DemoReport, 16> Reports{{
    {1, u"Grupos familiares", u"Titulares con su grupo familiar en el período."},
    {2, u"Socios activos", u"Socios o clientes sin fecha de baja."},
    {4, u"Socios dados de baja", u"Socios o clientes dados de baja en el período."},
    {5, u"Socios dados de alta", u"Socios o clientes dados de alta en el período."},
    {6, u"Cuotas cobradas", u"Cuotas sociales cobradas en el período."},
    {7, u"Cuotas adeudadas", u"Cuotas sociales del período que siguen impagas."},
    {8, u"Socios seleccionados", u"Los socios o clientes marcados en la consulta."},
    {9, u"Ficha de socio", u"La ficha de cada socio marcado."},
    {10, u"Ficha de socio con categoría", u"La ficha de cada socio marcado, con su categoría y su alta."},
    {20, u"Servicios adeudados", u"Comprobantes de servicios del período con saldo."},
    {21, u"Clientes sin baja", u"Todos los clientes sin fecha de baja."},
    {77, u"Servicios del período", u"Comprobantes de servicios del período."},
    {98, u"Foja de legalización", u"El formulario de la legalización, con la foja del documento y la del escribano."},
    {114, u"Declaración jurada de depósitos", u"Declaración jurada sobre el origen de los depósitos en efectivo del día."},
    {140, u"Matriz de riesgo", u"La matriz de riesgo de un asociado, con las opciones elegidas y su nivel."},
    {141, u"Perfil transaccional", u"El perfil transaccional de una persona, con sus montos y notas."},
}};

QByteArray templateFile(int id)
{
    // The number is padded to three digits: report 1 reads rep_sys_001.xml and report 114
    // rep_sys_114.xml. Each report inserted needs its file, otherwise this throws.
    QFile file(u":/report-templates/rep_sys_%1.xml"_qs.arg(id, 3, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(u"Falta la plantilla de demostración del reporte %1."_qs.arg(id));
    return file.readAll();
}

} // namespace ReportDemoTemplatesDetail

void InsertDemoReportTemplate(Database& database, int id, const QString& name, const QString& description)
{
    using namespace ReportDemoTemplatesDetail;
    // An existing report keeps its number and gets the new name and description, so assignments
    // that point to it stay valid.
    if (database.scalar(u"SELECT COUNT(*) FROM REP_SYS WHERE REP_SYS_ID = ?"_qs, {id}).toInt() == 0)
        database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS, REP_DSCR) VALUES (?, ?, ?)"_qs, {id, name, description});
    else
        database.exec(u"UPDATE REP_SYS SET REP_SYS = ?, REP_DSCR = ? WHERE REP_SYS_ID = ?"_qs, {name, description, id});
    // Unlike the report, the template is inserted on every call, and so is its default assignment.
    // Call this once per report, or it ends up with two defaults. The generated id is needed for
    // the assignment that follows.
    const QVariant templateId =
        database.insertReturning(u"INSERT INTO REP_TPL (TPL_NOMBRE, REP_TPL, NOTA) VALUES (?, ?, ?)"_qs,
                                 {name, templateFile(id), u"Plantilla de demostración"_qs}, u"REP_TPL_ID"_qs);
    database.exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (?, ?, 'S')"_qs, {id, templateId});
}

void InsertDemoReportTemplates(Database& database)
{
    using namespace ReportDemoTemplatesDetail;
    for (const DemoReport& report : Reports)
        InsertDemoReportTemplate(database, report.id, QString::fromUtf16(report.name),
                                 QString::fromUtf16(report.description));
}

void RefreshDemoReportTemplate(Database& database, int id, const ShippedTemplateCheck& shipped)
{
    const QString file = u"rep_sys_%1.xml"_qs.arg(id, 3, 10, QLatin1Char('0'));
    // A report without a template file is passed over quietly here, whereas inserting one throws.
    // This lets the refresh run over reports that the demo never supplied.
    if (!QFile::exists(u":/report-templates/"_qs + file))
        return;
    // The ids are collected before any template is refreshed, so the query has finished when the
    // writes begin. A report with several templates has each one compared with the same file.
    QVariantList templates;
    database.select(u"SELECT REP_TPL_ID FROM REP_SYS_TPL WHERE REP_SYS_ID = ? ORDER BY REP_TPL_ID"_qs, {id},
                    [&](const QSqlQuery& row) { templates.append(row.value(0)); });
    for (const QVariant& templateId : templates)
        RefreshUntouchedDemoTemplate(database, templateId, file, shipped);
}

void RefreshDemoReportTemplates(Database& database, const ShippedTemplateCheck& shipped)
{
    // Starts from the reports that have assignments in the database, not from the Reports table,
    // so one added through InsertDemoReportTemplate alone is refreshed too. DISTINCT keeps a
    // report with several templates from being handled more than once.
    QList<int> reports;
    database.select(u"SELECT DISTINCT REP_SYS_ID FROM REP_SYS_TPL ORDER BY REP_SYS_ID"_qs, {},
                    [&](const QSqlQuery& row) { reports.append(row.value(0).toInt()); });
    for (const int id : reports)
        RefreshDemoReportTemplate(database, id, shipped);
}
