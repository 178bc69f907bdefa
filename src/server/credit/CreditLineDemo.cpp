/*
 * Fills a demo database with credit lines in three versioned steps. The first adds the process,
 * the voucher kind and the definitions, then the lines that refer to them, and ends with a web
 * line whose grid coefficients come from the real instalment calculation. The second adds a line
 * on the certificate definition, and the third renames a definition that still has its earlier
 * name. Rows with fixed ids are inserted only when missing, while lines are numbered after the
 * highest one present. Rates, articles and the web and certificate definitions are looked up, and
 * what depends on a missing one is left out.
 */
#include "server/credit/CreditLineDemo.h"

#include "common/PackedRecords.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/credit/InstalmentPlan.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace CreditLineDemoDetail {

constexpr int LinesProcess = 48;
// Numbers of their own: none is a definition the editor treats apart.
constexpr int MembershipDefinition = 4801;
constexpr int LoanDefinition = 4802;
constexpr int FixedTermDefinition = 4803;
// The web line's first definition; the economic aid's demo moves the line
// onto the aid's own once the aid has its definition.
constexpr int WebDefinition = 3;
// The fixed-term certificate, whose lines count days instead of instalments.
constexpr int CertificateDefinition = 59;

// The first value must be the key, because it serves both the count and the first placeholder of
// the insert. Table and key names go into the SQL text itself, as names cannot be bound. A row
// already there keeps its contents.
void insertIfMissing(Database& database, const QString& table, const QString& key, const QString& insert,
                     const QVariantList& values)
{
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {values.first()}).toInt() == 0)
        database.exec(insert, values);
}

// The two extra texts are a list of columns and a list of literals in the same order, each
// starting with a comma because they continue a list: \", DIAS_MIN, DIAS_MAX\" goes with \", 30,
// 365\". Both may be empty. The code is not checked against existing lines, so a second call adds
// a second line.
int addLine(Database& database, const QString& code, const QString& name, int definition, const QString& more,
            const QString& moreValues)
{
    // An empty table gives 0 + 1, so the first line gets id 1.
    const int line = database.scalar(u"SELECT COALESCE(MAX(LN_CRED_ID), 0) + 1 FROM LINEAS_CREDITO"_qs).toInt();
    database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_COD, LN_DESCRIPCION, CBTEDEF_ID, MDA_ID, FEC_INI, "
                  "FEC_FIN, TASA_CLASIF_ID, CAP_SIST_CALC_ID, SIS_CALCULO, CUOTA_DTO, DIA_PRIMER_VENC, DIAS_PRE_APROB, "
                  "PUNIT_DIAS, REDONDEO_CUOTA, CAP_MAX_LINEA%1) VALUES (?, ?, ?, ?, 1, '2025-01-01', '2049-12-31', 1, "
                  "1, 'Francés', 0, 0, 0, 1, 2, 0%2)"_qs
                      .arg(more, moreValues),
                  {line, code, name, definition});
    return line;
}

// The code is matched with COD_ART, and the action is stored as ART_ACCION_ID.
struct Concept
{
    const char16_t* code;
    int action;
};

// The line's default rate table and its concepts, in order.
void addRateAndConcepts(Database& database, int line, const QVariant& table, std::initializer_list<Concept> concepts)
{
    // Without a rate table the line is still kept, only with no default rate.
    if (!table.isNull())
        database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                      {line, table});
    int order = 0;
    // The article id comes from a select by code, so a code that no article has adds no row and
    // raises no error. Its order number is used up all the same: if the first of two concepts is
    // missing, the second still gets 2.
    for (const Concept& item : concepts)
        database.exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, NRO_ORDEN, "
                      "CBTEDEF_CANCEL_ID, CANCELA_EN_EMISION, PORC_MAX_DTO) SELECT ?, ART_ID, ?, 'S', 'S', ?, 2, 'N', "
                      "0 FROM ARTICULOS WHERE COD_ART = ?"_qs,
                      {line, item.action, ++order, QString::fromUtf16(item.code)});
}

