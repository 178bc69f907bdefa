/*
 * Seeds demo data for economic aids and loan requests in three migration steps. The first sets up
 * processes, voucher definitions and their properties, then gives one member an account,
 * guarantees and pending requests. The second creates another member with a half-paid aid and the
 * receipt that cancels the rest, and the third moves a web credit line to the aid's definition.
 * Ids returned by one insert feed the next, so the inserts run from parent to child.
 * InstalmentLinesDemo.cpp later looks up the second step's loan by its member code, number and
 * issue date.
 */
#include "server/credit/LoanAidDemo.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/core/BzoPropsSchema.h"
#include "server/credit/LoanVoucherProviders.h"

#include <QString>
#include <QVariant>

namespace LoanAidDemoDetail {

// The definitions of the demo's loan and of its instalments.
constexpr int AidDefinition = 33;
// Stored as the aid definition's CDEF_CUOTA_ID property and used for the instalments created
// below.
constexpr int InstalmentDefinition = 34;
constexpr int RequestDefinition = 110;
constexpr int RequestType = LoanRequestVoucherType;
// The requests and the refinanceable aid share this credit line, which insertDefinitions gives an
// end date if it has none.
constexpr int RequestLine = 2;
// Used twice: as the request definition's CBTE_EST_ID property and as the state of the requests
// inserted here.
constexpr int PendingApproval = 7;

// The statement must select a count, since the first value is read as a number.
bool exists(Database& database, const QString& sql, const QVariantList& binds)
{
    return database.scalar(sql, binds).toInt() > 0;
}

// Processes and the voucher type come before the definitions that name them. Rows with fixed ids
// are inserted only when absent, so one that another demo has already made keeps its texts; the
// property values and list entries further down count on the step running once.
void insertDefinitions(Database& database)
{
    for (const auto& [process, name] : {std::pair{EconomicAidProcess, u"Ayuda económica"_qs},
                                        std::pair{LoanRequestProcess, u"Solicitud de préstamo"_qs}})
        if (!exists(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {process}))
            database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 1)"_qs, {process, name});
    // A process already assigned to the aid's definition is kept. moveWebLineToTheAid later tests
    // for this assignment.
    database.exec(u"UPDATE CBTE_DEF SET PRC_ID = ? WHERE CBTEDEF_ID = ? AND PRC_ID IS NULL"_qs,
                  {EconomicAidProcess, AidDefinition});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {RequestType}))
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Solicitud', 0)"_qs,
                      {RequestType});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {RequestDefinition}))
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "VALUES (?, 1, ?, 1, 'Solicitud de préstamo', ?)"_qs,
                      {RequestDefinition, RequestType, LoanRequestProcess});

    // The loan's instalments are vouchers of their own definition; a request
    // waits for its approval.
    if (!exists(database, u"SELECT COUNT(*) FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'CDEF_CUOTA_ID'"_qs,
                {BzoCbteDef}))
        database.exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
                      "SELECT COALESCE(MAX(BZOPROP_ID), 0) + 1, ?, 'CDEF_CUOTA_ID', 'Definición de las cuotas', "
                      "'ENTERO', '-1' FROM BZO_PROPS"_qs,
                      {BzoCbteDef});
    // The property's id is looked up by name, so a name missing from BZO_PROPS inserts no row and
    // raises no error. That is why CDEF_CUOTA_ID is registered just before. BzoCbteDef is bound
    // twice, once for the row to store and once for the lookup.
    const QString value = u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                          "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs;
    database.exec(value, {BzoCbteDef, AidDefinition, QString::number(InstalmentDefinition), BzoCbteDef,
                          u"CDEF_CUOTA_ID"_qs});
    database.exec(value, {BzoCbteDef, RequestDefinition, QString::number(PendingApproval), BzoCbteDef,
                          u"CBTE_EST_ID"_qs});
    // Both are owed on current account.
    for (const int definition : {AidDefinition, RequestDefinition})
        database.exec(value, {BzoCbteDef, definition, u"2"_qs, BzoCbteDef, u"COND_VTA_ID"_qs});
    // Both are owed on the member's current account; the aid shows what the
    // member owes on it and the loans still standing.
    for (const int process : {EconomicAidProcess, LoanRequestProcess})
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 11, 301)"_qs, {process});
    // The inner SELECT is bound as a value, so :CTA_ID and :FECHA are stored as written, to be
    // filled in when the query is run. Its second row counts only vouchers that name a credit line
    // and have a balance: for R000001's account on 2025-12-15 that is 30,000, the three open
    // instalments, as the cancelling receipt names no line.
    const QVariant query = database.insertReturning(
        u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, NOTA) VALUES ('Información de la cuenta del socio', ?, 'S', "
        "'Saldo y préstamos de la cuenta a la fecha')"_qs,
        {u"SELECT 'Saldo de la cuenta' AS CONCEPTO, COALESCE(SUM(c.SALDO), 0) AS VALOR, 'clWindowText' AS COLOR "
         "FROM CBTES c WHERE c.CTA_ID = :CTA_ID AND c.CBTE_EST_ID <> 0 AND c.FEC_EMISION <= :FECHA "
         "UNION ALL SELECT 'Préstamos con saldo', COALESCE(SUM(c.SALDO), 0), 'clRed' FROM CBTES c "
         "WHERE c.CTA_ID = :CTA_ID AND c.LN_CRED_ID IS NOT NULL AND c.CBTE_EST_ID <> 0 AND c.SALDO > 0 "
         "AND c.FEC_EMISION <= :FECHA"_qs},
        u"QRY_ID"_qs);
    // Uses the id just returned, so the query has to be inserted first.
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 24, ?)"_qs,
                  {EconomicAidProcess, query});
    // Lines are offered while in force, and an open end reads as none.
    database.exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = '2049-12-31' WHERE LN_CRED_ID = ? AND FEC_FIN IS NULL"_qs,
                  {RequestLine});
}

