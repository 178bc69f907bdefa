/*
 * Declares the two legalization tables and registers the three migration steps that create them,
 * fill the demo and correct its invoices. The demo step works as a chain: each insert returns the
 * id the next ones bind, so the article and the notaries must exist before the invoices that join
 * them. Rows other modules may already hold, such as the voucher type or the process, are inserted
 * only when absent. The last step finds its invoices by the numbers and the article code the demo
 * step writes, so those literals have to change together.
 */
#include "server/vouchers/LegalizationsSchema.h"

#include "common/DateTime.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/core/PlansSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ReportsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QVariant>

// The table is a function-local static, built on the first call, so another table can refer to it
// whatever order the source files are initialised in.
const TableDecl& Tables::TipoActos()
{
    using namespace TableColumns;
    static const TableDecl table{u"TIPO_ACTOS", {
        Key(u"TIPO_ACTO_ID", ftSmallint),
        Text(u"CODIGO", 10).required(),
        Text(u"NOMBRE", 100).required(),
    }};
    return table;
}

// CBTE_ID is unique, so a voucher has at most one legalization row; CLI_FACT_ID points to the same
// voucher table but at the selling invoice, and may repeat because one invoice sells several
// sheets. The index on LEG_CLAVE declared here only speeds up searches: what keeps a sheet from
// being used twice is the partial unique index of the first migration step.
const TableDecl& Tables::CbteLegal()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_LEGAL", {
        Key(u"CBTE_LEGAL_ID"),
        Integer(u"CBTE_ID").required().unique().references(Cbtes()),
        Text(u"COD_PCIA", 5),
        Text(u"COD_DELEG", 5),
        Text(u"DOC_SERIE", 10),
        Text(u"DOC_NRO", 20),
        Text(u"LEG_SERIE", 10),
        Text(u"LEG_NRO", 20).required(),
        // The sheet as sold: the server derives it from series and number.
        Text(u"LEG_CLAVE", 50),
        Text(u"NRO_MATRICULA", 30),
        Text(u"NRO_REGISTRO", 30),
        Smallint(u"TIPO_ACTO_ID").references(TipoActos()),
        Text(u"TIPO_ACTO", 100),
        Text(u"COD_ACTO", 10),
        Text(u"DEPARTAMENTO", 50),
        Smallint(u"PLAN_ID").references(Planes()),
        Text(u"PLAN_NOMBRE", 30),
        Text(u"COD_PLAN", 10),
        Smallint(u"REP_SYS_ID").references(RepSys()),
        Integer(u"CLI_FACT_ID").references(Cbtes()),
        Text(u"RZ_SOC_TIT", 170),
        Smallint(u"SEXO_TIT_ID"),
        Integer(u"PER_TIT_ID").references(Personas()),
        Smallint(u"PER_RELTIPO_ID"),
        DateTime(u"FEC_ENVIO"),
        Text(u"HASH_ID", 100),
        DateTime(u"FEC_ANUL"),
    }, {Index(u"CBTE_LEGAL_CLAVE", u"LEG_CLAVE")}};
    return table;
}

