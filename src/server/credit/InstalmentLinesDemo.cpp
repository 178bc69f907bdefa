/*
 * Rewrites the stored lines of a few seeded demo loans in two migration steps. The first step
 * redirects existing instalment lines to other articles, then gives a capital line to instalments
 * that have no lines. The second step takes one loan, has CalcInstalmentPlan work out a schedule
 * for it and splits its instalments into capital and interest. It has to come second, because it
 * accepts only instalments that hold the single capital line the first step adds. Both steps find
 * their loans by member code, number and issue date and test the stored values in SQL, so rows
 * that no longer match are passed over.
 */
#include "server/credit/InstalmentLinesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/credit/CreditConceptsDemo.h"
#include "server/credit/InstalmentPlan.h"
#include "server/vouchers/VatRowsDemo.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cmath>

namespace InstalmentLinesDemoDetail {

// These go into CBTEDEF_ID and CBTEREL_CLASIF_ID conditions. LoanAidDemo.cpp seeds its
// refinanceable loan with the same 33, 34 and 2, so the numbers must stay equal in both places.
constexpr int LoanDefinition = 33;
constexpr int InstalmentDefinition = 34;
constexpr int InstalmentRelation = 2;
// The class the first demo seeded its loan concepts with; no rule reads it.
constexpr int ShippedLoanClass = 11;
// The LN_CRED_ID whose LINEA_ART rows replaceConcept redirects along with the stored lines.
constexpr int ShippedLine = 1;

// The three values that together pick out one loan. They are plain literals so that the tables
// below can be constexpr; loanBinds turns them into bindable strings.
struct ShippedLoan
{
    const char16_t* member;
    int number;
    const char16_t* issued;
};

// The demo's own loans, by member, number and issue date: their ids differ
// from one database to another.
constexpr ShippedLoan WithUnknownConcepts[] = {{u"A000001", 1, u"2024-02-01"}, {u"A000002", 2, u"2024-04-02"}};
// The first entry is the loan that insertRefinanceableAid creates. Without the capital lines it
// gets here, scheduleRefinanceableLoan would find no instalments and leave it alone.
constexpr ShippedLoan WithoutLines[] = {
    {u"R000001", 9201, u"2025-09-01"}, {u"A000091", 901, u"2024-05-06"}, {u"A000091", 902, u"2024-05-20"}};

// The instalments of one shipped loan, as a subquery of CBTE_IDs.
const QString InstalmentsOf =
    u"SELECT r.CBTE_ID FROM CBTE_CBTE r JOIN CBTES q ON q.CBTE_ID = r.CBTE_ID JOIN CBTES p ON p.CBTE_ID = r.CBTE_REL_ID "
    "JOIN CLIENTES k ON k.CLI_ID = p.ID WHERE r.CBTEREL_CLASIF_ID = %1 AND q.CBTEDEF_ID = %2 AND p.CBTEDEF_ID = %3 "
    "AND k.COD_CLI = ? AND p.CBTE_NRO = ? AND p.FEC_EMISION = ?"_qs.arg(InstalmentRelation)
        .arg(InstalmentDefinition)
        .arg(LoanDefinition);

// The order matches the three marks at the end of InstalmentsOf: member code, number, issue date.
// Callers append these after their own binds, which works as long as the subquery's marks come
// last in the statement.
QVariantList loanBinds(const ShippedLoan& loan)
{
    return {QString::fromUtf16(loan.member), loan.number, QString::fromUtf16(loan.issued)};
}

// The code is looked up at run time because the shipped article's id is not fixed here;
// replaceConcept takes a null result as nothing to replace.
QVariant articleByCode(Database& database, const QString& code)
{
    return database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
}

// A line of a shipped concept takes the one the rules read, with its
// code, text and class.
void replaceConcept(Database& database, const QVariant& shipped, int target)
{
    // Without the shipped article there is no stored line and no LINEA_ART row to redirect.
    if (shipped.isNull())
        return;
    // A line must have the shipped article, the shipped class and a place in one of these loans'
    // instalments. One whose class was changed since keeps its article.
    for (const ShippedLoan& loan : WithUnknownConcepts)
        database.exec(u"UPDATE CBTE_DET SET ART_ID = a.ART_ID, COD_ART = a.COD_ART, DESCRIPCION = a.DESCRIPCION, "
                      "ART_CLASIF_ID = a.ART_CLASIF_ID FROM (SELECT ART_ID, COD_ART, DESCRIPCION, ART_CLASIF_ID "
                      "FROM ARTICULOS WHERE ART_ID = ?) a WHERE CBTE_DET.ART_ID = ? AND CBTE_DET.ART_CLASIF_ID = ? "
                      "AND CBTE_DET.CBTE_ID IN (%1)"_qs.arg(InstalmentsOf),
                      QVariantList{target, shipped, ShippedLoanClass} + loanBinds(loan));
    // New loans of the demo line charge the same concepts.
    database.exec(u"UPDATE LINEA_ART SET ART_ID = ? WHERE LN_CRED_ID = ? AND ART_ID = ? AND NOT EXISTS "
                  "(SELECT 1 FROM LINEA_ART o WHERE o.LN_CRED_ID = ? AND o.ART_ID = ?)"_qs,
                  {target, ShippedLine, shipped, ShippedLine, target});
}

// Each instalment of no lines owes its capital: the loans lent their amount
// at no rate, in equal parts.
void addCapitalLines(Database& database, const ShippedLoan& loan)
{
    // One line of quantity 1 carries the instalment's whole amount in its price columns, while
    // SALDO copies the instalment's balance. For loan 9201, instalments 1 to 3 get a line of
    // 10,000 with balance 0, and 4 to 6 one with balance 10,000. The NOT EXISTS keeps an
    // instalment that already has lines from being charged twice, also when the step is repeated.
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DET_DR, "
                  "PR_FINAL_DET_DR, PR_NETO_DR, PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID, LN_CRED_ID) "
                  "SELECT q.CBTE_ID, a.ART_ID, a.COD_ART, a.DESCRIPCION, 1, q.IMPORTE, q.IMPORTE, q.IMPORTE, q.IMPORTE, "
                  "q.IMPORTE, q.IMPORTE, q.SALDO, q.IMPORTE, a.ART_CLASIF_ID, q.LN_CRED_ID FROM CBTES q "
                  "JOIN ARTICULOS a ON a.ART_ID = ? WHERE q.CBTE_ID IN (%1) AND NOT EXISTS "
                  "(SELECT 1 FROM CBTE_DET d WHERE d.CBTE_ID = q.CBTE_ID)"_qs.arg(InstalmentsOf),
                  QVariantList{DemoCreditConcepts::Capital} + loanBinds(loan));
    // They print and book their total, as every instalment does.
    FooterWithTotal(database, InstalmentsOf, loanBinds(loan));
    // The loan lent what its instalments' capital adds up to.
    database.exec(u"UPDATE CBTES SET IMP_SOLICITADO = IMPORTE, IMP_DOCUMENTADO = COALESCE(IMP_DOCUMENTADO, IMPORTE) "
                  "WHERE CBTEDEF_ID = ? AND IMP_SOLICITADO IS NULL AND CBTE_NRO = ? AND FEC_EMISION = ? "
                  "AND ID = (SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?)"_qs,
                  {LoanDefinition, loan.number, QString::fromUtf16(loan.issued), QString::fromUtf16(loan.member)});
}

