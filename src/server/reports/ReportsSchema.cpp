/*
 * Describes the tables for system reports, their processes and their templates, and registers the
 * migrations that create them and fill the report catalogue. Each table function builds its
 * declaration on the first call and returns that same static object afterwards, so references and
 * the pointers held by migration steps stay valid. The "report_templates" group extends and refers
 * to REP_SYS, which the "reports" group creates, so it depends on that group having run.
 */
#include "server/reports/ReportsSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/reports/ReportDemoTemplates.h"

const TableDecl& Tables::RepSys()
{
    using namespace TableColumns;
    // The key is given by the inserts and not generated, because links and migrations name reports
    // by fixed number.
    static const TableDecl table{u"REP_SYS", {
        GivenKey(u"REP_SYS_ID", ftSmallint),
        Text(u"REP_SYS", 100).required(),
        Memo(u"REP_DSCR"), // added with the templates
    }};
    return table;
}

const TableDecl& Tables::RepSysPrc()
{
    using namespace TableColumns;
    // The index leads with PRC_ID, the column by which a process's reports are looked up. PRC_ID
    // itself declares no reference, so a link can name any process number.
    static const TableDecl table{u"REP_SYS_PRC", {
        Key(u"REP_SYS_PRC_ID"),
        Smallint(u"REP_SYS_ID").required().references(RepSys()),
        Smallint(u"PRC_ID").required(),
    }, {Index(u"REP_SYS_PRC_PRC", u"PRC_ID, REP_SYS_ID")}};
    return table;
}

void AddReportsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::RepSys(), &Tables::RepSysPrc()};
    // The member listings: process 4 (the listings dialog), 88 (the members
    // browser) and 135 (the members registered by a user).
    schema.code = [](Database& database) {
        const QList<std::pair<int, const char16_t*>> reports{
            {2, u"Socios activos"},         {3, u"Cuotas emitidas"},
            {4, u"Socios dados de baja"},   {5, u"Socios dados de alta"},
            {6, u"Cuotas cobradas"},        {7, u"Cuotas adeudadas"},
            {8, u"Socios seleccionados"},   {64, u"Resumen de cuenta"},
            {111, u"Resumen de cuenta detallado"},
        };
        // Reports go in before the links, which refer to them by REP_SYS_ID.
        for (const auto& [id, name] : reports)
            database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (?, ?)"_qs, {id, QString::fromUtf16(name)});
        // Process first, then its reports: 5 + 6 + 6 ids give 17 links. Each id must be among the
        // reports inserted above.
        const QList<std::pair<int, QList<int>>> offered{
            {4, {3, 4, 5, 6, 7}}, {88, {2, 4, 5, 8, 64, 111}}, {135, {2, 4, 5, 8, 64, 111}}};
        for (const auto& [process, ids] : offered)
            for (int id : ids)
                database.exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (?, ?)"_qs, {id, process});
    };
    // The current account's period report lists process 140's reports, and
    // prints the chosen one for the client over a month: the statements.
    MigrationStep monthStatements;
    monthStatements.version = 2;
    // Only links are needed, as version 1 already inserted reports 64 and 111.
    monthStatements.statements = {
        u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (64, 140)"_qs,
        u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (111, 140)"_qs,
    };
    // The customer liquidations' list (process 53) prints the chosen
    // liquidation's rows and imputations.
    MigrationStep liquidationReports;
    liquidationReports.version = 3;
    liquidationReports.code = [](Database& database) {
        const QList<std::pair<int, const char16_t*>> reports{{47, u"Detalle de la liquidación"},
                                                             {48, u"Detalle de la liquidación por línea"},
                                                             {62, u"Imputaciones de la liquidación"}};
        for (const auto& [id, name] : reports) {
            // The key is fixed, so inserting a report that is already there would fail on the
            // duplicate. An existing row keeps its name, and the link to process 53 is added in
            // either case.
            if (database.scalar(u"SELECT COUNT(*) FROM REP_SYS WHERE REP_SYS_ID = ?"_qs, {id}).toInt() == 0)
                database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (?, ?)"_qs, {id, QString::fromUtf16(name)});
            database.exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (?, 53)"_qs, {id});
        }
    };
    migrations.add(u"reports"_qs, {schema, monthStatements, liquidationReports});
}

const TableDecl& Tables::RepTpl()
{
    using namespace TableColumns;
    static const TableDecl table{u"REP_TPL", {
        Key(u"REP_TPL_ID"),
        Text(u"TPL_NOMBRE", 40).required(),
        Blob(u"REP_TPL"),
        Memo(u"NOTA"),
    }};
    return table;
}

const TableDecl& Tables::RepSysTpl()
{
    using namespace TableColumns;
    // Many to many: a report can have several templates and a template can serve several reports.
    // The declaration does not hold a report to one default, so code that writes DEFECTO must.
    static const TableDecl table{u"REP_SYS_TPL", {
        Key(u"REP_SYS_TPL_ID"),
        Smallint(u"REP_SYS_ID").required().references(RepSys()),
        Integer(u"REP_TPL_ID").required().references(RepTpl()),
        Flag(u"DEFECTO", u'N'),
    }, {Index(u"REP_SYS_TPL_REPORTE", u"REP_SYS_ID, DEFECTO"), Index(u"REP_SYS_TPL_PLANTILLA", u"REP_TPL_ID")}};
    return table;
}

void AddReportTemplatesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::RepTpl(), &Tables::RepSysTpl()};
    // RepSys() already declares this column; naming it here brings it to a REP_SYS created before
    // the declaration had it.
    schema.addedColumns = {{&Tables::RepSys(), u"REP_DSCR"_qs}};
    MigrationStep demo;
    demo.version = 2;
    // A later version than the tables, which must exist before the templates are inserted.
    demo.code = InsertDemoReportTemplates;
    migrations.add(u"report_templates"_qs, {schema, demo});
}
