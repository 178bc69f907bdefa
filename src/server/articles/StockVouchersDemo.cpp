/*
 * Seeds the stock vouchers of the demo company in five migration steps. The first writes
 * processes, voucher types, definitions and numbering books; the second books the demo vouchers,
 * reading type, process and book back from what the first stored. The later steps add a sale
 * condition, the company's data on the vouchers and a deposit profile for the administrator. The
 * articles, deposits, users and computers they name have to be in the database beforehand.
 */
#include "server/articles/StockVouchersDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/articles/ArticlesDemo.h"
#include "server/core/BzoPropsSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace StockVouchersDemoDetail {

using namespace DemoStockVouchers;

constexpr int CompanyObject = 5;
// Types and definitions are separate keys whose numbers overlap: 7402 is the internal delivery
// note as a CBTETIPO_ID but the adjustment as a CBTEDEF_ID. One passed for the other would still
// find a row, of the wrong voucher.
constexpr int StockType = 7401;
constexpr int InternalDeliveryType = 7402;
constexpr int InitialStockProcess = 40;
constexpr int AdjustmentProcess = 42;
constexpr int InternalDeliveryProcess = 86;
constexpr int Company = 1; // SYS_ID of the company, the entity of internal vouchers

// Runs the statement once per inner list, whose values follow the order of the question marks.
void exec(Database& database, const QString& sql, const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        database.exec(sql, row);
}

// Both stock vouchers share one book; the internal delivery notes have theirs.
void insertDefinitions(Database& database)
{
    // A process already present keeps its name, because NOT EXISTS skips it. Each row therefore
    // carries its PRC_ID twice, first for the insert and last for the test.
    exec(database,
         u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, ?, ? WHERE NOT EXISTS "
         "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
         {{InitialStockProcess, u"Stock inicial"_qs, CompanyObject, InitialStockProcess},
          {AdjustmentProcess, u"Ajustes de stock"_qs, CompanyObject, AdjustmentProcess},
          {InternalDeliveryProcess, u"Remito interno"_qs, CompanyObject, InternalDeliveryProcess}});
    exec(database, u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, 0)"_qs,
         {{StockType, u"Stock"_qs}, {InternalDeliveryType, u"Remito interno"_qs}});
    exec(database, u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs,
         {{StockType}, {InternalDeliveryType}});
    // Processes and types are written first because the definitions name them. insertVoucher reads
    // both back from this table, so a row here decides what type and process its vouchers carry.
    exec(database,
         u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
         "VALUES (?, ?, ?, 1, ?, ?)"_qs,
         {{InitialStockDefinition, CompanyObject, StockType, u"Stock Inicial"_qs, InitialStockProcess},
          {AdjustmentDefinition, CompanyObject, StockType, u"Ajuste de Stock"_qs, AdjustmentProcess},
          {InternalDeliveryDefinition, CompanyObject, InternalDeliveryType, u"Remito Interno"_qs,
           InternalDeliveryProcess}});
    // The property's number is found by its name, so a PROP_NAME that BZO_PROPS lacks inserts
    // nothing and raises no error. BzoCbteDef is bound twice, as the kind of the new row and as
    // the filter.
    const QString property = u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                             "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs;
    for (const int definition : {InitialStockDefinition, AdjustmentDefinition, InternalDeliveryDefinition})
        database.exec(property, {BzoCbteDef, definition, u"S"_qs, BzoCbteDef, u"USA_TALONARIO"_qs});
    database.exec(property, {BzoCbteDef, InternalDeliveryDefinition, u"S"_qs, BzoCbteDef, u"ART_DSCR_EDIT"_qs});

    // Point of sale 3 and letter X are repeated as literals in insertVoucher and must agree with
    // these. NRO_CBTE is 3, above the numbers 1 and 2 that the demo vouchers take in each book.
    const QString insertBook = u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, "
                               "NRO_AUTOMATICO, NRO_CBTE, RESET_NRO_BY, CANT_DEC, MET_CALC_ID) "
                               "VALUES (?, 3, 'X', ?, 'S', 3, 0, 2, 1)"_qs;
    const QVariant stockBook =
        database.insertReturning(insertBook, {u"Comprobantes de stock X"_qs, StockType}, u"TAL_ID"_qs);
    const QVariant deliveryBook =
        database.insertReturning(insertBook, {u"Remitos internos X"_qs, InternalDeliveryType}, u"TAL_ID"_qs);
    // Both loops below need the same pairs, one to link book and definition, the other to set each
    // user's default book.
    const QList<std::pair<int, QVariant>> assignments{
        {InitialStockDefinition, stockBook},
        {AdjustmentDefinition, stockBook},
        {InternalDeliveryDefinition, deliveryBook},
    };
    for (const auto& [definition, book] : assignments)
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    // Two computers by three definitions make six statements, each adding one row per user: 4
    // users would give 24 rows. A computer name not found in PCS adds none.
    for (const QString& computer : {u"PC-CAJA-1"_qs, u"PC-ADMIN"_qs})
        for (const auto& [definition, book] : assignments)
            database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                          "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = ?"_qs,
                          {book, definition, computer});
}

