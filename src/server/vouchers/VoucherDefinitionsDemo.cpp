/*
 * Declares the table of due-date settings and fills a demo database with voucher definitions,
 * their properties, their books and their due dates. A single migration step runs the four inserts
 * in sequence, and the definitions go first because the later rows name them by fixed ids.
 * Definitions 1 and 4 receive values here but are not inserted here, so they must already exist,
 * as must the demo users and computers the books are assigned to.
 */
#include "server/vouchers/VoucherDefinitionsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace VoucherDefinitionsDemoDetail {

using namespace TableColumns;

// The MiPyME electronic credit invoice keeps the number the program gives it.
constexpr int CreditInvoiceDefinition = 107;

// Runs the statement once per row; the values of a row fill the question marks from left to right.
void exec(Database& database, const QString& sql, const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        database.exec(sql, row);
}

// The definitions the menu's receipt and invoice processes issue besides
// F7's invoice (1, process 39) and receipt (4, process 3).
void insertDefinitions(Database& database)
{
    // Processes and classes go in before the definitions that name them: definition 6, for
    // example, takes class 3 and process 35.
    exec(database, u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 1)"_qs,
         {{35, u"Recibo por débito automático"_qs}, {58, u"Recibo de cancelación y refinanciación"_qs},
          {143, u"Factura de crédito MiPyME"_qs}});
    exec(database, u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) VALUES (?, ?)"_qs,
         {{3, u"Débito automático"_qs}, {4, u"Refinanciación"_qs}, {5, u"MiPyME"_qs}});
    // Each row gives id, voucher type, class, text and process, with BZO_ID fixed at 1 in the
    // statement. Definitions 6 and 7 are therefore of type 4, and 107 is of type 1 and class 5.
    exec(database,
         u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
         "VALUES (?, 1, ?, ?, ?, ?)"_qs,
         {{6, 4, 3, u"Recibo"_qs, 35},
          {7, 4, 4, u"Recibo"_qs, 58},
          {CreditInvoiceDefinition, 1, 5, u"Factura"_qs, 143}});
}

