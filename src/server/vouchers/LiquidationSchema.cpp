/*
 * Declares the tables behind customer liquidations and registers the versioned steps that create
 * them, add demo data and bring older databases up to date. AddLiquidationMigrations is the entry:
 * its steps run the LiquidationSchemaDetail helpers, which write members and vouchers through the
 * InsertLiquidationDemo functions. Keys returned by one insert feed the next, so rows go in from
 * person to client, account and voucher. Steps also meet through stored rows: the report step
 * builds on the demo step's book assignments, and the last step looks for an agreement with
 * digital payment.
 */
#include "server/vouchers/LiquidationSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsDemo.h"
#include "server/reports/VoucherPrintDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>
#include <QVariant>

// One row ties a liquidation (CBTE_ID) to a voucher it collects (CBTE_CANCEL_ID), both rows of
// CBTES. The unique pair keeps a voucher from entering the same liquidation twice, while another
// liquidation may still take it. A search by voucher alone needs the second index, because the
// unique one is ordered by liquidation first.
const TableDecl& Tables::CbteLiq()
{
    using namespace TableColumns;
    // Built at the first call and kept until the program ends; AddLiquidationMigrations hands on
    // its address, so it must not become a temporary object.
    static const TableDecl table{u"CBTE_LIQ", {
        Key(u"CBTE_LIQ_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTE_CANCEL_ID").required().references(Cbtes()),
        Amount(u"SALDO_CBTE").notNull().byDefault(0),
        Bcd(u"IMP_DTO", 18, 2).notNull().byDefault(0),
        Bcd(u"IMP_RGO", 18, 2).notNull().byDefault(0),
        Amount(u"IMPORTE").notNull().byDefault(0).check(u"IMPORTE >= 0"),
        Amount(u"MONTO_IMPUT").notNull().byDefault(0),
        Integer(u"CBTE_IMPUT_ID"),
        Amount(u"MONTO_APLIC").notNull().byDefault(0),
        Flag(u"APLICAR", u'N'),
        Date(u"FEC_PAGOS"),
        Amount(u"IMPUT_GUARDADA").notNull().byDefault(0),
        // The liquidated voucher's number, which books take past 32,767.
        Integer(u"NRO_CUOTA"),
        Text(u"COD_EXT_CBTE", 30),
        Text(u"NRO_SOLIC", 20),
        Date(u"FEC_DEBITO"),
        Text(u"EST_DEBITO", 20),
        // Who last changed the row, and whether a final save confirmed its imputation.
        Integer(u"USR_ID"),
        Flag(u"CONFIRMADO", u'N'),
        // The transfer a refund liquidation's row became.
        Integer(u"VAL_ID"),
        // A bank liquidation's voucher without balance for which a credit note is asked.
        Flag(u"GEN_NCR", u'N'),
    }, {UniqueIndex(u"CBTE_LIQ_CBTE", u"CBTE_ID, CBTE_CANCEL_ID"), Index(u"CBTE_LIQ_CANCEL", u"CBTE_CANCEL_ID")}};
    return table;
}

// The unique pair makes adding one member twice to the same filter fail instead of counting him
// double; two filters may hold the same member.
const TableDecl& Tables::CbteLiqFiltroCli()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_LIQ_FILTRO_CLI", {
        Key(u"FILTRO_CLI_ID"),
        Integer(u"FILTRO_ID").required(),
        Integer(u"CLI_ID").required(),
    }, {UniqueIndex(u"CBTE_LIQ_FILTRO_CLI_PAR", u"FILTRO_ID, CLI_ID")}};
    return table;
}