// One STOCK_MOV row to write. A negative quantity leaves the deposit, and a null destination marks
// a movement that is not a transfer.
struct DemoMovement
{
    int deposit;
    double quantity;
    QString serial;
    QVariant destination;
};

// A voucher of one line of the article at its cost, with its movements.
void insertVoucher(Database& database, int definition, int number, const QString& day, int article,
                   double quantity, const QList<DemoMovement>& movements)
{
    // Type, process and book are looked up from the definition, so a voucher cannot disagree with
    // it. The book is the lowest TAL_ID of the type with letter X, which serves both stock
    // definitions because they share one.
    const QVariant user = database.scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs);
    const QVariant type = database.scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition});
    const QVariant process = database.scalar(u"SELECT PRC_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition});
    const QVariant book = database.scalar(
        u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE CBTETIPO_ID = ? AND LETRA_CBTE = 'X'"_qs, {type});
    // The cost goes as text into the four price columns, so no arithmetic touches it. Only the
    // amount passes through a double and is cut to two decimals: 45 units at 12.50 give 562.50.
    const QString cost = database.scalar(u"SELECT PR_CPRA FROM ARTICULOS WHERE ART_ID = ?"_qs, {article}).toString();
    const QString amount = QString::number(quantity * cost.toDouble(), 'f', 2);
    // The line and the footer need this key, and the movements need the line's, so the inserts
    // have to keep this order.
    const QVariant cbte = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, CBTE_NRO, "
        "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, USR_ID, PRC_ID) VALUES (?, 1, ?, ?, ?, ?, 3, ?, 'X', ?, ?, 0, ?, ?)"_qs,
        {definition, type, Company, day, day, number, book, amount, user, process}, u"CBTE_ID"_qs);
    const QVariant line = database.insertReturning(
        u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DR, "
        "PR_FINAL_DR, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, ?, ?, ?, ?, ?, ?, ART_CLASIF_ID "
        "FROM ARTICULOS WHERE ART_ID = ?"_qs,
        {cbte, QString::number(quantity, 'f', 4), cost, cost, cost, cost, amount, article}, u"CBTEDET_ID"_qs);
    database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "VALUES (?, 0, 'Total', 0, ?, 0, ?)"_qs,
                  {cbte, amount, amount});
    // Movements point to the voucher's line, not to the voucher, and through that link a valuation
    // reaches the line's price. All of them share the voucher's day.
    for (const DemoMovement& movement : movements)
        database.exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, NRO_SERIE, USR_ID, "
                      "FEC_ALTA, DEP_DST_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {article, movement.deposit, line, day, movement.quantity, movement.serial.isNull() ? u""_qs : movement.serial, user,
                       day + u" 11:00:00.000"_qs, movement.destination});
}

