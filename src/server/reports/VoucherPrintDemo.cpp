#include "server/reports/VoucherPrintDemo.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/reports/DemoTemplateVersions.h"
#include "server/reports/ReportDemoTemplates.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

namespace VoucherPrintDemoDetail {

// One template prints every invoice and note: its letter says how the lines
// and the footer read, an authorised voucher adds its CAE, bar code and QR.
constexpr const char16_t* VoucherTemplateFile = u"rep_cbte.xml";
// Receipts, with and without a balance in favour (template 47).
constexpr const char16_t* ReceiptTemplateFile = u"rep_recibo.xml";

// The voucher's number as printed ("0003-00000040") and its amount with cents.
constexpr const char16_t* MailSubject = u"<CBTE_DSCR> <CBTE_LETRA> <CbteNumero>";
constexpr const char16_t* MailBody = u"Estimado/a <RZ_SOC>:\n\nAdjuntamos su comprobante <CBTE_DSCR> <CBTE_LETRA> "
                                     "<CbteNumero> por $ <IMPORTE>.\n\nSaludos cordiales.";

struct VoucherReport
{
    int id;
    const char16_t* name;
    const char16_t* description;
    const char16_t* file;
};

constexpr VoucherReport Reports[] = {
    {58, u"Factura A", u"Factura con el IVA discriminado.", VoucherTemplateFile},
    {59, u"Factura B", u"Factura con el IVA incluido.", VoucherTemplateFile},
    {24, u"Recibo", u"Recibo de cobranza con sus imputaciones y valores.", ReceiptTemplateFile},
};

// Print options of a book's report row.
constexpr int Preview = 4;
constexpr int SendWithoutAsking = 2;

int insertTemplate(Database& database, const QString& name, const QString& file)
{
    return database
        .insertReturning(u"INSERT INTO REP_TPL (TPL_NOMBRE, REP_TPL, NOTA) VALUES (?, ?, ?)"_qs,
                         {name, DemoTemplateFile(file), u"Plantilla de demostración"_qs}, u"REP_TPL_ID"_qs)
        .toInt();
}

void insertDemo(Database& database)
{
    for (const VoucherReport& report : Reports) {
        const QString name = QString::fromUtf16(report.name);
        if (database.scalar(u"SELECT COUNT(*) FROM REP_SYS WHERE REP_SYS_ID = ?"_qs, {report.id}).toInt() == 0)
            database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS, REP_DSCR) VALUES (?, ?, ?)"_qs,
                          {report.id, name, QString::fromUtf16(report.description)});
        const int templateId = insertTemplate(database, name, QString::fromUtf16(report.file));
        database.exec(u"UPDATE REP_SYS_TPL SET DEFECTO = 'N' WHERE REP_SYS_ID = ?"_qs, {report.id});
        database.exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                      {report.id, templateId});
    }
    // The receipt prints with template 47 when it leaves a credit in favour.
    if (database.scalar(u"SELECT COUNT(*) FROM REP_TPL WHERE REP_TPL_ID = 47"_qs).toInt() == 0) {
        database.exec(u"INSERT INTO REP_TPL (REP_TPL_ID, TPL_NOMBRE, REP_TPL, NOTA) VALUES (47, ?, ?, ?)"_qs,
                      {u"Recibo con saldo a favor"_qs, DemoTemplateFile(QString::fromUtf16(ReceiptTemplateFile)),
                       u"Plantilla de demostración"_qs});
        const QString sync = database.dialect().keySequenceSyncSql(u"REP_TPL"_qs, u"REP_TPL_ID"_qs);
        if (!sync.isEmpty())
            database.scalar(sync);
        database.exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (24, 47, 'N')"_qs);
    }
    if (database.scalar(u"SELECT COUNT(*) FROM OPC_IMPR WHERE OPC_IMP_ID = ?"_qs, {Preview}).toInt() == 0)
        database.exec(u"INSERT INTO OPC_IMPR (OPC_IMP_ID, OPCION) VALUES (?, 'Vista previa en pantalla')"_qs,
                      {Preview});
    const int mailTemplate =
        database
            .insertReturning(u"INSERT INTO MAIL_TPL (MAILTPL_DSCR, ASUNTO, CUERPO) VALUES (?, ?, ?)"_qs,
                             {u"Comprobante emitido"_qs, QString::fromUtf16(MailSubject), QString::fromUtf16(MailBody)},
                             u"MAIL_TPL_ID"_qs)
            .toInt();
    // Every assignment of the invoice and receipt books previews its report
    // and mails it to the client.
    const std::pair<int, int> books[] = {{1, 58}, {2, 59}, {3, 24}, {5, 58}, {6, 58}};
    for (const auto& [book, report] : books)
        database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                      "MAIL_OPC_ID, MAIL_TPL_ID) SELECT ?, PC_USR_TAL_ID, 1, ?, 1, ?, ? FROM PC_USR_TAL WHERE TAL_ID = ?"_qs,
                      {report, Preview, SendWithoutAsking, mailTemplate, book});
    // The fiscal book of the cash desk whose computer has the Hasar printer.
    database.exec(u"UPDATE TALONARIOS SET IMPR_FISCAL_ID = (SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES "
                  "WHERE MARCA = 'H') WHERE TAL_ID = 7"_qs);
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                  "SELECT P.PC_ID, U.USR_ID, 7, 1, 'N' FROM PCS P CROSS JOIN USUARIOS U "
                  "WHERE P.IMPR_FISCAL_ID = (SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES WHERE MARCA = 'H') "
                  "AND EXISTS (SELECT 1 FROM PC_USR_TAL A WHERE A.PC_ID = P.PC_ID AND A.USR_ID = U.USR_ID) "
                  "AND NOT EXISTS (SELECT 1 FROM PC_USR_TAL A WHERE A.PC_ID = P.PC_ID AND A.USR_ID = U.USR_ID "
                  "AND A.TAL_ID = 7)"_qs);
}