namespace LegalizationsSchemaDetail {

// Values of LIST_KIND in PRC_CONFIG_IDS: they tell whether ITEM_ID holds a voucher definition or
// an article of the process.
constexpr int ProcessDefinitionsList = 9;
constexpr int ProcessArticlesList = 2;
// The CLI_TIPO_ID of both notaries; insertDemo writes the same 2 as a literal in the adscript
// category, so the two must agree.
constexpr int MemberClient = 2;
// Relations of a notary with the holder of the registry he works in.
constexpr int HolderRelation = 17;
// The type says what the related person is to the owner of the row: 14 stands on the adscript's
// row and points to the holder, which is why insertDemo labels it 'Titular del registro' and
// labels 17 'Adscripto del registro'.
constexpr int AdscriptRelation = 14;
// The adscript notaries' category: a relation of type 14 puts it.
constexpr int AdscriptPlan = 29;
// The demo's Tit_PlanID: the active members' category.
constexpr int HolderPlan = 1;
constexpr int CurrentAccountSale = 2; // COND_VTA_ID

QVariant scalar(Database& database, const QString& sql, const QVariantList& binds = {})
{
    return database.scalar(sql, binds);
}

// Builds what a legalization voucher needs in order to be issued: type, letter, process,
// definition with its properties, and numbered book. The type and the process come first because
// the definition carries both ids.
int insertDefinition(Database& database)
{
    // The id is bound twice, once as the value and once for the check, so a type already there is
    // left as it is instead of colliding with this one.
    database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) SELECT ?, 'Legalización', 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?)"_qs,
                  {LegalizationVoucherType, LegalizationVoucherType});
    // Legalizations have no fiscal letter: X whatever the notary's VAT class.
    database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs,
                  {LegalizationVoucherType});
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, 'Legalizaciones', 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                  {LegalizationProcess, LegalizationProcess});
    const int definition = NextDemoDefinitionId(database);
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, ?, 1, 'Legalización', ?)"_qs,
                  {definition, LegalizationVoucherType, LegalizationProcess});
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"S"_qs}, {u"GEN_OBLIGACION"_qs, u"N"_qs}, {u"TIENE_VALORES"_qs, u"N"_qs},
        // Paid at the counter when the sheet is legalized.
        {u"COND_VTA_ID"_qs, u"1"_qs}};
    // The property's id is looked up by name, so a name that BZO_PROPS does not hold for
    // definitions inserts no row and raises no error.
    for (const auto& [name, value] : properties)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {definition, value, BzoCbteDef, name});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {LegalizationProcess, ProcessDefinitionsList, definition});
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Legalizaciones X - Punto de venta 9', 9, 'X', ?, 'S', 1, 0, 2, 2)"_qs,
        {LegalizationVoucherType}, u"TAL_ID"_qs);
    // The join has no condition, so the book becomes the default of each user on each PC: 2 PCs
    // and 3 users give 6 rows. PCs and users added later get nothing from here.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                  "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                  {book, definition});
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    return definition;
}

// The sheet article: numbered sheets "A<number>B" (and some without series)
// that the association sells to notaries.
QVariant insertSheetArticle(Database& database)
{
    const QVariant article = database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
        "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
        "VALUES ('FOJALEG', 'Foja de legalización', 2, 1, 1, 1, 1, 3, 1, 0, 0, 1, ?)"_qs,
        {SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 1, 2, 9, 0, 0))}, u"ART_ID"_qs);
    // Prefix and suffix wrap the number to make the serial: 101 becomes "A101B", the form
    // insertDemo uses for its sheets and LEG_CLAVE stores.
    database.exec(u"INSERT INTO MERCADERIA (ART_ID, SERIAL, STOCK, PAIS_ORIG_ID, SERIAL_PREFIX, SERIAL_SUFFIX) "
                  "VALUES (?, 'S', 'S', 1, 'A', 'B')"_qs,
                  {article});
    // Sold to notaries only, at the price of their own list.
    const QVariant list = database.insertReturning(
        u"INSERT INTO LST_PRECIOS (COD_LISTA, DSCR_LISTA, LST_PR_CLASIF_ID, MDA_ID, FEC_INI) "
        "SELECT 'ESC', 'Escribanos', MIN(LST_PR_CLASIF_ID), 1, '2026-01-01' FROM LST_PR_CLASIF"_qs,
        {}, u"LST_PR_ID"_qs);
    // The 1500 is written again in insertSheetInvoice, both for the line and for the invoice
    // total; a new price has to change there too.
    database.exec(u"INSERT INTO LST_PR_ART (LST_PR_ID, ART_ID, MDA_ID, PORC_MARGEN, PR_NETO, PR_FINAL) "
                  "VALUES (?, ?, 1, 0, 1500, 1500)"_qs,
                  {list, article});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {LegalizationProcess, ProcessArticlesList, article});
    return article;
}

