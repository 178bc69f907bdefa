#include "server/core/BzoPropsSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"

#include <QList>
#include <QString>

#include <tuple>

namespace BzoPropsSchemaDetail {

struct PropertyRow
{
    int id;
    int kind;
    const char16_t* name;
    const char16_t* description;
    const char16_t* type;
    const char16_t* byDefault; // null for none
};

// The properties the program reads by number or by name; the numbers are
// the ones its callers ask for.
const QList<PropertyRow>& demoProperties()
{
    static const QList<PropertyRow> rows{
        {1, BzoCliente, u"LEGAJO_EMPRESA", u"Legajo en la empresa", u"TEXTO", nullptr},
        {2, BzoCliente, u"MOTIVO_BAJA", u"Motivo de la baja", u"TEXTO", nullptr},
        {18, BzoCbteDef, u"COND_VTA", u"Condición de venta predeterminada", u"ENTERO", u"-1"},
        {27, BzoCbteDef, u"IMPUT_DET", u"Imputa saldos por renglón", u"S/N", u"N"},
        {29, BzoCbteDef, u"IMPUT_VENCIDO", u"Acepta imputar vencidos", u"S/N", u"S"},
        {31, BzoCbteDef, u"CUOTA_CBTEDEF", u"Definición de las cuotas", u"ENTERO", u"-1"},
        {40, BzoCbteDef, u"REPORTE_ID", u"Reporte de impresión", u"ENTERO", u"-1"},
        {41, BzoCbteDef, u"IMPUT_PARCIAL", u"Permite imputación parcial", u"S/N", u"N"},
        {42, BzoCbteDef, u"IMPUT_DTO_RGO", u"Imputa descuentos y recargos", u"S/N", u"N"},
    };
    return rows;
}

// The values of the demo voucher definitions 1 (an invoice), 3 (a credit
// note) and 4 (a receipt).
void insertDemoRows(Database& database)
{
    for (const PropertyRow& row : demoProperties())
        database.exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
                      "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {row.id, row.kind, QString::fromUtf16(row.name), QString::fromUtf16(row.description),
                       QString::fromUtf16(row.type),
                       row.byDefault ? QVariant(QString::fromUtf16(row.byDefault)) : QVariant()});
    const QList<std::tuple<int, int, QString>> definitionValues{
        {1, 18, u"1"_qs}, {1, 27, u"N"_qs}, {1, 29, u"S"_qs},
        {3, 41, u"N"_qs}, {3, 42, u"S"_qs},
        {4, 27, u"S"_qs}, {4, 29, u"N"_qs}, {4, 41, u"S"_qs}, {4, 42, u"N"_qs},
    };
    for (const auto& [definition, property, value] : definitionValues)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (?, ?, ?, ?)"_qs,
                      {BzoCbteDef, property, definition, value});
}

} // namespace BzoPropsSchemaDetail

const TableDecl& Tables::BzoProps()
{
    using namespace TableColumns;
    static const TableDecl table{u"BZO_PROPS", {
        GivenKey(u"BZOPROP_ID", ftSmallint),
        Smallint(u"BZO_ID").required(),
        Text(u"PROP_NAME", 15).required(),
        Text(u"PROP_DSCR", 35).required(),
        Text(u"PROP_TIPO", 15),
        // What an object without a value of its own is taken to hold.
        Text(u"VALOR_DEFECTO", 255),
    }, {UniqueIndex(u"BZO_PROPS_NOMBRE", u"BZO_ID, PROP_NAME")}};
    return table;
}

const TableDecl& Tables::BzoPropVal()
{
    using namespace TableColumns;
    static const TableDecl table{u"BZO_PROP_VAL", {
        Key(u"BZOPROPVAL_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Smallint(u"BZOPROP_ID").required().references(BzoProps()),
        Text(u"VALOR", 255),
    }, {UniqueIndex(u"BZO_PROP_VAL_OBJETO", u"BZO_ID, ID, BZOPROP_ID")}};
    return table;
}

// The values of voucher definitions: ID is the definition's CBTEDEF_ID.
const TableDecl& Tables::BzoPropDef()
{
    using namespace TableColumns;
    static const TableDecl table{u"BZO_PROP_DEF", {
        Key(u"BZOPROPDEF_ID"),
        Smallint(u"BZO_ID").notNull().byDefault(BzoCbteDef),
        Smallint(u"BZOPROP_ID").required().references(BzoProps()),
        Integer(u"ID").required(),
        Text(u"VALOR", 255),
    }, {UniqueIndex(u"BZO_PROP_DEF_OBJETO", u"ID, BZOPROP_ID")}};
    return table;
}

void AddBzoPropsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::BzoProps(), &Tables::BzoPropVal(), &Tables::BzoPropDef()};
    schema.code = BzoPropsSchemaDetail::insertDemoRows;
    // The invoice named report 1, the family groups listing, as its print
    // report: Reimprimir showed that list instead of the invoice. Without
    // one it prints from its book, by its letter.
    const MigrationStep invoicePrintsFromItsBook{
        2, {u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND BZOPROP_ID = 40 AND ID = 1 AND VALOR = '1'"_qs}};
    migrations.add(u"bzo_props"_qs, {schema, invoicePrintsFromItsBook});
}
