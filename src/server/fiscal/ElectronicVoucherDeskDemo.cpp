#include "server/fiscal/ElectronicVoucherDeskDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"

#include <QString>

#include <utility>

namespace ElectronicVoucherDeskDemoDetail {

// The desk's mail dialog offers the accounts of list 17 and the templates
// of list 18 of this process.
constexpr int DeskProcess = 103;
constexpr int MailServersList = 17;
constexpr int MailTemplatesList = 18;

void insertMailChoices(Database& database)
{
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) "
                  "SELECT ?, ?, MIN(MAIL_SVR_ID) FROM MAIL_SERVER HAVING MIN(MAIL_SVR_ID) IS NOT NULL"_qs,
                  {DeskProcess, MailServersList});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) "
                  "SELECT ?, ?, MIN(MAIL_TPL_ID) FROM MAIL_TPL WHERE MAILTPL_DSCR = 'Comprobante emitido' "
                  "HAVING MIN(MAIL_TPL_ID) IS NOT NULL"_qs,
                  {DeskProcess, MailTemplatesList});
}

constexpr int CreditInvoiceDefinition = 107;
constexpr int CreditInvoiceNoteProcess = 144;
constexpr int CreditInvoiceDebitNote = 108;
constexpr int MiPymeCreditNote = 10;
constexpr int DebitNoteType = 2;
constexpr int DemoWebService = 1;
// The picker of process 144 offers the vouchers of these definitions.
constexpr int DefinitionsList = 14;

// The MiPyME debit note (definition 108, process 144) with the credit
// invoice's properties but the account, and its electronic books of point of sale 8 at the
// demo computers; it refers to the client's credit invoices.
void insertCreditInvoiceDebitNote(Database& database)
{
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {CreditInvoiceDefinition}).toInt() == 0)
        return;
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, 'Nota de débito MiPyME', 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                  {CreditInvoiceNoteProcess, CreditInvoiceNoteProcess});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "SELECT ?, 1, ?, CBTECLASIF_ID, 'Nota de Débito', ? FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                  {CreditInvoiceDebitNote, DebitNoteType, CreditInvoiceNoteProcess, CreditInvoiceDefinition});
    // The note's account frame is read-only: it takes the client's account, none required.
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, ?, VALOR "
                  "FROM BZO_PROP_DEF WHERE BZO_ID = ? AND ID = ? AND BZOPROP_ID NOT IN "
                  "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'CTA_REQUIRED')"_qs,
                  {CreditInvoiceDebitNote, BzoCbteDef, CreditInvoiceDefinition, BzoCbteDef});
    for (const QString& letter : {u"A"_qs, u"B"_qs}) {
        const QVariant book = database.insertReturning(
            u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
            "RESET_NRO_BY, CANT_DEC, MET_CALC_ID, WEB_SERV_ID, CAE_TIPO_SOLIC_ID) "
            "VALUES (?, 8, ?, ?, 'S', 1, 0, 2, 1, ?, 2)"_qs,
            {u"Notas de Débito %1 MiPyME - Punto de venta 8"_qs.arg(letter), letter, DebitNoteType, DemoWebService},
            u"TAL_ID"_qs);
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs,
                      {book, CreditInvoiceDebitNote});
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                      "?, ?, 'S' FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                      {book, CreditInvoiceDebitNote});
    }
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {CreditInvoiceNoteProcess, DefinitionsList, CreditInvoiceDefinition});
}

// A voucher reads as its description and classification ("Nota de Débito -
// MiPyME"), so the MiPyME notes' descriptions name only their kind, as the
// MiPyME invoice's does.
void nameMiPymeNotesByKind(Database& database)
{
    for (const auto& [definition, kind] : {std::pair{CreditInvoiceDebitNote, u"Nota de Débito"_qs},
                                           std::pair{MiPymeCreditNote, u"Nota de Crédito"_qs}})
        database.exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = ? WHERE CBTEDEF_ID = ? AND CBTE_DSCR = ?"_qs,
                      {kind, definition, kind + u" MiPyME"_qs});
}

} // namespace ElectronicVoucherDeskDemoDetail

void AddElectronicVoucherDeskMigrations(Migrations& migrations)
{
    MigrationStep mail;
    mail.version = 1;
    mail.code = ElectronicVoucherDeskDemoDetail::insertMailChoices;
    MigrationStep debitNote;
    debitNote.version = 2;
    debitNote.code = ElectronicVoucherDeskDemoDetail::insertCreditInvoiceDebitNote;
    migrations.add(u"einvoice_desk"_qs,
                   {mail, debitNote, MigrationStep(3, {}, ElectronicVoucherDeskDemoDetail::nameMiPymeNotesByKind)});
}
