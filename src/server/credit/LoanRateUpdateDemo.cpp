/*
 * Writes a demonstration of variable-rate lending in one migration step: a rate table with two
 * percentages, a credit line that uses it, and two partly repaid loans with their instalments. The
 * step adds the table first, then the line that refers to it, then the loans, because the later
 * rows store the ids of the earlier ones. DemoWriter turns the plan from CalcInstalmentPlan into
 * vouchers, detail lines, footers and relations. When a voucher definition or a second free client
 * is missing, the step ends before its first insert.
 */
#include "server/credit/LoanRateUpdateDemo.h"

#include "common/PackedRecords.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/credit/InstalmentPlan.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace LoanRateUpdateDemoDetail {

// The loan definition of the credit-line demo and the instalments' own.
constexpr int LoanDefinition = 4802;
constexpr int InstalmentDefinition = 34;
// Goes to TASASINT_TIPO_ID of the rate table, while VariableRates goes to TASA_CLASIF_ID of the
// line; both are 2, but they are keys of different tables and change independently.
constexpr int VariableType = 2;
constexpr int VariableRates = 2;
// The loans' provider filters on the same 2; with another value here the demo loans would show no
// instalments there and drop out of its list.
constexpr int InstalmentSetRelation = 2;
// Stored as BZO_ID of a footer whose ID is a tax; the total's footer leaves both columns null.
constexpr int TaxBusinessObject = 17;
constexpr int CapitalClass = 1;
constexpr int ServiceRateClass = 2;

// What differs between the two loans. The dates are ISO text, and paid is the number of the last
// repaid instalment: 36 of 48 leaves 12 owed, 0 leaves all of them owed.
struct Loan
{
    int client;
    const char16_t* issued;
    const char16_t* firstDue;
    int capital;
    int instalments;
    int paid;
};

// Keeps a reference only, so the database must outlive the writer. It checks nothing itself and
// relies on insertDemo having found the definitions.
class DemoWriter
{
public:
    explicit DemoWriter(Database& database) : m_database(database) {}

    // The name IMPORTE is passed for balances, tax bases and tax amounts as well, so they are all
    // converted alike.
    QVariant money(Currency amount) const
    {
        return m_database.dialect().toSqlValue(Variant(amount), ftCurrency, u"IMPORTE"_qs);
    }

