/*
 * Adds demo rows that let the services process be tried out: its configuration, services for two
 * members, a file format and invoice books. The first step inserts the data, and the second copies
 * the book assignments of the ordinary invoice definition to the services' own definition. Both
 * steps find that definition as the lowest one of the process, so it must exist beforehand. The
 * second step skips links already present, while the first inserts without looking.
 */
#include "server/services/ServicesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/services/ServicesSchema.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace ServicesDemoDetail {

constexpr int ValuesSection = 3;
constexpr int CashRule = 1;         // cash into a cash box
constexpr int FileFormatsKind = 15; // the file formats a process reads
constexpr int InvoiceDefinition = 1;

void insertDemoRows(Database& database)
{
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {ServicesProcessID, ValuesSection, CashRule});
    const QVariant quota = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CUOTASOC'"_qs);
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {ServicesProcessID, quota});

    // The process's one definition: the dialogs take it without asking.
    const QVariant definition =
        database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {ServicesProcessID});

    // One service of 1,000.00 at 10 %; one of 1,000.00 at 10 % and one of 500.00.
    const QString service = u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, PORC_DTO, IMPORTE, "
                            "FEC_INI, FEC_FIN, TEXTO) VALUES (?, ?, ?, 1, ?, ?, '2024-01-01', '2050-12-31', ?)"_qs;
    // Looks a member up by code among clients of type 2, and gives null when there is none.
    const auto member = [&database](const char16_t* code) {
        return database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 AND COD_CLI = ?"_qs,
                               {QString::fromUtf16(code)});
    };
    const QVariant first = member(u"A000091");
    const QVariant second = member(u"A000092");
    // Both members must exist, or neither gets a service. The bind order matters below: the
    // percentage comes before the amount, and both are plain numbers.
    if (!first.isNull() && !second.isNull()) {
        database.exec(service, {first, quota, definition, 10, 1000, u"Cuota de servicios"_qs});
        database.exec(service, {second, quota, definition, 10, 1000, u"Cuota de servicios"_qs});
        database.exec(service, {second, quota, definition, 0, 500, u"Servicio de sepelio"_qs});
    }

    // "documento;importe" with a decimal point; the amount has two decimals.
    const QVariant text = database.scalar(u"SELECT MIN(ARCH_TIPO_ID) FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs);
    const QVariant format = database.insertReturning(
        u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, NOTA, ACTIVO) VALUES (?, ?, ?, 'S')"_qs,
        {u"Servicios liquidados (convenio)"_qs, text, u"Documento del socio;importe (punto decimal)"_qs},
        u"ARCH_ID"_qs);
    // A line such as 20111222;1500.50 is split at the semicolon: field 1 must consist of digits
    // alone to match the document mask, and field 2 is the amount. A document written as
    // 20.111.222 would not match.
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, SAVE_HEADERS, LINEA_INI_DATOS, "
                  "SEARCH_FIELD, SEARCH_FIELD_POS, SEARCH_FIELD_MASK, MONTO_IMPUT_POS, MONTO_IMPUT_DEC, "
                  "MONTO_IMPUT_DEC_SEP) VALUES (?, 'Servicios', 1, ';', 'N', 0, 'NRO_DOC', '1', '^[0-9]+$', '2', 2, "
                  "'.')"_qs,
                  {format});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {ServicesProcessID, FileFormatsKind, format});
}

// The services' invoices go out on the association's invoice books A and B
// of point of sale 3, from every computer and user that issues invoices
// there, printing as those invoices print, so generating the month's
// services finds their book.
void assignInvoiceBooks(Database& database)
{
    const QVariant definition =
        database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {ServicesProcessID});
    // MIN gives null when the process has no definition, and there is then nothing to assign books
    // to.
    if (definition.isNull())
        return;
    // This query is placed inside two others and brings one question mark with it. Its bind,
    // InvoiceDefinition, must therefore stand at the place where the text is inserted, which is
    // second in both lists.
    const QString invoiceBooks = u"SELECT t.TAL_ID FROM TALONARIOS t JOIN TALONARIO_CBTEDEF b ON b.TAL_ID = t.TAL_ID "
                                 "WHERE b.CBTEDEF_ID = ? AND t.PTO_VTA = 3 AND t.CBTETIPO_ID = 1"_qs;
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) SELECT x.TAL_ID, ? FROM (%1) x "
                  "WHERE NOT EXISTS (SELECT 1 FROM TALONARIO_CBTEDEF e WHERE e.TAL_ID = x.TAL_ID AND e.CBTEDEF_ID = ?) "
                  "ORDER BY x.TAL_ID"_qs.arg(invoiceBooks),
                  {definition, InvoiceDefinition, definition});
    struct Assignment
    {
        QVariant id, computer, user, book, isDefault;
    };
    QList<Assignment> assignments;
    // The rows are collected before anything is written, since the loop below inserts into the
    // same table that is read here. Assignments the services' definition already has are left out.
    database.select(u"SELECT a.PC_USR_TAL_ID, a.PC_ID, a.USR_ID, a.TAL_ID, a.DEFECTO FROM PC_USR_TAL a "
                    "WHERE a.CBTEDEF_ID = ? AND a.TAL_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM PC_USR_TAL e "
                    "WHERE e.PC_ID = a.PC_ID AND e.USR_ID = a.USR_ID AND e.TAL_ID = a.TAL_ID AND e.CBTEDEF_ID = ?) "
                    "ORDER BY a.PC_USR_TAL_ID"_qs.arg(invoiceBooks),
                    {InvoiceDefinition, InvoiceDefinition, definition}, [&](const QSqlQuery& row) {
                        assignments.append({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4)});
                    });
    for (const Assignment& invoices : assignments) {
        // The default flag is copied, so a book that was the default for a computer and user is
        // also the default for services. The new key is needed for the print settings.
        const QVariant services = database.insertReturning(
            u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) VALUES (?, ?, ?, ?, ?)"_qs,
            {invoices.computer, invoices.user, invoices.book, definition, invoices.isDefault}, u"PC_USR_TAL_ID"_qs);
        // Copies the print settings from the old assignment to the new one; an assignment without
        // settings gets none.
        database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, IMPRESORA_ID, NRO_ORDEN, OPC_IMP_ID, "
                      "CANT_COPIAS, MAIL_OPC_ID, MAIL_TPL_ID) SELECT REP_SYS_ID, ?, IMPRESORA_ID, NRO_ORDEN, "
                      "OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID, MAIL_TPL_ID FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID = ? "
                      "ORDER BY PCUSRTAL_REPSYS_ID"_qs,
                      {services, invoices.id});
    }
}

} // namespace ServicesDemoDetail

void AddServicesDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = ServicesDemoDetail::insertDemoRows;
    // The book assignment is a step of its own with version 2 and declares no tables, as it only
    // adds rows.
    migrations.add(u"services-demo"_qs, {demo, MigrationStep(2, {}, ServicesDemoDetail::assignInvoiceBooks)});
}
