/*
 * Fills the database with what provider vouchers need: processes, voucher types and definitions,
 * their properties, the lists each process offers, and demo providers with one earlier invoice.
 * Each function in the detail namespace writes one subject through the Database it is given, and
 * AddPurchasesMigrations groups them into six numbered steps of the module "purchases". The
 * functions share no variables; they meet through rows in the tables and through the ids in
 * PurchasesDemo. Order therefore matters: definitions come before the invoice that uses them, and
 * the cash rule of step 3 exists before step 5 copies it.
 */
#include "server/purchases/PurchasesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesDemo.h"
#include "server/core/BzoPropsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace PurchasesSchemaDetail {

using namespace PurchasesDemo;

// Runs one statement once per row, binding each row's values to the question marks in order, so a
// row must hold as many values as the statement has marks. An empty list runs nothing.
void exec(Database& database, const QString& sql, const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        database.exec(sql, row);
}

// Kinds of PRC_CONFIG_IDS lists the provider dialogs read.
constexpr int AccountTypesList = 11;
// Both constants are LIST_KIND values. They keep two kinds of ITEM_ID apart in the same table:
// account types under 11, the agency's voucher types under 21.
constexpr int AfipTypesList = 21;

// Works from the catalogues down to what uses them: processes, voucher types, letters, the
// agency's types that point at those letters, definitions, and last the properties and lists of
// each definition or process.
void insertDefinitions(Database& database)
{
    // The 2 in BZO_ID is the same for every process and definition this module writes; only the id
    // and the text vary.
    exec(database, u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 2)"_qs,
         {{InvoiceProcess, u"Factura de proveedores"_qs},
          {FiscalReceiptProcess, u"Recibo fiscal de proveedores"_qs},
          {NonFiscalReceiptProcess, u"Recibo no fiscal de proveedores"_qs}});
    exec(database, u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, 1)"_qs,
         {{FiscalReceiptType, u"Recibo fiscal"_qs}, {NonFiscalType, u"Comprobante no fiscal"_qs}});
    // Each letter row names the agency type it stands for, so a receipt with letter B leads to 9.
    // Letter X has no agency type and stores NULL.
    exec(database, u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA, AFIP_CBTETIPO_ID) VALUES (?, ?, ?)"_qs,
         {{FiscalReceiptType, u"A"_qs, 4}, {FiscalReceiptType, u"B"_qs, 9}, {FiscalReceiptType, u"C"_qs, 15},
          {NonFiscalType, u"X"_qs, QVariant()}});
    // The opposite link, from agency type to letter. The letter's own id is not known here, so it
    // is looked up by type and letter: 4 finds the row just written for the fiscal receipt with
    // letter A. MIN without GROUP BY returns exactly one row, so the agency type is inserted even
    // when no letter matches, with NULL as its link. The letters must be inserted first.
    exec(database,
         u"INSERT INTO AFIP_CBTETIPOS (AFIP_CBTETIPO_ID, AFIP_CBTE_DSCR, CBTETIPOLETRA_ID) SELECT ?, ?, "
         "MIN(CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = ?"_qs,
         {{4, u"Recibo A"_qs, FiscalReceiptType, u"A"_qs},
          {9, u"Recibo B"_qs, FiscalReceiptType, u"B"_qs},
          {15, u"Recibo C"_qs, FiscalReceiptType, u"C"_qs}});
    // Ties a voucher type to the process that handles it. The invoice uses type 1, which is not
    // inserted here and must already exist; the two receipts use the types added above.
    exec(database,
         u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
         "VALUES (?, 2, ?, 1, ?, ?)"_qs,
         {{InvoiceDefinition, 1, u"Factura de proveedor"_qs, InvoiceProcess},
          {FiscalReceiptDefinition, FiscalReceiptType, u"Recibo fiscal de proveedor"_qs, FiscalReceiptProcess},
          {NonFiscalReceiptDefinition, NonFiscalType, u"Recibo no fiscal de proveedor"_qs, NonFiscalReceiptProcess}});

    // Numbered by the clerk from the provider's paper (no book); goods come
    // in ("+"), the provider's current account is preferred.
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"N"_qs},       {u"STOCK_OPERACION"_qs, u"+"_qs},
        {u"CTATIPO_DEF_ID"_qs, u"401"_qs},    {u"ART_DSCR_EDIT"_qs, u"S"_qs},
        {u"TIENE_VALORES"_qs, u"N"_qs},       {u"GEN_OBLIGACION"_qs, u"S"_qs},
    };
    // Runs 18 statements, three definitions by six properties. Each finds the property's id by
    // name, so a name absent from BZO_PROPS inserts nothing and raises no error: after adding a
    // property to the list, check that its name is catalogued.
    for (const int definition : {InvoiceDefinition, FiscalReceiptDefinition, NonFiscalReceiptDefinition})
        for (const auto& [name, value] : properties)
            database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                          "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                          {BzoCbteDef, definition, value, BzoCbteDef, name});

    const QString config = u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs;
    // All three processes accept the provider's account type, the only one listed for them here.
    for (const int process : {InvoiceProcess, FiscalReceiptProcess, NonFiscalReceiptProcess})
        database.exec(config, {process, AccountTypesList, ProviderAccountType});
    // The invoice offers agency types 1, 6 and 11, and the fiscal receipt below offers 4, 9 and
    // 15, the same ids its letters A, B and C carry. The non-fiscal receipt gets no such rows, in
    // keeping with its letter X, which has no agency type.
    for (const int type : {1, 6, 11})
        database.exec(config, {InvoiceProcess, AfipTypesList, type});
    for (const int type : {4, 9, 15})
        database.exec(config, {FiscalReceiptProcess, AfipTypesList, type});
}

