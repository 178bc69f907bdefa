#include "server/fiscal/ElectronicVoucherDeskDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QString>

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

} // namespace ElectronicVoucherDeskDemoDetail

void AddElectronicVoucherDeskMigrations(Migrations& migrations)
{
    MigrationStep mail;
    mail.version = 1;
    mail.code = ElectronicVoucherDeskDemoDetail::insertMailChoices;
    migrations.add(u"einvoice_desk"_qs, {mail});
}
