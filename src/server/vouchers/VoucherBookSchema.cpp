#include "server/vouchers/VoucherBookSchema.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>
#include <QVariant>

namespace VoucherBookSchemaDetail {

// The invoice's second due date adds five percent to the amount owed.
const QString SecondDueAmountFormula = uR"(var
  Result: Currency;
begin
  Result := IMPORTE * 1.05;
end.)"_qs;

constexpr int DueDatesCategory = 5;
constexpr int DebitNoteType = 2;

// Every book numbers the definitions it is assigned for.
void insertBookDefinitions(Database& database)
{
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) SELECT DISTINCT a.TAL_ID, a.CBTEDEF_ID "
                  "FROM PC_USR_TAL a WHERE NOT EXISTS (SELECT 1 FROM TALONARIO_CBTEDEF t "
                  "WHERE t.TAL_ID = a.TAL_ID AND t.CBTEDEF_ID = a.CBTEDEF_ID)"_qs);
}

void insertSecondDueAmount(Database& database)
{
    const QVariant function = database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED, EXT_FUNC_CATEG_ID) "
        "VALUES (?, ?, 1, 'S', ?)"_qs,
        {SecondDueAmountFormula, u"Recargo del 5% al segundo vencimiento"_qs, DueDatesCategory}, u"EXT_FUNC_ID"_qs);
    database.exec(u"UPDATE CBTEDEF_CONFIG SET VENC2_IMP_EXT_FUNC_ID = ? WHERE CBTEDEF_ID = 1"_qs, {function});
}

// Internal debit notes are only issued inside the period the administration
// opened: the current year.
void insertDateControlledDefinition(Database& database)
{
    const auto next = [&](const QString& column, const QString& table) {
        return database.scalar(u"SELECT COALESCE(MAX(%1), 0) + 1 FROM %2"_qs.arg(column, table)).toInt();
    };
    const int kind = next(u"CBTECLASIF_ID"_qs, u"CBTES_CLASIF"_qs);
    const int definition = NextDemoDefinitionId(database);
    database.exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) VALUES (?, 'Control de fecha')"_qs, {kind});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "VALUES (?, 1, ?, ?, 'Nota de Débito interna')"_qs,
                  {definition, DebitNoteType, kind});
    const QString property = u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, "
                             "VALOR_DEFECTO) VALUES (?, ?, ?, ?, ?, ?)"_qs;
    const QString value = u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (?, ?, ?, ?)"_qs;
    const int control = next(u"BZOPROP_ID"_qs, u"BZO_PROPS"_qs);
    database.exec(property,
                  {control, BzoCbteDef, u"CTRL_FECHA"_qs, u"Controla la fecha por períodos"_qs, u"S/N"_qs, u"N"_qs});
    database.exec(value, {BzoCbteDef, control, definition, u"S"_qs});
    const int field = next(u"BZOPROP_ID"_qs, u"BZO_PROPS"_qs);
    database.exec(property,
                  {field, BzoCbteDef, u"CTRL_FEC_FIELD"_qs, u"Campo de fecha controlado"_qs, u"TEXTO"_qs, QVariant()});
    database.exec(value, {BzoCbteDef, field, definition, u"FEC_EMISION"_qs});
    // Process 9 names the business objects whose periods are recorded.
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT 9, 'Control de fecha de comprobantes', 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = 9)"_qs);
    int year = 0, month = 0, day = 0;
    TDateTime::today().decodeDate(year, month, day);
    database.exec(u"INSERT INTO CBTE_CTRLFEC (BZO_ID, CBTETIPO_ID, FEC_INI, FEC_FIN, FEC_ALTA) VALUES (1, ?, ?, ?, ?)"_qs,
                  {DebitNoteType, SqlDialect::dateText(TDateTime::encodeDate(year, 1, 1)),
                   SqlDialect::dateText(TDateTime::encodeDate(year, 12, 31)),
                   SqlDialect::dateTimeText(TDateTime::now())});
}

} // namespace VoucherBookSchemaDetail

const TableDecl& Tables::TalonarioCbteDef()
{
    using namespace TableColumns;
    static const TableDecl table{u"TALONARIO_CBTEDEF", {
        Key(u"TAL_CBTEDEF_ID"),
        Smallint(u"TAL_ID").required().references(Talonarios()),
        Smallint(u"CBTEDEF_ID").required().references(CbteDef()),
    }, {UniqueIndex(u"TALONARIO_CBTEDEF_UNICO", u"TAL_ID, CBTEDEF_ID")}};
    return table;
}

const TableDecl& Tables::MetCalc()
{
    using namespace TableColumns;
    static const TableDecl table{u"MET_CALC", {
        GivenKey(u"MET_CALC_ID", ftSmallint),
        Text(u"MET_CALCULO", 50).required(),
    }};
    return table;
}

void AddVoucherBookMigrations(Migrations& migrations)
{
    using namespace VoucherBookSchemaDetail;
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::TalonarioCbteDef(), &Tables::MetCalc()};
    schema.addedColumns = {{&Tables::Talonarios(), u"CANT_CBTE"_qs}};
    schema.statements = {
        u"INSERT INTO MET_CALC (MET_CALC_ID, MET_CALCULO) VALUES (1, 'Precio neto'), (2, 'Precio final')"_qs,
    };
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        insertBookDefinitions(database);
        insertSecondDueAmount(database);
        insertDateControlledDefinition(database);
    };
    migrations.add(u"voucher_books"_qs, {schema, demo});
}
