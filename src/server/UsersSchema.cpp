/*
 * Declares the tables of the "users" module and registers its eight migration steps. Step 1
 * creates the tables, step 2 fills them with demo rows, step 3 adds an index, and the others
 * adjust captions and permissions in rows that already exist. Each table is a static built on the
 * first call of its function, and a table that refers to another calls that one's function, which
 * builds it first. The later updates compare the old value in their WHERE clause, so a row that
 * has since been changed is left alone.
 */
#include "server/UsersSchema.h"

#include "server/Database.h"
#include "common/DateTime.h"
#include "server/MenuDemo.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace UsersSchemaDetail {

// Only the position is given; the database numbers USR_GRP_ID itself. Positions must be distinct
// and within 1 to 256, or the constraints of USR_GRUPOS refuse the row.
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

// Inserts from parent to child, since each generated id is needed by the next insert: the
// classification's id goes into every PARAM row, and each parameter's id into its PARAM_DET row.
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
    // Default and value are texts whatever the type says, because their columns are texts.
    // CuotaSocialImporte, for example, gets the default 0 in PARAM and the value 2500.00 in
    // PARAM_DET.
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

// The same object is returned on every call, so the address that AddUsersMigrations takes stays
// valid while the program runs.
const TableDecl& Tables::UsrGrupos()
{
    using namespace TableColumns;
    static const TableDecl table{u"USR_GRUPOS", {
        Key(u"USR_GRP_ID", ftSmallint),
        Smallint(u"GRP_POS").required().unique().check(u"GRP_POS BETWEEN 1 AND 256"),
        Text(u"GRUPO", 30).required(),
    }};
    return table;
}

// PARENT_ID has no foreign key, so its default 0 needs no row with that id. The index leads with
// PARENT_ID and so finds the entries under one parent, already in id order.
const TableDecl& Tables::Menu()
{
    using namespace TableColumns;
    static const TableDecl table{u"MENU", {
        // Menu ids are the system's own, given with the rows.
        GivenKey(u"MENU_ID", ftSmallint),
        Smallint(u"PARENT_ID").notNull().byDefault(0),
        // Room for a 30-letter caption and the "&" of its keyboard letter.
        Text(u"CAPTION", 40).required(),
        Text(u"ACTION_NAME", 30),
        Flag(u"ENABLED", u'S'),
        Flag(u"VISIBLE", u'S'),
        Text(u"SHORTCUT", 15),
        Text(u"HINT", 80),
        Smallint(u"IMG_IDX").notNull().byDefault(-1),
        Flag(u"BZOPER", u'S'),
    }, {
        Index(u"MENU_PARENT", u"PARENT_ID, MENU_ID"),
    }};
    return table;
}

// An ID may repeat under different BZO_ID values but not within one, so the pair names a single
// row. The permission updates at the end of AddUsersMigrations address rows by it.
const TableDecl& Tables::BzoPerm()
{
    using namespace TableColumns;
    static const TableDecl table{u"BZO_PERM", {
        Key(u"BZO_PERM_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Blob(u"USR_GRUPO"),
        Blob(u"PERMISO"),
        Text(u"OBJ_NAME", 100).required(),
    }, {
        UniqueIndex(u"BZO_PERM_OBJ", u"BZO_ID, ID"),
    }};
    return table;
}

const TableDecl& Tables::Forms()
{
    using namespace TableColumns;
    static const TableDecl table{u"FORMS", {
        Key(u"FRM_ID"),
        Text(u"FRM_NAME", 100).required().unique(),
        Memo(u"FRM_DESCRIPCION"),
        Memo(u"FRM_HELP"),
        Text(u"FRM_HELP_URL", 500),
    }};
    return table;
}

// FRM_ID is notNull and not required, so providers do not demand it from the client although the
// database refuses a row without it. Object names are unique within a form; two forms may use the
// same one.
const TableDecl& Tables::FormObjects()
{
    using namespace TableColumns;
    static const TableDecl table{u"FORM_OBJECTS", {
        Key(u"FRM_OBJ_ID"),
        // A form's objects travel nested in it, which fills the link.
        Integer(u"FRM_ID").notNull().references(Forms()),
        Text(u"FRM_OBJ_NAME", 100).required(),
        Text(u"FRM_OBJ_CLASS_TYPE", 75),
        Memo(u"FRM_OBJ_DSCR"),
        Flag(u"TIENE_PERMISO", u'N'),
        Text(u"FRM_OBJ_CAPTION", 75),
        Blob(u"USR_GRP_REQUIRED"),
    }, {
        UniqueIndex(u"FORM_OBJECTS_NAME", u"FRM_ID, FRM_OBJ_NAME"),
    }};
    return table;
}

// The index is not unique, so one object can have several permission rows. NIVEL_VISIBILIDAD
// accepts 1 or 2 and has no default, so each row must state it.
const TableDecl& Tables::FormObjectsPerm()
{
    using namespace TableColumns;
    static const TableDecl table{u"FORM_OBJECTS_PERM", {
        Key(u"FRM_OBJ_PERM_ID"),
        Integer(u"FRM_OBJ_ID").notNull().references(FormObjects()),
        Blob(u"GRUPO"),
        Smallint(u"NIVEL_VISIBILIDAD").required().check(u"NIVEL_VISIBILIDAD IN (1, 2)"),
    }, {
        Index(u"FORM_OBJECTS_PERM_OBJ", u"FRM_OBJ_ID"),
    }};
    return table;
}

const TableDecl& Tables::ParamClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"PARAM_CLASIF", {
        Key(u"PARAM_CLASIF_ID"),
        Text(u"PARAM_CLASIF", 50).required(),
    }};
    return table;
}

