/*
 * Seeds the demo data for cash vouchers as one migration step. It first creates voucher types, a
 * shared number book, the definitions with their processes and concepts, and the rules for the
 * values they move; then a fixed fund with two expenses charged to it. A table of CashVoucher rows
 * drives the definitions, and keys generated by one insert (book, article, fund) are bound into
 * the next, so the order of the inserts matters.
 */
#include "server/treasury/CashVouchersDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/treasury/CashVoucherProcesses.h"
#include "server/treasury/TreasuryDemoRows.h"

#include <QString>
#include <QVariant>

namespace CashVouchersDemoDetail {

constexpr int CompanyObject = 5;
constexpr int BankObject = 4;
constexpr int CashVoucherType = 11;
// The bank voucher type the own-account transfer's viewer is chosen by.
constexpr int TransferVoucherType = 24;
// Goes into LIST_KIND of PRC_CONFIG_IDS. It equals CashVoucherType in number, but that one is a
// CBTETIPO_ID.
constexpr int AccountTypeList = 11;
constexpr int CashBoxType = 101;
constexpr int CurrentAccountType = 201;
constexpr int SavingsAccountType = 202;
constexpr int FixedFundType = 104;
constexpr int In = 1;
constexpr int Out = 2;
// Value types and states.
constexpr int Cash = 1;
constexpr int ReceivedCheque = 2;
constexpr int InPortfolio = 1;
constexpr int HandedOver = 3;
// Concept articles of cash and of bank vouchers.
constexpr int CashConceptGroup = 4;
constexpr int BankConceptGroup = 5;

void insertProperty(Database& database, int definition, const QString& name, const QString& value)
{
    InsertDefinitionProperty(database, definition, name, value);
}

// Fixes the account type to CashBoxType, so the rules written through it apply to cash boxes only.
void insertRule(Database& database, int process, int valueType, int initialState, int finalState, int direction)
{
    InsertValueRule(database, process, valueType, initialState, finalState, CashBoxType, direction);
}

QVariant insertConcept(Database& database, const QString& code, const QString& name, int group)
{
    return InsertConceptArticle(database, code, name, group);
}

// One row of the definitions table below. Rows are filled by position, so reordering the members
// would silently shift values between the int fields. The defaults describe a company cash voucher
// numbered from the book.
struct CashVoucher
{
    int process;
    int definition;
    const char16_t* name;
    const char16_t* conceptCode; // null: no concept of its own
    // Read only when conceptCode is set, so it may be null together with it.
    const char16_t* conceptName;
    int bzo = CompanyObject;
    int type = CashVoucherType;
    int conceptGroup = CashConceptGroup;
    // Decides both the USA_TALONARIO property and whether the definition is linked to the book and
    // offered to users.
    bool fromBook = true;
};

void insertDefinition(Database& database, const CashVoucher& voucher, const QVariant& book)
{
    const QString name = QString::fromUtf16(voucher.name);
    // The process may already be there from other demo data and is then kept with its name. The
    // definition below has no such test, so its number must still be free.
    if (database.scalar(u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {voucher.process}).toInt() == 0)
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs,
                      {voucher.process, name, voucher.bzo});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, ?, ?)"_qs,
                  {voucher.definition, voucher.bzo, voucher.type, name, voucher.process});
    // The fixed-fund rendition is the one definition here that gets no COND_VTA_ID property.
    if (voucher.process != CashProcess::FixedFundRendition)
        insertProperty(database, voucher.definition, u"COND_VTA_ID"_qs, u"1"_qs);
    insertProperty(database, voucher.definition, u"USA_TALONARIO"_qs, voucher.fromBook ? u"S"_qs : u"N"_qs);
    if (voucher.fromBook) {
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, voucher.definition});
        // Crosses all PCs with all users: 2 PCs and 3 users give 6 rows for each definition. If
        // either table is still empty, no row is written, so both must be filled before this step
        // runs.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                      "?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                      {book, voucher.definition});
    }
    // The article is created first because PRC_CPTOS ties it to the process by its generated key.
    if (voucher.conceptCode) {
        const QVariant article = insertConcept(database, QString::fromUtf16(voucher.conceptCode),
                                               QString::fromUtf16(voucher.conceptName), voucher.conceptGroup);
        database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {voucher.process, article});
    }
}