// The loan that a new aid refinances was shipped lent at no rate: six
// instalments of 10,000.00 that owed only capital.
constexpr ShippedLoan Refinanceable = {u"R000001", 9201, u"2025-09-01"};
// Both the number of instalments the loan must have and the number of plan rows.
// scheduleRefinanceableLoan indexes the plan by instalment position and relies on the two being
// equal.
constexpr int RefinanceableInstalments = 6;
const Currency RefinanceableInstalment = Currency::fromInt(10000);
// The same values as LoanArticleClasses::Capital and ServiceRate, so InstalmentPartOfLine reads
// the lines written with them as CAPITAL and INTERES.
constexpr int CapitalClass = 1;
constexpr int ServiceRateClass = 2;

// Amounts are bound as text, not as floating point numbers.
QString money(Currency amount) { return amount.toString(); }

// The French plan at the line's rate whose constant instalment is the one
// shipped: the capital it lends and each instalment's capital.
QList<InstalmentPlanRow> refinanceablePlan(double rate, int line)
{
    // The same 30-day rate over a 365-day year that CalcInstalmentPlan uses; a rate of 36.5 gives
    // 0.03. It divides below, so the rate must be above zero, which the caller checks first.
    const double monthly = rate / 100.0 * 30.0 / 365.0;
    PackedRecords::TCuotaCalcParams params;
    params.CapSistCalcID = 1;
    params.FecEmision = TDateTime::encodeDate(2025, 9, 1);
    params.FecPrimerVenc = TDateTime::encodeDate(2025, 10, 1);
    // The present value of six payments of 10,000, that is, the French formula solved for the
    // capital. At a rate of 36.5 it is 10,000 x (1 - 1.03^-6) / 0.03 = 54,171.91.
    params.CapitalDocumentado = Currency::parse(QString::number(
        10000.0 * (1.0 - std::pow(1.0 + monthly, -RefinanceableInstalments)) / monthly, 'f', 2));
    params.PorcTasa = rate;
    params.CoefCapital = 1.0;
    params.Cuotas = RefinanceableInstalments;
    params.LnCredID = line;
    params.RedondeoCuota = 2;
    params.CantDec = 2;
    // With equal instalments the first row's interest also covers 30 days, so the issue date does
    // not enter the arithmetic and the six instalments stay alike.
    params.CuotasIguales = true;
    return CalcInstalmentPlan(params);
}

