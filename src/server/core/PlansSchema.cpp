/*
 * Declares the tables of plans, their code series, fees and services, and fills the first three
 * with demo rows in one migration step. The rows are inserted by code because their dates and key
 * sequences depend on helpers of the SQL dialect. They refer to client types 1 and 2, so the
 * "person_classes" rows have to be in place before this step runs.
 */
#include "server/core/PlansSchema.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/PersonClassesSchema.h"

#include <QList>
#include <QString>

#include <tuple>

namespace PlansSchemaDetail {

// Gives a day in the same text form that the fee lookup binds, so stored and searched dates
// compare alike.
QString date(int year, int month, int day)
{
    return SqlDialect::dateText(TDateTime::encodeDate(year, month, day));
}

// Inserts parents before children: PLANESTAL, then PLANES, which needs a series, then PLANESDET,
// which needs a plan.
void insertDemoRows(Database& database)
{
    database.exec(u"INSERT INTO PLANESTAL (PLANTAL_ID, DESCRIPCION, PREFIJO, NUMERO) VALUES "
                  "(1, 'Socios activos', 'SA', 1250), (2, 'Socios adherentes', 'AD', 340), "
                  "(3, 'Clientes', 'CL', 85)"_qs);
    // The last two numbers are PLANTAL_ID and CLI_TIPO_ID. Plans 2 and 3 both use series 2, so
    // their clients share one run of codes; plan 4 alone has client type 1.
    const QList<std::tuple<int, QString, QString, QString, int, int>> plans{
        {1, u"ACT"_qs, u"Activo"_qs, u"A"_qs, 1, 2},
        {2, u"ADH"_qs, u"Adherente"_qs, u"B"_qs, 2, 2},
        {3, u"PAR"_qs, u"Participante"_qs, u"C"_qs, 2, 2},
        {4, u"CLI"_qs, u"Cliente"_qs, u"D"_qs, 3, 1},
    };
    for (const auto& [id, abbreviation, name, code, series, clientType] : plans)
        database.exec(u"INSERT INTO PLANES (PLAN_ID, ABREV, NOMBRE, COD_PLAN, PLANTAL_ID, CLI_TIPO_ID) "
                      "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {id, abbreviation, name, code, series, clientType});
    // The rows above came with their keys: new ones are numbered after them.
    for (const auto& [table, key] : {std::pair{u"PLANESTAL"_qs, u"PLANTAL_ID"_qs}, std::pair{u"PLANES"_qs, u"PLAN_ID"_qs}}) {
        // Inserting explicit keys does not advance a PostgreSQL sequence, so without this the next
        // generated PLAN_ID could be 1 and collide with a row above. An empty text means the
        // dialect has nothing to run.
        const QString sync = database.dialect().keySequenceSyncSql(table, key);
        if (!sync.isEmpty())
            database.exec(sync);
    }
    // The fee of each member category for each half of the demo years.
    const QList<std::tuple<int, QString, QString, QString>> fees{
        {1, date(2026, 1, 1), date(2026, 6, 30), u"18500.00"_qs},
        {1, date(2026, 7, 1), date(2026, 12, 31), u"21350.50"_qs},
        {1, date(2027, 1, 1), date(2027, 6, 30), u"24000.00"_qs},
        {2, date(2026, 1, 1), date(2026, 12, 31), u"9800.00"_qs},
        {3, date(2026, 1, 1), date(2026, 12, 31), u"4500.00"_qs},
    };
    for (const auto& [plan, first, last, amount] : fees)
        database.exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (?, ?, ?, ?)"_qs,
                      {plan, first, last, amount});
}

} // namespace PlansSchemaDetail

// A series of client codes: the next member of a category of the series
// takes NUMERO after the prefix.
const TableDecl& Tables::PlanesTal()
{
    using namespace TableColumns;
    static const TableDecl table{u"PLANESTAL", {
        Key(u"PLANTAL_ID", ftSmallint),
        Text(u"DESCRIPCION", 50).required(),
        Text(u"PREFIJO", 5),
        Integer(u"NUMERO").required().byDefault(0),
    }};
    return table;
}

const TableDecl& Tables::Planes()
{
    using namespace TableColumns;
    // A plan cannot exist without a code series and a client type; its abbreviation and code are
    // optional.
    static const TableDecl table{u"PLANES", {
        Key(u"PLAN_ID", ftSmallint),
        Text(u"ABREV", 5),
        Text(u"NOMBRE", 30).required(),
        Text(u"COD_PLAN", 10),
        Smallint(u"PLANTAL_ID").required().references(PlanesTal()),
        Smallint(u"CLI_TIPO_ID").required().references(CliTipos()),
    }};
    return table;
}

// A category's fee from FEC_INI to FEC_FIN, both days included.
const TableDecl& Tables::PlanesDet()
{
    using namespace TableColumns;
    // The index leads with PLAN_ID and then FEC_INI, which suits a search for one plan's ranges by
    // start date.
    static const TableDecl table{u"PLANESDET", {
        Key(u"PLAN_DET_ID", ftSmallint),
        Smallint(u"PLAN_ID").required().references(Planes()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Bcd(u"IMPORTE", 18, 2).required(),
    }, {Index(u"PLANESDET_PLAN", u"PLAN_ID, FEC_INI")}};
    return table;
}

const TableDecl& Tables::PlanesServ()
{
    using namespace TableColumns;
    // EXT_FUNC_ID is the only optional column, and its reference is given by name, so that table
    // must exist in the database although no declaration of it is used here.
    static const TableDecl table{u"PLANES_SERV", {
        Key(u"PLAN_SERV_ID", ftSmallint),
        Smallint(u"PLAN_ID").required().references(Planes()),
        Integer(u"ART_ID").required(),
        Smallint(u"EXT_FUNC_ID").references(u"EXT_FUNCTIONS", u"EXT_FUNC_ID"),
        Smallint(u"CBTEDEF_ID").required(),
        Smallint(u"PERIODO_ID").required(),
    }, {Index(u"PLANES_SERV_PLAN", u"PLAN_ID")}};
    return table;
}

void AddPlansMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Referenced tables come first: the series before the plans, the plans before their fees and
    // services.
    schema.tables = {&Tables::PlanesTal(), &Tables::Planes(), &Tables::PlanesDet(), &Tables::PlanesServ()};
    schema.code = PlansSchemaDetail::insertDemoRows;
    migrations.add(u"plans"_qs, {schema});
}
