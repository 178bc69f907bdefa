/*
 * Sets up demo data for three variants of the economic aid, in three migration steps. The first
 * copies the aid's definition for each variant, then adds credit lines with their concepts, rates
 * and agreements. The second gives the optics agreement longer grid plans, and the third moves the
 * bookshop's lines to the aid's definition where a database still has them on the former one. The
 * later steps look for what the first one leaves, by the fixed ids declared below, and do nothing
 * where it is absent.
 */
#include "server/credit/AidVariantsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"
#include "server/credit/RateTablesSchema.h"

#include <QString>
#include <QVariant>

#include <tuple>

namespace AidVariantsDemoDetail {

// PRC_ID values of the variants; insertAidDefinition creates the process if PROCESOS lacks it.
constexpr int ChequeAidProcess = 38;
constexpr int ProviderAidProcess = 46;
constexpr int MigrationProcess = 55;
// The economic aid whose set-up the variants copy.
constexpr int AidProcess = 5;
// The model definition: its type, class and properties are copied to each variant, and the
// bookshop's lines belong to it directly.
constexpr int AidDefinition = 33;
constexpr int ChequeAidDefinition = 7101;
constexpr int MigrationDefinition = 7103;
constexpr int ProviderAidDefinition = 42;
constexpr int ProviderVoucherDefinition = 41;
constexpr int InvoiceType = 1;
// Lines of rate-financed provider agreements are the economic aid's; the
// demo put them on definition 3, a credit note here, before.
constexpr int FormerRateFinancedLinesDefinition = 3;
// Ids in LINEAS_CREDITO, a numbering apart from the definitions': 7101 is here the cheque line, in
// CBTE_DEF the cheque aid, and below the bookshop's agreement number.
constexpr int ChequeLine = 7101;
constexpr int MigrationLine = 7102;
constexpr int GridLine = 7103;
constexpr int GridCustomLine = 7104;
constexpr int RateLine = 7105;
constexpr int RateCustomLine = 7106;
// Agreement numbers are CONV_NRO values, not keys; the CONV_ID is looked up or returned by the
// insert.
constexpr int BookshopAgreementNumber = 7101;
constexpr int OpticsAgreementNumber = 2;

bool exists(Database& database, const QString& sql, const QVariantList& binds)
{
    // A Null reply converts to 0, so it counts as not found.
    return database.scalar(sql, binds).toInt() > 0;
}

// A process, its client definition with the economic aid's properties and
// process lists.
void insertAidDefinition(Database& database, int process, int definition, const QString& name)
{
    if (!exists(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {process}))
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 1)"_qs, {process, name});
    // Only the id, the name and the process are new; the rest is read from definition 33. As an
    // INSERT from a SELECT it adds nothing if that definition is missing, which is why insertDemo
    // checks for it beforehand.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "SELECT ?, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, ?, ? FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                  {definition, name, process, AidDefinition});
    // BZO_PROP_DEF holds properties of several kinds of object, so the copy is limited to those of
    // voucher definitions and changes only the ID.
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, ?, VALOR "
                  "FROM BZO_PROP_DEF WHERE BZO_ID = ? AND ID = ?"_qs,
                  {definition, BzoCbteDef, AidDefinition});
    // These lists hang from the process, not from the definition, so they are copied from process
    // 5.
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) SELECT ?, LIST_KIND, ITEM_ID "
                  "FROM PRC_CONFIG_IDS WHERE PRC_ID = ?"_qs,
                  {process, AidProcess});
}

// Creates a fixed rate with a single period, open-ended from 2024-01-01, and returns its id. The
// percentage goes into the header and the period alike, so the two agree.
QVariant rateTable(Database& database, const QString& name, const QString& percent)
{
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                  "TASASINT_TIPO_ID, PORC_INTERES) SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1, ?, 1, 'Fija', 'S', 1, ? "
                  "FROM TASAS_INT"_qs,
                  {name, percent});
    // The id was taken as the highest plus one (1 in an empty table), so the highest id now is the
    // new row's. No other insert into TASAS_INT may come between the two statements.
    const QVariant table = database.scalar(u"SELECT MAX(TASAS_INT_ID) FROM TASAS_INT"_qs);
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) "
                  "VALUES (?, '2024-01-01', NULL, ?)"_qs,
                  {table, percent});
    return table;
}