// Writes a provider as three linked rows, person, address and provider, and returns the PROV_ID.
// That is the id accounts, articles and vouchers refer to; the PER_ID stays inside this function.
QVariant insertProvider(Database& database, const QString& name, const QString& cuit, const QString& vatClass,
                        const QString& code, const QString& street)
{
    // The VAT class arrives as its code, such as "MT", and is turned into an id by the subquery. A
    // code missing from IVA_CLASIF gives NULL for the class instead of stopping the insert here.
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) VALUES (?, ?, 1, "
        "(SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = ?), 1)"_qs,
        {name, cuit, vatClass}, u"PER_ID"_qs);
    // Only the street varies; number 100 and locality 1 are the same for every demo provider. The
    // address is marked as the person's default.
    database.exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DEFECTO) VALUES (?, ?, '100', 1, 'S')"_qs,
                  {person, street});
    // The name given for the person is also used as the trade name.
    return database.insertReturning(
        u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA, PROVTIPO_ID) VALUES (?, ?, ?, 1)"_qs,
        {person, code, name}, u"PROV_ID"_qs);
}

// An account belongs to whatever the pair BZO_ID and ID names, here the provider object and its
// PROV_ID. Queries for a provider's account must filter by both, since an ID alone may match an
// owner of another kind.
void insertAccount(Database& database, const QVariant& provider, const QString& name)
{
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
                  "VALUES (?, ?, ?, ?, 1, '2020-01-01', 'S')"_qs,
                  {BusinessObject::Provider, provider, ProviderAccountType, u"Cta. Cte. "_qs + name});
}

void insertArticle(Database& database, int article, const QVariant& provider, const QString& code,
                   const QString& price, const QString& reference)
{
    database.exec(u"INSERT INTO ART_PROV (ART_ID, PROV_ID, COD_ART_PROV, U_MED_CPRA_ID, MDA_CPRA_ID, PR_LISTA, "
                  "PORC_DTO_RGO, PR_CPRA, PROV_REF, UPD_PRECIO) VALUES (?, ?, ?, 1, 1, ?, '0.0000', ?, ?, 'N')"_qs,
                  {article, provider, code, price, price, reference});
}

