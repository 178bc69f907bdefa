/*
 * Runs the invoicing of service liquidations on a SQLite test database and reads the result back
 * by SQL. The usual path is settlement(), which stores a liquidation with its services and taxes,
 * then invoice(), which bills it through the mdc data module, then invoices() and log(), which
 * show what was issued and why something was not. The services and progress lists describe the
 * latest settlement and the latest run, so a test has to read them before the next call. The last
 * test leaves that path and works on the module's own datasets, with no liquidation stored.
 */
#include "RentSettlementFixture.h"

#include "midas/Field.h"
#include "server/fiscal/SimulatedTaxAuthority.h"

#include <gtest/gtest.h>

namespace ServiceInvoicingTests {

constexpr int PointOfSale = 85;
// Stored as CBTEDEF_ID on the services and the liquidation lines, and passed again to the run, so
// the rows and the request name the same definition.
constexpr int ServiceInvoice = 8500;

// Final service liquidations of November 2026 whose lines carry the taxes
// they stored, invoiced at point of sale 85 (electronic books A and B) on
// 20 November 2026.
class ServiceInvoicingTest : public RentSettlementFixture
{
protected:
    void SetUp() override
    {
        RentSettlementFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // Gives an account of type 301 to the clients that have none; NOT EXISTS keeps the others
        // from getting a second one.
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, c.CLI_ID, 301, "
             "'Cta. Cte.', 1, '2025-01-01' FROM CLIENTES c WHERE NOT EXISTS (SELECT 1 FROM CUENTAS a "
             "WHERE a.BZO_ID = 1 AND a.ID = c.CLI_ID AND a.CTA_TIPO_ID = 301)"_qs);
        internet = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'SRVINET'"_qs).toInt();
        vat = scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE ALICUOTA = 21"_qs).toInt();
        // The callback captures this fixture and keeps the position of each report, so TearDown
        // has to remove it before the fixture goes.
        mdc->OnFactServiciosProgress = [this](QObject*, int position) { progress.append(position); };
    }
    void TearDown() override
    {
        // The module may be missing when SetUp stopped early, hence the test for null.
        if (mdc)
            mdc->OnFactServiciosProgress = nullptr;
        RentSettlementFixture::TearDown();
    }

    // The index counts from zero in CLI_ID order, so client(1) is the second lowest id and a
    // higher index gives a higher id.
    int client(int index) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES ORDER BY CLI_ID LIMIT 1 OFFSET ?"_qs, {index}).toInt();
    }

    // A stored tax of a line: rate, fixed amount, base, amount.
    struct Tax
    {
        // Numbers are kept as text and bound as text, so a case reaches the database as written
        // here, without passing through a double.
        const char* rate;
        const char* fixed;
        const char* base;
        const char* amount;
    };
    struct Line
    {
        int client;
        const char* amount;
        QList<Tax> taxes;
    };

    // A final liquidation of the month with those lines, each of a new
    // service of its client; its CBTE_ID. Services keeps the lines' services.
    int settlement(const QList<Line>& lines, int state = 12)
    {
        // The lines get the header's id from the MAX query below, which holds because nothing else
        // inserts documents in between.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
             "SELECT MIN(CBTEDEF_ID), 21, ?, 1, '2026-11-02', '2026-11-01', 0, 1 FROM CBTE_DEF WHERE PRC_ID = 120"_qs,
             {state});
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        services.clear();
        for (const Line& line : lines) {
            // Lines of one client still get a service each, so a plain settlement does not trip
            // the check for a service already invoiced in the month.
            exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, IMPORTE, FEC_INI, FEC_FIN) "
                 "VALUES (?, ?, ?, ?, '2026-01-01', '2027-12-31')"_qs,
                 {line.client, internet, ServiceInvoice, QString::fromLatin1(line.amount)});
            const int service = scalar(u"SELECT MAX(CLI_SERV_ID) FROM CLI_SERVICIOS"_qs).toInt();
            services.append(service);
            exec(u"INSERT INTO CBTE_LIQ_SERV (CBTE_ID, CLI_ID, ART_ID, TEXTO, IMPORTE, CBTEDEF_ID, CLI_SERV_ID) "
                 "VALUES (?, ?, ?, 'Servicio de internet 11/2026', ?, ?, ?)"_qs,
                 {id, line.client, internet, QString::fromLatin1(line.amount), ServiceInvoice, service});
            const int stored = scalar(u"SELECT MAX(CBTE_LIQ_SERV_ID) FROM CBTE_LIQ_SERV"_qs).toInt();
            // Each tax row carries the same IMPTO_ID, the fixed ones too; rows of one line differ
            // just in rate, fixed amount, base and amount.
            for (const Tax& tax : line.taxes)
                exec(u"INSERT INTO CBTE_LIQ_SERV_IMPTO (CBTE_LIQ_SERV_ID, IMPTO_ID, ALICUOTA, MONTO_FIJO, "
                     "BASE_IMPONIBLE, IMPORTE) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                     {stored, vat, QString::fromLatin1(tax.rate), QString::fromLatin1(tax.fixed),
                      QString::fromLatin1(tax.base), QString::fromLatin1(tax.amount)});
        }
        return id;
    }

    // Returns the run's count of invoices issued. Clearing progress first leaves in it the
    // positions of this run alone.
    int invoice(int settlementId)
    {
        progress.clear();
        return mdc->FacturarLiqServicios(settlementId, ServiceInvoice, -1, PointOfSale, 2, -1, Currency(),
                                         TDateTime::encodeDate(2026, 11, 1), TDateTime::encodeDate(2026, 11, 20),
                                         TDateTime());
    }

    QString log(int settlementId) const
    {
        // Newest entry first: after a second run on the same liquidation this gives the second
        // run's log.
        return scalar(u"SELECT LOG_MSG FROM PRCLOGS WHERE PRC_ID = 121 AND BZO_ID = 15 AND ID = ? "
                      "AND LOG_DESCRIPCION = 'Log de Facturación de servicios' ORDER BY PRC_LOG_ID DESC"_qs,
                      {settlementId})
            .toString();
    }

    // "client:lines" of each live invoice of the liquidation, in the order saved.
    QStringList invoices(int settlementId) const
    {
        QStringList shape;
        Database database(DatabaseSettings::sqlite(databaseFile));
        // Rows come through CBTE_CBTE, which ties an invoice to its liquidation; documents in
        // state 0 are left out, and the subquery counts the invoice's lines.
        database.select(u"SELECT c.ID, (SELECT COUNT(*) FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID) FROM CBTE_CBTE r "
                        "JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID WHERE r.CBTE_REL_ID = ? AND c.CBTE_EST_ID <> 0 "
                        "ORDER BY r.CBTE_ID"_qs,
                        {settlementId}, [&](const QSqlQuery& row) {
                            shape.append(u"%1:%2"_qs.arg(row.value(0).toInt()).arg(row.value(1).toInt()));
                        });
        return shape;
    }

    int internet = 0;
    int vat = 0;
    QList<int> services;
    QList<int> progress;
};

