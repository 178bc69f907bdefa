/*
 * Declares the tables of value kinds and values, and registers one migration step that carries
 * both and fills in the six kinds.
 */
#include "server/vouchers/ValuesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"

#include <QVariant>

#include <utility>

const TableDecl& Tables::ValTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"VAL_TIPOS", {
        GivenKey(u"VAL_TIPO_ID", ftSmallint),
        Text(u"VAL_TIPO", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::Valores()
{
    using namespace TableColumns;
    // VAL_ESTADOS is referenced by name because its declaration is not at hand here, and the state
    // may be null. An amount left out is stored as 0, never as null.
    static const TableDecl table{u"VALORES", {
        Key(u"VAL_ID"),
        Smallint(u"VAL_TIPO_ID").required().references(ValTipos()),
        Bcd(u"IMPORTE", 18, 2).notNull().byDefault(0),
        // Added by the treasury, which keeps the states.
        Smallint(u"VAL_EST_ID").references(u"VAL_ESTADOS", u"VAL_EST_ID"),
    }, {Index(u"VALORES_TIPO", u"VAL_TIPO_ID")}};
    return table;
}

void AddValuesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // The kinds go before the values, whose VAL_TIPO_ID refers to them.
    schema.tables = {&Tables::ValTipos(), &Tables::Valores()};
    schema.code = [](Database& database) {
        const std::pair<int, const char16_t*> kinds[] = {
            {1, u"Efectivo"},          {2, u"Cheque de terceros"}, {3, u"Cheque propio"},
            {4, u"Tarjeta de crédito"}, {5, u"Tarjeta de débito"},  {6, u"Transferencia bancaria"},
        };
        // The keys are written explicitly, so each kind has a fixed number, such as 2 for a third
        // party's cheque.
        for (const auto& [id, name] : kinds)
            database.exec(u"INSERT INTO VAL_TIPOS (VAL_TIPO_ID, VAL_TIPO) VALUES (?, ?)"_qs,
                          {id, QString::fromUtf16(name)});
    };
    migrations.add(u"values"_qs, {schema});
}