// The index on liquidation and COD_EXT is not unique: one account can have debits on two dates of
// a liquidation, so a search by that pair may give more than one row.
const TableDecl& Tables::DebitosAut()
{
    using namespace TableColumns;
    static const TableDecl table{u"DEBITOS_AUT", {
        Key(u"DEBITO_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"API_ID").required(),
        Text(u"CUIT", 11),
        Text(u"RZ_SOC", 170),
        Text(u"COD_EXT", 30).required(),
        Amount(u"IMPORTE").notNull().byDefault(0),
        Date(u"FECHA").required(),
        Text(u"CONCEPTO", 60),
        // "Agendado", "Cancelado", "Cobrado" or "Rechazado".
        Text(u"ESTADO", 20).required(),
        DateTime(u"FEC_HORA").required(),
    }, {Index(u"DEBITOS_AUT_CBTE", u"CBTE_ID, COD_EXT")}};
    return table;
}

const TableDecl& Tables::DebitosAutLog()
{
    using namespace TableColumns;
    static const TableDecl table{u"DEBITOS_AUT_LOG", {
        Key(u"DEBITO_LOG_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Date(u"FECHA"),
        Integer(u"RESULTADO").notNull().byDefault(0),
        Text(u"RESUMEN", 200),
        Memo(u"LOG"),
        Integer(u"USR_ID").required(),
        DateTime(u"FEC_HORA").required(),
    }, {Index(u"DEBITOS_AUT_LOG_CBTE", u"CBTE_ID")}};
    return table;
}

namespace LiquidationSchemaDetail {

// These are keys of stored rows: the demo step writes 53 and 48 into PROCESOS and CBTE_DEF.
// Changing a number here would leave existing databases with rows under the old one.
constexpr int LiquidationProcess = 53;
constexpr int LiquidationDefinition = 48;
constexpr int LiquidationType = 5;
constexpr int BzoCbteDef = 6;
constexpr int InstalmentDefinitionProperty = 31;
constexpr int FeeDefinition = 9;
constexpr int LoanDefinition = 33;
constexpr int InstalmentDefinition = 34;

// Expects a query that counts. One that returned text would convert to 0 and read as absent.
bool exists(Database& database, const QString& sql, const QVariantList& binds = {})
{
    return database.scalar(sql, binds).toInt() > 0;
}

// Process 53 issues definition 48 in a book of letter X at every demo
// computer, on current account.
void insertLiquidationDefinition(Database& database)
{
    if (!exists(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {LiquidationProcess}))
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Liquidación a clientes', 1)"_qs,
                      {LiquidationProcess});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'X'"_qs,
                {LiquidationType}))
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {LiquidationType});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {LiquidationDefinition}))
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "VALUES (?, 1, ?, 1, 'Liquidación a convenio', ?)"_qs,
                      {LiquidationDefinition, LiquidationType, LiquidationProcess});
    // The property's key is looked up by name, so the binds are BZO_ID, ID and VALOR, then BZO_ID
    // and name for the search. A name that BZO_PROPS does not hold selects no row and inserts
    // nothing, without an error.
    const QString property = u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                             "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs;
    for (const auto& [name, value] : {std::pair{u"USA_TALONARIO"_qs, u"S"_qs}, std::pair{u"COND_VTA_ID"_qs, u"2"_qs},
                                      std::pair{u"IMPORTE_CERO"_qs, u"S"_qs}})
        database.exec(property, {BzoCbteDef, LiquidationDefinition, value, BzoCbteDef, name});
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Liquidaciones X - Punto de venta 12', 12, 'X', ?, 'S', 1, 0, "
        "2, 1)"_qs,
        {LiquidationType}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, LiquidationDefinition});
    // With no join condition this pairs each computer with each user: 3 computers and 4 users give
    // 12 rows. Those added after the step get no row from it. insertLiquidationReport later finds
    // these rows by CBTEDEF_ID.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, ?, "
                  "'S' FROM PCS p, USUARIOS u"_qs,
                  {book, LiquidationDefinition});
    // A member's fees and instalments are owed: the imputation filter offers them.
    for (const int definition : {FeeDefinition, InstalmentDefinition})
        if (!exists(database, u"SELECT COUNT(*) FROM BZO_PROP_DEF V JOIN BZO_PROPS P ON P.BZOPROP_ID = V.BZOPROP_ID "
                              "AND P.BZO_ID = V.BZO_ID WHERE V.BZO_ID = ? AND V.ID = ? AND P.PROP_NAME = 'GEN_OBLIGACION'"_qs,
                    {BzoCbteDef, definition}))
            database.exec(property, {BzoCbteDef, definition, u"S"_qs, BzoCbteDef, u"GEN_OBLIGACION"_qs});
    // A new liquidation is a draft until it is confirmed and made final.
    for (const auto& [state, name] : {std::pair{11, u"Borrador"_qs}, std::pair{12, u"Definitiva"_qs},
                                      std::pair{13, u"Confirmada"_qs}})
        if (!exists(database, u"SELECT COUNT(*) FROM CBTE_ESTADOS WHERE CBTE_EST_ID = ?"_qs, {state}))
            database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (?, ?)"_qs, {state, name});
    // State 11 was ensured just above, so the default names a state that exists.
    database.exec(property, {BzoCbteDef, LiquidationDefinition, u"11"_qs, BzoCbteDef, u"CBTE_EST_ID"_qs});
    // A loan's instalments are vouchers of definition 34.
    if (!exists(database, u"SELECT COUNT(*) FROM BZO_PROP_DEF WHERE BZO_ID = ? AND BZOPROP_ID = ? AND ID = ?"_qs,
                {BzoCbteDef, InstalmentDefinitionProperty, LoanDefinition}))
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (?, ?, ?, ?)"_qs,
                      {BzoCbteDef, InstalmentDefinitionProperty, LoanDefinition, QString::number(InstalmentDefinition)});
}