// The coefficient of Count instalments as the grid dialog computes it on a
// line without financed or per-instalment concepts.
double coefficient(int count, double rate, Currency capital)
{
    // The dates are fixed, issue on 2 June 2025 and first due date one month later, so the
    // coefficients do not depend on the day the step runs.
    PackedRecords::TCuotaCalcParams params;
    params.CapSistCalcID = 1;
    params.FecEmision = TDateTime::encodeDate(2025, 6, 2);
    params.FecPrimerVenc = TDateTime::encodeDate(2025, 7, 2);
    params.CapitalDocumentado = capital;
    params.PorcTasa = rate;
    params.CoefCapital = 1.0;
    params.Cuotas = count;
    params.RedondeoCuota = 2;
    params.CantDec = 2;
    params.CuotasIguales = true;
    const QList<InstalmentPlanRow> plan = CalcInstalmentPlan(params);
    // The first instalment stands for them all because equal instalments were asked for. A first
    // instalment of 5100 on a capital of 25500 would give 0.2. The plan must have at least one
    // row, so the count has to be 1 or more.
    return (plan.first().totCuota / capital).toDouble();
}

void insertDemo(Database& database)
{
    // The process and voucher kind 22 go in first because the definitions below refer to them.
    // Kinds 5 and 6 are used as well but are not inserted here.
    insertIfMissing(database, u"PROCESOS"_qs, u"PRC_ID"_qs,
                    u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Líneas de crédito', 1)"_qs,
                    {LinesProcess});
    insertIfMissing(database, u"CBTE_TIPOS"_qs, u"CBTETIPO_ID"_qs,
                    u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Plazo fijo', 0)"_qs, {22});
    const struct
    {
        int definition;
        int kind;
        const char16_t* name;
    } definitions[] = {{MembershipDefinition, 5, u"Cuota social"},
                       {LoanDefinition, 6, u"Préstamo personal"},
                       {FixedTermDefinition, 22, u"Plazo fijo"}};
    for (const auto& d : definitions)
        insertIfMissing(database, u"CBTE_DEF"_qs, u"CBTEDEF_ID"_qs,
                        u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                        "VALUES (?, 1, ?, 1, ?, ?)"_qs,
                        {d.definition, d.kind, QString::fromUtf16(d.name), LinesProcess});

    // MIN over no rows gives null, which the rest of the function takes as having no rate: the
    // percentage is 0, no rate table is linked and the web line is skipped.
    const QVariant fixedRate =
        database.scalar(u"SELECT MIN(TASAS_INT_ID) FROM TASAS_INT WHERE DESCRIPCION = 'Préstamos personales fija'"_qs);
    // A rate table can have several dated percentages; the descending order puts the one with the
    // latest start first.
    const double percent =
        fixedRate.isNull()
            ? 0
            : database.scalar(u"SELECT PORC_TASA FROM TASAS_INT_DET WHERE TASAS_INT_ID = ? ORDER BY FEC_INI DESC"_qs,
                              {fixedRate})
                  .toDouble();

    // The membership and fixed-term lines get neither a rate table nor concepts, so the id
    // returned is not kept.
    addLine(database, u"CS"_qs, u"Cuota social mensual"_qs, MembershipDefinition, {}, {});
    const int loan = addLine(database, u"PP"_qs, u"Préstamo personal"_qs, LoanDefinition,
                             u", CUOTA_MIN, CUOTA_MAX, CAP_MIN, CAP_MAX, CUOTAS_IGUALES"_qs,
                             u", 1, 36, 1000, 500000, 'S'"_qs);
    addRateAndConcepts(database, loan, fixedRate, {{u"CAPPERS", 1}, {u"TASASERV", 1}});
    addLine(database, u"PF"_qs, u"Plazo fijo de 30 a 365 días"_qs, FixedTermDefinition, u", DIAS_MIN, DIAS_MAX"_qs,
            u", 30, 365"_qs);
    // This line differs from the previous loan in allowing an edited plan: it sets
    // AEC_CUSTOM_ENABLED and leaves CUOTAS_IGUALES out.
    const int custom = addLine(database, u"PC"_qs, u"Préstamo con plan a medida"_qs, LoanDefinition,
                               u", CUOTA_MIN, CUOTA_MAX, CAP_MIN, CAP_MAX, AEC_CUSTOM_ENABLED"_qs,
                               u", 1, 24, 1000, 200000, 'S'"_qs);
    addRateAndConcepts(database, custom, fixedRate, {{u"CAPPERS", 1}, {u"GTOTORG", 2}});

    // The grid needs both the definition and a rate to compute from. The lines added above stay
    // when either is missing.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {WebDefinition}).toInt() == 0
        || fixedRate.isNull())
        return;
    const int web = addLine(database, u"PW"_qs, u"Préstamo por canales electrónicos"_qs, WebDefinition,
                            u", CUOTA_MIN, CUOTA_MAX, CAP_MIN, CAP_MAX, CUOTAS_IGUALES, WEB_ENABLED"_qs,
                            u", 1, 24, 1000, 50000, 'S', 'S'"_qs);
    addRateAndConcepts(database, web, fixedRate, {{u"CAPPERS", 1}, {u"TASASERV", 1}});
    // The grid's new key is needed at once, since its coefficient rows below are stored under it.
    const qint64 grid = database.insertReturning(
        u"INSERT INTO LINEAS_GRILLA (LN_CRED_ID, CAPITAL_STEP, FEC_HORA) VALUES (?, 500, '2025-06-02 10:00:00.000')"_qs,
        {web}, u"LN_GRILLA_ID"_qs).toLongLong();
    // The coefficients are computed at the middle of the web line's range, 25500. The two numbers
    // repeat the CAP_MIN and CAP_MAX given to the line above and must change with them.
    const Currency capital = Currency::fromInt((1000 + 50000) / 2);
    // The percentage is stored next to the coefficient it produced, so each row shows the rate
    // behind it.
    for (const int count : {6, 12})
        database.exec(u"INSERT INTO LINEAS_GRILLA_DET (LN_GRILLA_ID, CUOTAS, COEF, TASA_INT_ID, PORC_TASA) "
                      "VALUES (?, ?, ?, ?, ?)"_qs,
                      {grid, count, coefficient(count, percent, capital), fixedRate, percent});
}

