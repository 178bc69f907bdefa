/*
 * Checks the report lists of client vouchers and membership fees, and the reports offered for two
 * processes. The voucher tests insert rows of their own and limit the read to those ids, so other
 * vouchers in the database cannot alter the result; the fee test instead relies on the demo data
 * and first makes sure it holds something to exclude. Rows come from read() as packets and are
 * compared as column texts, mostly in order.
 */
#include "server/reports/ReportListProviders.h"

#include "reports/ReportProvidersTest.h"

namespace ReportListProvidersTests {

using ReportListProvidersTest = ReportProvidersTest;

// The clients' service vouchers narrowed by the parameters the service
// reports send: an empty one leaves its end open.
TEST_P(ReportListProvidersTest, TheServiceVouchersTakeTheBusinessObjectProcessAndPeriod)
{
    // Issue and imputation dates get the same day, so the period cases do not depend on which of
    // the two the provider filters by.
    const auto voucher = [this](int definition, const QString& day) {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, USR_ID) "
                                    "SELECT ?, 2, MIN(CLI_ID), ?, ?, 1 FROM CLIENTES"_qs,
                                    {definition, day, day}, u"CBTE_ID"_qs)
            .toInt();
    };
    const int invoice = voucher(1, u"2026-03-10"_qs); // a definition of process 39
    const int note = voucher(3, u"2026-04-10"_qs);    // of process 44
    // The invoice has the earlier date and is inserted first; since the ids are joined into one
    // text, the provider has to return them in this order too.
    const QString both = QString::number(invoice) + u' ' + QString::number(note);
    const struct
    {
        const char* what;
        // An initializer_list does not own its elements. They last as long as cases because each
        // list is braced directly inside the aggregate; filling this member from a list built
        // elsewhere could leave it dangling.
        std::initializer_list<std::pair<const char*, Variant>> params;
        QString expected;
    } cases[] = {
        {"no parameter", {}, both},
        {"the clients' vouchers", {{"BZO_ID", 1}}, both},
        {"the providers'", {{"BZO_ID", 2}}, QString()},
        {"from April", {{"FEC_INI", date(2026, 4, 1)}}, QString::number(note)},
        {"up to March", {{"FEC_FIN", date(2026, 3, 31)}}, QString::number(invoice)},
        {"March", {{"FEC_INI", date(2026, 3, 1)}, {"FEC_FIN", date(2026, 3, 31)}}, QString::number(invoice)},
        {"the invoices' process", {{"PRC_ID", 39}}, QString::number(invoice)},
        {"the notes' process", {{"PRC_ID", 44}, {"BZO_ID", 1}}, QString::number(note)},
        {"any process", {{"PRC_ID", 0}}, both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataPacket services = read(u"rdmMDR"_qs, u"prCliServiciosDet"_qs, c.params,
                                         {Condition(u"VW_CBTES.CBTE_ID"_qs, VariantArray{invoice, note}, 12)});
        // No rows join to an empty string, which Qt treats as equal to the null QString() expected
        // for the providers' case.
        EXPECT_EQ(ColumnTexts(services, u"CBTE_ID"_qs).join(u' '), c.expected);
    }
}

// Reports 6 and 7 list the membership fees (process 2) only: the demo
// members' other vouchers, a credit note and loan instalments among them,
// stay out.
TEST_P(ReportListProvidersTest, TheFeeListsTakeOnlyTheMembershipFees)
{
    // COALESCE lets the voucher's own process win over its definition's. A voucher with neither is
    // not counted, since NULL <> 2 is not true in SQL.
    const int others = db().scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                   "JOIN CLIENTES k ON k.CLI_ID = c.ID WHERE k.CLI_TIPO_ID = 2 AND d.BZO_ID = 1 "
                                   "AND c.CBTE_EST_ID <> 0 AND COALESCE(c.PRC_ID, d.PRC_ID) <> 2"_qs)
                           .toInt();
    // Without vouchers of other processes the check below would hold even for a list that filters
    // nothing.
    ASSERT_GT(others, 0);
    const DataPacket owed = read(u"rdmMDR"_qs, u"prCuotas"_qs, {},
                                 {Condition(u"FEC_BAJA"_qs, Variant::null(), 14), Condition(u"CBTE_EST_ID"_qs, 0, 2),
                                  Condition(u"FEC_IMPUT"_qs, VariantArray{date(1990, 1, 1), date(2050, 1, 1)}, 11),
                                  Condition(u"VW_CUOTASOC.SALDO"_qs, 0, 3)});
    // An empty list would skip the loop and pass, so at least one fee has to be owed.
    ASSERT_GT(rows(owed), 0);
    for (const QString& id : ColumnTexts(owed, u"CBTE_ID"_qs)) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(db().scalar(u"SELECT COALESCE(c.PRC_ID, d.PRC_ID) FROM CBTES c JOIN CBTE_DEF d "
                              "ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                              {id.toInt()})
                      .toInt(),
                  2);
    }
}