// Adds to the shared member data a position in insertAgreement's categories list, so the number
// must stay below that list's length.
struct CouncilMember
{
    LiquidationDemoMember member;
    int category; // 0 the first of the agreement, 1 the second
};

// A party of its own (the province's education council, a client on
// current account) whose agreement allows member filters and collects by
// automatic debit; the members' code in it is their bank account key.
void insertAgreement(Database& database)
{
    const QVariant councilPerson = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) "
        "VALUES ('Consejo General de Educación', '30999888770', 1, 2, 1)"_qs,
        {}, u"PER_ID"_qs);
    const QVariant council = InsertShopClientOf(database, councilPerson, u"000090"_qs);
    const QVariant councilAccount = InsertLiquidationDemoAccount(database, council, u"000090"_qs, u"Consejo de Educación"_qs);
    // COALESCE covers an empty CONVENIOS: no row gives 0 + 1 = 1, while a highest number of 41
    // gives 42.
    const int number = database.scalar(u"SELECT COALESCE(MAX(CONV_NRO), 0) + 1 FROM CONVENIOS"_qs).toInt();
    // payThroughTestProvider depends on the PAGO_DIGITAL 'S' written here. The period, 2024 to
    // 2030, covers the demo vouchers, which are issued and due in 2024.
    const QVariant agreement = database.insertReturning(
        u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, "
        "CONVGRUPO_ID, DIAS_VENC, CALC_RGOS, IMPUT_AGRUPADA, LIQ_FILTER_ENABLED, PAGO_DIGITAL) "
        "VALUES (?, 'Consejo de Educación - Débito automático', 1, 1, ?, ?, '2024-01-01', '2030-12-31', 1, 10, 'N', "
        "'S', 'S', 'S')"_qs,
        {number, council, councilAccount}, u"CONV_ID"_qs);
    // Length and mask agree on 22 digits, and the members' codes below keep to it. A new demo
    // member must bring 22 digits too, since these inserts do not apply the mask.
    const QVariant cbuCode = database.insertReturning(
        u"INSERT INTO CONV_CODIGOS (CONV_ID, COD_NAME, COD_REQ, COD_LONG, COD_MASK, DEFECTO) "
        "VALUES (?, 'CBU', 'S', 22, '^[0-9]{22}$', 'S')"_qs,
        {agreement}, u"CONV_COD_ID"_qs);
    // The order of the names matters: the keys are appended in it, and CouncilMember::category is
    // the index.
    QVariantList categories;
    for (const QString& name : {u"Docentes activos"_qs, u"Docentes jubilados"_qs})
        categories.append(database.insertReturning(u"INSERT INTO CONV_CATEG (CONV_ID, CATEG_NOMBRE) VALUES (?, ?)"_qs,
                                                   {agreement, name}, u"CONV_CATEG_ID"_qs));

    const CouncilMember members[] = {
        {{u"Larrañaga", u"Luis Alberto", 28911221, u"20289112219", u"A000091", u"Docente", u"Escuela 12", u"150000.00",
          u"190000.00", u"0110599520000001234561"},
         0},
        {{u"Mendizábal", u"Raúl Omar", 29422345, u"20294223453", u"A000092", u"Docente", u"Escuela 40", u"90000.00",
          u"110000.00", u"0110599520000001234578"},
         1},
        {{u"Olmedo", u"Sergio Néstor", 33577457, u"20335774575", u"A000093", u"Docente", u"Escuela 12", u"220000.00",
          u"260000.00", u"0720012345000009876543"},
         0},
    };
    // Counts on across members, so no two of these fees share a number: nine fees take 901 to 909,
    // the second member starting at 904.
    int number14 = 900;
    for (const CouncilMember& each : members) {
        const auto [client, account, name, cuit] = InsertLiquidationDemoMember(
            database, each.member,
            {agreement, categories[each.category], cbuCode, u"Consejo de Educación - Débito automático"_qs});
        // The fees of June to August 2024, due on the 10th.
        for (int month = 6; month <= 8; ++month) {
            const QString issued = u"2024-%1-01"_qs.arg(month, 2, 10, QChar(u'0'));
            const QString due = u"2024-%1-10"_qs.arg(month, 2, 10, QChar(u'0'));
            InsertLiquidationDemoVoucher(
                database, {FeeDefinition, client, account, issued, due, ++number14, u"5000.00"_qs, agreement}, name,
                cuit);
        }
    }

    // The first member pays two loans by instalments, each due monthly.
    const QVariant first = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000091'"_qs);
    // The loop's bindings are gone here, so the member is found again by code, and the account as
    // the lowest of type 301, the type InsertLiquidationDemoAccount writes.
    const QVariant firstAccount =
        database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301"_qs, {first});
    // Must read as InsertLiquidationDemoMember composes it, surname, space, names, or the loans
    // would carry another name than the fees.
    const QString firstName = u"Larrañaga Luis Alberto"_qs;
    const QString firstCuit = u"20289112219"_qs;
    int loanNumber = 900;
    for (const QString& granted : {u"2024-05-06"_qs, u"2024-05-20"_qs}) {
        // The loan goes in before its instalments because each of them is linked to its key. The
        // empty QString means no due date.
        const QVariant loan = InsertLiquidationDemoVoucher(
            database, {LoanDefinition, first, firstAccount, granted, QString(), ++loanNumber, u"30000.00"_qs, agreement},
            firstName, firstCuit);
        // CUOTAS must equal the turns of the loop below, and 3 x 10000.00 must give the loan's
        // 30000.00.
        database.exec(u"UPDATE CBTES SET CUOTAS = 3 WHERE CBTE_ID = ?"_qs, {loan});
        for (int instalment = 1; instalment <= 3; ++instalment) {
            const QString due = u"2024-%1-15"_qs.arg(instalment + 5, 2, 10, QChar(u'0'));
            // The loan's number leads: loan 901 has 9011 to 9013, loan 902 has 9021 to 9023. More
            // than ten instalments would collide, as the eleventh of loan 901 would also be 9021.
            const QVariant row = InsertLiquidationDemoVoucher(database,
                                               {InstalmentDefinition, first, firstAccount, granted, due,
                                                loanNumber * 10 + instalment, u"10000.00"_qs, agreement},
                                               firstName, firstCuit);
            database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                          {row, loan});
        }
    }
}