// Member A000002's guarantees: a guarantor and a surety bond (by member
// A000001), a mortgage and a pledged car.
void insertGuarantees(Database& database, const QVariant& member, const QVariant& guarantor)
{
    // The guarantee number is the highest in the whole table plus one, so the four calls get
    // consecutive numbers. The aggregate yields one row even from an empty table, where numbering
    // starts at 1.
    const QString insert = u"INSERT INTO CLI_FIANZAS (CLI_ID, PER_ID, FZA_GRP_ID, NRO_FZA, FECHA_ALTA, IMPORTE, "
                           "FEC_VENC, TIPO, VEH_MARCA, VEH_MODELO, VEH_DOMINIO, COLOR, VALOR, ACTIVO) SELECT ?, ?, ?, "
                           "COALESCE(MAX(NRO_FZA), 0) + 1, '2025-03-01', ?, ?, ?, ?, ?, ?, ?, ?, 'S' FROM CLI_FIANZAS"_qs;
    // An invalid QVariant is bound as SQL NULL. The statement has eleven marks, so unused columns
    // still need a bind.
    const QVariant none;
    database.exec(insert, {member, guarantor, 1, none, none, none, none, none, none, none, none});
    database.exec(insert, {member, guarantor, 2, 500000, u"2027-12-31"_qs, none, none, none, none, none, none});
    database.exec(insert, {member, none, 3, none, u"2035-06-30"_qs, none, none, none, none, none, none});
    // The car's worth goes into VALOR, the last bind, while IMPORTE stays null; the surety bond
    // above does the opposite.
    database.exec(insert, {member, none, 4, none, none, u"Automóvil"_qs, u"Ford"_qs, u"Ka"_qs, u"AB123CD"_qs,
                           u"Blanco"_qs, 8000000});
}

// Requests of 100,000 in 12 instalments on line 2, pending approval.
void insertRequests(Database& database, const QVariant& member)
{
    // The lowest rate id of the line. A line without rates gives null here, and the requests are
    // inserted all the same.
    const QVariant rate = database.scalar(u"SELECT MIN(TASAS_INT_ID) FROM LINEA_TASAS WHERE LN_CRED_ID = ?"_qs,
                                          {RequestLine});
    const QVariant name = database.scalar(
        u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = ?"_qs, {member});
    // Dates count from the day the step runs, so the requests look recent in a newly made
    // database.
    const TDateTime today = TDateTime::today();
    // Three cases around the due date: issued 2 days ago and due in 8, issued 10 days ago and due
    // today, and issued 15 days ago and overdue by 5.
    const struct
    {
        int issuedAgo;
        int dueIn;
    } requests[] = {{2, 8}, {10, 0}, {15, -5}};
    // A series of their own, apart from the demo's numbered vouchers.
    int number = 9101;
    for (const auto& request : requests) {
        // The requests are numbered 9101 to 9103. They have balance 0 and are given no account, so
        // they add nothing to the account query stored by insertDefinitions.
        const QVariant id = database.insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, "
            "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, IMP_SOLICITADO, IMP_DOCUMENTADO, LN_CRED_ID, CUOTAS, TASA_INT_ID, "
            "PORC_INTERES, CANAL_ID, USR_ID, PRC_ID, FEC_ALTA) VALUES (?, ?, ?, ?, ?, ?, 0, ?, 'X', 124000, 0, "
            "100000, 100000, ?, 12, ?, 36.5, (SELECT MIN(CANAL_ID) FROM CANALES), (SELECT MIN(USR_ID) FROM USUARIOS), "
            "?, ?)"_qs,
            {RequestDefinition, RequestType, PendingApproval, member,
             SqlDialect::dateText(today.addDays(-request.issuedAgo)), SqlDialect::dateText(today.addDays(request.dueIn)),
             number++, RequestLine, rate, LoanRequestProcess,
             SqlDialect::dateTimeText(today.addDays(-request.issuedAgo))},
            u"CBTE_ID"_qs);
        // The name is copied for each voucher into a row of its own, keyed by the id just
        // returned.
        database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) VALUES (?, ?)"_qs, {id, name});
    }
}

