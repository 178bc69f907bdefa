#include "server/UsersSchema.h"

#include "server/Database.h"
#include "common/DateTime.h"
#include "server/MenuDemo.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace UsersSchemaDetail {

void insertDemoGroups(Database& database)
{
    const QList<QPair<int, QString>> groups{
        {SysAdminGroup, u"Sistema"_qs},   {UserAdminGroup, u"Usuarios"_qs}, {CashierGroup, u"Cajeros"_qs},
        {4, u"Tesorería"_qs},             {5, u"Créditos"_qs},              {6, u"Compras"_qs},
        {7, u"Asientos contables"_qs},    {8, u"Anulaciones"_qs},
    };
    for (const auto& [position, name] : groups)
        database.exec(u"INSERT INTO USR_GRUPOS (GRP_POS, GRUPO) VALUES (?, ?)"_qs, {position, name});
}

void insertDemoParameters(Database& database)
{
    const QVariant general = database.insertReturning(
        u"INSERT INTO PARAM_CLASIF (PARAM_CLASIF) VALUES (?)"_qs, {u"General"_qs}, u"PARAM_CLASIF_ID"_qs);
    const QString from = SqlDialect::dateText(TDateTime::encodeDate(2020, 1, 1));
    const QString until = SqlDialect::dateText(TDateTime::encodeDate(2099, 12, 31));
    struct Parameter
    {
        QString name, description, type, defaultValue, value;
    };
    const QList<Parameter> parameters{
        {u"Tit_PlanID"_qs, u"Categoría de los socios titulares"_qs, u"Integer"_qs, u"1"_qs, u"1"_qs},
        {u"CuotaSocialImporte"_qs, u"Importe de la cuota social"_qs, u"Currency"_qs, u"0"_qs, u"2500.00"_qs},
        {u"CuotaSocialVtoDia"_qs, u"Día de vencimiento de la cuota social"_qs, u"Integer"_qs, u"10"_qs, u"10"_qs},
    };
    for (const Parameter& parameter : parameters) {
        const QVariant id = database.insertReturning(
            u"INSERT INTO PARAM (PARAM_NAME, PARAM_DSCR, PARAM_CLASIF_ID, PARAM_TYPE, DEF_VALUE, ENABLED) "
            "VALUES (?, ?, ?, ?, ?, 'S')"_qs,
            {parameter.name, parameter.description, general, parameter.type, parameter.defaultValue}, u"PARAM_ID"_qs);
        database.exec(u"INSERT INTO PARAM_DET (PARAM_ID, FEC_INI, FEC_FIN, VALOR) VALUES (?, ?, ?, ?)"_qs,
                      {id, from, until, parameter.value});
    }
}

} // namespace UsersSchemaDetail

void AddUsersMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.statements = {
        u"CREATE TABLE USR_GRUPOS (USR_GRP_ID {KEY}, GRP_POS SMALLINT NOT NULL UNIQUE "
        "CHECK (GRP_POS BETWEEN 1 AND 256), GRUPO VARCHAR(30) NOT NULL)"_qs,
        // Menu ids are the system's own, given with the rows.
        u"CREATE TABLE MENU (MENU_ID INTEGER NOT NULL PRIMARY KEY, PARENT_ID INTEGER DEFAULT 0 NOT NULL, "
        "CAPTION VARCHAR(30) NOT NULL, ACTION_NAME VARCHAR(30), ENABLED VARCHAR(1) DEFAULT 'S' NOT NULL, "
        "VISIBLE VARCHAR(1) DEFAULT 'S' NOT NULL, SHORTCUT VARCHAR(15), HINT VARCHAR(80), "
        "IMG_IDX SMALLINT DEFAULT -1 NOT NULL, BZOPER VARCHAR(1) DEFAULT 'S' NOT NULL)"_qs,
        u"CREATE INDEX MENU_PARENT ON MENU (PARENT_ID, MENU_ID)"_qs,
        u"CREATE TABLE BZO_PERM (BZO_PERM_ID {KEY}, BZO_ID SMALLINT NOT NULL, ID INTEGER NOT NULL, "
        "USR_GRUPO {BLOB}, PERMISO {BLOB}, OBJ_NAME VARCHAR(100) NOT NULL)"_qs,
        u"CREATE UNIQUE INDEX BZO_PERM_OBJ ON BZO_PERM (BZO_ID, ID)"_qs,
        u"CREATE TABLE FORMS (FRM_ID {KEY}, FRM_NAME VARCHAR(100) NOT NULL UNIQUE, FRM_DESCRIPCION {TEXT}, "
        "FRM_HELP {TEXT}, FRM_HELP_URL VARCHAR(500))"_qs,
        u"CREATE TABLE FORM_OBJECTS (FRM_OBJ_ID {KEY}, FRM_ID INTEGER NOT NULL REFERENCES FORMS (FRM_ID), "
        "FRM_OBJ_NAME VARCHAR(100) NOT NULL, FRM_OBJ_CLASS_TYPE VARCHAR(75), FRM_OBJ_DSCR {TEXT}, "
        "TIENE_PERMISO VARCHAR(1) DEFAULT 'N' NOT NULL, FRM_OBJ_CAPTION VARCHAR(75), USR_GRP_REQUIRED {BLOB})"_qs,
        u"CREATE UNIQUE INDEX FORM_OBJECTS_NAME ON FORM_OBJECTS (FRM_ID, FRM_OBJ_NAME)"_qs,
        u"CREATE TABLE FORM_OBJECTS_PERM (FRM_OBJ_PERM_ID {KEY}, "
        "FRM_OBJ_ID INTEGER NOT NULL REFERENCES FORM_OBJECTS (FRM_OBJ_ID), GRUPO {BLOB}, "
        "NIVEL_VISIBILIDAD SMALLINT NOT NULL CHECK (NIVEL_VISIBILIDAD IN (1, 2)))"_qs,
        u"CREATE INDEX FORM_OBJECTS_PERM_OBJ ON FORM_OBJECTS_PERM (FRM_OBJ_ID)"_qs,
        u"CREATE TABLE PARAM_CLASIF (PARAM_CLASIF_ID {KEY}, PARAM_CLASIF VARCHAR(50) NOT NULL)"_qs,
        u"CREATE TABLE PARAM (PARAM_ID {KEY}, PARAM_NAME VARCHAR(30) NOT NULL UNIQUE, PARAM_DSCR VARCHAR(75) NOT NULL, "
        "PARAM_CLASIF_ID INTEGER NOT NULL REFERENCES PARAM_CLASIF (PARAM_CLASIF_ID), PARAM_TYPE VARCHAR(15) NOT NULL, "
        "DEF_VALUE VARCHAR(255), SQL_LOOKUP {TEXT}, ENABLED VARCHAR(1) DEFAULT 'S' NOT NULL, NOTA {TEXT})"_qs,
        u"CREATE TABLE PARAM_DET (PARAM_DET_ID {KEY}, PARAM_ID INTEGER NOT NULL REFERENCES PARAM (PARAM_ID), "
        "FEC_INI {DATE} NOT NULL, FEC_FIN {DATE} NOT NULL, VALOR VARCHAR(255) NOT NULL)"_qs,
        u"CREATE INDEX PARAM_DET_PARAM ON PARAM_DET (PARAM_ID, FEC_INI)"_qs,
    };
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        UsersSchemaDetail::insertDemoGroups(database);
        UsersSchemaDetail::insertDemoParameters(database);
        InsertDemoMenu(database);
    };
    migrations.add(u"users"_qs, {schema, demo});
}
