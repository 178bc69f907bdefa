/*
 * Sets up counter vouchers in one migration step, by writing the rows that processes, types,
 * definitions, properties and books are made of. Properties are found by name and linked by the id
 * the database holds. For each concept voucher the generated definition and book ids are carried
 * from one insert to the next, so the inserts have to keep their order. The cash payment rule is a
 * separate function that takes a process, and the migration calls it last.
 */
#include "server/vouchers/SalesVouchersDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"

#include <QList>

#include <QString>
#include <QVariant>

namespace SalesVouchersDemoDetail {

constexpr int DeliveryNoteDefinition = 5;
constexpr int CentralDeposit = 1;
// What a deposit is for a user: goods leave it, or also come back to it.
constexpr int GoodsOut = 2;
constexpr int GoodsInAndOut = 3;

// A delivery note takes its goods out of the deposit the line names.
void insertDeliveryNoteStock(Database& database)
{
    // The property id is looked up by name, so nothing is inserted, and no error raised, when
    // STOCK_OPERACION is not among the properties.
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, '-' "
                  "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'STOCK_OPERACION'"_qs,
                  {BzoCbteDef, DeliveryNoteDefinition, BzoCbteDef});
}

// The clerk also takes returned goods into the central deposit he sells from.
void insertReturnsDeposit(Database& database)
{
    // Matching the old profile as well means that only a row with profile 2 becomes 3; a user
    // without a row for this deposit gets none.
    database.exec(u"UPDATE PC_USR_DEP SET DEP_PERFIL_ID = ? WHERE DEP_ID = ? AND DEP_PERFIL_ID = ? "
                  "AND USR_ID IN (SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero')"_qs,
                  {GoodsInAndOut, CentralDeposit, GoodsOut});
}

struct ConceptVoucher
{
    int process;
    QString processName;
    int type;
    QString typeName;
    // Stored as the type's SIGNO: 1 for the stamp tax and the debit note, -1 for the credit note
    // and the subsidy.
    int sign;
    QString definitionName;
    QString bookName;
    // The sale condition proposed: 1 paid at once, 2 on current account.
    QString condVta;
};

// The processes and types keep the numbers the program gives them; another
// module may have added them already.
void insertIfMissing(Database& database, const QString& table, const QString& key, const QString& insert,
                     const QVariantList& values)
{
    // The first of the values is compared with the key column, so each insert must list its id
    // first. A row already there is kept whole, even if its name differs.
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {values.first()}).toInt() == 0)
        database.exec(insert, values);
}

// The non-fiscal notes, the stamp tax and the subsidies: each its process,
// voucher type of letter X, definition and book at the demo computers.
void insertConceptVouchers(Database& database)
{
    const QList<ConceptVoucher> vouchers{
        {17, u"Sellado"_qs, 26, u"Sellado"_qs, 1, u"Sellado"_qs, u"Sellados X - Punto de venta 3"_qs, u"2"_qs},
        {18, u"Nota de débito no fiscal"_qs, 24, u"Nota de Débito no fiscal"_qs, 1, u"Nota de Débito X"_qs,
         u"Notas de Débito X - Punto de venta 3"_qs, u"2"_qs},
        {19, u"Nota de crédito no fiscal"_qs, 25, u"Nota de Crédito no fiscal"_qs, -1, u"Nota de Crédito X"_qs,
         u"Notas de Crédito X - Punto de venta 3"_qs, u"2"_qs},
        {77, u"Subsidios"_qs, 23, u"Subsidio"_qs, -1, u"Subsidio"_qs, u"Subsidios X - Punto de venta 3"_qs, u"1"_qs},
    };
    // The stamp tax, for example, gives process 17, type 26 with sign 1, a definition that joins
    // both, and a book of type 26 and letter X at point of sale 3.
    for (const ConceptVoucher& voucher : vouchers) {
        insertIfMissing(database, u"PROCESOS"_qs, u"PRC_ID"_qs,
                        u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 1)"_qs,
                        {voucher.process, voucher.processName});
        insertIfMissing(database, u"CBTE_TIPOS"_qs, u"CBTETIPO_ID"_qs,
                        u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, ?)"_qs,
                        {voucher.type, voucher.typeName, voucher.sign});
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {voucher.type});
        // Taken inside the loop, after the previous voucher's definition is stored; the
        // properties, the book link and the computers' rows below all use this number.
        const int definition = NextDemoDefinitionId(database);
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "VALUES (?, 1, ?, 1, ?, ?)"_qs,
                      {definition, voucher.type, voucher.definitionName, voucher.process});
        // Both properties are stored as text under the new definition. COND_VTA_ID becomes 2 for
        // the notes and the stamp tax, and 1 for the subsidy.
        for (const auto& [name, value] : QList<std::pair<QString, QString>>{{u"USA_TALONARIO"_qs, u"S"_qs},
                                                                            {u"COND_VTA_ID"_qs, voucher.condVta}})
            database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                          "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                          {BzoCbteDef, definition, value, BzoCbteDef, name});
        // The new TAL_ID is read back because the two link tables below need it.
        const QVariant book = database.insertReturning(
            u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
            "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES (?, 3, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
            {voucher.bookName, voucher.type}, u"TAL_ID"_qs);
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
        // The two tables are listed without a join condition, so each of the named computers is
        // paired with each user: two computers and three users give six rows, all marked as
        // default.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                      "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u "
                      "WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                      {book, definition});
    }
}

} // namespace SalesVouchersDemoDetail

// Adds a new state rule on each call and attaches it to the given process, so it should run once
// per process, after that process exists.
void InsertCashPaidOut(Database& database, int PrcID)
{
    constexpr int ValuesSection = 3;
    constexpr int Cash = 1;
    constexpr int CashBoxType = 101;
    constexpr int Out = 2;
    // One above the highest id in use, such as 41 after 40; COALESCE makes it 1 when the table is
    // empty.
    const int rule = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, ?, NULL, 1, ?, ?, 1, NULL)"_qs,
                  {rule, Cash, CashBoxType, Out});
    // This row ties the rule to section 3 of the process; without it the rule would be stored but
    // belong to no process.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs, {PrcID, ValuesSection, rule});
}

void AddSalesVouchersDemoMigrations(Migrations& migrations)
{
    using namespace SalesVouchersDemoDetail;
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        insertDeliveryNoteStock(database);
        insertReturnsDeposit(database);
        // Has to run before the cash rule, which refers to process 77 added here if it was
        // missing.
        insertConceptVouchers(database);
        // A subsidy is paid out of the cashier's cash box.
        InsertCashPaidOut(database, 77);
    };
    migrations.add(u"sales_vouchers"_qs, {demo});
}