// A fixed-term line on the certificate definition, whose limits are days.
void insertCertificateLine(Database& database)
{
    // The definition is not created here, so a database without it gets no certificate line.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {CertificateDefinition}).toInt() == 0)
        return;
    // The limits are set in days, 30 to 180, and no instalment limits are given.
    addLine(database, u"PFC"_qs, u"Plazo fijo con certificado"_qs, CertificateDefinition,
            u", DIAS_MIN, DIAS_MAX, APLICA_COMPENSATORIO"_qs, u", 30, 180, 'S'"_qs);
}

} // namespace CreditLineDemoDetail

void AddCreditLineDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = CreditLineDemoDetail::insertDemo;
    MigrationStep certificate;
    certificate.version = 2;
    certificate.code = CreditLineDemoDetail::insertCertificateLine;
    // The loans' definition was shipped named as the economic aid's own, and
    // the clerk could not tell the two apart in the lines and the vouchers.
    MigrationStep loanName;
    loanName.version = 3;
    // The old name and the process are both part of the condition, so a definition that was
    // renamed by hand keeps its name. On a new database the first step already writes the new name
    // and this changes nothing.
    loanName.code = [](Database& database) {
        database.exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = 'Préstamo personal' WHERE CBTEDEF_ID = ? AND PRC_ID = ? "
                      "AND CBTE_DSCR = 'Ayuda económica'"_qs,
                      {CreditLineDemoDetail::LoanDefinition, CreditLineDemoDetail::LinesProcess});
    };
    migrations.add(u"credit_line_demo"_qs, {demo, certificate, loanName});
}