// The receipts that cancel what is left of a loan, refinanced by a new aid.
constexpr int CancelReceiptDefinition = 52;
constexpr int ReceiptType = 4;
// Used for the receipt's definition only if CBTES_CLASIF has this class; otherwise the definition
// gets class 1.
constexpr int RefinancingClass = 4;
// Kinds of row in CBTE_CBTE: this one ties an instalment to its loan, the next one ties the
// cancelling receipt to it.
constexpr int InstalmentRelation = 2;
constexpr int PaymentRelation = 3;

// Takes fifteen values in the order of the marks: definition, type, account, member, three dates,
// number, amount, balance, requested and documented amounts, credit line, instalment count and
// creation time. Callers pass a null for what a voucher lacks, because leaving one out would shift
// the rest. State, point of sale, letter and user are fixed in the statement.
QVariant insertVoucher(Database& database, const QVariantList& values)
{
    return database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
        "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, IMP_SOLICITADO, IMP_DOCUMENTADO, LN_CRED_ID, CUOTAS, "
        "USR_ID, FEC_ALTA) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 0, ?, 'X', ?, ?, ?, ?, ?, ?, "
        "(SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
        values, u"CBTE_ID"_qs);
}

// Member R000001 owes the last three instalments of a 60,000 aid in six,
// and has the receipt that cancels them: a new aid can refinance it.
void insertRefinanceableAid(Database& database)
{
    // Stops if the member is already there, which keeps a repeat from duplicating the whole set,
    // or if account type 301 is missing, since the account below needs it.
    if (database.scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = 'R000001'"_qs).toInt() > 0
        || database.scalar(u"SELECT COUNT(*) FROM CTAS_TIPOS WHERE CTA_TIPO_ID = 301"_qs).toInt() == 0)
        return;
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {CancelReceiptDefinition}))
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                      "VALUES (?, 1, ?, COALESCE((SELECT CBTECLASIF_ID FROM CBTES_CLASIF WHERE CBTECLASIF_ID = ?), 1), "
                      "'Recibo de cancelación')"_qs,
                      {CancelReceiptDefinition, ReceiptType, RefinancingClass});
    // The returned id goes into the member's row, whose id in turn goes into the account and the
    // vouchers.
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, CUIT, FEC_NAC, SEXO_ID, "
        "IVA_CLASIF_ID, PAIS_ID, LOC_NAC_ID) VALUES ('Villafañe', 'Estela Noemí', 'Villafañe Estela Noemí', 1, "
        "26818733, '27268187338', '1978-03-21', 3, 4, 1, 1)"_qs,
        {}, u"PER_ID"_qs);
    const QVariant member = database.insertReturning(
        u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
        "VALUES (?, 2, 'R000001', 2, '2023-05-02', 1, 1)"_qs,
        {person}, u"CLI_ID"_qs);
    // The plan and state histories open on the member's joining date with the same plan 2 and
    // state 1 as the CLIENTES row, so both tell the same story.
    database.exec(u"INSERT INTO CLI_PLANES (CLI_ID, PLAN_ID, FEC_INI, COD_CLI, UPD_COD_CLI) "
                  "VALUES (?, 2, '2023-05-02', 'R000001', 'S')"_qs,
                  {member});
    database.exec(u"INSERT INTO CLI_EST_HIST (CLI_ID, CLI_EST_ID, FEC_INI) VALUES (?, 1, '2023-05-02')"_qs, {member});
    const QVariant account = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
        "VALUES (1, ?, 301, 'CC-R000001', 'CC-R000001', 'Cta. Cte. R000001', 1, '2023-05-02', 'S')"_qs,
        {member}, u"CTA_ID"_qs);

    // Fixed, not relative to today: InstalmentLinesDemo.cpp finds this loan by the date together
    // with the member code and number 9201, so they have to change together.
    const QString issued = u"2025-09-01"_qs;
    const QVariant none;
    // The aid itself has balance 0, because the debt is carried by its instalments. The amounts of
    // 60,000 are also what scheduleRefinanceableLoan checks before it touches the loan.
    const QVariant aid = insertVoucher(database, {AidDefinition, 6, account, member, issued, issued, u"2025-10-01"_qs,
                                                  9201, 60000, 0, 60000, 60000, RequestLine, 6,
                                                  issued + u" 10:00:00.000"_qs});
    // The first id is the dependent voucher and the second the loan it belongs to, the direction
    // in which InstalmentsOf reads the table.
    const QString relate = u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs;
    for (int number = 1; number <= 6; ++number) {
        // Instalment 1 falls due on 2025-10-01 and instalment 6 on 2026-03-01.
        const QString dueDate = SqlDialect::dateText(TDateTime::encodeDate(2025, 10, 1).addMonths(number - 1));
        // Instalments 1 to 3 are stored as paid, with balance 0, and 4 to 6 owe 10,000 each. Their
        // number within the loan serves as the voucher number, which later orders them against the
        // plan.
        const QVariant instalment = insertVoucher(
            database, {InstalmentDefinition, 2, account, member, issued, issued, dueDate, number, 10000,
                       number <= 3 ? 0 : 10000, none, none, RequestLine, none, issued + u" 10:00:00.000"_qs});
        database.exec(relate, {instalment, aid, InstalmentRelation});
    }
    const QString today = u"2025-12-15"_qs;
    // The 30,000 equals the three open instalments, so changing the number of paid ones above
    // means changing this amount too.
    const QVariant receipt = insertVoucher(database, {CancelReceiptDefinition, ReceiptType, account, member, today,
                                                      today, today, 9301, 30000, 30000, none, none, none, none,
                                                      today + u" 09:30:00.000"_qs});
    database.exec(relate, {receipt, aid, PaymentRelation});
    for (const QVariant& voucher : {aid, receipt})
        database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) VALUES (?, 'Villafañe Estela Noemí')"_qs, {voucher});
}