// Each deposit's stock stays as the articles' demo left it.
void insertVouchers(Database& database)
{
    using namespace DemoArticles;
    // The line shows 45 units while its movements take 45 out of the deposit and put 45 back, a
    // net of 0.
    insertVoucher(database, AdjustmentDefinition, 1, u"2026-12-06"_qs, Mate, 45,
                  {{DepositoCentral, -45, QString(), QVariant()}, {DepositoCentral, 45, QString(), QVariant()}});
    insertVoucher(database, AdjustmentDefinition, 2, u"2026-12-06"_qs, Mate, 20,
                  {{DepositoFilial, -20, QString(), QVariant()}, {DepositoFilial, 20, QString(), QVariant()}});
    // A transfer is one row: the issuing deposit with -1 and the receiving one as destination. The
    // arrival is derived from that row, so a separate +1 row would count it twice.
    insertVoucher(database, InternalDeliveryDefinition, 1, u"2026-12-07"_qs, Tableta, 1,
                  {{DepositoFilial, -1, u"TB-0005"_qs, DepositoCentral}});
    // The same serial goes back a day later, so this has to follow the first delivery, which
    // brought the tablet to the central deposit.
    insertVoucher(database, InternalDeliveryDefinition, 2, u"2026-12-08"_qs, Tableta, 1,
                  {{DepositoCentral, -1, u"TB-0005"_qs, DepositoFilial}});
}

// The header requires a sale condition: goods moved inside the company are
// settled at once.
void insertSaleCondition(Database& database)
{
    // A definition that already has a value for this property keeps it, whatever it is.
    for (const int definition : {InitialStockDefinition, AdjustmentDefinition, InternalDeliveryDefinition})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, '1' "
                      "FROM BZO_PROPS p WHERE p.BZO_ID = ? AND p.PROP_NAME = 'COND_VTA_ID' AND NOT EXISTS "
                      "(SELECT 1 FROM BZO_PROP_DEF d WHERE d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID "
                      "AND d.ID = ?)"_qs,
                      {BzoCbteDef, definition, BzoCbteDef, definition});
}

// The company as the vouchers' counterparty, as a clerk's internal voucher
// writes it: the viewers show it under "Empresa :".
void insertCompanyData(Database& database)
{
    // Covers every voucher of the three definitions stored when the step runs, not just the demo
    // ones, and skips those that already have data. The inner joins leave out a voucher whose ID
    // matches no SISTEMA row.
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, IVA_CLASIF_ID) "
                  "SELECT c.CBTE_ID, p.RZ_SOC, p.CUIT, p.IVA_CLASIF_ID FROM CBTES c "
                  "JOIN SISTEMA s ON s.SISTEMA_ID = c.ID JOIN PERSONAS p ON p.PER_ID = s.PER_ID "
                  "WHERE c.CBTEDEF_ID IN (?, ?, ?) "
                  "AND NOT EXISTS (SELECT 1 FROM CBTE_DATOS d WHERE d.CBTE_ID = c.CBTE_ID)"_qs,
                  {InitialStockDefinition, AdjustmentDefinition, InternalDeliveryDefinition});
}

// The administrator, who sells from the branch, also takes goods into it:
// he sends them there from the central deposit with an internal delivery note.
void insertBranchEntry(Database& database)
{
    constexpr int BothWays = 3;
    // Only existing rows change: if admin has no row for the branch deposit, nothing is granted.
    database.exec(u"UPDATE PC_USR_DEP SET DEP_PERFIL_ID = ? WHERE DEP_ID = ? "
                  "AND USR_ID IN (SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin')"_qs,
                  {BothWays, DemoArticles::DepositoFilial});
}

} // namespace StockVouchersDemoDetail

void AddStockVouchersMigrations(Migrations& migrations)
{
    using namespace StockVouchersDemoDetail;
    // The version numbers follow the dependencies: step 2 needs the definitions and books of step
    // 1, and step 4 completes the vouchers of step 2.
    MigrationStep definitions;
    definitions.version = 1;
    definitions.code = insertDefinitions;
    MigrationStep vouchers;
    vouchers.version = 2;
    vouchers.code = insertVouchers;
    MigrationStep saleCondition;
    saleCondition.version = 3;
    saleCondition.code = insertSaleCondition;
    MigrationStep companyData;
    companyData.version = 4;
    companyData.code = insertCompanyData;
    MigrationStep branchEntry;
    branchEntry.version = 5;
    branchEntry.code = insertBranchEntry;
    migrations.add(u"stockVouchers"_qs, {definitions, vouchers, saleCondition, companyData, branchEntry});
}