    // The type comes from CBTE_DEF through INSERT ... SELECT, so an unknown definition would
    // insert no row and leave no id to return. The issue date also fills FEC_IMPUT and, at 10:00,
    // FEC_ALTA. The values are bound by position and must follow the order of the question marks,
    // with the definition last.
    qint64 voucher(int definition, int client, const QString& issued, const QString& due, int number, Currency amount,
                   Currency balance, int line, const QVariant& table, double rate)
    {
        return m_database
            .insertReturning(
                u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
                "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA, LN_CRED_ID, TASA_INT_ID, "
                "PORC_INTERES) SELECT CBTEDEF_ID, CBTETIPO_ID, 1, ?, ?, ?, ?, 1, ?, 'X', ?, ?, "
                "(SELECT MIN(USR_ID) FROM USUARIOS), ?, ?, ?, ? FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                {client, issued, issued, due, number, money(amount), money(balance), issued + u" 10:00:00.000"_qs,
                 line, table, rate, definition},
                u"CBTE_ID"_qs)
            .toLongLong();
    }

    // The article's id and description are read by its code, and the line's credit line from its
    // voucher, so the voucher must be stored first. A paid line keeps its amount and only its
    // balance becomes zero.
    qint64 addLine(qint64 voucher, const QString& code, int articleClass, Currency amount, bool paid)
    {
        return m_database
            .insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, ART_CLASIF_ID, "
                             "PR_NETO, PR_FINAL, IMPORTE, SALDO, LN_CRED_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, "
                             "1, ?, ?, ?, ?, ?, (SELECT LN_CRED_ID FROM CBTES WHERE CBTE_ID = ?) FROM ARTICULOS "
                             "WHERE COD_ART = ?"_qs,
                             {voucher, articleClass, money(amount), money(amount), money(amount),
                              money(paid ? Currency() : amount), voucher, code},
                             u"CBTEDET_ID"_qs)
            .toLongLong();
    }

    void footer(qint64 voucher, int order, const QVariant& tax, Currency base, Currency taxAmount, Currency amount,
                const QString& text)
    {
        m_database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, BASE_IMPONIBLE, MONTO_IMPTO, "
                        "IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                        {voucher, order, text, tax.isNull() ? QVariant() : QVariant(TaxBusinessObject), tax,
                         money(base), money(taxAmount), money(amount)});
    }

    // The loan and its instalments as the voucher set leaves them, the first
    // Paid ones paid whole.
    void loan(int lineId, const QVariant& table, double rate, const QVariant& vat, const Loan& loan)
    {
        // These settings repeat those that insertDemo stores in the credit line (system 1,
        // rounding 2, equal instalments), so that the loans look as if the line had produced them;
        // change both together.
        PackedRecords::TCuotaCalcParams params;
        params.CapSistCalcID = 1;
        params.FecEmision = TDateTime::fromQDate(QDate::fromString(QString::fromUtf16(loan.issued), Qt::ISODate));
        params.FecPrimerVenc = TDateTime::fromQDate(QDate::fromString(QString::fromUtf16(loan.firstDue), Qt::ISODate));
        params.CapitalDocumentado = Currency::fromInt(loan.capital);
        params.PorcTasa = rate;
        // Without the tax row the plan is calculated free of tax, which matches the tax rows left
        // out further down.
        params.PorcImptosInteres = vat.isNull() ? 0 : 21;
        params.CoefCapital = 1.0;
        params.Cuotas = loan.instalments;
        params.LnCredID = lineId;
        params.RedondeoCuota = 2;
        params.CantDec = 2;
        params.CuotasIguales = true;
        const QList<InstalmentPlanRow> plan = CalcInstalmentPlan(params);
        Currency total;
        for (const InstalmentPlanRow& row : plan)
            total += row.impCap + row.impInt + row.impImptos;
        const QString issued = QString::fromUtf16(loan.issued);
        // The loan voucher carries the total but a zero balance: what is owed lies in the
        // instalments. Its number starts as 0 because it will be the generated id, known only
        // after the insert.
        const qint64 main = voucher(LoanDefinition, loan.client, issued, QString::fromUtf16(loan.firstDue), 0, total,
                                    Currency(), lineId, table, rate);
        m_database.exec(u"UPDATE CBTES SET CBTE_NRO = ?, CUOTAS = ? WHERE CBTE_ID = ?"_qs,
                        {int(main), loan.instalments, main});
        for (const InstalmentPlanRow& row : plan) {
            // Instalments are numbered from 1, so with paid at 36 number 36 is settled and number
            // 37 is the first one with a balance.
            const bool paid = row.nroCuota <= loan.paid;
            const Currency amount = row.impCap + row.impInt + row.impImptos;
            const qint64 instalment =
                voucher(InstalmentDefinition, loan.client, issued, SqlDialect::dateText(row.fecVenc), row.nroCuota,
                        amount, paid ? Currency() : amount, lineId, table, rate);
            addLine(instalment, u"CAPPERS"_qs, CapitalClass, row.impCap, paid);
            const qint64 interest = addLine(instalment, u"TASASERV"_qs, ServiceRateClass, row.impInt + row.impImptos, paid);
            // addLine puts one amount in all the price columns, but this line's amount includes
            // the tax. The net price is set back to the interest alone: 1000 of interest with 210
            // of tax keeps 1210 as its amount and 1000 as PR_NETO.
            m_database.exec(u"UPDATE CBTE_DET SET PR_NETO = ? WHERE CBTEDET_ID = ?"_qs, {money(row.impInt), interest});
            if (!vat.isNull()) {
                m_database.exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, ALICUOTA, BASE_IMPONIBLE, "
                                "MONTO_IMPTO) VALUES (?, ?, 21, ?, ?)"_qs,
                                {interest, vat, money(row.impInt), money(row.impImptos)});
                footer(instalment, 100, vat, row.impInt, row.impImptos, row.impImptos, u"IVA 21%"_qs);
            }
            footer(instalment, 200, QVariant(), amount, Currency(), amount, u"Total"_qs);
            m_database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs,
                            {instalment, main, InstalmentSetRelation});
        }
    }

private:
    Database& m_database;
};