// The properties read by name; ids from 101 on leave the numbered ones
// their callers ask for alone.
void insertProperties(Database& database)
{
    // Each entry is id, name, description, type and default. Defaults are kept as text whatever
    // the type, so a number is written as "-1" or "1" and a flag as "S" or "N".
    const QList<std::tuple<int, QString, QString, QString, QVariant>> properties{
        {101, u"USA_TALONARIO"_qs, u"Usa talonario"_qs, u"S/N"_qs, u"N"_qs},
        {102, u"GEN_OBLIGACION"_qs, u"Genera obligación"_qs, u"S/N"_qs, u"N"_qs},
        {103, u"COND_VTA_ID"_qs, u"Condición de venta predeterminada"_qs, u"ENTERO"_qs, u"-1"_qs},
        {104, u"TIENE_VALORES"_qs, u"Cuenta corriente con valores"_qs, u"S/N"_qs, u"N"_qs},
        {105, u"CBTE_EST_ID"_qs, u"Estado inicial"_qs, u"ENTERO"_qs, u"1"_qs},
        {106, u"CTA_REQUIRED"_qs, u"Requiere cuenta"_qs, u"S/N"_qs, u"N"_qs},
        {107, u"CTATIPO_DEF_ID"_qs, u"Tipo de cuenta predeterminado"_qs, u"ENTERO"_qs, u"-1"_qs},
        {108, u"GENERA_ASIENTO"_qs, u"Genera asiento"_qs, u"S/N"_qs, u"N"_qs},
        {109, u"GEN_ASI_ONLINE"_qs, u"Genera el asiento al guardar"_qs, u"S/N"_qs, u"N"_qs},
        {110, u"ART_DSCR_EDIT"_qs, u"Edita la descripción del artículo"_qs, u"S/N"_qs, u"N"_qs},
        {111, u"ENT_GEN_ENABLED"_qs, u"Permite el cliente genérico"_qs, u"S/N"_qs, u"N"_qs},
        {112, u"USA_SMART_BAR"_qs, u"Usa la barra de búsqueda"_qs, u"S/N"_qs, u"N"_qs},
        {113, u"SMART_BAR_OPT"_qs, u"Búsqueda inicial de la barra"_qs, u"ENTERO"_qs, u"-1"_qs},
        {114, u"CTRL_CCTE_SALDO"_qs, u"Controla el saldo de la cuenta"_qs, u"S/N"_qs, u"N"_qs},
    };
    for (const auto& [id, name, description, type, byDefault] : properties)
        database.exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
                      "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {id, BzoCbteDef, name, description, type, byDefault});

    // The property's id is found by its name while inserting, so the numbers above can change
    // without touching the values below. A name that BZO_PROPS does not hold selects no row, and
    // the statement then inserts nothing and raises no error: spelling has to match exactly.
    const QString insertValue =
        u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? FROM BZO_PROPS "
        "WHERE BZO_ID = ? AND PROP_NAME = ?"_qs;
    // Writes one value row per pair for a definition; properties not listed get no row of their
    // own.
    const auto values = [&](int definition, const QList<std::pair<QString, QString>>& named) {
        for (const auto& [name, value] : named)
            database.exec(insertValue, {BzoCbteDef, definition, value, BzoCbteDef, name});
    };
    // The clerk chooses the sale condition; on current account the invoice is
    // owed whole and takes no values.
    const QList<std::pair<QString, QString>> invoice{
        {u"USA_TALONARIO"_qs, u"S"_qs}, {u"GEN_OBLIGACION"_qs, u"S"_qs},
        {u"TIENE_VALORES"_qs, u"N"_qs}, {u"CTA_REQUIRED"_qs, u"S"_qs},   {u"GENERA_ASIENTO"_qs, u"S"_qs},
        {u"ART_DSCR_EDIT"_qs, u"S"_qs}, {u"ENT_GEN_ENABLED"_qs, u"S"_qs}, {u"CTRL_CCTE_SALDO"_qs, u"S"_qs},
    };
    // Definition 1 and the credit invoice share this list, so a change to it reaches both.
    values(1, invoice);
    // Kept out of the shared list, so the search bar is switched on for definition 1 and not for
    // the credit invoice.
    values(1, {{u"USA_SMART_BAR"_qs, u"S"_qs}, {u"SMART_BAR_OPT"_qs, u"1"_qs}});
    values(CreditInvoiceDefinition, invoice);
    values(4, {{u"USA_TALONARIO"_qs, u"S"_qs}, {u"TIENE_VALORES"_qs, u"S"_qs}, {u"GENERA_ASIENTO"_qs, u"S"_qs}});
    // Unlike definition 4, this one is given no GENERA_ASIENTO value; the property's default is N.
    values(6, {{u"USA_TALONARIO"_qs, u"S"_qs}, {u"TIENE_VALORES"_qs, u"S"_qs}});
    values(7, {{u"USA_TALONARIO"_qs, u"S"_qs}});
    // A refinancing receipt pays an owed voucher in full or not at all.
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (?, 41, 7, 'N')"_qs,
                  {BzoCbteDef});
}

// The new definitions' books at the demo computers, for every demo user. The
// credit invoices have two books of letter A: point of sale 5, proposed,
// and point of sale 6, numbered again every year.
void insertBooks(Database& database)
{
    // The bound values are name, point of sale, letter, voucher type and reset. The rest is the
    // same for each book: automatic numbering with NRO_CBTE at 1, two decimals, and pricing method
    // 1, where the clerk types the net price.
    const QString insertBook = u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, "
                               "NRO_AUTOMATICO, NRO_CBTE, RESET_NRO_BY, CANT_DEC, MET_CALC_ID) "
                               "VALUES (?, ?, ?, ?, 'S', 1, ?, 2, 1)"_qs;
    // Returns the TAL_ID the database gave the new book, which the assignments below need.
    const auto book = [&](const QString& name, int pointOfSale, const QString& letter, int type, int reset) {
        return database.insertReturning(insertBook, {name, pointOfSale, letter, type, reset}, u"TAL_ID"_qs);
    };
    const QVariant mipymeA = book(u"Facturas MiPyME A - Punto de venta 5"_qs, 5, u"A"_qs, 1, 0);
    const QVariant mipymeB = book(u"Facturas MiPyME B - Punto de venta 5"_qs, 5, u"B"_qs, 1, 0);
    const QVariant mipymeYearly = book(u"Facturas MiPyME A - Punto de venta 6"_qs, 6, u"A"_qs, 1, 1);
    // Reset 1, as in the yearly credit invoice book, so these receipts are also numbered again
    // every year.
    const QVariant debits = book(u"Recibos X - Débito automático"_qs, 7, u"X"_qs, 4, 1);
    // Definition 7 gets no new book and shares a receipt book of type 4 and letter X. The debit
    // book inserted just above matches this query too, and MIN is what prefers the book with the
    // lower id.
    const QVariant receipts =
        database.scalar(u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE CBTETIPO_ID = 4 AND LETRA_CBTE = 'X'"_qs);

    // Definition, book and whether the book is the one proposed. The credit invoice has two books
    // of letter A, and only the one at point of sale 5 carries S.
    const QList<std::tuple<int, QVariant, QString>> assignments{
        {CreditInvoiceDefinition, mipymeA, u"S"_qs}, {CreditInvoiceDefinition, mipymeYearly, u"N"_qs},
        {CreditInvoiceDefinition, mipymeB, u"S"_qs},
        {6, debits, u"S"_qs},  {7, receipts, u"S"_qs},
    };
    // PCS and USUARIOS are joined without a condition between them, so each user gets each book at
    // the named computer: with 3 users, 5 assignments at 2 computers make 30 rows. A computer name
    // that PCS does not hold adds none.
    for (const QString& computer : {u"PC-CAJA-1"_qs, u"PC-ADMIN"_qs})
        for (const auto& [definition, talId, preferred] : assignments)
            database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                          "SELECT p.PC_ID, u.USR_ID, ?, ?, ? FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = ?"_qs,
                          {talId, definition, preferred, computer});
}