// What differs between the demo's credit lines; insertLine writes the other columns with the same
// values for all of them.
struct LineDemo
{
    int id;
    QString name;
    int definition;
    // Goes to CUOTA_MAX; the minimum is fixed at 1, so the cheque line with 1 here allows a single
    // instalment.
    int maxInstalments;
    // Goes to DIAS_PRE_APROB; 0 is the line approved on issue.
    int preApprovalDays;
    // Goes to DIAS_MIN_VENC, the least days counted to crediting; 0 sets no minimum.
    int minDaysToCredit;
    // 'S' or 'N' for AEC_CUSTOM_ENABLED; 'S' marks the lines for hand-edited plans.
    QString custom;
    // A TASAS_INT_ID, or Null for a line without a rate table of its own.
    QVariant rate;
};

// Inserts the line and, if it has a rate, the link to it as the default. The line goes first
// because the link carries its id.
void insertLine(Database& database, const LineDemo& line)
{
    database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_DESCRIPCION, CBTEDEF_ID, TASA_CLASIF_ID, CUOTA_MIN, "
                  "CUOTA_MAX, CAP_MIN, CAP_MAX, FEC_INI, FEC_FIN, CAP_SIST_CALC_ID, SIS_CALCULO, PUNIT_SIST_CALC_ID, "
                  "PUNIT_TASA_ID, DIAS_PRE_APROB, CUOTAS_IGUALES, REDONDEO_CUOTA, APLICA_COMPENSATORIO, DIAS_MIN, "
                  "DIAS_MAX, WEB_ENABLED, DIAS_MIN_VENC, DIA_PRIMER_VENC, DIA_CORTE, AEC_CUSTOM_ENABLED) VALUES "
                  "(?, ?, ?, 1, 1, ?, 100, 5000000, '2024-01-01', '2049-12-31', 1, 'Francés', 1, 1, ?, 'S', 2, 'N', "
                  "0, 0, 'N', ?, 10, 20, ?)"_qs,
                  {line.id, line.name, line.definition, line.maxInstalments, line.preApprovalDays,
                   line.minDaysToCredit, line.custom});
    if (!line.rate.isNull())
        database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                      {line.id, line.rate});
}

// Adds an article to a line as a required, enabled concept at the given position. Without a
// formula EXT_FUNC_ID stays Null, as for the capital and the service rate.
void addConcept(Database& database, int line, const QVariant& article, int action, int order,
                const QVariant& formula = QVariant())
{
    database.exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, NRO_ORDEN, "
                  "EXT_FUNC_ID, PORC_MAX_DTO) VALUES (?, ?, ?, 'S', 'S', ?, ?, 0)"_qs,
                  {line, article, action, order, formula});
}

