/*
 * Declares the treasury tables, creates the account view, fills in the demo rows and puts the
 * module's migration steps in order. The table functions each return one static declaration, which
 * the migration steps, the foreign keys and the providers all share. AddTreasuryMigrations ties
 * the rest together: its first step makes the view and the cash boxes, and its second finds those
 * boxes again to assign them to users and give the main one movements. Running the second without
 * the first would leave nothing to assign.
 */
#include "server/treasury/TreasurySchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/GenericValueDemo.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/treasury/ValueKindsDemo.h"
#include "server/treasury/TreasuryDemo.h"
#include "server/treasury/TransferValues.h"
#include "server/treasury/ValueRulesSchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>

namespace TreasurySchemaDetail {

using namespace TableColumns;

// The percentage of a rate table in force: its latest period.
QString currentRate(const QString& rateColumn)
{
    // Yields a single value for use as a column: the latest FEC_INI wins, and of two periods
    // starting the same day the higher TASAS_INT_DET_ID. An account without a rate, or a rate
    // without periods, gives NULL.
    return u"(SELECT d.PORC_TASA FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = %1 "
           "ORDER BY d.FEC_INI DESC, d.TASAS_INT_DET_ID DESC LIMIT 1)"_qs.arg(rateColumn);
}

void createAccountsView(Database& database)
{
    // The root type takes one step up at most: type 3 is its own root, and 301 takes its
    // PARENT_ID, 3. The left joins keep an account whose type or state has no row. The column
    // names have to match Tables::VwCtas, which the providers select from.
    database.exec(
        u"CREATE VIEW VW_CTAS AS SELECT C.CTA_ID, C.NRO_CTA, C.CUENTA, C.COD_CTA, C.CTA_TIPO_ID, T.CTA_TIPO, "
        "CASE WHEN C.CTA_TIPO_ID < 100 THEN C.CTA_TIPO_ID ELSE T.PARENT_ID END AS CTA_TIPO_RAIZ, C.BZO_ID, C.ID, "
        "C.CTA_EST_ID, E.CTA_ESTADO, C.DEFECTO, C.FEC_INI, C.FEC_FIN, C.TASA_INT_ID, %1 AS PORC_INTERES, "
        "C.OPERA_DESCUBIERTO, C.IMP_DESCUBIERTO, C.FEC_HASTA_DESCUBIERTO, C.TASA_INT_DESCUBIERTO_ID, "
        "%2 AS TASA_INT_DESCUB_PORC, C.NOTA, C.SALDO_MAX, C.LIMITE_MENSUAL, C.IMP_CALIFICADO "
        "FROM CUENTAS C LEFT JOIN CTAS_TIPOS T ON T.CTA_TIPO_ID = C.CTA_TIPO_ID "
        "LEFT JOIN CTAS_ESTADOS E ON E.CTA_EST_ID = C.CTA_EST_ID"_qs.arg(currentRate(u"C.TASA_INT_ID"_qs),
                                                                       currentRate(u"C.TASA_INT_DESCUBIERTO_ID"_qs)));
}

void insertDemoRows(Database& database)
{
    // Roots have PARENT_ID 0 and a number below 100, the limit the view tests. The numbers are
    // fixed because later steps name them: 101 and 102 for the cash boxes, 301 for client
    // vouchers.
    database.exec(u"INSERT INTO CTAS_TIPOS (CTA_TIPO_ID, CTA_TIPO, PARENT_ID) VALUES (1, 'Cajas', 0), "
                  "(2, 'Bancos', 0), (3, 'Clientes y socios', 0), (4, 'Proveedores', 0), (101, 'Caja', 1), "
                  "(102, 'Caja cheques propios', 1), (103, 'Caja cajero', 1), (104, 'Fondo fijo', 1), "
                  "(201, 'Cta. Cte. bancaria', 2), (202, 'Caja de ahorro bancaria', 2), (301, 'Cta. Cte.', 3), "
                  "(302, 'Caja de ahorro', 3), (401, 'Cta. Cte.', 4)"_qs);
    database.exec(u"INSERT INTO CTAS_ESTADOS (CTA_EST_ID, CTA_ESTADO) VALUES (1, 'Activa'), (2, 'Cerrada'), "
                  "(3, 'Suspendida')"_qs);
    database.exec(u"INSERT INTO CTA_PER_CLASIF (CTA_PER_CLASIF_ID, CTA_PER_CLASIF) VALUES (1, 'Cotitular'), "
                  "(2, 'Apoderado'), (3, 'Autorizado')"_qs);
    // The company's cash boxes: the main one and the one own cheques are issued from.
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
                  "VALUES (5, 1, 101, 'Caja principal', 1, '2020-01-01', '1', 'S'), "
                  "(5, 1, 102, 'Caja cheques propios', 1, '2020-01-01', '2', 'S')"_qs);
}