// Its instalments split into capital and the service rate at its line's
// rate, each still 10,000.00 (what was paid and what the cancelling receipt
// owes stay as they were), and the loan lends the plan's capital; only while
// the loan and its instalments are as shipped.
void scheduleRefinanceableLoan(Database& database)
{
    // Both stay invalid unless the loan still has no rate, no lines of its own and its two amounts
    // at 60,000. This function writes a rate and lines on the loan, so a second run finds nothing
    // and stops.
    QVariant loan, line;
    database.select(u"SELECT p.CBTE_ID, p.LN_CRED_ID FROM CBTES p JOIN CLIENTES k ON k.CLI_ID = p.ID "
                    "WHERE p.CBTEDEF_ID = ? AND k.COD_CLI = ? AND p.CBTE_NRO = ? AND p.FEC_EMISION = ? "
                    "AND p.PORC_INTERES IS NULL AND p.TASA_INT_ID IS NULL AND p.IMPORTE = 60000 "
                    "AND p.IMP_SOLICITADO = 60000 AND NOT EXISTS (SELECT 1 FROM CBTE_DET d WHERE d.CBTE_ID = p.CBTE_ID)"_qs,
                    {LoanDefinition, QString::fromUtf16(Refinanceable.member), Refinanceable.number,
                     QString::fromUtf16(Refinanceable.issued)},
                    [&](const QSqlQuery& row) {
                        loan = row.value(0);
                        line = row.value(1);
                    });
    if (!loan.isValid())
        return;
    // What the rewrite needs of an instalment: its voucher id, the id of the capital line to
    // shrink, and whether its balance is zero.
    struct Instalment
    {
        QVariant id;
        QVariant capitalLine;
        bool paid;
    };
    QList<Instalment> instalments;
    // An instalment counts only if it is still 10,000 and its one line is capital for the same
    // amount. One with a second line drops out, which brings the count below six and stops the
    // whole rewrite further down. The order by number pairs the first instalment with the first
    // plan row, and so on.
    database.select(u"SELECT q.CBTE_ID, d.CBTEDET_ID, q.SALDO FROM CBTE_CBTE r JOIN CBTES q ON q.CBTE_ID = r.CBTE_ID "
                    "JOIN CBTE_DET d ON d.CBTE_ID = q.CBTE_ID WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = ? "
                    "AND q.CBTEDEF_ID = ? AND q.IMPORTE = 10000 AND d.ART_ID = ? AND d.IMPORTE = 10000 AND NOT EXISTS "
                    "(SELECT 1 FROM CBTE_DET o WHERE o.CBTE_ID = q.CBTE_ID AND o.CBTEDET_ID <> d.CBTEDET_ID) "
                    "ORDER BY q.CBTE_NRO"_qs,
                    {loan, InstalmentRelation, InstalmentDefinition, DemoCreditConcepts::Capital},
                    [&](const QSqlQuery& row) {
                        instalments.append({row.value(0), row.value(1), row.value(2).toDouble() == 0});
                    });
    // The line's default rate. If the loan names no line, the comparison with null matches no row
    // and the rate stays 0.
    QVariant rateId;
    double rate = 0;
    database.select(u"SELECT t.TASAS_INT_ID, t.PORC_INTERES FROM LINEA_TASAS l JOIN TASAS_INT t "
                    "ON t.TASAS_INT_ID = l.TASAS_INT_ID WHERE l.LN_CRED_ID = ? AND l.DEFECTO = 'S'"_qs,
                    {line}, [&](const QSqlQuery& row) {
                        rateId = row.value(0);
                        rate = row.value(1).toDouble();
                    });
    // Nothing has been written up to this point, so the loan is either rewritten whole or left as
    // it was. The check also guards the division by the rate and the indexing of the plan.
    if (instalments.size() != RefinanceableInstalments || rate <= 0)
        return;
    const QList<InstalmentPlanRow> plan = refinanceablePlan(rate, line.toInt());
    Currency lent;
    for (qsizetype k = 0; k < instalments.size(); ++k) {
        const Instalment& instalment = instalments[k];
        const Currency capital = plan[k].impCap;
        // Interest is what the capital leaves of 10,000, not the plan's own figure, so the two
        // lines add up exactly and the instalment's IMPORTE need not change. At a rate of 36.5 the
        // first instalment splits into 8,374.84 of capital and 1,625.16 of interest.
        const Currency interest = RefinanceableInstalment - capital;
        lent += capital;
        // A paid instalment's lines owe nothing. An unpaid one owes both parts in full, which
        // together match its balance of 10,000.
        const QString owed = instalment.paid ? u"0"_qs : money(capital);
        // The existing capital line is reduced in place, so it keeps its CBTEDET_ID.
        database.exec(u"UPDATE CBTE_DET SET PR_NETO = ?, PR_FINAL = ?, PR_NETO_DET_DR = ?, PR_FINAL_DET_DR = ?, "
                      "PR_NETO_DR = ?, PR_FINAL_DR = ?, IMPORTE = ?, SALDO = ? WHERE CBTEDET_ID = ?"_qs,
                      {money(capital), money(capital), money(capital), money(capital), money(capital), money(capital),
                       money(capital), owed, instalment.capitalLine});
        // The interest becomes a second line. SALDO comes before IMPORTE here, but after it in the
        // update above, so the two bind lists are not interchangeable.
        database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                      "PR_NETO_DET_DR, PR_FINAL_DET_DR, PR_NETO_DR, PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID, "
                      "LN_CRED_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                      "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                      {instalment.id, money(interest), money(interest), money(interest), money(interest),
                       money(interest), money(interest), instalment.paid ? u"0"_qs : money(interest), money(interest),
                       ServiceRateClass, line, DemoCreditConcepts::ServiceRate});
        database.exec(u"UPDATE CBTES SET PORC_INTERES = ?, TASA_INT_ID = ? WHERE CBTE_ID = ?"_qs,
                      {rate, rateId, instalment.id});
    }
    // The requested and documented amounts drop from 60,000 to the capital lent, while IMPORTE
    // keeps the total to be repaid. At a rate of 36.5 the loan lends 54,171.91, and its own lines
    // below hold that capital and 5,828.09 of service rate.
    database.exec(u"UPDATE CBTES SET PORC_INTERES = ?, TASA_INT_ID = ?, IMP_SOLICITADO = ?, IMP_DOCUMENTADO = ? "
                  "WHERE CBTE_ID = ?"_qs,
                  {rate, rateId, money(lent), money(lent), loan});
    // The loan's own lines: what it lends and the service rate it charges.
    for (const auto& [article, articleClass, amount] :
         {std::tuple{DemoCreditConcepts::Capital, CapitalClass, lent},
          std::tuple{DemoCreditConcepts::ServiceRate, ServiceRateClass,
                     RefinanceableInstalment * Currency::fromInt(RefinanceableInstalments) - lent}})
        database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                      "IMPORTE, ART_CLASIF_ID, LN_CRED_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, 0, ?, ?, ? "
                      "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                      {loan, money(amount), money(amount), money(amount), articleClass, line, article});
    // The place that takes the InstalmentsOf subquery elsewhere takes a single mark here, bound to
    // the loan's id.
    FooterWithTotal(database, u"?"_qs, {loan});
}

} // namespace InstalmentLinesDemoDetail

void GiveDemoInstalmentsTheirConcepts(Database& database)
{
    using namespace InstalmentLinesDemoDetail;
    // Both target articles must exist before anything moves; otherwise LINEA_ART would be pointed
    // at an article id that ARTICULOS does not have.
    if (database.scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_ID IN (?, ?)"_qs,
                        {DemoCreditConcepts::Capital, DemoCreditConcepts::ServiceRate})
            .toInt()
        < 2)
        return;
    // Besides the stored lines, each call redirects what the credit line charges, unless that line
    // already charges the target, which would then appear in it twice.
    replaceConcept(database, articleByCode(database, u"CAPITAL"_qs), DemoCreditConcepts::Capital);
    replaceConcept(database, articleByCode(database, u"INTCUOTA"_qs), DemoCreditConcepts::ServiceRate);
    for (const ShippedLoan& loan : WithoutLines)
        addCapitalLines(database, loan);
}

void AddInstalmentLinesDemoMigrations(Migrations& migrations)
{
    migrations.add(u"demo_instalment_lines"_qs,
                   {MigrationStep(1, {}, GiveDemoInstalmentsTheirConcepts),
                    MigrationStep(2, {}, InstalmentLinesDemoDetail::scheduleRefinanceableLoan)});
}