// A saved liquidation prints by its book: report 78, the rows it asks the
// agreement's party to collect, previewed at every computer.
void insertLiquidationReport(Database& database)
{
    constexpr int LiquidationReport = 78;
    constexpr int Preview = 4;
    constexpr int NoMail = 1;
    const QString name = u"Liquidación a convenio"_qs;
    if (!exists(database, u"SELECT COUNT(*) FROM REP_SYS WHERE REP_SYS_ID = ?"_qs, {LiquidationReport}))
        database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS, REP_DSCR) VALUES (?, ?, ?)"_qs,
                      {LiquidationReport, name, u"Los socios y comprobantes que la liquidación pide cobrar."_qs});
    const QVariant layout =
        database.insertReturning(u"INSERT INTO REP_TPL (TPL_NOMBRE, REP_TPL, NOTA) VALUES (?, ?, ?)"_qs,
                                 {name, DemoTemplateFile(u"rep_sys_078.xml"_qs), u"Plantilla de demostración"_qs},
                                 u"REP_TPL_ID"_qs);
    // Older layouts lose the default before the new one takes it, which leaves report 78 with one
    // default. In the other order the update would clear the new row too.
    database.exec(u"UPDATE REP_SYS_TPL SET DEFECTO = 'N' WHERE REP_SYS_ID = ?"_qs, {LiquidationReport});
    database.exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                  {LiquidationReport, layout});
    // Adds one row for each book assignment of definition 48, so the demo step must come first. An
    // assignment that already has a report, 78 or another, is passed over and keeps its choice.
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                  "MAIL_OPC_ID) SELECT ?, a.PC_USR_TAL_ID, 1, ?, 1, ? FROM PC_USR_TAL a WHERE a.CBTEDEF_ID = ? "
                  "AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS r WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs,
                  {LiquidationReport, Preview, NoMail, LiquidationDefinition});
}