void insertMovementStates(Database& database)
{
    // Has to run before any movement is inserted, since CTASMOV.CTAMOV_EST_ID refers to these rows
    // and defaults to 1.
    database.exec(u"INSERT INTO CTAMOV_ESTADOS (CTAMOV_EST_ID, CTAMOV_ESTADO) VALUES (0, 'Anulado'), (1, 'Normal'), "
                  "(4, 'Pendiente de acreditación'), (5, 'Conciliado provisorio'), (6, 'Conciliado definitivo')"_qs);
}

// Both demo users operate the company's cash boxes at every computer, the
// main one by default.
void assignCashBoxes(Database& database)
{
    // Pairs every stored user with both boxes, so two users get four rows. PC_ID NULL stands for
    // every computer, and a user already assigned to a box at any computer is skipped for it. The
    // root is written as 1 because types 101 and 102 both hang from it.
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                  "SELECT NULL, u.USR_ID, c.CTA_ID, CASE WHEN c.CTA_TIPO_ID = 101 THEN 'S' ELSE 'N' END, 1 "
                  "FROM USUARIOS u, CUENTAS c WHERE c.BZO_ID = 5 AND c.ID = 1 AND c.CTA_TIPO_ID IN (101, 102) "
                  "AND NOT EXISTS (SELECT 1 FROM PC_USR_CTA a WHERE a.USR_ID = u.USR_ID AND a.CTA_ID = c.CTA_ID)"_qs);
}

// The main cash box's year: its opening cash, a cheque received, cash paid
// out and an annulled income that counts nowhere.
void insertDemoMovements(Database& database)
{
    const QVariant box =
        database.scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
    // Without a main cash box there is no account to move, so no values are inserted either.
    if (!box.isValid())
        return;
    struct Movement
    {
        int valueType;
        // 1 into the account, 2 out of it.
        int direction;
        int state;
        const char16_t* day;
        // Never negative, as the table's check demands; the direction carries the sign.
        double amount;
        const char16_t* note;
    };
    // These leave the box at 150000 + 25000 - 40000 = 135000; the annulled 5000 is not added.
    const Movement movements[] = {
        {1, 1, 1, u"2026-01-02", 150000.00, u"Saldo inicial de caja"},
        {2, 1, 1, u"2026-02-10", 25000.00, u"Cheque recibido"},
        {1, 2, 1, u"2026-02-20", 40000.00, u"Pago en efectivo"},
        {1, 1, 0, u"2026-03-03", 5000.00, u"Ingreso anulado"},
    };
    for (const Movement& movement : movements) {
        // The value goes in first because the movement needs its key. Each movement gets a value
        // of its own, so the cash paid out does not take the opening cash off the list of
        // AccountValuesProvider, which matches exits by VAL_ID.
        const QVariant value =
            database.insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                     {movement.valueType, movement.amount}, u"VAL_ID"_qs);
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, NOTA) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
                      {box, value, movement.direction, movement.state, QString::fromUtf16(movement.day),
                       movement.amount, QString::fromUtf16(movement.note)});
    }
}

} // namespace TreasurySchemaDetail

using namespace TreasurySchemaDetail;

const TableDecl& Tables::CtasTipos()
{
    // The key is supplied by whoever inserts the row, and a type stored without a parent becomes a
    // root through the default 0.
    static const TableDecl table{u"CTAS_TIPOS", {
        GivenKey(u"CTA_TIPO_ID", ftSmallint),
        Text(u"CTA_TIPO", 50).required(),
        Smallint(u"PARENT_ID").notNull().byDefault(0),
    }};
    return table;
}