// The occasional provider of the system parameter "ProvGenID" is a row of
// its own, so that provider 1, a registered company, can be billed by code.
void insertGenericProvider(Database& database)
{
    // Created with an empty CUIT and class "CF", and given neither an account nor articles, unlike
    // the registered providers.
    const QVariant generic = insertProvider(database, u"Proveedor genérico"_qs, QString(), u"CF"_qs,
                                            u"99999"_qs, u"Deán Funes"_qs);
    // The new id is known only after the insert, so the parameter is set afterwards, as text. This
    // is an update: without a row for "ProvGenID" nothing changes.
    database.exec(u"UPDATE PARAM_SYS SET VALOR = ? WHERE PARAM = 'ProvGenID'"_qs, {generic.toString()});
}

// A provider of each VAT class, each with a current account, articles at
// their purchase prices (provider 1 keeps the one the articles' demo gives
// it; the one not responsible for VAT sells services), and a previous
// printed invoice of provider 1 whose CAI the next invoice proposes.
void insertProviders(Database& database)
{
    using namespace DemoArticles;
    // The VAT class lives on the person, not on the provider, so the update goes from PROV_ID to
    // PER_ID first. Provider 1 must already exist, because this function only adjusts it.
    database.exec(u"UPDATE PERSONAS SET IVA_CLASIF_ID = (SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = 'RI') "
                  "WHERE PER_ID = (SELECT PER_ID FROM PROVEEDORES WHERE PROV_ID = ?)"_qs,
                  {DistribuidoraDelSur});
    // Must come before the invoice below, which looks this account up.
    insertAccount(database, DistribuidoraDelSur, u"Distribuidora del Sur"_qs);

    const QVariant small = insertProvider(database, u"Almacén Don Tito"_qs, u"20223334445"_qs, u"MT"_qs, u"2"_qs,
                                          u"San Martín"_qs);
    insertAccount(database, small, u"Almacén Don Tito"_qs);
    insertArticle(database, Yerba, small, u"Y1"_qs, u"2100.0000"_qs, u"N"_qs);
    const QVariant exempt = insertProvider(database, u"Cooperativa Agrícola Unión"_qs, u"30700011122"_qs, u"EX"_qs,
                                           u"3"_qs, u"Belgrano"_qs);
    insertAccount(database, exempt, u"Cooperativa Agrícola Unión"_qs);
    insertArticle(database, Tableta, exempt, u"TAB-10"_qs, u"50000.0000"_qs, u"N"_qs);
    const QVariant unknown = insertProvider(database, u"Servicios Varios"_qs, u"20334445556"_qs, u"NR"_qs, u"4"_qs,
                                            u"Colón"_qs);
    insertAccount(database, unknown, u"Servicios Varios"_qs);

    // 0003-00001234-A: one mate at 1000 plus VAT, owed on the current account.
    const QVariant account = database.scalar(
        u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = ? AND ID = ? AND CTA_TIPO_ID = ?"_qs,
        {BusinessObject::Provider, DistribuidoraDelSur, ProviderAccountType});
    // Any existing user will do as the one who entered the invoice; the lowest id makes the choice
    // repeatable.
    const QVariant user = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
    // Point of sale 3, number 1234 and letter A make 0003-00001234-A. Amount and balance are both
    // 1210.00, so nothing of it has been paid, and it falls due 30 days after its issue. The
    // printed invoice's CAI goes into the CAE column, with CBTE_ELECTR at 'N' to mark the voucher
    // as not electronic.
    const QVariant cbte = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
        "FEC_INGRESO, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID, PRC_ID, "
        "CAE, CAE_FEC_VENC, REGISTRO_FISCAL, CBTE_ELECTR) VALUES (?, 1, 1, ?, ?, '2024-03-01', '2024-03-01', "
        "'2024-03-31', '2024-03-02', 3, 1234, 'A', '1210.00', '1210.00', 2, 'S', ?, ?, ?, '2027-06-30', 'S', 'N')"_qs,
        {InvoiceDefinition, account, DistribuidoraDelSur, user, InvoiceProcess, QString::fromUtf16(PreviousCai)},
        u"CBTE_ID"_qs);
    // Code, description and class are copied from the article, so the line agrees with the
    // catalogue. With one unit, the net 1000 plus 21% gives the final 1210 in every price column.
    // If the article were absent the SELECT would insert no line, so the articles' demo must have
    // run before.
    const QVariant line = database.insertReturning(
        u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DET_DR, "
        "PR_FINAL_DET_DR, PR_NETO_DR, PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, "
        "DESCRIPCION, '1.0000', '1000.0000', '1210.0000', '1000.0000', '1210.0000', '1000.0000', '1210.0000', "
        "'1210.00', '1210.00', ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
        {cbte, Mate}, u"CBTEDET_ID"_qs);
    // The line's VAT: 21% of the base 1000.0000 is 210.0000. It hangs from the line's id, which is
    // why the line insert returns it.
    database.exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, ALICUOTA, BASE_IMPONIBLE, MONTO_IMPTO) "
                  "VALUES (?, 1, '21.0000', '1000.0000', '210.0000')"_qs,
                  {line});
    // The footer must agree with the line and the header: 1000 of base plus 210 of tax is 1210.
    // Subtotal and total carry the full 1210 with percentage 0, while the VAT row carries only the
    // 210 and alone names its origin through BZO_ID and ID. NRO_ORDEN leaves gaps of 100 between
    // the rows.
    exec(database,
         u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
         {{cbte, -100, u"Subtotal"_qs, QVariant(), QVariant(), u"0"_qs, u"1000"_qs, u"210"_qs, u"1210"_qs},
          {cbte, 0, u"Total"_qs, QVariant(), QVariant(), u"0"_qs, u"1000"_qs, u"210"_qs, u"1210"_qs},
          {cbte, 100, u"IVA 21%"_qs, 17, 1, u"21"_qs, u"1000"_qs, u"210"_qs, u"210"_qs}});
}