// Makes the line available under the agreement; a line can be offered by several agreements, one
// row for each.
void offerLine(Database& database, const QVariant& agreement, int line)
{
    database.exec(u"INSERT INTO CONV_LINEA_CREDITO (CONV_ID, LN_CRED_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                  {agreement, line});
}

void insertDemo(Database& database)
{
    const QVariant capital = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CAPPERS'"_qs);
    const QVariant service = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'TASASERV'"_qs);
    const QVariant optics = database.scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = ?"_qs,
                                            {OpticsAgreementNumber});
    // Everything is checked before the first insert, so a database lacking one of these gets none
    // of this demo instead of half of it. The optics agreement is needed for more than its own
    // lines: the bookshop's agreement copies its owner and account from it.
    if (capital.isNull() || service.isNull() || optics.isNull()
        || !exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {AidDefinition}))
        return;
    // The definitions come before the credit lines, which refer to them by id.
    insertAidDefinition(database, ChequeAidProcess, ChequeAidDefinition, u"Ayuda con cheque"_qs);
    insertAidDefinition(database, MigrationProcess, MigrationDefinition, u"Migración de préstamo"_qs);
    insertAidDefinition(database, ProviderAidProcess, ProviderAidDefinition, u"Ayuda económica a proveedor"_qs);
    // What the association pays the provider, on the provider's account.
    // An invoice of the provider's, not an aid.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "SELECT ?, 2, ?, CBTECLASIF_ID, 'Pago a proveedor por convenio' FROM CBTE_DEF "
                  "WHERE CBTEDEF_ID = ?"_qs,
                  {ProviderVoucherDefinition, InvoiceType, AidDefinition});

    // The expenses article serves both the cheque line and the migration line, each with a formula
    // of its own; the commission serves the four provider lines.
    const QVariant expenses = AddDemoConcept(database, u"GTOCHQ"_qs, u"Gastos administrativos del adelanto"_qs, 3);
    const QVariant commission = AddDemoConcept(database, u"COMPROV"_qs, u"Comisión de financiación"_qs, 3);
    // The tax is looked up by name. Where it does not exist the expenses simply carry none, and
    // the rest of the demo goes on.
    const QVariant vat = database.scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs);
    if (!vat.isNull())
        database.exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, 1)"_qs, {expenses, vat});

    // Cheques: a monthly service rate of 3 counted over at least 45 days,
    // approved on issue, with 100 of administrative expenses.
    insertLine(database, {ChequeLine, u"Adelanto con cheque"_qs, ChequeAidDefinition, 1, 0, 45, u"N"_qs,
                          rateTable(database, u"Adelantos con cheque"_qs, u"3"_qs)});
    addConcept(database, ChequeLine, capital, 1, 1);
    addConcept(database, ChequeLine, service, 1, 2);
    // The formula is the constant 100, whatever the amount of the aid.
    addConcept(database, ChequeLine, expenses, 1, 3, AddDemoFormula(database, u"Gastos del adelanto"_qs, u"100"_qs));

    // Migrated loans carry 300 of charges spread over what is left to pay.
    insertLine(database, {MigrationLine, u"Préstamos migrados"_qs, MigrationDefinition, 120, 0, 0, u"N"_qs, {}});
    // There is no service concept here, in keeping with the line's missing rate.
    addConcept(database, MigrationLine, capital, 1, 1);
    addConcept(database, MigrationLine, expenses, 1, 2,
               AddDemoFormula(database, u"Gastos de migración"_qs, u"300"_qs));

    // The bookshop lends at the association's rate and is paid in two
    // payments 30 days apart.
    const QVariant bookshop = database.insertReturning(
        u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, "
        "CONVGRUPO_ID, DIAS, CUOTAS, DIAS_VENC, DIA_CORTE, NRO_DIAS_VENC, CIERRE_PARC_ENABLED, CALC_RGOS, "
        "IMPUT_AGRUPADA, LIQ_FILTER_ENABLED) SELECT ?, 'Librería del Centro - Financiación', 5, BZO_ID, ID, CTA_ID, "
        "'2025-01-01', '2030-12-31', 1, 30, 2, 0, 0, 0, 'N', 'N', 'N', 'N' FROM CONVENIOS WHERE CONV_ID = ?"_qs,
        {BookshopAgreementNumber, optics}, u"CONV_ID"_qs);
    // MIN answers Null when no table has this name, and insertLine then leaves the bookshop's
    // lines without a rate.
    const QVariant fixed = database.scalar(
        u"SELECT MIN(TASAS_INT_ID) FROM TASAS_INT WHERE DESCRIPCION = 'Préstamos personales fija'"_qs);
    // Two lines for each agreement, one plain and one for hand-edited plans. The optics lines have
    // no rate because their amounts come from the agreement's grid; the bookshop's use the
    // association's fixed rate and so belong to the economic aid's own definition.
    const LineDemo financed[] = {
        {GridLine, u"Financiación óptica"_qs, ProviderAidDefinition, 24, 10, 0, u"N"_qs, {}},
        {GridCustomLine, u"Financiación óptica a medida"_qs, ProviderAidDefinition, 24, 10, 0, u"S"_qs, {}},
        {RateLine, u"Financiación de librería"_qs, AidDefinition, 24, 10, 0, u"N"_qs, fixed},
        {RateCustomLine, u"Financiación de librería a medida"_qs, AidDefinition, 24, 10, 0, u"S"_qs,
         fixed},
    };
    // The line is inserted before its concepts and its offer, since both carry its id.
    for (const LineDemo& line : financed) {
        insertLine(database, line);
        addConcept(database, line.id, capital, 1, 1);
        addConcept(database, line.id, service, 1, 2);
        // The commission is present on the line but its formula yields 0.
        addConcept(database, line.id, commission, 1, 3, AddDemoFormula(database, u"Comisión"_qs, u"0"_qs));
        offerLine(database, line.definition == ProviderAidDefinition ? optics : bookshop, line.id);
    }
}

