#include "server/reports/BookReportsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/persons/PersonContactSql.h"
#include "server/reports/ReportDemoTemplates.h"

#include <QString>

namespace BookReportsDemoDetail {

constexpr int InvoiceA = 58;
constexpr int InvoiceB = 59;
constexpr int InternalVoucher = 69;
constexpr int WithholdingCertificate = 91;
constexpr int Preview = 4;
constexpr int NoMail = 1;
constexpr int CertificateType = 29;
constexpr int PaymentOrderType = 7;
// Legalizations print the form their dialog names, not their book's.
constexpr int LegalizationType = 32;

void insertCertificateReport(Database& database)
{
    InsertDemoReportTemplate(database, WithholdingCertificate, u"Constancia de retención"_qs,
                             u"La constancia de una retención practicada por una orden de pago."_qs);
}

// The certificates print by their own book (after the payment order that
// made them), so the computers and users that pay get that book too.
void assignCertificateBooks(Database& database)
{
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                  "SELECT DISTINCT a.PC_ID, a.USR_ID, tc.TAL_ID, tc.CBTEDEF_ID, 'S' FROM TALONARIO_CBTEDEF tc "
                  "JOIN CBTE_DEF d ON d.CBTEDEF_ID = tc.CBTEDEF_ID "
                  "CROSS JOIN (SELECT DISTINCT p.PC_ID, p.USR_ID FROM PC_USR_TAL p JOIN CBTE_DEF o "
                  "ON o.CBTEDEF_ID = p.CBTEDEF_ID WHERE o.CBTETIPO_ID = ?) a "
                  "WHERE d.CBTETIPO_ID = ? AND NOT EXISTS (SELECT 1 FROM PC_USR_TAL x WHERE x.PC_ID = a.PC_ID "
                  "AND x.USR_ID = a.USR_ID AND x.TAL_ID = tc.TAL_ID AND x.CBTEDEF_ID = tc.CBTEDEF_ID)"_qs,
                  {PaymentOrderType, CertificateType});
}

// Only assignments that print nothing yet, and never a fiscal book: its
// vouchers go to the fiscal printer.
void printSilentBooks(Database& database)
{
    // The report is a constant of the book's kind, written into the SQL:
    // PostgreSQL cannot type a parameter that only a CASE returns.
    const QString report = u"CASE WHEN d.CBTETIPO_ID = %1 THEN %2 WHEN t.LETRA_CBTE = 'A' THEN %3 "
                           "WHEN t.LETRA_CBTE IN ('B', 'C', 'R') THEN %4 ELSE %5 END"_qs.arg(CertificateType)
                               .arg(WithholdingCertificate)
                               .arg(InvoiceA)
                               .arg(InvoiceB)
                               .arg(InternalVoucher);
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                  "MAIL_OPC_ID) SELECT %1, a.PC_USR_TAL_ID, 1, ?, 1, ? "
                  "FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                  "JOIN CBTE_DEF d ON d.CBTEDEF_ID = a.CBTEDEF_ID "
                  "WHERE t.IMPR_FISCAL_ID IS NULL AND d.CBTETIPO_ID <> ? AND NOT EXISTS "
                  "(SELECT 1 FROM PCUSRTAL_REPSYS s WHERE s.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs.arg(report),
                  {Preview, NoMail, LegalizationType});
}

// What the voucher dialogs store with every voucher of a client or a
// provider: the name, tax data and default address of its counterparty.
void insertCounterpartyData(Database& database)
{
    using namespace PersonContactSql;
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, IVA_CLASIF_ID, IVA_CLASIF, DOMICILIO, LOC_ID, "
                  "LOCALIDAD, CP, COD_BZO, NOM_FANTASIA, DOC_TIPO_ID, NRO_DOC) "
                  "SELECT c.CBTE_ID, PERSONAS.RZ_SOC, PERSONAS.CUIT, PERSONAS.IVA_CLASIF_ID, IVA_CLASIF.IVA_CLASIF, "
                  "%1, DOM.LOC_ID, LOCALIDADES.LOCALIDAD, LOCALIDADES.CP, COALESCE(CL.COD_CLI, PV.COD_PROV), "
                  "COALESCE(CL.NOM_FANTASIA, PV.NOM_FANTASIA), PERSONAS.DOC_TIPO_ID, PERSONAS.NRO_DOC "
                  "FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                  "LEFT JOIN CLIENTES CL ON d.BZO_ID = 1 AND CL.CLI_ID = c.ID "
                  "LEFT JOIN PROVEEDORES PV ON d.BZO_ID = 2 AND PV.PROV_ID = c.ID "
                  "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = COALESCE(CL.PER_ID, PV.PER_ID) %2 "
                  "WHERE NOT EXISTS (SELECT 1 FROM CBTE_DATOS x WHERE x.CBTE_ID = c.CBTE_ID)"_qs.arg(
                      Address(), DefaultAddressJoin(u"PERSONAS")));
}

// The loan demos stored their vouchers' counterparty by name alone, so the
// payment order to a member printed an empty "D.N.I.:": those bare rows take
// the person's data as the dialogs store it.
void completeCounterpartyData(Database& database)
{
    database.exec(u"DELETE FROM CBTE_DATOS WHERE CUIT IS NULL AND NRO_DOC IS NULL AND IVA_CLASIF_ID IS NULL "
                  "AND IVA_CLASIF IS NULL AND DOMICILIO IS NULL AND LOC_ID IS NULL AND COD_BZO IS NULL "
                  "AND MAIL IS NULL AND NRO_TEL IS NULL AND CBTE_ID IN (SELECT c.CBTE_ID FROM CBTES c "
                  "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.BZO_ID IN (1, 2))"_qs);
    insertCounterpartyData(database);
}

void insertDemo(Database& database)
{
    insertCertificateReport(database);
    assignCertificateBooks(database);
    printSilentBooks(database);
    insertCounterpartyData(database);
}

} // namespace BookReportsDemoDetail

void AddBookReportsDemoMigrations(Migrations& migrations)
{
    migrations.add(u"book_reports_demo"_qs, {MigrationStep(1, {}, BookReportsDemoDetail::insertDemo),
                                             MigrationStep(2, {}, BookReportsDemoDetail::completeCounterpartyData)});
}
