/*
 * Declares the tables for a book's definitions and for the price methods, and registers the
 * "voucher_books" migration that creates and fills them. Version 1 makes the tables and the price
 * methods, version 2 adds demo data, and version 3 corrects second due dates that the demo's
 * formula computed. Versions 2 and 3 share the formula's text: one stores it and the other finds
 * its due dates by comparing it exactly, so editing the constant would leave version 3 without
 * matches in databases holding the old text.
 */
#include "server/vouchers/VoucherBookSchema.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QSqlQuery>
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
// Used both for the internal debit note's definition and for its open period; the two must agree
// for the period to apply to that type.
constexpr int DebitNoteType = 2;

// Every book numbers the definitions it is assigned for.
void insertBookDefinitions(Database& database)
{
    // PC_USR_TAL may repeat a book and definition pair, which the unique index would reject, hence
    // the DISTINCT. Pairs already present are skipped.
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) SELECT DISTINCT a.TAL_ID, a.CBTEDEF_ID "
                  "FROM PC_USR_TAL a WHERE NOT EXISTS (SELECT 1 FROM TALONARIO_CBTEDEF t "
                  "WHERE t.TAL_ID = a.TAL_ID AND t.CBTEDEF_ID = a.CBTEDEF_ID)"_qs);
}

void insertSecondDueAmount(Database& database)
{
    // The new function's key is needed at once, to link it to definition 1 in the update below.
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
    // Gives the highest key plus one, or 1 for an empty table. The key is not reserved, so the row
    // must be inserted before asking the same table again.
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
    // The default of N leaves definitions without a value of their own uncontrolled; the row after
    // it sets S for this definition alone.
    database.exec(property,
                  {control, BzoCbteDef, u"CTRL_FECHA"_qs, u"Controla la fecha por períodos"_qs, u"S/N"_qs, u"N"_qs});
    database.exec(value, {BzoCbteDef, control, definition, u"S"_qs});
    // Asked for only after the first property is stored: if the highest key was 40, the control
    // takes 41 and this one 42. Asking for both beforehand would give 41 twice.
    const int field = next(u"BZOPROP_ID"_qs, u"BZO_PROPS"_qs);
    database.exec(property,
                  {field, BzoCbteDef, u"CTRL_FEC_FIELD"_qs, u"Campo de fecha controlado"_qs, u"TEXTO"_qs, QVariant()});
    // The value is the name of the voucher's date column that the control looks at, not a date.
    database.exec(value, {BzoCbteDef, field, definition, u"FEC_EMISION"_qs});
    // Process 9 names the business objects whose periods are recorded.
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT 9, 'Control de fecha de comprobantes', 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = 9)"_qs);
    int year = 0, month = 0, day = 0;
    TDateTime::today().decodeDate(year, month, day);
    // The period runs from 1 January to 31 December of the year in which the migration runs. It
    // does not move on by itself, so later years need periods of their own.
    database.exec(u"INSERT INTO CBTE_CTRLFEC (BZO_ID, CBTETIPO_ID, FEC_INI, FEC_FIN, FEC_ALTA) VALUES (1, ?, ?, ?, ?)"_qs,
                  {DebitNoteType, SqlDialect::dateText(TDateTime::encodeDate(year, 1, 1)),
                   SqlDialect::dateText(TDateTime::encodeDate(year, 12, 31)),
                   SqlDialect::dateTimeText(TDateTime::now())});
}

// One due date as read, kept in a list so that the updates start after the query over the same
// table has finished.
struct SecondDue
{
    qint64 id = 0;
    Currency importe;
    Currency neto;
};

// Second due dates saved while the formula's four decimals went unrounded
// (1075,95 owed 1129,7475): what is owed is in cents, half away from zero,
// and so are the interest and its rate over the net. Only the due dates the
// demo's formula computed.
void roundSecondDueAmounts(Database& database)
{
    const SqlDialect& dialect = database.dialect();
    QList<SecondDue> dues;
    // Due dates are chosen through their voucher's definition: it must be configured now with a
    // function whose text equals the demo's formula. First due dates and those under other
    // formulas are left alone.
    database.select(u"SELECT v.CBTE_VENC_ID, %1, %2 FROM CBTE_VENC v JOIN CBTES c ON c.CBTE_ID = v.CBTE_ID "
                    "JOIN CBTEDEF_CONFIG g ON g.CBTEDEF_ID = c.CBTEDEF_ID JOIN EXT_FUNCTIONS f "
                    "ON f.EXT_FUNC_ID = g.VENC2_IMP_EXT_FUNC_ID WHERE v.NRO_VENC = 2 AND f.FUNCION = ? "
                    "ORDER BY v.CBTE_VENC_ID"_qs.arg(dialect.selectExpression(u"v.IMPORTE"_qs, ftBCD),
                                                      dialect.selectExpression(u"v.IMP_NETO"_qs, ftBCD)),
                    {SecondDueAmountFormula}, [&](const QSqlQuery& row) {
                        dues.append({row.value(0).toLongLong(), StoredAmount(dialect, row.value(1), u"IMPORTE"_qs),
                                     StoredAmount(dialect, row.value(2), u"IMP_NETO"_qs)});
                    });
    for (const SecondDue& due : dues) {
        const Currency owed = due.importe.roundedHalfAwayFromZero(2);
        // Amounts already in whole cents are skipped, so running this again changes nothing.
        if (owed == due.importe)
            continue;
        // Interest is recomputed from the rounded amount so that net plus interest still equals
        // what is owed. With a net of 1075.95, 1129.7475 becomes 1129.75 and the interest 53.80.
        const Currency interest = owed - due.neto;
        // Multiplying before dividing keeps the decimals: 53.80 * 100 / 1075.95 gives about
        // 5.0002, while 53.80 / 1075.95 cut to four decimals would end as 5.00. A net of zero or
        // less gets rate 0, which also avoids dividing by zero.
        const Currency rate = due.neto > Currency() ? interest * Currency::fromInt(100) / due.neto : Currency();
        const auto bound = [&](const Currency& value, const QString& name) {
            return dialect.toSqlValue(Variant(value), ftBCD, name);
        };
        database.exec(u"UPDATE CBTE_VENC SET IMPORTE = ?, IMP_TASA = ?, PORC_TASA = ? WHERE CBTE_VENC_ID = ?"_qs,
                      {bound(owed, u"IMPORTE"_qs), bound(interest, u"IMP_TASA"_qs), bound(rate, u"PORC_TASA"_qs),
                       due.id});
        // The detail rows carry the same interest and rate, and would disagree with their due date
        // if only the header were corrected.
        database.exec(u"UPDATE CBTE_VENC_DET SET IMP_TASA = ?, PORC_TASA = ? WHERE CBTE_VENC_ID = ?"_qs,
                      {bound(interest, u"IMP_TASA"_qs), bound(rate, u"PORC_TASA"_qs), due.id});
    }
}

} // namespace VoucherBookSchemaDetail

const TableDecl& Tables::TalonarioCbteDef()
{
    using namespace TableColumns;
    // Static, so the declaration is built once and the address that the migration keeps stays
    // valid. The unique index upholds one row per book and definition even for inserts that bypass
    // the provider's check.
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
    // The key is given rather than generated, so that the methods keep the fixed values 1 and 2
    // written by the migration.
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
    // TALONARIOS is declared elsewhere, so its new column is listed here apart from the tables
    // this step creates.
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
    // The rounding comes last because it looks for the function that the demo step stores; without
    // that function it finds no due dates and changes nothing.
    migrations.add(u"voucher_books"_qs, {schema, demo, MigrationStep(3, {}, roundSecondDueAmounts)});
}