// The financial notes: concepts, no stock, numbered from the provider's
// paper, on the provider's current account.
void insertFinancialNotes(Database& database)
{
    exec(database, u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 2)"_qs,
         {{FinancialCreditNoteProcess, u"Nota de crédito financiera de proveedores"_qs},
          {FinancialDebitNoteProcess, u"Nota de débito financiera de proveedores"_qs}});
    // The credit note uses voucher type 3 and the debit note type 2. Neither type is inserted
    // here, so both must be in CBTE_TIPOS already.
    exec(database,
         u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
         "VALUES (?, 2, ?, 1, ?, ?)"_qs,
         {{FinancialCreditNoteDefinition, 3, u"Nota de crédito financiera de proveedor"_qs, FinancialCreditNoteProcess},
          {FinancialDebitNoteDefinition, 2, u"Nota de débito financiera de proveedor"_qs, FinancialDebitNoteProcess}});
    // The same values as the invoice's, but without STOCK_OPERACION, since these notes move no
    // goods.
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"N"_qs},  {u"CTATIPO_DEF_ID"_qs, u"401"_qs}, {u"ART_DSCR_EDIT"_qs, u"S"_qs},
        {u"TIENE_VALORES"_qs, u"N"_qs},  {u"GEN_OBLIGACION"_qs, u"S"_qs},
    };
    for (const int definition : {FinancialCreditNoteDefinition, FinancialDebitNoteDefinition})
        for (const auto& [name, value] : properties)
            database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                          "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                          {BzoCbteDef, definition, value, BzoCbteDef, name});
    const QString config = u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs;
    for (const int process : {FinancialCreditNoteProcess, FinancialDebitNoteProcess})
        database.exec(config, {process, AccountTypesList, ProviderAccountType});
    // Types 3 and 8 go to the credit note, 2 and 7 to the debit note. The types for letter C, 13
    // and 12, are added by offerLetterCNotes.
    for (const int type : {3, 8})
        database.exec(config, {FinancialCreditNoteProcess, AfipTypesList, type});
    for (const int type : {2, 7})
        database.exec(config, {FinancialDebitNoteProcess, AfipTypesList, type});
}

