/*
 * Defines the PERIODOS table and registers the "services" migration, one step that also adds three
 * columns to the services of clients and runs insertDemoRows. That code fills PERIODOS, so it
 * needs the step's table to exist first. Its own inserts follow their references: the process and
 * the voucher classification go in before the definition that names them both.
 */
#include "server/services/ServicesSchema.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"

#include <QString>

namespace ServicesSchemaDetail {

// One definition of the services process, a monthly social quota and the
// usual periods.
void insertDemoRows(Database& database)
{
    // The id is the period's length in months and DIAS counts 30 days a month, so 6 gives 180;
    // only the year departs from it, with 365 instead of 360.
    for (const auto& [id, name, days] : {std::tuple{1, u"Mensual", 30}, std::tuple{2, u"Bimestral", 60},
                                         std::tuple{3, u"Trimestral", 90}, std::tuple{6, u"Semestral", 180},
                                         std::tuple{12, u"Anual", 365}})
        database.exec(u"INSERT INTO PERIODOS (PERIODO_ID, PERIODO_DSCR, DIAS) VALUES (?, ?, ?)"_qs,
                      {id, QString::fromUtf16(name), days});
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Comprobantes de servicios', 1)"_qs,
                  {ServicesProcessID});
    // COALESCE turns the null MAX of an empty table into 0, so the first id is 1; with 7 as the
    // highest id the new one is 8.
    const QVariant clasif =
        database.scalar(u"SELECT COALESCE(MAX(CBTECLASIF_ID), 0) + 1 FROM CBTES_CLASIF"_qs, {});
    database.exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) VALUES (?, 'Servicios')"_qs, {clasif});
    const int definition = NextDemoDefinitionId(database);
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, 1, ?, 'Factura de servicios', ?)"_qs,
                  {definition, clasif, ServicesProcessID});
    database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, "
                  "ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                  "VALUES ('CUOTASOC', 'Cuota social', 3, 0, 4, 1, 1, 3, 1, 0, 0, 2, ?)"_qs,
                  {SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 10, 1, 9, 0, 0))});
}

} // namespace ServicesSchemaDetail

const TableDecl& Tables::Periodos()
{
    using namespace TableColumns;
    // Static, so the declaration is built on the first call and its address stays valid for the
    // migration step, which keeps a pointer to it.
    static const TableDecl table{u"PERIODOS", {
        GivenKey(u"PERIODO_ID", ftSmallint),
        Text(u"PERIODO_DSCR", 50).required(),
        Smallint(u"DIAS").required(),
    }};
    return table;
}

void AddServicesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::Periodos()};
    for (const char16_t* column : {u"NOTA", u"NRO_SERVICIO", u"VENC_DIA_CUSTOM"})
        schema.addedColumns.append({&Tables::CliServicios(), QString::fromUtf16(column)});
    schema.code = ServicesSchemaDetail::insertDemoRows;
    migrations.add(u"services"_qs, {schema});
}