// Invoices fall due on the 10th of the next month on a bank business day,
// with a second due date 15 days later at the demo's punitive rate; credit
// invoices at the end of the month.
void insertConfigurations(Database& database)
{
    // The first row is day 10, one month ahead, with a second date 15 days later and rate 1. In
    // the second the day is 0 and the end-of-month flag is S, with no months ahead, no days to a
    // second date and no rate.
    database.exec(u"INSERT INTO CBTEDEF_CONFIG (CBTEDEF_ID, VENC1_DIA_NRO, VENC1_ULT_DIA_MES, VENC1_MES, "
                  "VENC2_NRO_DIAS, VENC_DIA_HABIL, VENC_DIA_BANC_HABIL, PUNIT_TASA_ID) VALUES "
                  "(1, 10, 'N', 1, 15, 'N', 'S', 1), (?, 0, 'S', 0, 0, 'N', 'S', NULL)"_qs,
                  {CreditInvoiceDefinition});
}

} // namespace VoucherDefinitionsDemoDetail

using namespace VoucherDefinitionsDemoDetail;

// Built on the first call and kept until the program ends, so the address the migration step takes
// stays valid. The unique CBTEDEF_ID is what holds a definition to one row.
const TableDecl& Tables::CbteDefConfig()
{
    static const TableDecl table{u"CBTEDEF_CONFIG", {
        Key(u"CBTEDEF_CONFIG_ID"),
        Smallint(u"CBTEDEF_ID").required().unique().references(CbteDef()),
        Smallint(u"VENC1_DIA_NRO").notNull().byDefault(0).check(u"VENC1_DIA_NRO BETWEEN 0 AND 31"),
        Flag(u"VENC1_ULT_DIA_MES", u'N'),
        Smallint(u"VENC1_MES").notNull().byDefault(0),
        Smallint(u"VENC2_NRO_DIAS").notNull().byDefault(0),
        Integer(u"VENC2_IMP_EXT_FUNC_ID"),
        Integer(u"VENC2_ART_ID"),
        Flag(u"VENC_DIA_HABIL", u'N'),
        Flag(u"VENC_DIA_BANC_HABIL", u'N'),
        Integer(u"COD_QRY_ID"),
        Smallint(u"PUNIT_TASA_ID").references(TasasInt()),
    }};
    return table;
}

// One more than the highest id below 100: with 1, 4, 6 and 7 stored it answers 8, and 107 does not
// count. Gaps are not filled, and an empty range answers 1. Nothing is reserved, so insert the
// definition before asking for another id.
int NextDemoDefinitionId(Database& database)
{
    return database.scalar(u"SELECT COALESCE(MAX(CBTEDEF_ID), 0) + 1 FROM CBTE_DEF WHERE CBTEDEF_ID < 100"_qs).toInt();
}

void AddVoucherDefinitionsMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.tables = {&Tables::CbteDefConfig()};
    // The last insert writes to the table listed in this same step, so it counts on the table
    // being created before this code runs.
    step.code = [](Database& database) {
        insertDefinitions(database);
        insertProperties(database);
        insertBooks(database);
        insertConfigurations(database);
    };
    migrations.add(u"voucher_definitions"_qs, {step});
}