// The non-fiscal voucher: concepts from the provider's paper, on account or
// in cash, and the company's fixed fund it may be charged to.
void insertNonFiscalVoucher(Database& database)
{
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 2)"_qs,
                  {NonFiscalProcess, u"Comprobante no fiscal de proveedores"_qs});
    // Shares its voucher type with the non-fiscal receipt of insertDefinitions, so the type alone
    // doesn't tell the two apart; the definition and the process do. That type is written by step
    // 1, which has to run first.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 2, ?, 1, ?, ?)"_qs,
                  {NonFiscalDefinition, NonFiscalType, u"Comprobante no fiscal de proveedor"_qs, NonFiscalProcess});
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"N"_qs},  {u"CTATIPO_DEF_ID"_qs, u"401"_qs}, {u"ART_DSCR_EDIT"_qs, u"S"_qs},
        {u"TIENE_VALORES"_qs, u"N"_qs},  {u"GEN_OBLIGACION"_qs, u"S"_qs},
    };
    for (const auto& [name, value] : properties)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, NonFiscalDefinition, value, BzoCbteDef, name});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {NonFiscalProcess, AccountTypesList, ProviderAccountType});
    // The owner here is the pair 5 and 1, not a provider. The account must exist before the next
    // insert, which picks accounts by this type and pairs each with every user: three users and
    // one such account give three rows. Users created later get none from it.
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
                  "VALUES (5, 1, ?, 'Fondo fijo administración', 1, '2020-01-01', '3', 'S')"_qs,
                  {PurchasesDemo::FixedFundAccountType});
    // Every demo user may charge it, at any computer.
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) SELECT NULL, u.USR_ID, "
                  "c.CTA_ID, 'S', 1 FROM USUARIOS u, CUENTAS c WHERE c.CTA_TIPO_ID = ?"_qs,
                  {PurchasesDemo::FixedFundAccountType});
}

// The delivery notes: goods into a deposit, no amount owed, numbered from
// the provider's paper; the deferred one records its stock later.
void insertDeliveryNotes(Database& database)
{
    // The process may already be in the table, so it is inserted only when its id is free. That is
    // why each row gives the id twice, first for the insert and then for the check.
    exec(database,
         u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, ?, 2 WHERE NOT EXISTS "
         "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
         {{DeliveryNoteProcess, u"Remito de proveedores"_qs, DeliveryNoteProcess},
          {DeferredDeliveryNoteProcess, u"Remito de proveedores con diferencias"_qs, DeferredDeliveryNoteProcess}});
    // Both definitions have the same voucher type and the same description; only the definition id
    // and the process separate the deferred note from the plain one.
    exec(database,
         u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
         "VALUES (?, 2, ?, 1, ?, ?)"_qs,
         {{DeliveryNoteDefinition, DeliveryNoteType, u"Remito de proveedor"_qs, DeliveryNoteProcess},
          {DeferredDeliveryNoteDefinition, DeliveryNoteType, u"Remito de proveedor"_qs, DeferredDeliveryNoteProcess}});
    // Stock comes in with "+", but GEN_OBLIGACION is "N", unlike the other definitions of this
    // module: a delivery note owes nothing.
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"N"_qs},   {u"STOCK_OPERACION"_qs, u"+"_qs}, {u"CTATIPO_DEF_ID"_qs, u"401"_qs},
        {u"ART_DSCR_EDIT"_qs, u"S"_qs},   {u"TIENE_VALORES"_qs, u"N"_qs},   {u"GEN_OBLIGACION"_qs, u"N"_qs},
    };
    for (const int definition : {DeliveryNoteDefinition, DeferredDeliveryNoteDefinition})
        for (const auto& [name, value] : properties)
            database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                          "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                          {BzoCbteDef, definition, value, BzoCbteDef, name});
    // The state a deferred note is saved in until its stock is recorded.
    database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) SELECT ?, 'Remito diferido' WHERE NOT EXISTS "
                  "(SELECT 1 FROM CBTE_ESTADOS WHERE CBTE_EST_ID = ?)"_qs,
                  {DeferredDeliveryNoteState, DeferredDeliveryNoteState});
    for (const int process : {DeliveryNoteProcess, DeferredDeliveryNoteProcess})
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                      {process, AccountTypesList, ProviderAccountType});
}