// Creates the person first and the client on top of it, and returns the CLI_ID, not the PER_ID.
// The profession 'Escribano/a' is found by name and the plan by id, so insertDemo must have added
// both before the first call.
QVariant insertNotary(Database& database, const QString& surname, const QString& names, int sex, qint64 document,
                      const QString& code, int plan, const QString& licence, const QString& registry)
{
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, IVA_CLASIF_ID, PAIS_ID, "
        "LOC_NAC_ID) VALUES (?, ?, ?, 1, ?, ?, 4, 1, 1)"_qs,
        {surname, names, surname + u' ' + names, document, sex}, u"PER_ID"_qs);
    database.exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DEFECTO) VALUES (?, 'Av. Colón', '1020', "
                  "(SELECT MIN(LOC_ID) FROM LOCALIDADES), 'S')"_qs,
                  {person});
    database.exec(u"INSERT INTO PER_PROF (PER_ID, PROF_ID, NRO_MATRICULA, NRO_REGISTRO) VALUES (?, ?, ?, ?)"_qs,
                  {person, scalar(database, u"SELECT PROF_ID FROM PROFESIONES WHERE PROFESION = 'Escribano/a'"_qs),
                   licence, registry});
    const QVariant client = database.insertReturning(
        u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
        "VALUES (?, ?, ?, ?, '2024-03-01', 1, 1)"_qs,
        {person, MemberClient, code, plan}, u"CLI_ID"_qs);
    // The plan and state histories open on the client's own FEC_ALTA with the same plan, code and
    // state, so that the history agrees with the CLIENTES row from its first day.
    database.exec(u"INSERT INTO CLI_PLANES (CLI_ID, PLAN_ID, FEC_INI, COD_CLI, UPD_COD_CLI) "
                  "VALUES (?, ?, '2024-03-01', ?, 'S')"_qs,
                  {client, plan, code});
    database.exec(u"INSERT INTO CLI_EST_HIST (CLI_ID, CLI_EST_ID, FEC_INI) VALUES (?, 1, '2024-03-01')"_qs, {client});
    // The pair BZO_ID 1 and the client's id is what insertSheetInvoice searches to charge the
    // invoice. The code derives from the client's: ESC001 gets account CC-ESC001.
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, "
                  "DEFECTO) VALUES (1, ?, 301, ?, ?, ?, 1, '2024-03-01', 'S')"_qs,
                  {client, u"CC-"_qs + code, u"CC-"_qs + code, u"Cta. Cte. "_qs + surname + u' ' + names});
    return client;
}

// An invoice of the notary selling him the sheets on his current account,
// each leaving the central deposit with its number after arriving there.
void insertSheetInvoice(Database& database, const QVariant& client, const QVariant& article, int number,
                        const QStringList& sheets)
{
    const QVariant account = scalar(database, u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
    // Four sheets make 6000 and two make 3000. The amount goes into both IMPORTE and SALDO, of the
    // invoice and of its line, so the invoice starts wholly owed.
    const double amount = 1500.0 * double(sheets.size());
    const QVariant invoice = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
        "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, USR_ID, FEC_ALTA) VALUES (1, 1, 1, ?, ?, "
        "'2026-12-01', '2026-12-01', '2026-12-01', 3, ?, 'B', ?, ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS), "
        "'2026-12-01 10:00:00.000')"_qs,
        {client, account, number, amount, amount, CurrentAccountSale}, u"CBTE_ID"_qs);
    // One line covers all the sheets, with their count as quantity; the single sheets are told
    // apart only by the stock movements below.
    const QVariant line = database.insertReturning(
        u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, IMPORTE, "
        "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, ?, 1500, 1500, ?, ?, ART_CLASIF_ID FROM ARTICULOS "
        "WHERE ART_ID = ?"_qs,
        {invoice, sheets.size(), amount, amount, article}, u"CBTEDET_ID"_qs);
    for (const QString& sheet : sheets) {
        // The arrival has no CBTEDET_ID, as no voucher line caused it, and is dated before the
        // sale so that the sheet is in stock when it leaves.
        database.exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE, USR_ID, FEC_ALTA) "
                      "VALUES (?, 1, '2026-11-20', 1, ?, (SELECT MIN(USR_ID) FROM USUARIOS), "
                      "'2026-11-20 09:00:00.000')"_qs,
                      {article, sheet});
        // CBTEDET_ID ties the serial to the invoice line, the one link from a sheet to the invoice
        // that sold it. With the arrival's +1 this -1 leaves the serial at zero in the deposit.
        database.exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, NRO_SERIE, USR_ID, "
                      "FEC_ALTA) VALUES (?, 1, ?, '2026-12-01', -1, ?, (SELECT MIN(USR_ID) FROM USUARIOS), "
                      "'2026-12-01 10:00:00.000')"_qs,
                      {article, line, sheet});
    }
}