// The order of the statements matters, as the ids are taken from the highest one stored and then
// reused.
void insertDemo(Database& database)
{
    // Without either definition the INSERT ... SELECT of a voucher would find no source row.
    for (const int definition : {LoanDefinition, InstalmentDefinition})
        if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt() == 0)
            return;
    QList<int> clients;
    // Members without vouchers yet: the others carry those other demos count on.
    database.select(u"SELECT CLI_ID FROM CLIENTES c WHERE NOT EXISTS (SELECT 1 FROM CBTES v WHERE v.ID = c.CLI_ID) "
                    "ORDER BY CLI_ID LIMIT 2"_qs,
                    {},
                    [&](const QSqlQuery& row) { clients.append(row.value(0).toInt()); });
    // Both loans need a client of their own, so a single free one is not enough.
    if (clients.size() < 2)
        return;

    // 60 % until October 2026, 52 % since. The loans are older than the other
    // demo vouchers, which are looked up as the newest of their numbers.
    database.exec(
        u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, TASASINT_TIPO_ID, "
        "PORC_INTERES, NOTA) SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1, 'Préstamos a tasa de mercado', 1, 'Variable', "
        "'N', ?, 52, 'Sigue a la tasa de mercado del mes' FROM TASAS_INT"_qs,
        {VariableType});
    // The row just added took the highest id plus one, so the maximum is its id, provided nothing
    // else is inserted in between.
    const QVariant rates = database.scalar(u"SELECT MAX(TASAS_INT_ID) FROM TASAS_INT"_qs);
    // The periods meet without a gap: 2026-10-31 still falls under 60 and 2026-11-01 under 52. The
    // open period's 52 equals the PORC_INTERES stored in the table itself.
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES "
                  "(?, '2023-01-01', '2026-10-31', 60), (?, '2026-11-01', NULL, 52)"_qs,
                  {rates, rates});

    const int line = database.scalar(u"SELECT COALESCE(MAX(LN_CRED_ID), 0) + 1 FROM LINEAS_CREDITO"_qs).toInt();
    // The limits must admit the loans below: 48 instalments is exactly CUOTA_MAX, and both
    // capitals lie between 1000 and 600000.
    database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_COD, LN_DESCRIPCION, CBTEDEF_ID, MDA_ID, FEC_INI, "
                  "FEC_FIN, TASA_CLASIF_ID, CAP_SIST_CALC_ID, SIS_CALCULO, CUOTA_DTO, DIA_PRIMER_VENC, DIAS_PRE_APROB, "
                  "PUNIT_DIAS, REDONDEO_CUOTA, CAP_MAX_LINEA, CUOTA_MIN, CUOTA_MAX, CAP_MIN, CAP_MAX, CUOTAS_IGUALES) "
                  "VALUES (?, 'PV', 'Préstamo a tasa variable', ?, 1, '2023-01-01', '2049-12-31', ?, 1, 'Francés', 0, "
                  "10, 0, 1, 2, 0, 1, 48, 1000, 600000, 'S')"_qs,
                  {line, LoanDefinition, VariableRates});
    database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID, DEFECTO) VALUES (?, ?, 'S')"_qs, {line, rates});
    int order = 0;
    // The codes are those the instalments' detail lines use; they get the order numbers 1 and 2,
    // and a code absent from ARTICULOS adds no row.
    for (const char16_t* code : {u"CAPPERS", u"TASASERV"})
        database.exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, NRO_ORDEN, "
                      "PORC_MAX_DTO) SELECT ?, ART_ID, 1, 'S', 'S', ?, 0 FROM ARTICULOS WHERE COD_ART = ?"_qs,
                      {line, ++order, QString::fromUtf16(code)});

    // MIN over no rows gives null rather than no result, and loan() takes null as a loan without
    // tax.
    const QVariant vat = database.scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs);
    DemoWriter writer(database);
    // Both loans are stored at 60, the percentage in force when they were issued, and leave 12 and
    // 13 instalments owed.
    writer.loan(line, rates, 60, vat, {clients[1], u"2023-11-10", u"2023-12-10", 480000, 48, 36});
    writer.loan(line, rates, 60, vat, {clients[0], u"2023-12-15", u"2024-01-15", 240000, 48, 35});
}

} // namespace LoanRateUpdateDemoDetail

void AddLoanRateUpdateDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = LoanRateUpdateDemoDetail::insertDemo;
    migrations.add(u"loan_rate_update_demo"_qs, {demo});
}
