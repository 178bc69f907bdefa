#include "server/core/TaxActivitiesSchema.h"

#include "server/Migrations.h"
#include "server/TableDecl.h"

// Type 1 is the one subject to the gross-income perception on sales.
const TableDecl& Tables::IibbTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"IIBB_TIPOS", {
        GivenKey(u"IB_TIPO_ID", ftSmallint),
        Text(u"IB_TIPO_DESCR", 45).required(),
    }};
    return table;
}

const TableDecl& Tables::IibbActividades()
{
    using namespace TableColumns;
    static const TableDecl table{u"IIBB_ACTIVIDADES", {
        Key(u"IB_ACTIV_ID"),
        Text(u"IB_ACTIV_COD", 10).required().unique(),
        Text(u"IB_ACTIV", 80).required(),
    }};
    return table;
}

void AddTaxActivitiesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::IibbTipos(), &Tables::IibbActividades()};
    schema.statements = {
        u"INSERT INTO IIBB_TIPOS (IB_TIPO_ID, IB_TIPO_DESCR) VALUES (1, 'Contribuyente local (sujeto a percepción)')"_qs,
        u"INSERT INTO IIBB_TIPOS (IB_TIPO_ID, IB_TIPO_DESCR) VALUES (2, 'Convenio multilateral')"_qs,
        u"INSERT INTO IIBB_TIPOS (IB_TIPO_ID, IB_TIPO_DESCR) VALUES (3, 'Exento')"_qs,
        u"INSERT INTO IIBB_TIPOS (IB_TIPO_ID, IB_TIPO_DESCR) VALUES (4, 'No inscripto')"_qs,
        u"INSERT INTO IIBB_ACTIVIDADES (IB_ACTIV_COD, IB_ACTIV) VALUES ('649999', "
        "'Servicios de financiación y actividades financieras n.c.p.')"_qs,
        u"INSERT INTO IIBB_ACTIVIDADES (IB_ACTIV_COD, IB_ACTIV) VALUES ('651320', "
        "'Servicios de obras sociales y mutuales')"_qs,
        u"INSERT INTO IIBB_ACTIVIDADES (IB_ACTIV_COD, IB_ACTIV) VALUES ('477310', "
        "'Venta al por menor de productos farmacéuticos y de herboristería')"_qs,
        u"INSERT INTO IIBB_ACTIVIDADES (IB_ACTIV_COD, IB_ACTIV) VALUES ('681098', "
        "'Servicios inmobiliarios con bienes urbanos propios o arrendados n.c.p.')"_qs,
    };
    migrations.add(u"tax_activities"_qs, {schema});
}