// The credit note for goods sent back to a provider: numbered from the
// provider's paper, owed back on its account or settled in cash; the goods
// leave a deposit ("-").
void insertReturnsNote(Database& database)
{
    // Skipped when the process is already there, as with the delivery notes; the id is bound again
    // for that check.
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, ?, 2 WHERE NOT EXISTS "
                  "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                  {ReturnsNoteProcess, u"Nota de crédito por devolución de proveedores"_qs, ReturnsNoteProcess});
    // Type 3 is also the financial credit note's, so code that must know whether goods were
    // returned has to look at the definition or the process, not at the type.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 2, 3, 1, ?, ?)"_qs,
                  {ReturnsNoteDefinition, u"Nota de crédito por devolución de proveedor"_qs, ReturnsNoteProcess});
    // The "-" is the reverse of the invoice's "+". ART_DSCR_EDIT is not set here, while the
    // module's other definitions set it to "S".
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"N"_qs},   {u"STOCK_OPERACION"_qs, u"-"_qs}, {u"CTATIPO_DEF_ID"_qs, u"401"_qs},
        {u"TIENE_VALORES"_qs, u"N"_qs},   {u"GEN_OBLIGACION"_qs, u"S"_qs},
    };
    for (const auto& [name, value] : properties)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, ReturnsNoteDefinition, value, BzoCbteDef, name});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {ReturnsNoteProcess, AccountTypesList, ProviderAccountType});
    // The cash the provider gives back comes into the cash box.
    constexpr int ValuesSection = 3;
    constexpr int CashIn = 1;
    // Links the process to the same income rule insertCashValues gives the financial credit note,
    // because in both cases money comes back from the provider.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {ReturnsNoteProcess, ValuesSection, CashIn});
}

// Cash settles a financial credit note (it comes into the cash box) and a
// non-fiscal voucher bought in cash (it goes out of it).
void insertCashValues(Database& database)
{
    constexpr int ValuesSection = 3;
    constexpr int CashIn = 1; // the cash box's income rule
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {FinancialCreditNoteProcess, ValuesSection, CashIn});
    // Takes the next free id, as other modules may have added rules: a highest id of 12 gives 13,
    // and an empty table gives 1 thanks to COALESCE. The id can differ between databases, so later
    // code must find the rule through PRCSECDEF rather than assume a number.
    const int cashOut = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    // The rule for cash going out: no initial state, final state 1, on accounts of type 101.
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, 1, NULL, 1, 101, 2, 1, NULL)"_qs,
                  {cashOut});
    // Ties the new rule to the voucher. Step 5 copies this row for invoices and receipts, so
    // removing it would leave them without a value type too.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {NonFiscalProcess, ValuesSection, cashOut});
}

// An invoice or receipt bought in cash is paid from the cashier's box, as
// the non-fiscal voucher is: without a value type its condition "Contado"
// could never be settled.
void insertInvoiceCashOut(Database& database)
{
    constexpr int ValuesSection = 3;
    // Copies the voucher's link instead of naming the rule, whose id was worked out when step 3
    // ran. A process that already has a row in the values section is left as it is, so nothing is
    // duplicated. If the voucher had no row there, nothing would be copied.
    for (const int process : {InvoiceProcess, FiscalReceiptProcess, NonFiscalReceiptProcess})
        database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) SELECT ?, PRCSEC_ID, ID FROM PRCSECDEF "
                      "WHERE PRC_ID = ? AND PRCSEC_ID = ? AND NOT EXISTS (SELECT 1 FROM PRCSECDEF "
                      "WHERE PRC_ID = ? AND PRCSEC_ID = ?)"_qs,
                      {process, NonFiscalProcess, ValuesSection, process, ValuesSection});
}