// Databases made before take the demo templates' files anew, where a clerk
// left them as the demo wrote them.
void refreshTemplates(Database& database, const ShippedTemplateCheck& shipped)
{
    const std::pair<const char16_t*, const char16_t*> templates[] = {
        {u"Factura A", VoucherTemplateFile},           {u"Factura B", VoucherTemplateFile},
        {u"Factura A electrónica", VoucherTemplateFile}, {u"Factura B electrónica", VoucherTemplateFile},
        {u"Recibo", ReceiptTemplateFile},              {u"Recibo con saldo a favor", ReceiptTemplateFile},
    };
    for (const auto& [name, file] : templates) {
        QVariantList ids;
        database.select(u"SELECT REP_TPL_ID FROM REP_TPL WHERE TPL_NOMBRE = ? ORDER BY REP_TPL_ID"_qs,
                        {QString::fromUtf16(name)}, [&](const QSqlQuery& row) { ids.append(row.value(0)); });
        for (const QVariant& id : ids)
            RefreshUntouchedDemoTemplate(database, id, QString::fromUtf16(file), shipped);
    }
}

void refreshVoucherTemplates(Database& database) { refreshTemplates(database, IsShippedDemoTemplate); }

// Databases made before: the demo templates print what a voucher carries,
// and the books of the notes print them too.
void refreshDemo(Database& database)
{
    refreshVoucherTemplates(database);
    database.exec(u"UPDATE MAIL_TPL SET ASUNTO = ?, CUERPO = ? WHERE MAILTPL_DSCR = 'Comprobante emitido' "
                  "AND ASUNTO = '<CBTE_DSCR> <CBTE_LETRA> <CBTE_PTOVTA>-<CBTE_NRO>'"_qs,
                  {QString::fromUtf16(MailSubject), QString::fromUtf16(MailBody)});
    for (const int book : {5, 6})
        database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                      "MAIL_OPC_ID, MAIL_TPL_ID) SELECT 58, a.PC_USR_TAL_ID, 1, r.OPC_IMP_ID, 1, r.MAIL_OPC_ID, "
                      "r.MAIL_TPL_ID FROM PC_USR_TAL a JOIN PCUSRTAL_REPSYS r ON r.PCUSRTAL_REPSYS_ID = "
                      "(SELECT MIN(PCUSRTAL_REPSYS_ID) FROM PCUSRTAL_REPSYS WHERE REP_SYS_ID = 58) "
                      "WHERE a.TAL_ID = ? AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS s "
                      "WHERE s.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs,
                      {book});
}

} // namespace VoucherPrintDemoDetail

void RefreshDemoTemplates(Database& database, const ShippedTemplateCheck& shipped)
{
    VoucherPrintDemoDetail::refreshTemplates(database, shipped);
    RefreshDemoReportTemplates(database, shipped);
}

QByteArray DemoTemplateFile(const QString& name)
{
    QFile file(u":/report-templates/"_qs + name);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(u"Falta la plantilla de demostración %1."_qs.arg(name));
    return file.readAll();
}

void AddVoucherPrintDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = VoucherPrintDemoDetail::insertDemo;
    MigrationStep refreshed;
    refreshed.version = 2;
    refreshed.code = VoucherPrintDemoDetail::refreshDemo;
    // A credit note without an origin no longer prints an origin of zeros;
    // the sale condition no longer wraps over the due date.
    // Every change to a template file adds a shipped version, so the last
    // step runs again on the databases made before it.
    migrations.add(u"voucher_print_demo"_qs,
                   {demo, refreshed, MigrationStep(3, {}, VoucherPrintDemoDetail::refreshVoucherTemplates),
                    MigrationStep(4, {}, VoucherPrintDemoDetail::refreshVoucherTemplates),
                    MigrationStep(4 + ShippedDemoTemplateVersions(), {}, [](Database& database) { RefreshDemoTemplates(database); })});
}