// The order matters: the article step also creates the price list given to the notaries further
// down, and the profession and the category must exist before insertNotary uses them.
void insertDemo(Database& database)
{
    insertDefinition(database);
    const QVariant article = insertSheetArticle(database);
    database.exec(u"INSERT INTO TIPO_ACTOS (CODIGO, NOMBRE) VALUES ('ESC', 'Escritura pública'), "
                  "('CFI', 'Certificación de firmas'), ('POD', 'Poder general')"_qs);
    // The id is the highest one plus 1; COALESCE makes it 1 when the table is empty, where MAX
    // alone would give null.
    database.exec(u"INSERT INTO PROFESIONES (PROF_ID, PROFESION) SELECT COALESCE(MAX(PROF_ID), 0) + 1, 'Escribano/a' "
                  "FROM PROFESIONES"_qs);
    // The adscript notaries' category; the holders' is the parameter Tit_PlanID's (the active members').
    database.exec(u"INSERT INTO PLANES (PLAN_ID, ABREV, NOMBRE, COD_PLAN, PLANTAL_ID, CLI_TIPO_ID) "
                  "VALUES (?, 'ADS', 'Escribano adscripto', 'S', 1, 2)"_qs,
                  {AdscriptPlan});
    // The category was inserted with an explicit id, which does not advance a key sequence: one
    // standing at 28 would hand out 29 next and collide with it. The dialect gives the statement
    // that catches it up, or an empty text when there is nothing to run.
    const QString sync = database.dialect().keySequenceSyncSql(u"PLANES"_qs, u"PLAN_ID"_qs);
    if (!sync.isEmpty())
        database.exec(sync);
    database.exec(u"INSERT INTO PER_REL_TIPOS (PER_RELTIPO_ID, PER_RELACION) SELECT ?, 'Titular del registro' "
                  "WHERE NOT EXISTS (SELECT 1 FROM PER_REL_TIPOS WHERE PER_RELTIPO_ID = ?)"_qs,
                  {AdscriptRelation, AdscriptRelation});
    database.exec(u"INSERT INTO PER_REL_TIPOS (PER_RELTIPO_ID, PER_RELACION) SELECT ?, 'Adscripto del registro' "
                  "WHERE NOT EXISTS (SELECT 1 FROM PER_REL_TIPOS WHERE PER_RELTIPO_ID = ?)"_qs,
                  {HolderRelation, HolderRelation});

    // Both notaries carry registry number 45 with different licences, which is what makes them
    // holder and adscript of one registry.
    const QVariant holder = insertNotary(database, u"Echeverría"_qs, u"Laura Inés"_qs, 3, 22345678, u"ESC001"_qs, HolderPlan,
                                         u"1234"_qs, u"45"_qs);
    const QVariant adscript = insertNotary(database, u"Ferreyra"_qs, u"Martín"_qs, 2, 30111222, u"ESC002"_qs,
                                           AdscriptPlan, u"2210"_qs, u"45"_qs);
    // The adscript works in the holder's registry.
    database.exec(u"INSERT INTO PER_PER (PER_ID, PER_REL_ID, APELLIDO, NOMBRES, RZ_SOC, SEXO_ID, PER_RELTIPO_ID) "
                  "SELECT a.PER_ID, h.PER_ID, hp.APELLIDO, hp.NOMBRES, hp.RZ_SOC, hp.SEXO_ID, ? FROM CLIENTES a, "
                  "CLIENTES h JOIN PERSONAS hp ON hp.PER_ID = h.PER_ID WHERE a.CLI_ID = ? AND h.CLI_ID = ?"_qs,
                  {AdscriptRelation, adscript, holder});
    for (const QVariant& notary : {holder, adscript})
        database.exec(u"INSERT INTO CLI_LST_PRECIOS (CLI_ID, LST_PR_ID, NRO_ORDEN) SELECT ?, LST_PR_ID, 1 "
                      "FROM LST_PRECIOS WHERE COD_LISTA = 'ESC'"_qs,
                      {notary});
    // The sheet "300" has neither prefix nor suffix, to cover sheets without series. The numbers
    // 9101 and 9102 are the ones oweTheSheetInvoices searches for.
    insertSheetInvoice(database, holder, article, 9101, {u"A101B"_qs, u"A102B"_qs, u"A103B"_qs, u"300"_qs});
    insertSheetInvoice(database, adscript, article, 9102, {u"A201B"_qs, u"A202B"_qs});
    database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS, REP_DSCR) SELECT ?, 'Foja de legalización', "
                  "'El formulario de la legalización, con la foja del documento y la del escribano.' "
                  "WHERE NOT EXISTS (SELECT 1 FROM REP_SYS WHERE REP_SYS_ID = ?)"_qs,
                  {LegalizationFormReport, LegalizationFormReport});
    database.exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (?, ?)"_qs,
                  {LegalizationFormReport, LegalizationProcess});
}


