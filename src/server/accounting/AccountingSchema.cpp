/*
 * Declares the accounting tables and the migration steps that create and fill them. Each table is
 * a function-local static built on its first call, and a declaration that references another table
 * calls that table's function, so the referenced one is complete first. AddAccountingMigrations
 * puts the tables' addresses into versioned steps, which stay valid because the statics live until
 * the program ends. The constraints here cover single rows, references and unique keys; rules that
 * compare several rows, such as overlapping years, are in AccountingRules.
 */
#include "server/accounting/AccountingSchema.h"

#include "server/CoreSchema.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingDemo.h"
#include "server/vouchers/VouchersSchema.h"

namespace AccountingSchemaDetail {

using namespace TableColumns;

// One size for the amounts declared here: 18 digits, 2 of them decimals.
ColumnBuilder Money(QStringView name) { return Bcd(name, 18, 2); }

} // namespace AccountingSchemaDetail

using namespace AccountingSchemaDetail;

const TableDecl& Tables::CblGrupos()
{
    static const TableDecl table{u"CBL_GRUPOS", {
        Key(u"CBL_GRP_ID"),
        Text(u"CBL_GRUPO_DSCR", 75).required(),
        Memo(u"NOTA"),
    }};
    return table;
}

// CBL_CODCTA_EDIT "S": every code segment may be typed; DEFECTO "S": the
// plan proposed for a new fiscal year.
const TableDecl& Tables::CblPlanes()
{
    static const TableDecl table{u"CBL_PLANES", {
        Key(u"CBL_PLAN_ID"),
        Text(u"CBL_PLAN", 75).required(),
        Flag(u"CBL_CODCTA_EDIT", u'N'),
        Flag(u"DEFECTO", u'N'),
    }};
    return table;
}

const TableDecl& Tables::CblPlanesDet()
{
    static const TableDecl table{u"CBL_PLANES_DET", {
        Key(u"CBL_PLAN_DET_ID"),
        Integer(u"CBL_PLAN_ID").required().references(CblPlanes()),
        Smallint(u"NIVEL").required().check(u"NIVEL >= 1"),
        Smallint(u"DIGITO").required().check(u"DIGITO >= 1"),
        Text(u"SEPARADOR", 1),
    }, {UniqueIndex(u"CBL_PLANES_DET_NIVEL", u"CBL_PLAN_ID, NIVEL")}};
    return table;
}

// CBL_CODCTA is the account's full code in its plan ("1.1.01.001").
const TableDecl& Tables::Cbls()
{
    static const TableDecl table{u"CBLS", {
        Key(u"CBL_ID"),
        Text(u"CBL_DSCR", 100).required(),
        Text(u"CBL_CODCTA", 40).required(),
        Text(u"CBL_COD", 20),
        Text(u"CBL_COD_EXT", 30),
        Integer(u"CBL_GRP_ID").references(CblGrupos()),
        Flag(u"RECIBE_ASIENTO", u'N'),
        Flag(u"ACTIVA", u'S'),
        Integer(u"PARENT_ID").references(u"CBLS", u"CBL_ID"),
        Integer(u"ROOT_ID"),
        Smallint(u"NRO_NIVEL").notNull().byDefault(1),
        Memo(u"NOTA"),
        Integer(u"CBL_PLAN_ID").required().references(CblPlanes()),
        // The inventory query of the account: administrator SQL, run read-only.
        Memo(u"SQL_TEXT"),
    }, {UniqueIndex(u"CBLS_CODIGO", u"CBL_PLAN_ID, CBL_CODCTA"), Index(u"CBLS_PADRE", u"PARENT_ID"),
        Index(u"CBLS_PADRE_CODIGO", u"PARENT_ID, CBL_CODCTA")}};
    return table;
}

const TableDecl& Tables::CblMovOper()
{
    static const TableDecl table{u"CBL_MOV_OPER", {
        GivenKey(u"CBL_MOVOPER_ID", ftSmallint),
        Text(u"CBL_MOVOPERACION", 20).required(),
    }};
    return table;
}

