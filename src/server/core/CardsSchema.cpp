/*
 * Declares the card tables and registers the migration that creates and fills them. Cards refer to
 * their kinds, so kinds come first both in the table list and in the inserts.
 */
#include "server/core/CardsSchema.h"

#include "server/Migrations.h"
#include "server/TableDecl.h"

const TableDecl& Tables::TarjetasTipos()
{
    using namespace TableColumns;
    // Built on the first call and then shared, so references and pointers to it stay valid.
    static const TableDecl table{u"TARJETAS_TIPOS", {
        Key(u"TRJ_TIPO_ID", ftSmallint),
        Text(u"TARJETA_TIPO", 50).required().unique(),
    }};
    return table;
}

const TableDecl& Tables::Tarjetas()
{
    using namespace TableColumns;
    static const TableDecl table{u"TARJETAS", {
        Key(u"TRJ_ID", ftSmallint),
        Text(u"TRJ_DESCRIPCION", 50).required(),
        Smallint(u"TRJ_TIPO_ID").required().references(TarjetasTipos()),
        Flag(u"DEFECTO", u'N'),
    }};
    return table;
}

void AddCardsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::TarjetasTipos(), &Tables::Tarjetas()};
    // The kinds' keys are generated, so each card finds its kind by name, which is unique and thus
    // gives one row. The name must match exactly, accent included: otherwise the SELECT returns
    // nothing and the card is left out without an error.
    schema.statements = {
        u"INSERT INTO TARJETAS_TIPOS (TARJETA_TIPO) VALUES ('Crédito')"_qs,
        u"INSERT INTO TARJETAS_TIPOS (TARJETA_TIPO) VALUES ('Débito')"_qs,
        u"INSERT INTO TARJETAS (TRJ_DESCRIPCION, TRJ_TIPO_ID, DEFECTO) SELECT 'Visa', TRJ_TIPO_ID, 'S' "
        "FROM TARJETAS_TIPOS WHERE TARJETA_TIPO = 'Crédito'"_qs,
        u"INSERT INTO TARJETAS (TRJ_DESCRIPCION, TRJ_TIPO_ID, DEFECTO) SELECT 'Mastercard', TRJ_TIPO_ID, 'N' "
        "FROM TARJETAS_TIPOS WHERE TARJETA_TIPO = 'Crédito'"_qs,
        u"INSERT INTO TARJETAS (TRJ_DESCRIPCION, TRJ_TIPO_ID, DEFECTO) SELECT 'Cabal', TRJ_TIPO_ID, 'N' "
        "FROM TARJETAS_TIPOS WHERE TARJETA_TIPO = 'Crédito'"_qs,
        u"INSERT INTO TARJETAS (TRJ_DESCRIPCION, TRJ_TIPO_ID, DEFECTO) SELECT 'Maestro', TRJ_TIPO_ID, 'N' "
        "FROM TARJETAS_TIPOS WHERE TARJETA_TIPO = 'Débito'"_qs,
    };
    migrations.add(u"cards"_qs, {schema});
}