// The sheet invoices as first shipped were settled with no receipt: they
// are owed on the notary's account. An invoice paid or changed since stays
// as it is.
void oweTheSheetInvoices(Database& database)
{
    // Besides number and article, an invoice must be in state 1, have a zero balance, have a line
    // worth its whole amount, and appear on neither side of CBTE_IMPUT, which would mean a payment
    // was applied. Where insertDemo has just written the invoices with SALDO equal to IMPORTE,
    // none matches and this step changes nothing.
    const QString sheetInvoices =
        u"SELECT v.CBTE_ID FROM CBTES v JOIN CBTE_DET l ON l.CBTE_ID = v.CBTE_ID JOIN ARTICULOS a ON a.ART_ID = l.ART_ID "
        "WHERE v.CBTEDEF_ID = 1 AND v.CBTE_PTOVTA = 3 AND v.CBTE_NRO IN (9101, 9102) AND v.CBTE_LETRA = 'B' "
        "AND a.COD_ART = 'FOJALEG' AND v.CBTE_EST_ID = 1 AND v.SALDO = 0 AND l.IMPORTE = v.IMPORTE "
        "AND NOT EXISTS (SELECT 1 FROM CBTE_IMPUT i WHERE i.CBTE_APLIC_ID = v.CBTE_ID OR i.CBTE_CANCEL_ID = v.CBTE_ID)"_qs;
    // The lines go before the headers: the selection asks for a header balance of zero, so raising
    // that first would leave no invoice to select here.
    database.exec(u"UPDATE CBTE_DET SET SALDO = IMPORTE WHERE SALDO = 0 AND CBTE_ID IN (%1)"_qs.arg(sheetInvoices));
    // The selection does not look at the line's balance, so it still finds the same invoices after
    // the update above. COALESCE keeps a sale condition already stored and fills only a null one.
    database.exec(u"UPDATE CBTES SET SALDO = IMPORTE, COND_VTA_ID = COALESCE(COND_VTA_ID, ?) WHERE CBTE_ID IN (%1)"_qs.arg(
                      sheetInvoices),
                  {CurrentAccountSale});
}

} // namespace LegalizationsSchemaDetail

void AddLegalizationsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // TIPO_ACTOS comes before CBTE_LEGAL, whose foreign key points to it.
    schema.tables = {&Tables::TipoActos(), &Tables::CbteLegal()};
    schema.addedColumns = {{&Tables::PerProf(), u"NRO_REGISTRO"_qs}};
    // Sheets of live legalizations only: an annulled one frees its sheet.
    schema.statements = {
        u"CREATE UNIQUE INDEX CBTE_LEGAL_VIGENTE ON CBTE_LEGAL (LEG_CLAVE) WHERE FEC_ANUL IS NULL"_qs};
    // The demo fills TIPO_ACTOS and PER_PROF.NRO_REGISTRO, both created by the first step, so it
    // cannot move ahead of it.
    MigrationStep demo;
    demo.version = 2;
    demo.code = LegalizationsSchemaDetail::insertDemo;
    MigrationStep owed;
    owed.version = 3;
    owed.code = LegalizationsSchemaDetail::oweTheSheetInvoices;
    migrations.add(u"legalizations"_qs, {schema, demo, owed});
}