const TableDecl& Tables::CblModelos()
{
    static const TableDecl table{u"CBL_MODELOS", {
        Key(u"CBL_MODEL_ID"),
        Integer(u"NRO_MODELO").required().unique(),
        Text(u"CBL_MODEL_DSCR", 100).required(),
        Memo(u"NOTA"),
    }};
    return table;
}

const TableDecl& Tables::CblModelosDet()
{
    // A line names a group of accounts and a side, not a single account. The Model rule refuses to
    // delete a model while it has lines here.
    static const TableDecl table{u"CBL_MODELOS_DET", {
        Key(u"CBL_MODEL_DET_ID"),
        Integer(u"CBL_MODEL_ID").required().references(CblModelos()),
        Integer(u"CBL_GRP_ID").required().references(CblGrupos()),
        Memo(u"NOTA"),
        Smallint(u"CBL_MOVOPER_ID").required().references(CblMovOper()),
    }, {Index(u"CBL_MODELOS_DET_MODELO", u"CBL_MODEL_ID")}};
    return table;
}

// 1 open (entries may still be edited), 2 the current year, 3 closed.
const TableDecl& Tables::CblEjerEstados()
{
    // The FiscalYear rule depends on these keys: it allows one year each in states 1 and 2, and
    // skips the overlap check for a year saved with 0.
    static const TableDecl table{u"CBL_EJER_ESTADOS", {
        GivenKey(u"CBL_EJER_EST_ID", ftSmallint),
        Text(u"CBL_EJER_ESTADO", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::CblEjercicios()
{
    // CBL_ROUND_ID declares no reference and may be empty; when it is above 0, the FiscalYear rule
    // checks that the account is in the year's own plan, which a plain reference couldn't ensure.
    // The same rule refuses a negative ROUND_ERROR_TOLER.
    static const TableDecl table{u"CBL_EJERCICIOS", {
        Key(u"CBL_EJER_ID"),
        Integer(u"NRO_EJERCICIO").required().unique(),
        Text(u"CBL_EJER_DSCR", 100).required(),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Smallint(u"CBL_EJER_EST_ID").required().references(CblEjerEstados()),
        Integer(u"CBL_PLAN_ID").required().references(CblPlanes()),
        Smallint(u"CBL_ROUND_ID"),
        Money(u"ROUND_ERROR_TOLER").notNull().byDefault(0),
    }, {}};
    return table;
}

const TableDecl& Tables::CblEjerciciosDet()
{
    // The index follows the order in which SubPeriodsInsideTheirYear reads the rows, by year and
    // start date. That the ranges stay within the year and share no day is checked there, not by
    // the table.
    static const TableDecl table{u"CBL_EJERCICIOS_DET", {
        Key(u"CBL_EJER_DET_ID"),
        Integer(u"CBL_EJER_ID").required().references(CblEjercicios()),
        Date(u"FEC_INI_DET").required(),
        Date(u"FEC_FIN_DET").required(),
        Flag(u"IS_CLOSED", u'S'),
    }, {Index(u"CBL_EJERCICIOS_DET_EJER", u"CBL_EJER_ID, FEC_INI_DET")}};
    return table;
}

const TableDecl& Tables::CblAsiTipos()
{
    static const TableDecl table{u"CBL_ASI_TIPOS", {
        GivenKey(u"CBL_ASI_TIPO_ID", ftSmallint),
        Text(u"CBL_ASI_TIPO", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::CblAsiEstados()
{
    // Key 0 is the annulled state that the trial balance leaves out, and key 1 the final one,
    // which migration 6 names "Definitivo". Giving a key another meaning would change which
    // entries are summed.
    static const TableDecl table{u"CBL_ASI_ESTADOS", {
        GivenKey(u"CBL_ASI_EST_ID", ftSmallint),
        Text(u"CBL_ASI_ESTADO", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::CblAsiClasif()
{
    static const TableDecl table{u"CBL_ASI_CLASIF", {
        Key(u"CBL_ASI_CLASIF_ID"),
        Text(u"CBL_ASI_CLASIF", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::CblAsientos()
{
    // Numbers are unique only within a fiscal year: entry 1 may exist in each year, so NRO_ASIENTO
    // identifies an entry only together with CBL_EJER_ID.
    static const TableDecl table{u"CBL_ASIENTOS", {
        Key(u"CBL_ASI_ID"),
        Integer(u"NRO_ASIENTO").required(),
        Integer(u"NRO_MINUTA"),
        Date(u"FECHA").required(),
        Smallint(u"CBL_ASI_TIPO_ID").required().references(CblAsiTipos()),
        Smallint(u"CBL_ASI_EST_ID").required().references(CblAsiEstados()),
        Integer(u"CBL_ASI_CLASIF_ID").references(CblAsiClasif()),
        Integer(u"CBL_EJER_ID").required().references(CblEjercicios()),
        Text(u"CBL_ASIENTO_DSCR", 200),
        DateTime(u"FEC_UPD"),
        Smallint(u"USR_ID").references(Usuarios()),
    }, {UniqueIndex(u"CBL_ASIENTOS_NUMERO", u"CBL_EJER_ID, NRO_ASIENTO"), Index(u"CBL_ASIENTOS_FECHA", u"FECHA")}};
    return table;
}

const TableDecl& Tables::CblAsientosDet()
{
    // Debit and credit are two amounts of 0 or more instead of one signed amount, and neither can
    // be Null. Each check looks at one column of one line, so the table itself doesn't ensure that
    // an entry's debits equal its credits.
    static const TableDecl table{u"CBL_ASIENTOS_DET", {
        Key(u"CBL_ASI_DET_ID"),
        Integer(u"CBL_ASI_ID").required().references(CblAsientos()),
        Integer(u"CBL_ID").required().references(Cbls()),
        Money(u"IMP_DEBE").notNull().byDefault(0).check(u"IMP_DEBE >= 0"),
        Money(u"IMP_HABER").notNull().byDefault(0).check(u"IMP_HABER >= 0"),
    }, {Index(u"CBL_ASIENTOS_DET_ASI", u"CBL_ASI_ID"), Index(u"CBL_ASIENTOS_DET_CBL", u"CBL_ID")}};
    return table;
}

const TableDecl& Tables::CblAsiCbtes()
{
    // Links entries and Cbtes rows many to many, with an index for looking up from either side.
    static const TableDecl table{u"CBL_ASI_CBTES", {
        Key(u"CBL_ASI_CBTE_ID"),
        Integer(u"CBL_ASI_ID").required().references(CblAsientos()),
        Integer(u"CBTE_ID").required().references(Cbtes()),
    }, {Index(u"CBL_ASI_CBTES_ASI", u"CBL_ASI_ID"), Index(u"CBL_ASI_CBTES_CBTE", u"CBTE_ID")}};
    return table;
}

// CBL_OPER_DEVENG "S": the operation books an accrual.
const TableDecl& Tables::CblOperaciones()
{
    static const TableDecl table{u"CBL_OPERACIONES", {
        Key(u"CBL_OPER_ID"),
        Text(u"CBL_OPERACION", 75).required(),
        Flag(u"CBL_OPER_DEVENG", u'N'),
    }};
    return table;
}

// The stored query that lists the instances of a kind of business object
// (its first column their ID), run read-only; no provider writes it.
const TableDecl& Tables::CblBzoSql()
{
    static const TableDecl table{u"CBL_BZO_SQL", {
        GivenKey(u"BZO_ID", ftSmallint),
        Memo(u"SQL_TEXT"),
    }};
    return table;
}

const TableDecl& Tables::CblDevengTipos()
{
    // Keys need to be above 0, because the Assignment rule takes 0 as no type chosen.
    static const TableDecl table{u"CBL_DEVENG_TIPOS", {
        GivenKey(u"CBL_DEVENG_TIPO_ID", ftSmallint),
        Text(u"CBL_DEVENG_TIPO", 35).required(),
    }};
    return table;
}

// CBL_BZO_FIELD_NAME is what an assignment's IMP_FIELD holds.
const TableDecl& Tables::CblBzoFields()
{
    static const TableDecl table{u"CBL_BZO_FIELDS", {
        GivenKey(u"CBL_BZO_FIELD_ID", ftSmallint),
        Text(u"CBL_BZO_FIELD_DSCR", 50).required(),
        Text(u"CBL_BZO_FIELD_NAME", 25).required(),
    }};
    return table;
}

const TableDecl& Tables::CblCbteGenAsi()
{
    static const TableDecl table{u"CBL_CBTE_GEN_ASI", {
        GivenKey(u"CBTE_ID"),
        Flag(u"GENERA_ASIENTO", u'S'),
    }};
    return table;
}

const TableDecl& Tables::CblAsiAudit()
{
    static const TableDecl table{u"CBL_ASI_AUDIT", {
        Key(u"AUDIT_ID"),
        // Kept after the entry is deleted: no reference.
        Integer(u"CBL_ASI_ID").required(),
        Smallint(u"TIPO_MOV").required(),
        DateTime(u"FECHA_HORA").required(),
        Smallint(u"USR_ID").references(Usuarios()),
    }, {Index(u"CBL_ASI_AUDIT_ASI", u"CBL_ASI_ID")}};
    return table;
}

const TableDecl& Tables::CblAsiRel()
{
    // Both ends are entries, and each has its own index, so relations can be found from either
    // one.
    static const TableDecl table{u"CBL_ASI_REL", {
        Key(u"CBL_ASI_REL_ID"),
        Integer(u"CBL_ASI_ID").required().references(CblAsientos()),
        Integer(u"CBL_ASI_ID_REL").required().references(u"CBL_ASIENTOS", u"CBL_ASI_ID"),
        Text(u"CBL_ASI_RELACION", 50),
    }, {Index(u"CBL_ASI_REL_ASI", u"CBL_ASI_ID"), Index(u"CBL_ASI_REL_REL", u"CBL_ASI_ID_REL")}};
    return table;
}

void AddAccountingMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // A table is listed after those it references: CblPlanes before Cbls, CblAsientos before
    // CblAsientosDet. Cbtes and Usuarios, also referenced, aren't created by these steps.
    schema.tables = {&Tables::CblGrupos(),      &Tables::CblPlanes(),       &Tables::CblPlanesDet(),
                     &Tables::Cbls(),           &Tables::CblMovOper(),      &Tables::CblModelos(),
                     &Tables::CblModelosDet(),  &Tables::CblEjerEstados(),  &Tables::CblEjercicios(),
                     &Tables::CblEjerciciosDet(), &Tables::CblAsiTipos(),   &Tables::CblAsiEstados(),
                     &Tables::CblAsiClasif(),   &Tables::CblAsientos(),     &Tables::CblAsientosDet(),
                     &Tables::CblAsiCbtes(),    &Tables::CblOperaciones(),  &Tables::CblBzoSql()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = InsertAccountingDemo;
    MigrationStep entries;
    entries.version = 3;
    entries.tables = {&Tables::CblCbteGenAsi()};
    entries.code = InsertJournalEntryDemo;
    MigrationStep catalogues;
    catalogues.version = 4;
    catalogues.tables = {&Tables::CblDevengTipos(), &Tables::CblBzoFields()};
    // Cbls() already declares SQL_TEXT and the index named below, so a database whose step 1 used
    // that declaration has both. This step serves one that lacks them, and IF NOT EXISTS lets the
    // statement pass on either.
    catalogues.addedColumns = {{&Tables::Cbls(), u"SQL_TEXT"_qs}};
    // Proposing a new account's code reads the last code under its parent.
    catalogues.statements = {u"CREATE INDEX IF NOT EXISTS CBLS_PADRE_CODIGO ON CBLS (PARENT_ID, CBL_CODCTA)"_qs};
    catalogues.code = InsertAccountingCataloguesDemo;
    MigrationStep audit;
    audit.version = 5;
    audit.tables = {&Tables::CblAsiAudit(), &Tables::CblAsiRel()};
    // The final state is named as the entry's refusals name it.
    MigrationStep finalStateName;
    finalStateName.version = 6;
    // The previous text is part of the condition, so a name that was changed to something else is
    // kept and a second run does nothing.
    finalStateName.statements = {u"UPDATE CBL_ASI_ESTADOS SET CBL_ASI_ESTADO = 'Definitivo' "
                                 "WHERE CBL_ASI_EST_ID = 1 AND CBL_ASI_ESTADO = 'Registrado'"_qs};
    migrations.add(u"accounting"_qs, {schema, demo, entries, catalogues, audit, finalStateName});
}