const TableDecl& Tables::CtasEstados()
{
    static const TableDecl table{u"CTAS_ESTADOS", {
        GivenKey(u"CTA_EST_ID", ftSmallint),
        Text(u"CTA_ESTADO", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::CtaPerClasif()
{
    static const TableDecl table{u"CTA_PER_CLASIF", {
        GivenKey(u"CTA_PER_CLASIF_ID", ftSmallint),
        Text(u"CTA_PER_CLASIF", 50).required(),
    }};
    return table;
}

// Declared for its providers only: the migration creates it as a view.
const TableDecl& Tables::VwCtas()
{
    // Keep the names in step with createAccountsView: wholeTable selects every column listed here,
    // so one the view lacks would break prCuenta.
    static const TableDecl table{u"VW_CTAS", {
        Key(u"CTA_ID"),
        Text(u"NRO_CTA", 30),
        Text(u"CUENTA", 100),
        Text(u"COD_CTA", 20),
        Smallint(u"CTA_TIPO_ID"),
        Text(u"CTA_TIPO", 50),
        Smallint(u"CTA_TIPO_RAIZ"),
        Smallint(u"BZO_ID"),
        Integer(u"ID"),
        Smallint(u"CTA_EST_ID"),
        Text(u"CTA_ESTADO", 30),
        Text(u"DEFECTO", 1),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Integer(u"TASA_INT_ID"),
        Bcd(u"PORC_INTERES"),
        Text(u"OPERA_DESCUBIERTO", 1),
        Amount(u"IMP_DESCUBIERTO"),
        Date(u"FEC_HASTA_DESCUBIERTO"),
        Integer(u"TASA_INT_DESCUBIERTO_ID"),
        Bcd(u"TASA_INT_DESCUB_PORC"),
        Memo(u"NOTA"),
        Amount(u"SALDO_MAX"),
        Amount(u"LIMITE_MENSUAL"),
        Amount(u"IMP_CALIFICADO"),
    }};
    return table;
}

const TableDecl& Tables::CtamovEstados()
{
    static const TableDecl table{u"CTAMOV_ESTADOS", {
        GivenKey(u"CTAMOV_EST_ID", ftSmallint),
        Text(u"CTAMOV_ESTADO", 50).required(),
    }};
    return table;
}

// A movement a migration brings in (an opening balance) may have no voucher.
const TableDecl& Tables::CtasMov()
{
    // A movement needs an account, a value, a direction and a date. The amount is unsigned, so a
    // sum over this table has to look at CTAMOV_OPER_ID and leave out state 0.
    static const TableDecl table{u"CTASMOV", {
        Key(u"CTA_MOV_ID"),
        Integer(u"CTA_ID").required().references(Cuentas()),
        Integer(u"CBTE_ID").references(Cbtes()),
        Integer(u"VAL_ID").required().references(Valores()),
        Smallint(u"CTAMOV_OPER_ID").required().check(u"CTAMOV_OPER_ID IN (1, 2)"),
        Smallint(u"CTAMOV_EST_ID").notNull().byDefault(1).references(CtamovEstados()),
        Date(u"FEC_MOV").required(),
        Bcd(u"IMPORTE", 18, 2).notNull().byDefault(0).check(u"IMPORTE >= 0"),
        Memo(u"NOTA"),
        // A further account of a value (its account row's item); empty for
        // the value's own movement.
        Smallint(u"FP_ITEM_ID"),
        // The state a value taken from the portfolio was in before this
        // movement took it; empty for a value the voucher made.
        Smallint(u"VAL_EST_ANT_ID"),
        // The bank's date of the movement, which a reconciliation may move;
        // added by the bank vouchers' module.
        Date(u"FEC_CD"),
        // The voucher line that made the movement, for lines that move the
        // account on their own.
        Integer(u"CBTEDET_ID"),
    }, {Index(u"CTASMOV_CUENTA", u"CTA_ID, FEC_MOV"), Index(u"CTASMOV_VALOR", u"VAL_ID"),
        Index(u"CTASMOV_CBTE", u"CBTE_ID")}};
    return table;
}

void AddTreasuryMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CtasTipos(), &Tables::CtasEstados(), &Tables::CtaPerClasif()};
    schema.code = [](Database& database) {
        // The view comes with the code since it is no table of the step; it joins the type and
        // state tables declared just above.
        createAccountsView(database);
        TreasurySchemaDetail::insertDemoRows(database);
    };
    MigrationStep movements;
    movements.version = 2;
    movements.tables = {&Tables::CtamovEstados(), &Tables::CtasMov()};
    movements.code = [](Database& database) {
        // States go first because the movements refer to them.
        insertMovementStates(database);
        assignCashBoxes(database);
        insertDemoMovements(database);
    };
    MigrationStep clientAccountTypes;
    clientAccountTypes.version = 5;
    clientAccountTypes.code = InsertClientAccountTypesDemo;
    MigrationStep takenStates;
    takenStates.version = 15;
    // VAL_EST_ANT_ID is also in the CTASMOV declaration; this step brings it to databases whose
    // table was made before the column.
    takenStates.addedColumns = {{&Tables::CtasMov(), u"VAL_EST_ANT_ID"_qs}};
    // The versions run from 1 to 15 with no gap or repeat, in the order listed, so a further step
    // would be 16.
    migrations.add(u"treasury"_qs, {schema, movements, ValueRulesMigration(3), GenericValueDemoMigration(4), clientAccountTypes,
                                    ValueKindsDemoMigration(6), ValueDataMigration(7),
                                    ReceivedChequeDemoMigration(8), PortfolioChequeDemoMigration(9),
                                    ChequeBooksMigration(10),
                                    MovementDirectionsMigration(11), TransferValuesMigration(12),
                                    TransferDemoMigration(13), WithholdingOperationsDemoMigration(14),
                                    takenStates});
}