// Electronic channels offer the economic aid's lines: the credit lines' demo
// put its web line on definition 3, a credit note here, before the aid had its
// definition. It moves while it is as shipped and no voucher uses it.
void moveWebLineToTheAid(Database& database)
{
    // The last condition requires the aid's definition to exist and to belong to the economic aid
    // process. If it had been assigned to another process earlier, insertDefinitions left it so
    // and the line stays where it is.
    database.exec(u"UPDATE LINEAS_CREDITO SET CBTEDEF_ID = ? WHERE LN_COD = 'PW' AND CBTEDEF_ID = 3 AND "
                  "WEB_ENABLED = 'S' AND NOT EXISTS (SELECT 1 FROM CBTES C WHERE C.LN_CRED_ID = "
                  "LINEAS_CREDITO.LN_CRED_ID) AND EXISTS (SELECT 1 FROM CBTE_DEF D WHERE D.CBTEDEF_ID = ? AND "
                  "D.PRC_ID = ?)"_qs,
                  {AidDefinition, AidDefinition, EconomicAidProcess});
}

} // namespace LoanAidDemoDetail

void AddLoanAidDemoMigrations(Migrations& migrations)
{
    using namespace LoanAidDemoDetail;
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        // Runs before the members are looked up, so the definitions are set up even in a database
        // without these two members.
        insertDefinitions(database);
        const QVariant member = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs);
        const QVariant guarantor = database.scalar(
            u"SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs);
        // Both are needed: one owns the guarantees and requests, the other is the guarantor. If
        // either is missing the step ends here, with the definitions in place.
        if (member.isNull() || guarantor.isNull())
            return;
        // The current account the member's loans are owed on.
        if (database.scalar(u"SELECT COUNT(*) FROM CTAS_TIPOS WHERE CTA_TIPO_ID = 301"_qs).toInt() > 0)
            database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, "
                          "FEC_INI, DEFECTO) VALUES (1, ?, 301, 'CC-A000002', 'CC-A000002', 'Cta. Cte. A000002', 1, "
                          "'2022-07-15', 'N')"_qs,
                          {member});
        // The guarantor is passed as a person's id and the member as a client's id, as CLI_FIANZAS
        // stores them in PER_ID and CLI_ID.
        insertGuarantees(database, member, guarantor);
        insertRequests(database, member);
    };
    MigrationStep refinanceable;
    refinanceable.version = 2;
    refinanceable.code = insertRefinanceableAid;
    MigrationStep webLine;
    webLine.version = 3;
    webLine.code = moveWebLineToTheAid;
    migrations.add(u"loan_aid_demo"_qs, {demo, refinanceable, webLine});
}