// A client's rows make one invoice, whether they come together or apart.
TEST_F(ServiceInvoicingTest, AClientsServicesMakeOneInvoiceWhateverTheirOrder)
{
    const int a = client(1), b = client(2), c = client(3);
    // Both orders hold two lines of a, three of b and one of c, and the clients first appear as a,
    // b, c, so one expected list serves both.
    const QList<QList<int>> orders{{a, a, b, b, b, c}, {a, b, a, c, b, b}};
    for (const QList<int>& order : orders) {
        QList<Line> lines;
        for (const int party : order)
            lines.append({party, "100.00", {}});
        // New services are made on each pass, so the second order is not held back by what the
        // first one invoiced.
        const int id = settlement(lines);
        EXPECT_EQ(invoice(id), 3) << log(id).toStdString();
        EXPECT_EQ(invoices(id), (QStringList{u"%1:2"_qs.arg(a), u"%1:3"_qs.arg(b), u"%1:1"_qs.arg(c)}))
            << log(id).toStdString();
        // Progress moves by invoice and not by line: six lines report 1, 2, 3.
        EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
        EXPECT_TRUE(log(id).contains(u"-------------------------Registros procesados: 3-------------------"_qs));
    }
}

// The stored amounts are billed as they are: a VAT row of 21.00 on 100
// gives 121.00 whatever its rate says; a row with no base nor amount adds
// no tax; a fixed one adds its amount.
TEST_F(ServiceInvoicingTest, StoredTaxesAreBilledAsStored)
{
    // In the first case 20 % of 100 would give 20 and a price of 120; the expected 121 shows that
    // the stored amount of 21 is used. The last case adds 100 + 21 + 150 = 271 and keeps two tax
    // lines.
    const struct
    {
        QList<Tax> taxes;
        double finalPrice;
        int taxLines;
    } cases[] = {
        {{{"20", "0", "100", "21"}}, 121.00, 1},
        {{{"21", "0", "100", "21"}, {"0", "0", "0", "0"}}, 121.00, 1},
        {{{"21", "0", "100", "21"}, {"0", "150", "100", "150"}}, 271.00, 2},
    };
    for (const auto& test : cases) {
        const int id = settlement({{client(1), "100.00", test.taxes}});
        // Fatal, because the queries below look up the invoice this run must have made.
        ASSERT_EQ(invoice(id), 1) << log(id).toStdString();
        const int cbte = scalar(u"SELECT MAX(CBTE_ID) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {id}).toInt();
        const int line = scalar(u"SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {cbte}).toInt();
        EXPECT_DOUBLE_EQ(scalar(u"SELECT PR_FINAL FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs, {line}).toDouble(),
                         test.finalPrice);
        // The row of zeros must leave no tax line, so the second case has two stored taxes and
        // counts one.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET_IMPTO WHERE CBTEDET_ID = ?"_qs, {line}), test.taxLines);
        EXPECT_EQ(scalar(u"SELECT PRC_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 121);
    }
}

// A service already invoiced in the month withholds its client's invoice,
// logged with its key; the other clients are invoiced, and a second run
// finds every invoice and issues none.
TEST_F(ServiceInvoicingTest, AnInvoicedServiceWithholdsItsClientAndASecondRunIssuesNothing)
{
    const int a = client(1), b = client(2);
    const int earlier = settlement({{b, "50.00", {}}});
    ASSERT_EQ(invoice(earlier), 1);
    // Read now, because the next settlement() empties the list.
    const int heldService = services.first();
    const int id = settlement({{a, "100.00", {}}, {b, "100.00", {}}});
    // B's second service is the one invoiced before.
    exec(u"UPDATE CBTE_LIQ_SERV SET CLI_SERV_ID = ? WHERE CBTE_ID = ? AND CLI_ID = ?"_qs, {heldService, id, b});
    // This insert has to follow the update, which changes each of b's lines in the liquidation.
    // Now b has one line on the held service and one on a service not yet invoiced, and the first
    // must hold back both.
    exec(u"INSERT INTO CBTE_LIQ_SERV (CBTE_ID, CLI_ID, ART_ID, TEXTO, IMPORTE, CBTEDEF_ID, CLI_SERV_ID) "
         "VALUES (?, ?, ?, 'Otro', 80, ?, ?)"_qs,
         {id, b, internet, ServiceInvoice, services.last()});
    EXPECT_EQ(invoice(id), 1);
    EXPECT_EQ(invoices(id), QStringList{u"%1:1"_qs.arg(a)});
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {b}).toString();
    EXPECT_TRUE(log(id).contains(u"[CliServicioID: %1] %2 - "_qs.arg(heldService).arg(code))) << log(id).toStdString();
    EXPECT_TRUE(log(id).contains(u"Ya se ha facturado el servicio en el período seleccionado. Consulte el cbte CID: "_qs));

    // Client a is already invoiced and b is still held, so the count of live invoices stays at
    // one.
    EXPECT_EQ(invoice(id), 0);
    EXPECT_EQ(invoices(id).size(), 1);
    EXPECT_TRUE(log(id).contains(u"Comprobantes generados: 0"_qs)) << log(id).toStdString();
}

// A line's taxes from its amount: a rate's amount rounded to the book's two
// decimals, a fixed one as it is; kept bases and amounts stay as typed.
TEST_F(ServiceInvoicingTest, ALinesTaxesAreRoundedToTheBooksDecimals)
{
    // For 33.33 at 10.5 % the tax is 3.49965, rounded to 3.50, and the total is 36.83. With keep
    // set, the typed 105.1234 stays with its four decimals, although 21 % of 1000 is 210.
    const struct
    {
        const char* amount;
        const char* rate;
        const char* fixed;
        bool keep;
        const char* typed;
        const char* taxAmount;
        const char* total;
    } cases[] = {
        {"1000.00", "21", "0", false, "0", "210", "1210"},
        {"33.33", "10.5", "0", false, "0", "3.5", "36.83"},
        {"100.00", "0", "150", false, "0", "150", "250"},
        {"1000.00", "21", "0", true, "105.1234", "105.1234", "1105.1234"},
    };
    TFBClientDataSet& lines = *mdc->tbCbteLiqSrv;
    TFBClientDataSet& taxes = *mdc->tbCbteLiqSrvImpto;
    mdc->ReopenEmpty(lines);
    for (const auto& test : cases) {
        lines.Append();
        lines.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(-1);
        lines.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(test.amount)));
        lines.Post();
        taxes.Append();
        taxes.FieldByName(u"ALICUOTA"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(test.rate)));
        taxes.FieldByName(u"MONTO_FIJO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(test.fixed)));
        taxes.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(test.typed)));
        taxes.Post();
        // Works on the line and tax just posted and fills the tax amount and the line's
        // IMPORTE_TOTAL; both are read below before the cursors move.
        mdc->CalcLiqSrvImptos(test.keep);
        EXPECT_EQ(taxes.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(QString::fromLatin1(test.taxAmount)))
            << test.amount;
        EXPECT_EQ(lines.FieldByName(u"IMPORTE_TOTAL"_qs)->AsCurrency(), Currency::parse(QString::fromLatin1(test.total)))
            << test.amount;
    }
    // Drops the pending rows before closing, as none of them is meant for the database.
    lines.CancelUpdates();
    lines.Close();
}

} // namespace ServiceInvoicingTests
