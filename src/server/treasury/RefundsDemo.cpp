/*
 * Seeds a demo database with refunds and with the process that liquidates them, as three ordered
 * migration steps: the schema, the definitions with two refunds, then the refunds' concept lines.
 * The steps share nothing in memory. The last one finds the refunds by their definition id and by
 * the exact NOTA text written when they were inserted, so that text must stay the same in both
 * statements.
 */
#include "server/treasury/RefundsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/treasury/RefundLiquidation.h"
#include "server/treasury/TreasuryDemoRows.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace RefundsDemoDetail {

constexpr int ClientObject = 1;
constexpr int CompanyObject = 5;
constexpr int RefundProcess = 116;
constexpr int LiquidationProcess = 117;
// Fixed rather than taken from a counter: insertLines, which runs as a later step, finds the
// refunds by this id.
constexpr int RefundDefinition = 9116;
constexpr int LiquidationDefinition = 9117;
// Paid only by a refund liquidation, never taken by a receipt as the client's credit.
constexpr int RefundType = 1160;
constexpr int CashVoucherType = 11;
constexpr int ConceptGroup = 3;
constexpr int TransferValue = 7;
constexpr int Delivered = 3;
constexpr int CurrentAccountType = 201;
constexpr int Out = 2;
// Sale condition 2: on account, with no values of its own; a liquidation's transfers are made by the server.
constexpr QStringView OnAccount = u"2";

// Returns the generated TAL_ID, which insertDefinition links to a definition and insertRefund
// stores on the voucher.
QVariant insertBook(Database& database, const QString& name, int type, int point)
{
    return database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES (?, ?, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {name, point, type}, u"TAL_ID"_qs);
}

// Stores a definition and all that hangs on it. The definition row goes in before its properties
// and its book links, which refer to its id.
void insertDefinition(Database& database, int process, int definition, int bzo, int type, const QString& name,
                      const QVariant& book, QStringView saleCondition)
{
    // The process may already be stored; its name and BZO_ID then stay as they are.
    if (database.scalar(u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {process}).toInt() == 0)
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs, {process, name, bzo});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, ?, ?)"_qs,
                  {definition, bzo, type, name, process});
    InsertDefinitionProperty(database, definition, u"COND_VTA_ID"_qs, saleCondition.toString());
    InsertDefinitionProperty(database, definition, u"USA_TALONARIO"_qs, u"S"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    // The join has no condition, so each PC is paired with each user: 3 PCs and 4 users give 12
    // rows, all with this book as the default. PCs or users added later get no row from here.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                  "?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                  {book, definition});
}

// The amount is bound twice, as IMPORTE and as SALDO, so the refund starts out owing all of it.
// The point of sale 116 is written into the statement and must match the one given to the refund
// book.
void insertRefund(Database& database, const QVariant& client, int number, const char16_t* day, double amount,
                  const QVariant& book)
{
    database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
                  "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, TAL_ID, NOTA) "
                  "VALUES (?, 1, ?, ?, ?, ?, 116, ?, 'X', ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS), ?, "
                  "'Reintegro de gastos de sepelio')"_qs,
                  {RefundDefinition, RefundType, client, QString::fromUtf16(day), QString::fromUtf16(day), number,
                   amount, amount, book});
}

void insertDemo(Database& database)
{
    // The type's row stands for both inserts: if it is already there, its letter is not added
    // either.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {RefundType}).toInt() == 0) {
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Reintegro', 0)"_qs,
                      {RefundType});
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {RefundType});
    }
    // The books come first because their ids are needed by the definitions and the refunds below.
    const QVariant refundBook = insertBook(database, u"Reintegros X - Punto de venta 116"_qs, RefundType, 116);
    const QVariant liquidationBook =
        insertBook(database, u"Liquidación de reintegros X - Punto de venta 117"_qs, CashVoucherType, 117);
    insertDefinition(database, RefundProcess, RefundDefinition, ClientObject, RefundType, u"Reintegro"_qs, refundBook,
                     OnAccount);
    insertDefinition(database, LiquidationProcess, LiquidationDefinition, CompanyObject, CashVoucherType,
                     u"Liquidación de reintegros"_qs, liquidationBook, OnAccount);
    InsertValueRule(database, LiquidationProcess, TransferValue, 0, Delivered, CurrentAccountType, Out);
    InsertConceptArticle(database, u"REINTSEP"_qs, u"Reintegro de gastos de sepelio"_qs, ConceptGroup);

    struct Member
    {
        QVariant client;
        QVariant person;
    };
    QList<Member> members;
    // Keeps the two clients with the lowest CLI_ID; further rows are read but ignored.
    database.select(u"SELECT CLI_ID, PER_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 ORDER BY CLI_ID"_qs, {},
                    [&](const QSqlQuery& row) {
                        if (members.size() < 2)
                            members.append({row.value(0), row.value(1)});
                    });
    // With fewer than two such clients the step still ends normally: books, definitions and
    // concept stay, but there is no refund, and insertLines will find nothing to fill.
    if (members.size() < 2)
        return;
    // Only the first client gets an account, so the second refund shows the case of a payee with
    // nowhere to transfer to. MIN without GROUP BY yields one row even when BANCOS is empty, with
    // a null BCO_ID.
    database.exec(u"INSERT INTO PER_BANCOS (PER_ID, BCO_ID, CBU, ALIAS, CTA_TIPO, NRO_CTA, DEFECTO, MAIL) "
                  "SELECT ?, MIN(BCO_ID), '0110213230021345678907', 'SOCIO.REINTEGRO', 'CA', '0000213456789', 'S', "
                  "'socio@correo.com.ar' FROM BANCOS"_qs,
                  {members[0].person});
    insertRefund(database, members[0].client, 1, u"2026-11-20", 15000, refundBook);
    insertRefund(database, members[1].client, 2, u"2026-11-24", 8500, refundBook);
}

// Each demo refund carries what it refunds as its concept line, as a clerk's
// refund does.
void insertLines(Database& database)
{
    // Joins each demo refund to the single concept article, one unit at the voucher's full amount.
    // The line's SALDO is the voucher's at that moment: a refund of 15000 still owing 5000 gets a
    // line of 15000 with SALDO 5000. Refunds that already have a line are passed over, so none is
    // doubled.
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                  "IMPORTE, ART_CLASIF_ID) SELECT c.CBTE_ID, a.ART_ID, a.COD_ART, a.DESCRIPCION, 1, c.IMPORTE, "
                  "c.IMPORTE, c.SALDO, c.IMPORTE, a.ART_CLASIF_ID FROM CBTES c, ARTICULOS a WHERE a.COD_ART = 'REINTSEP' "
                  "AND c.CBTEDEF_ID = ? AND c.NOTA = 'Reintegro de gastos de sepelio' "
                  "AND NOT EXISTS (SELECT 1 FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID) ORDER BY c.CBTE_ID"_qs,
                  {RefundDefinition});
}

} // namespace RefundsDemoDetail

void AddRefundsMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 2;
    demo.code = RefundsDemoDetail::insertDemo;
    // The lines are last because they read the refunds and the REINTSEP article stored by version
    // 2.
    migrations.add(u"refunds"_qs,
                   {RefundLiquidationSchemaMigration(1), demo, MigrationStep(3, {}, RefundsDemoDetail::insertLines)});
}