// A provider outside the VAT register (a monotributista, an exempt one)
// issues its credit and debit notes with letter C, as its invoices: the
// notes' types carry the letter and each process offers the agency's type.
void offerLetterCNotes(Database& database)
{
    // Each entry joins a voucher type, the agency's type for its letter C and the process that
    // offers it: credit note 3 with 13, debit note 2 with 12.
    const struct
    {
        int voucherType;
        int afipType;
        int process;
    } notes[] = {{3, 13, FinancialCreditNoteProcess}, {2, 12, FinancialDebitNoteProcess}};
    for (const auto& note : notes) {
        // Has to come before the update below, which looks up the id of this letter row. For the
        // credit note, type 3 gains letter C with agency type 13, and then agency type 13 is
        // pointed at that row, but only if its link is still NULL or 0. A link already set is
        // kept.
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA, AFIP_CBTETIPO_ID) SELECT ?, 'C', ? "
                      "WHERE NOT EXISTS (SELECT 1 FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'C')"_qs,
                      {note.voucherType, note.afipType, note.voucherType});
        // The agency's type was catalogued before its letter existed.
        database.exec(u"UPDATE AFIP_CBTETIPOS SET CBTETIPOLETRA_ID = (SELECT MIN(CBTETIPO_LETRA_ID) FROM "
                      "CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'C') "
                      "WHERE AFIP_CBTETIPO_ID = ? AND COALESCE(CBTETIPOLETRA_ID, 0) = 0"_qs,
                      {note.voucherType, note.afipType});
        // Checks the whole triple of process, list and type before inserting, so a type the
        // process already offers is not listed twice.
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) SELECT ?, ?, ? WHERE NOT EXISTS "
                      "(SELECT 1 FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ? AND ITEM_ID = ?)"_qs,
                      {note.process, AfipTypesList, note.afipType, note.process, AfipTypesList, note.afipType});
    }
}

// The purchases reports the provider vouchers browser offers.
void insertVoucherReports(Database& database)
{
    exec(database, u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (?, ?)"_qs,
         {{PurchasesReportByProvider, u"Compras por proveedor"_qs},
          {PurchasesReportByVoucher, u"Comprobantes de proveedores"_qs}});
    // Both reports hang from the same process, so they are offered together. The report rows are
    // written first because these links refer to them.
    exec(database, u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (?, ?)"_qs,
         {{PurchasesReportByProvider, VoucherReportsProcess}, {PurchasesReportByVoucher, VoucherReportsProcess}});
}

} // namespace PurchasesSchemaDetail

// Only describes the steps; no data is written until their code is run with a Database. The
// lambdas capture nothing, so they stay valid after this function returns.
void AddPurchasesMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.addedColumns = {{&Tables::CbtePie(), u"DEL"_qs}};
    // The duplicate check looks a provider's number up among its vouchers.
    step.statements = {u"CREATE INDEX CBTES_ENTIDAD_NRO ON CBTES (ID, CBTE_NRO)"_qs};
    // insertProviders writes an invoice that refers to the definition and process from
    // insertDefinitions, so it can't go first.
    step.code = [](Database& database) {
        PurchasesSchemaDetail::insertDefinitions(database);
        PurchasesSchemaDetail::insertProviders(database);
        PurchasesSchemaDetail::insertGenericProvider(database);
    };
    MigrationStep notes;
    notes.version = 2;
    notes.code = [](Database& database) { PurchasesSchemaDetail::insertFinancialNotes(database); };
    MigrationStep nonFiscal;
    nonFiscal.version = 3;
    // insertCashValues goes after insertNonFiscalVoucher, whose process it links to the cash rule;
    // it also needs the financial credit note's process from step 2.
    nonFiscal.code = [](Database& database) {
        PurchasesSchemaDetail::insertNonFiscalVoucher(database);
        PurchasesSchemaDetail::insertVoucherReports(database);
        PurchasesSchemaDetail::insertDeliveryNotes(database);
        PurchasesSchemaDetail::insertCashValues(database);
    };
    MigrationStep returns;
    returns.version = 4;
    returns.code = [](Database& database) { PurchasesSchemaDetail::insertReturnsNote(database); };
    MigrationStep cashOut;
    cashOut.version = 5;
    // Depends on step 3, where the row it copies is written.
    cashOut.code = [](Database& database) { PurchasesSchemaDetail::insertInvoiceCashOut(database); };
    MigrationStep letterC;
    letterC.version = 6;
    // Depends on step 2 for the financial notes' processes, to which it adds one agency type each.
    letterC.code = [](Database& database) { PurchasesSchemaDetail::offerLetterCNotes(database); };
    // The steps are listed in ascending version. A further change belongs in a new step with
    // version 7 at the end, since editing an earlier one would not alter databases that have
    // already run it.
    migrations.add(u"purchases"_qs, {step, notes, nonFiscal, returns, cashOut, letterC});
}