// A voucher without its data row names the client as his person does; one
// with it keeps the name it was issued to; both order by that name.
TEST_P(ReportListProvidersTest, TheServiceVouchersNameTheClientWithoutVoucherData)
{
    const QVariant client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    const QString person = db().scalar(u"SELECT P.RZ_SOC FROM CLIENTES C JOIN PERSONAS P ON P.PER_ID = C.PER_ID "
                                       "WHERE C.CLI_ID = ?"_qs,
                                       {client})
                               .toString();
    const auto voucher = [&](const QString& day) {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, USR_ID) "
                                    "VALUES (1, 2, ?, ?, ?, 1)"_qs,
                                    {client, day, day}, u"CBTE_ID"_qs)
            .toInt();
    };
    const int bare = voucher(u"2026-05-10"_qs);
    const int named = voucher(u"2026-05-11"_qs);
    db().exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'AAA Emitido a otro nombre', '20111111112')"_qs,
              {named});
    const DataPacket services =
        read(u"rdmMDR"_qs, u"prCliServiciosDet"_qs, {},
             {Condition(u"VW_CBTES.CBTE_ID"_qs, VariantArray{bare, named}, 12)},
             {OrderItem(u"CBTE_DATOS.RZ_SOC"_qs), OrderItem(u"VW_CBTES.FEC_IMPUT"_qs)});
    // The named voucher comes first although its date is a day later, so the name decides the
    // order. Sorting by the bare CBTE_DATOS column would put the other voucher's null first on a
    // database that sorts nulls low.
    EXPECT_EQ(ColumnTexts(services, u"CBTE_ID"_qs), (QStringList{QString::number(named), QString::number(bare)}));
    EXPECT_EQ(ColumnTexts(services, u"RZ_SOC"_qs), (QStringList{u"AAA Emitido a otro nombre"_qs, person}));
    // If the person's name were empty, a blank client name would satisfy the comparison above.
    EXPECT_FALSE(person.isEmpty());
}

// The current account's period report (process 140) offers the members'
// statements, the summary first.
TEST_P(ReportListProvidersTest, TheCurrentAccountsMonthReportsAreTheStatements)
{
    const DataPacket offered = read(u"rdmMDR"_qs, u"prReportes"_qs, {{"PRC_ID", 140}});
    // The comparison is ordered: 64, the summary, has to come before 111, the detailed statement.
    EXPECT_EQ(ColumnTexts(offered, u"REP_SYS_ID"_qs), (QStringList{u"64"_qs, u"111"_qs}));
    EXPECT_EQ(ColumnTexts(offered, u"REP_SYS"_qs),
              (QStringList{u"Resumen de cuenta"_qs, u"Resumen de cuenta detallado"_qs}));
}

// The customer liquidations' list (process 53) offers the liquidation's
// rows, by member or by line, and its imputations, each with its template.
TEST_P(ReportListProvidersTest, TheCustomerLiquidationsReportsAreTheLiquidationsRows)
{
    const DataPacket offered = read(u"rdmMDR"_qs, u"prReportes"_qs, {{"PRC_ID", 53}});
    // Ids and names are read from the same packet and compared in order, so each name is tied to
    // its id: 47 by member, 48 by line, 62 the imputations.
    EXPECT_EQ(ColumnTexts(offered, u"REP_SYS_ID"_qs), (QStringList{u"47"_qs, u"48"_qs, u"62"_qs}));
    EXPECT_EQ(ColumnTexts(offered, u"REP_SYS"_qs),
              (QStringList{u"Detalle de la liquidación"_qs, u"Detalle de la liquidación por línea"_qs,
                           u"Imputaciones de la liquidación"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportListProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ReportListProvidersTests