// Long optics financing: 120,000 in 12 or in 120 instalments, which the
// optics line now allows.
void insertLongGridRows(Database& database)
{
    // Grid rows belong to a grid and not to the agreement, so the optics' active one is looked up.
    const QVariant grid = database.scalar(u"SELECT g.CONV_GRILLA_ID FROM CONV_GRILLA g JOIN CONVENIOS c "
                                          "ON c.CONV_ID = g.CONV_ID WHERE c.CONV_NRO = ? AND g.ACTIVO = 'S'"_qs,
                                          {OpticsAgreementNumber});
    // The optics line is missing if insertDemo found its requirements unmet, and then there is
    // nothing to extend.
    if (grid.isNull()
        || !exists(database, u"SELECT COUNT(*) FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {GridLine}))
        return;
    // Each row holds the instalments, what the provider is paid per instalment and what the member
    // pays. In 12 instalments that is 132,000 against 135,600, a difference of 3,600; in 120 it is
    // 168,000 against 174,000, a difference of 6,000.
    for (const auto& [cuotas, provider, member] :
         {std::tuple{12, u"11000.00"_qs, u"11300.00"_qs}, std::tuple{120, u"1400.00"_qs, u"1450.00"_qs}})
        database.exec(u"INSERT INTO CONV_GRILLA_DET (CONV_GRILLA_ID, CAPITAL, CUOTAS, IMP_CUOTA_PROV, IMP_CUOTA_CLI, "
                      "FEC_UPD) VALUES (?, '120000.00', ?, ?, ?, '2026-02-02 10:15:00.000')"_qs,
                      {grid, cuotas, provider, member});
    // The line was inserted with a maximum of 24 instalments, which would leave the row of 120 out
    // of its range.
    database.exec(u"UPDATE LINEAS_CREDITO SET CUOTA_MAX = 120 WHERE LN_CRED_ID = ?"_qs, {GridLine});
}

// The bookshop's lines of a database made before move to the economic aid's
// definition while they are as shipped and no voucher uses them.
void moveRateFinancedLinesToTheAid(Database& database)
{
    // The condition on the former definition limits this to lines nobody has moved. In a database
    // where insertDemo has just put them on definition 33, it matches nothing. A line that some
    // voucher uses stays where it is, so that the voucher and its line keep the same definition.
    for (const int line : {RateLine, RateCustomLine})
        database.exec(u"UPDATE LINEAS_CREDITO SET CBTEDEF_ID = ? WHERE LN_CRED_ID = ? AND CBTEDEF_ID = ? AND NOT "
                      "EXISTS (SELECT 1 FROM CBTES C WHERE C.LN_CRED_ID = LINEAS_CREDITO.LN_CRED_ID)"_qs,
                      {AidDefinition, line, FormerRateFinancedLinesDefinition});
}

} // namespace AidVariantsDemoDetail

// Registers the three steps under one name. The second needs the line the first inserts, so the
// numbers have to keep this order, and a further change to the demo belongs in a new step, since
// databases may already have run these.
void AddAidVariantsDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = AidVariantsDemoDetail::insertDemo;
    MigrationStep longGrid;
    longGrid.version = 2;
    longGrid.code = AidVariantsDemoDetail::insertLongGridRows;
    MigrationStep rateFinancedLines;
    rateFinancedLines.version = 3;
    rateFinancedLines.code = AidVariantsDemoDetail::moveRateFinancedLinesToTheAid;
    migrations.add(u"aid_variants_demo"_qs, {demo, longGrid, rateFinancedLines});
}