// The demo's agreement with automatic debits schedules them at the server's
// test provider, number 1, so its liquidations offer the debits and their
// results. A database whose provider was set since keeps its own.
void payThroughTestProvider(Database& database)
{
    // Both conditions must hold: with '2' stored the update finds no row, and with '-1' but no
    // agreement of digital payment it changes nothing either.
    database.exec(u"UPDATE PARAM_SYS SET VALOR = '1' WHERE PARAM = 'ApiPagoDigitalID' AND VALOR = '-1' "
                  "AND EXISTS (SELECT 1 FROM CONVENIOS WHERE PAGO_DIGITAL = 'S')"_qs);
}

} // namespace LiquidationSchemaDetail

// The account belongs to its client through BZO_ID 1 and ID, so the client must be stored first.
// Code A000091 gives CC-A000091 as both COD_CTA and NRO_CTA. Returns the new CTA_ID.
QVariant InsertLiquidationDemoAccount(Database& database, const QVariant& client, const QString& code,
                                      const QString& name)
{
    return database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
        "VALUES (1, ?, 301, ?, ?, ?, 1, '2024-01-02', 'S')"_qs,
        {client, u"CC-"_qs + code, u"CC-"_qs + code, u"Cta. Cte. "_qs + name}, u"CTA_ID"_qs);
}

// Writes person, job, client, plan, status, account and agreement link in that order, because
// later inserts take keys returned by earlier ones. The agreement, category and code in membership
// must already be stored. It looks nothing up first, so it is meant for members not yet in the
// database.
InsertedLiquidationDemoMember InsertLiquidationDemoMember(Database& database, const LiquidationDemoMember& member,
                                                         const LiquidationDemoMembership& membership)
{
    const QString surname = QString::fromUtf16(member.surname);
    const QString names = QString::fromUtf16(member.names);
    const QString name = surname + u' ' + names;
    const QString cuit = QString::fromUtf16(member.cuit);
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, CUIT, SEXO_ID, IVA_CLASIF_ID, "
        "PAIS_ID, LOC_NAC_ID) VALUES (?, ?, ?, 1, ?, ?, 2, 4, 1, 1)"_qs,
        {surname, names, name, member.document, cuit}, u"PER_ID"_qs);
    database.exec(u"INSERT INTO PER_TRAB (PER_ID, EMP_ID, CARGO, REPARTICION, ING_NETO, ING_BRUTO, DEFECTO) "
                  "VALUES (?, 1, ?, ?, ?, ?, 'S')"_qs,
                  {person, QString::fromUtf16(member.job), QString::fromUtf16(member.department),
                   QString::fromUtf16(member.netIncome), QString::fromUtf16(member.grossIncome)});
    const QString code = QString::fromUtf16(member.code);
    const QVariant client = database.insertReturning(
        u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
        "VALUES (?, 2, ?, 2, '2023-03-01', 1, 1)"_qs,
        {person, code}, u"CLI_ID"_qs);
    database.exec(u"INSERT INTO CLI_PLANES (CLI_ID, PLAN_ID, FEC_INI, COD_CLI, UPD_COD_CLI) "
                  "VALUES (?, 2, '2023-03-01', ?, 'S')"_qs,
                  {client, code});
    database.exec(u"INSERT INTO CLI_EST_HIST (CLI_ID, CLI_EST_ID, FEC_INI) VALUES (?, 1, '2023-03-01')"_qs, {client});
    const QVariant account = InsertLiquidationDemoAccount(database, client, code, surname);
    const QVariant link = database.insertReturning(
        u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, CONV_CATEG_ID, FEC_ALTA, DEFECTO, CONV_DSCR) "
        "VALUES (?, ?, ?, '2023-03-01', 'S', ?)"_qs,
        {client, membership.agreement, membership.category, membership.agreementName}, u"CLI_CONV_ID"_qs);
    database.exec(u"INSERT INTO CLI_CONV_COD (CLI_CONV_ID, CONV_COD_ID, COD_CONV, DEFECTO) VALUES (?, ?, ?, 'S')"_qs,
                  {link, membership.code, QString::fromUtf16(member.agreementCode)});
    return {client, account, name, cuit};
}

