/*
 * Walks a constant table of report ids, names and descriptions and inserts a demo template for
 * each id that REP_SYS_TPL does not hold yet. The walk is registered as the only step of one
 * migration.
 */
#include "server/credit/LoanReportsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/reports/ReportDemoTemplates.h"

#include <QString>
#include <QVariant>

namespace LoanReportsDemoDetail {

struct LoanReport
{
    int id;
    const char16_t* name;
    const char16_t* description;
};

constexpr LoanReport Reports[] = {
    {11, u"Ayuda económica", u"La ayuda con sus cuotas: capital, tasa de servicio, gastos e impuestos."},
    {50, u"Pagaré de la ayuda económica", u"El pagaré que firma el socio por el importe de la ayuda."},
    {56, u"Garantías de la ayuda económica", u"Los garantes y bienes que garantizan la ayuda."},
};

} // namespace LoanReportsDemoDetail

void AddDemoLoanReports(Database& database)
{
    // Each id is counted on its own: with a template stored for 11 alone, 11 is skipped and 50 and
    // 56 are inserted.
    for (const auto& report : LoanReportsDemoDetail::Reports)
        if (database.scalar(u"SELECT COUNT(*) FROM REP_SYS_TPL WHERE REP_SYS_ID = ?"_qs, {report.id}).toInt() == 0)
            InsertDemoReportTemplate(database, report.id, QString::fromUtf16(report.name),
                                     QString::fromUtf16(report.description));
}

void AddLoanReportsDemoMigrations(Migrations& migrations)
{
    migrations.add(u"demo_loan_reports"_qs, {MigrationStep(1, {}, AddDemoLoanReports)});
}