void insertVouchers(Database& database)
{
    // The voucher type is added only if absent, while its letter X below is inserted without a
    // test.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {CashVoucherType}).toInt() == 0)
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Comprobante de caja', 0)"_qs,
                      {CashVoucherType});
    database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA, AFIP_CBTETIPO_ID) VALUES (?, 'X', NULL)"_qs,
                  {CashVoucherType});
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {TransferVoucherType}).toInt() == 0)
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Transferencia', 0)"_qs,
                      {TransferVoucherType});
    // The generated TAL_ID is passed to every definition in the table, and those with fromBook set
    // share this book and its numbering.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Caja X - Punto de venta 68', 68, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {CashVoucherType}, u"TAL_ID"_qs);
    using namespace CashProcess;
    // Income and expense have no concept of their own. The own-account transfer overrides all the
    // defaults: bank object, its own voucher type, bank concepts and no book.
    const CashVoucher vouchers[] = {
        {CashIncome, 55, u"Ingreso de caja", nullptr, nullptr},
        {CashExpense, 56, u"Egreso de caja", nullptr, nullptr},
        {CashTransfer, 6801, u"Transferencia entre cajas", u"TRFCAJA", u"Transferencia entre cajas"},
        {ValueExchange, 6802, u"Canje de valores", u"CANJEVAL", u"Canje de valores"},
        {ChequeCollection, 6803, u"Cobro de cheques de terceros", u"COBCHQ", u"Cobro de cheques de terceros"},
        {OwnAccountTransfer, 6804, u"Transferencia entre cuentas propias", u"TRFCTAS",
         u"Transferencia entre cuentas propias", BankObject, TransferVoucherType, BankConceptGroup, false},
        {FixedFundRendition, 90, u"Rendición de fondo fijo", u"RENDFF", u"Rendición de fondo fijo"},
    };
    for (const CashVoucher& voucher : vouchers)
        insertDefinition(database, voucher, book);
    // Lists the account types configured for the own-account transfer, one row each for current
    // and savings accounts.
    for (const int type : {CurrentAccountType, SavingsAccountType})
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                      {OwnAccountTransfer, AccountTypeList, type});
    // Income brings cash and cheques into a cash box; an expense pays with
    // cash or hands over cheques of the portfolio. The exchange and the
    // rendition take values in.
    insertRule(database, CashIncome, Cash, 0, 1, In);
    // The states chain across rules: income brings a cheque in from 0 to 1 (InPortfolio), and the
    // expense rule below takes it from 1 to 3 (HandedOver). Changing the final state here would
    // leave the expense with no cheque to match.
    insertRule(database, CashIncome, ReceivedCheque, 0, InPortfolio, In);
    insertRule(database, CashExpense, Cash, 0, 1, Out);
    insertRule(database, CashExpense, ReceivedCheque, InPortfolio, HandedOver, Out);
    insertRule(database, ValueExchange, Cash, 0, 1, In);
    insertRule(database, ValueExchange, ReceivedCheque, 0, InPortfolio, In);
    insertRule(database, FixedFundRendition, Cash, 0, 1, Out);
    // These articles join the cash concept group without a PRC_CPTOS row, so they are tied to no
    // single process. The pair deduces plain pointers from the literals, which lets names of
    // different length share one list type.
    for (const auto& [code, name] : {std::pair{u"INGVAR", u"Ingresos varios"}, std::pair{u"GASVAR", u"Gastos varios"},
                                     std::pair{u"GASLIMP", u"Gastos de limpieza"},
                                     std::pair{u"GASCAF", u"Gastos de cafetería"},
                                     std::pair{u"DONAC", u"Donaciones recibidas"}})
        insertConcept(database, QString::fromUtf16(code), QString::fromUtf16(name), CashConceptGroup);
}

// The treasury's fixed fund, worked by every user, with two provider
// vouchers of small expenses still charged to it.
void insertFixedFund(Database& database)
{
    // The CTA_ID returned links the fund to its currency, to its users and to the expenses below.
    const QVariant fund = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
        "VALUES (?, 1, ?, 'Fondo fijo tesorería', 1, '2024-01-02', '6868', 'N')"_qs,
        {CompanyObject, FixedFundType}, u"CTA_ID"_qs);
    database.exec(u"INSERT INTO CTA_MDAS (CTA_ID, MDA_ID) VALUES (?, 1)"_qs, {fund});
    // One row for each user, with a null PC_ID instead of one row per PC, and DEFECTO 'N'.
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                  "SELECT NULL, USR_ID, ?, 'N', 1 FROM USUARIOS"_qs,
                  {fund});
    // MIN over no rows answers null, which the test below relies on. Without a definition of
    // process 113 or without a provider, the fund is still created but gets no expenses.
    const QVariant definition = database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 2 AND PRC_ID = 113"_qs);
    const QVariant provider = database.scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs);
    if (definition.isNull() || provider.isNull())
        return;
    const struct
    {
        int number;
        const char16_t* day;
        double amount;
    } expenses[] = {{6801, u"2026-11-12", 120}, {6802, u"2026-11-19", 80}};
    // Selecting from CBTE_DEF copies the voucher type from the definition, which is why its key is
    // bound twice, first and last. The day fills both issue and posting date. The amount fills
    // both IMPORTE and SALDO, so the expense of 120 starts with its whole 120 outstanding.
    for (const auto& expense : expenses)
        database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, "
                      "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, CTA_FONDO_FIJO_ID, NOTA) "
                      "SELECT ?, 1, CBTETIPO_ID, ?, ?, ?, 68, ?, 'X', ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS), ?, "
                      "'Gastos menores del fondo fijo' FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                      {definition, provider, QString::fromUtf16(expense.day), QString::fromUtf16(expense.day),
                       expense.number, expense.amount, expense.amount, fund, definition});
}

} // namespace CashVouchersDemoDetail

void AddCashVouchersMigrations(Migrations& migrations)
{
    using namespace CashVouchersDemoDetail;
    // The whole seed is one version: a later change to the demo data belongs in a further step,
    // since a database that has already run this one would not pick up edits to it.
    MigrationStep step;
    step.version = 1;
    step.code = [](Database& database) {
        insertVouchers(database);
        insertFixedFund(database);
    };
    migrations.add(u"cash_vouchers"_qs, {step});
}