// The row is selected from CBTE_DEF, so the voucher's type comes from its definition; a definition
// not stored there selects nothing and no voucher is inserted. FEC_IMPUT takes the issue date, and
// that is the date MemberFeesOfMonthSql filters by.
QVariant InsertLiquidationDemoVoucher(Database& database, const LiquidationDemoVoucher& row, const QString& name,
                                      const QString& cuit)
{
    // The binds follow the question marks, with the definition last because its mark is in the
    // WHERE. An empty due date becomes null. A loan of 30000.00 gets balance 0, since its
    // instalments carry the debt, while a fee of 5000.00 gets 5000.00.
    const QVariant voucher = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
        "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, CONV_CLI_ID, COND_VTA_ID, USR_ID, FEC_ALTA) "
        "SELECT CBTEDEF_ID, CBTETIPO_ID, 1, ?, ?, ?, ?, ?, 14, ?, 'X', ?, ?, ?, 2, (SELECT MIN(USR_ID) FROM USUARIOS), ? "
        "FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
        {row.client, row.account, row.issued, row.issued, row.due.isEmpty() ? QVariant() : QVariant(row.due),
         row.number, row.amount, row.definition == LiquidationSchemaDetail::LoanDefinition ? u"0"_qs : row.amount,
         row.agreement,
         row.issued + u" 09:00:00.000"_qs, row.definition},
        u"CBTE_ID"_qs);
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, ?, ?)"_qs, {voucher, name, cuit});
    return voucher;
}

// The steps build on each other: tables, demo rows, the report that needs the demo's book
// assignments, and last the provider, which looks for the demo's agreement. A change to a table
// goes in two places: its declaration above and a later step for databases made before, as with
// NRO_CUOTA.
void AddLiquidationMigrations(Migrations& migrations)
{
    using namespace LiquidationSchemaDetail;
    MigrationStep schema;
    schema.version = 1;
    // Three of these tables refer to CBTES, so the vouchers' table has to exist before this step.
    schema.tables = {&Tables::CbteLiq(), &Tables::CbteLiqFiltroCli(), &Tables::DebitosAut(), &Tables::DebitosAutLog()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        insertLiquidationDefinition(database);
        insertAgreement(database);
    };
    MigrationStep report;
    report.version = 3;
    report.code = insertLiquidationReport;
    // Databases made before members' codes and vouchers were indexed: the
    // provider finds a debit's member by its account key, then its vouchers.
    MigrationStep codes;
    codes.version = 4;
    codes.statements = {u"CREATE INDEX IF NOT EXISTS CLI_CONV_COD_CODIGO ON CLI_CONV_COD (COD_CONV)"_qs,
                        u"CREATE INDEX IF NOT EXISTS CBTES_ID_ENTIDAD ON CBTES (ID)"_qs};
    // Databases that kept a voucher's number in a small integer.
    MigrationStep numbers;
    numbers.version = 5;
    numbers.code = [](Database& database) {
        // Tables::CbteLiq() already declares NRO_CUOTA as Integer, so on a new PostgreSQL database
        // the statement leaves the type as it is.
        if (database.dialect().isPostgres())
            database.exec(u"ALTER TABLE CBTE_LIQ ALTER COLUMN NRO_CUOTA TYPE INTEGER"_qs);
    };
    // Saved liquidations record who changed a row and what a final save confirmed.
    MigrationStep edits;
    edits.version = 6;
    edits.addedColumns = {{&Tables::CbteLiq(), u"USR_ID"_qs}, {&Tables::CbteLiq(), u"CONFIRMADO"_qs}};
    MigrationStep digitalPayment;
    digitalPayment.version = 7;
    digitalPayment.code = payThroughTestProvider;
    migrations.add(u"liquidations"_qs, {schema, demo, report, codes, numbers, edits, digitalPayment});
}