// required() on ENABLED adds to what Flag set: the column keeps its default 'S' and NOT NULL, but
// the client must now send it.
const TableDecl& Tables::Param()
{
    using namespace TableColumns;
    static const TableDecl table{u"PARAM", {
        Key(u"PARAM_ID"),
        Text(u"PARAM_NAME", 30).required().unique(),
        Text(u"PARAM_DSCR", 75).required(),
        Smallint(u"PARAM_CLASIF_ID").required().references(ParamClasif()),
        Text(u"PARAM_TYPE", 15).required(),
        Text(u"DEF_VALUE", 255),
        Memo(u"SQL_LOOKUP"),
        Flag(u"ENABLED", u'S').required(),
        Memo(u"NOTA"),
    }};
    return table;
}

// Both dates are mandatory, so a value meant to last needs a distant end date, as the demo rows
// have. The index reaches one parameter's values in order of their start.
const TableDecl& Tables::ParamDet()
{
    using namespace TableColumns;
    static const TableDecl table{u"PARAM_DET", {
        Key(u"PARAM_DET_ID"),
        Integer(u"PARAM_ID").required().references(Param()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Text(u"VALOR", 255).required(),
    }, {
        Index(u"PARAM_DET_PARAM", u"PARAM_ID, FEC_INI"),
    }};
    return table;
}

// The steps are only built here. Their code may run after this function has returned, so the
// lambdas capture by value what they need and receive the database as an argument.
void AddUsersMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Referenced tables stand before those that refer to them: Forms, FormObjects,
    // FormObjectsPerm, and likewise ParamClasif, Param, ParamDet. A new table with a foreign key
    // goes after its target.
    schema.tables = {&Tables::UsrGrupos(),   &Tables::Menu(),        &Tables::BzoPerm(),
                     &Tables::Forms(),       &Tables::FormObjects(), &Tables::FormObjectsPerm(),
                     &Tables::ParamClasif(), &Tables::Param(),       &Tables::ParamDet()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        UsersSchemaDetail::insertDemoGroups(database);
        UsersSchemaDetail::insertDemoParameters(database);
        InsertDemoMenu(database);
    };
    // Every save checks its writer's menu rights by the action's name.
    MigrationStep actions(3, {u"CREATE INDEX MENU_ACTION_NAME ON MENU (UPPER(ACTION_NAME))"_qs});
    // The returns credit notes take their keyboard letters; an entry the
    // administrator renamed keeps its caption.
    MigrationStep menuLetters;
    menuLetters.version = 4;
    menuLetters.code = [](Database& database) {
        // SQLite does not enforce a VARCHAR length, so only PostgreSQL needs the wider column.
        // Where step 1 already created it with 40, this changes nothing.
        if (database.dialect().isPostgres())
            database.exec(u"ALTER TABLE MENU ALTER COLUMN CAPTION TYPE VARCHAR(40)"_qs);
        // The old caption is the new one without its "&": "&Caja" replaces only a caption that
        // reads exactly "Caja". A row that already has the letter does not match and stays as it
        // is.
        for (const auto& [action, caption] : DemoMenuLetterCaptions())
            database.exec(u"UPDATE MENU SET CAPTION = ? WHERE ACTION_NAME = ? AND CAPTION = ?"_qs,
                          {caption, action, QString(caption).remove(u'&')});
    };
    // The General menu's daily windows take letters from seldom kept
    // catalogs; an entry the administrator renamed keeps its caption.
    const auto changeCaptions = [](Database& database, const QList<MenuCaptionChange>& changes) {
        // Here the old caption is given in full instead of derived, so it may itself contain an
        // "&" and the letter can move within the text.
        for (const MenuCaptionChange& change : changes)
            database.exec(u"UPDATE MENU SET CAPTION = ? WHERE ACTION_NAME = ? AND CAPTION = ?"_qs,
                          {change.after, change.action, change.before});
    };
    MigrationStep generalLetters;
    generalLetters.version = 5;
    generalLetters.code = [changeCaptions](Database& database) {
        changeCaptions(database, DemoMenuGeneralLetterChanges());
    };
    // The purchases book takes its letter the same way.
    MigrationStep accountingLetters;
    accountingLetters.version = 6;
    accountingLetters.code = [changeCaptions](Database& database) {
        changeCaptions(database, DemoMenuAccountingLetterChanges());
    };
    // The annulment group reaches the approval trays, where it rejects, and
    // later the cheque books, where it annuls unused cheques; a right the
    // administrator changed stays as it is.
    const auto annulmentReach = [](int version) {
        // Steps 7 and 8 run the same code over the whole list. Where step 7 has already put the
        // new groups, the row no longer matches the old ones, so step 8 affects just the rows
        // still holding them.
        return MigrationStep(version, {}, [](Database& database) {
            for (const MenuPermissionChange& change : DemoMenuAnnulmentReachChanges())
                database.exec(u"UPDATE BZO_PERM SET USR_GRUPO = ? WHERE BZO_ID = ? AND ID = ? AND OBJ_NAME = ? "
                              "AND USR_GRUPO = ?"_qs,
                              {change.after, MenuBzoId, change.menuId, change.objectName, change.before});
        });
    };
    migrations.add(u"users"_qs, {schema, demo, actions, menuLetters, generalLetters, accountingLetters,
                                 annulmentReach(7), annulmentReach(8)});
}
