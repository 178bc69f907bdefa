/*
 * Declares the tables that say how a value changes state when a process handles it, and fills them
 * with a first set of rules. A rule joins a value type and an initial state to a final state, an
 * account type and a movement; PRCSECDEF then lists which rules each process uses. The movement
 * directions come in a separate step with their own table. The ids are written as fixed numbers,
 * and other code relies on them, so they must not be renumbered.
 */
#include "server/treasury/ValueRulesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ValueRulesSchemaDetail {

// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;

void insertDemoRules(Database& database)
{
    // The states come first because the rules below refer to them. Rule 1 takes type 1 as a new
    // value into account type 101 in state 1; rule 2 takes type 6 into account type 201 in state
    // 5.
    database.exec(u"INSERT INTO VAL_ESTADOS (VAL_EST_ID, VAL_ESTADO) VALUES (1, 'En cartera'), "
                  "(2, 'Depositado'), (3, 'Entregado'), (4, 'Rechazado'), (5, 'Acreditado')"_qs);
    // Cash comes into a cash box; a bank deposit is credited to a bank account.
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES "
                  "(1, 1, NULL, 1, 101, 1, 1, NULL), (2, 6, NULL, 5, 201, 1, 1, NULL)"_qs);
    // The cross join attaches every rule present at this moment to each listed process: 2 rules
    // and 5 processes make 10 rows. A process missing from PROCESOS simply adds none. It has to
    // follow the insert of the rules, or there would be nothing to attach.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) SELECT p.PRC_ID, %1, r.VALESTEVOL_ID "
                  "FROM PROCESOS p CROSS JOIN VAL_EST_EVOL r WHERE p.PRC_ID IN (3, 35, 39, 58, 143) "
                  "ORDER BY p.PRC_ID, r.VALESTEVOL_ID"_qs.arg(ValuesSection));
}

} // namespace ValueRulesSchemaDetail

const TableDecl& Tables::ValEstados()
{
    using namespace TableColumns;
    static const TableDecl table{u"VAL_ESTADOS", {
        GivenKey(u"VAL_EST_ID", ftSmallint),
        Text(u"VAL_ESTADO", 25).required(),
    }};
    return table;
}

const TableDecl& Tables::ValEstEvol()
{
    using namespace TableColumns;
    // A null VALEST_INI_ID marks a rule for new values. The direction is held to 1 or 2 by a check
    // rather than by a reference to the directions' table, which another step creates. The key is
    // given by whoever inserts the row, so each insert must bring its own number.
    static const TableDecl table{u"VAL_EST_EVOL", {
        GivenKey(u"VALESTEVOL_ID"),
        Smallint(u"VAL_TIPO_ID").required().references(ValTipos()),
        Smallint(u"VALEST_INI_ID").references(ValEstados()),
        Smallint(u"VALEST_FIN_ID").references(ValEstados()),
        Smallint(u"CTA_TIPO_ID").references(CtasTipos()),
        Smallint(u"CTAMOV_OPER_ID").required().check(u"CTAMOV_OPER_ID IN (1, 2)"),
        Smallint(u"CTAMOV_EST_ID").references(CtamovEstados()),
        Smallint(u"CTA_TIPO_VIRTUAL_ID").references(CtasTipos()),
    }};
    return table;
}

const TableDecl& Tables::PrcSecDef()
{
    using namespace TableColumns;
    // ID carries no reference, because what it points to depends on the section; in section 3 it
    // is a VALESTEVOL_ID. Deleting a rule therefore does not touch its entries here. The index
    // serves the search for one section of a process.
    static const TableDecl table{u"PRCSECDEF", {
        Key(u"PRCSECDEF_ID"),
        Smallint(u"PRC_ID").required().references(Procesos()),
        Smallint(u"PRCSEC_ID").required(),
        Integer(u"ID").required(),
        // The table ID names a row of; added by the processes module.
        Smallint(u"TBL_ID").references(Tablas()),
    }, {Index(u"PRCSECDEF_SECCION", u"PRC_ID, PRCSEC_ID")}};
    return table;
}

MigrationStep ValueRulesMigration(int version)
{
    MigrationStep step;
    step.version = version;
    // The states stand before the rules, which refer to them.
    step.tables = {&Tables::ValEstados(), &Tables::ValEstEvol(), &Tables::PrcSecDef()};
    // Writes to the tables listed above, so it needs them created first.
    step.code = ValueRulesSchemaDetail::insertDemoRules;
    return step;
}

const TableDecl& Tables::CtamovOperaciones()
{
    using namespace TableColumns;
    static const TableDecl table{u"CTAMOV_OPERACIONES", {
        GivenKey(u"CTAMOV_OPER_ID", ftSmallint),
        Text(u"CTAMOV_OPERACION", 20).required(),
    }};
    return table;
}

MigrationStep MovementDirectionsMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.tables = {&Tables::CtamovOperaciones()};
    // These ids must agree with the check on VAL_EST_EVOL.CTAMOV_OPER_ID and with the names the
    // rules list spells out itself.
    step.statements = {
        u"INSERT INTO CTAMOV_OPERACIONES (CTAMOV_OPER_ID, CTAMOV_OPERACION) VALUES (1, 'Ingreso'), (2, 'Egreso')"_qs,
    };
    return step;
}
