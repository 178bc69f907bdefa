/*
 * Runs the named datasets behind the treasury account reports against the demo database and
 * compares whole columns as text. The fixture looks up one cash box, and the tests pass its id as
 * a parameter or a condition of their reads. Two of the tests are tables of cases: the packets are
 * read while the table is built, and a loop then compares them with the expected columns. Another
 * test checks column names. The expected figures follow from the demo's movements, so a change to
 * that data means working them out again.
 */
#include "server/treasury/AccountReportProviders.h"

#include "reports/ReportProvidersTest.h"

#include <QSqlQuery>

namespace AccountReportProvidersTests {

// The demo's main cash box (its first): 150,000 in cash on 2/1, a cheque of 25,000 on
// 10/2, 40,000 paid out on 20/2 and an annulled income of 5,000 on 3/3.
class AccountReportProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lookup needs its database. MIN picks the lowest
        // id when several accounts match.
        ReportProvidersTest::SetUp();
        m_box = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 5 AND CTA_TIPO_ID = 101"_qs).toInt();
    }

    // Every cash box of the demo: the main one and each user's own.
    QStringList cashBoxes()
    {
        // Read from the database instead of written out, so the expected list follows the demo's
        // accounts. The comparison is in order, so the dataset must also return them by ascending
        // CTA_ID.
        QStringList boxes;
        db().select(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_TIPO_ID = 101 ORDER BY CTA_ID"_qs, {},
                    [&](const QSqlQuery& row) { boxes.append(row.value(0).toString()); });
        return boxes;
    }

    // Passed by the tests as CTA_ID; 0 until SetUp has run.
    int m_box = 0;
};

TEST_P(AccountReportProvidersTest, EachDatasetReadsTheAccountsMovementsItNames)
{
    // The range for the case that selects accounts by conditions. That case also filters on
    // CTAMOV_EST_ID, which leaves five of the box's six movements.
    const Variant year = VariantArray{date(2026, 1, 1), date(2026, 12, 31)};
    // The datasets differ over the annulled 5,000: prCtasMov and prCtasMovDep still list it,
    // prCtasMovRes does not. What the box holds by value type is a sum up to FEC_FIN: on 28
    // February cash is 150,000 - 40,000 = 110,000, while on 15 February, before the payment, it is
    // still 150,000.
    const struct
    {
        const char* what;
        DataPacket packet;
        const char* field;
        // One text per row, in the dataset's order; an empty list means that no row may come back.
        QStringList expected;
    } cases[] = {
        {"every movement", read(u"rdmMDQ"_qs, u"prCtasMov"_qs, {{"CTA_ID", m_box}}), "Ingresos",
         {u"150000.00"_qs, u"25000.00"_qs, u"0.00"_qs, u"5000.00"_qs, u"0.00"_qs, u"0.00"_qs}},
        // The last ones: the cash payment orders 0001-00003401 and 3403 hand over.
        {"money out", read(u"rdmMDQ"_qs, u"prCtasMov"_qs, {{"CTA_ID", m_box}}), "Egresos",
         {u"0.00"_qs, u"0.00"_qs, u"40000.00"_qs, u"0.00"_qs, u"2237.50"_qs, u"1261.00"_qs}},
        {"no balance without the opening one", read(u"rdmMDQ"_qs, u"prCtasMov"_qs, {{"CTA_ID", m_box}}), "SALDO",
         {u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs}},
        {"the running balance from the opening one, the annulled income at 0",
         read(u"rdmMDQ"_qs, u"prCtasMov"_qs, {{"CTA_ID", m_box}, {"SALDO_INI", Currency::fromRaw(10'005'000)}}, {},
              {OrderItem(u"CTASMOV.FEC_MOV"_qs)}),
         "SALDO", {u"151000.50"_qs, u"176000.50"_qs, u"136000.50"_qs, u"0.00"_qs, u"133763.00"_qs, u"132502.00"_qs}},
        {"a period's first movement starts from the opening one",
         read(u"rdmMDQ"_qs, u"prCtasMov"_qs, {{"CTA_ID", m_box}, {"SALDO_INI", Currency::fromRaw(-1'234'500)}},
              {Condition(u"CTASMOV.FEC_MOV"_qs, VariantArray{date(2026, 2, 1), date(2026, 2, 28)}, 11)},
              {OrderItem(u"CTASMOV.FEC_MOV"_qs)}),
         "SALDO", {u"24876.55"_qs, u"-15123.45"_qs}},
        {"a period",
         read(u"rdmMDQ"_qs, u"prCtasMovDetFull"_qs,
              {{"CTA_ID", m_box}, {"FEC_INI", date(2026, 2, 1)}, {"FEC_FIN", date(2026, 2, 28)}}),
         "IMPORTE", {u"25000.00"_qs, u"40000.00"_qs}},
        {"the period by value type, annulled left out",
         read(u"rdmMDQ"_qs, u"prCtasMovRes"_qs,
              {{"CTA_ID", m_box}, {"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 12, 31)}}),
         "Ingresos", {u"150000.00"_qs, u"25000.00"_qs}},
        {"what it holds by value type at a date",
         read(u"rdmMDR"_qs, u"prCtasMovByTipo"_qs, {{"CTA_ID", m_box}, {"FEC_FIN", date(2026, 2, 28)}}), "IMPORTE",
         {u"110000.00"_qs, u"25000.00"_qs}},
        {"before the payment",
         read(u"rdmMDR"_qs, u"prCtasMovByTipo"_qs, {{"CTA_ID", m_box}, {"FEC_FIN", date(2026, 2, 15)}}), "IMPORTE",
         {u"150000.00"_qs, u"25000.00"_qs}},
        {"money in of the period",
         read(u"rdmMDR"_qs, u"prCtasMovIng"_qs,
              {{"CTA_ID", m_box}, {"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 2, 28)}}),
         "IMPORTE", {u"150000.00"_qs, u"25000.00"_qs}},
        {"one direction",
         read(u"rdmMDR"_qs, u"prCtasMovVal"_qs,
              {{"CTA_ID", m_box}, {"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 12, 31)},
               {"CTAMOV_OPER_ID", 2}}),
         "IMPORTE", {u"40000.00"_qs, u"2237.50"_qs, u"1261.00"_qs}},
        {"deposits by movement date",
         read(u"rdmMDR"_qs, u"prCtasMovDep"_qs,
              {{"CTA_ID", m_box}, {"FEC_FIELD", 1}, {"FEC_INI", date(2026, 2, 1)}, {"FEC_FIN", date(2026, 3, 31)}}),
         "IMPORTE", {u"25000.00"_qs, u"5000.00"_qs}},
        {"no credit notes",
         read(u"rdmMDR"_qs, u"prCtasMovNcr"_qs,
              {{"CTA_ID", m_box}, {"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 12, 31)}}),
         "IMPORTE", {}},
        {"several accounts by conditions",
         read(u"rdmMDR"_qs, u"prCtasMov"_qs, {},
              {Condition(u"CTASMOV.CTA_ID"_qs, VariantArray{m_box}, 12), Condition(u"FEC_MOV"_qs, year, 11),
               Condition(u"CTAMOV_EST_ID"_qs, 0, 2)},
              {OrderItem(u"CTASMOV.FEC_MOV"_qs)}),
         "SALDO", {u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs}},
        {"the accounts of a type", read(u"rdmMDQ"_qs, u"prCliCtas"_qs, {{"CTA_TIPO_ID", 101}}), "CTA_ID",
         cashBoxes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString field = QString::fromLatin1(c.field);
        // Account ids are compared as they come; the money columns go through amounts(), which
        // gives the two-decimal text of the expected lists.
        if (field == u"CTA_ID"_qs)
            EXPECT_EQ(ColumnTexts(c.packet, field), c.expected);
        else
            EXPECT_EQ(amounts(c.packet, field), c.expected);
    }
}

// The columns the templates and the client's calculated fields read.
TEST_P(AccountReportProvidersTest, TheDatasetsCarryTheColumnsTheReportsRead)
{
    const DataPacket movements = read(u"rdmMDQ"_qs, u"prCtasMov"_qs, {{"CTA_ID", m_box}});
    for (const char* name : {"CTA_MOV_ID", "FEC_MOV", "Ingresos", "Egresos", "SALDO", "VAL_TIPO", "CBTE_DSCR",
                             "NRO_CTA", "CUENTA"})
        EXPECT_TRUE(fieldNames(movements).contains(QString::fromLatin1(name))) << name;
    // Only the column names are checked here; the test does not require a voucher to be found.
    const DataPacket vouchers = read(u"rdmMDQ"_qs, u"prCtasCbtesByCtaTipo"_qs, {{"CTA_TIPO_ID", 302}});
    for (const char* name : {"NRO_CTA", "FEC_MOV", "FEC_VENC", "IMPORTE", "ImpNeto", "ImpEstimulo", "CBTE_DSCR"})
        EXPECT_TRUE(fieldNames(vouchers).contains(QString::fromLatin1(name))) << name;
    const DataPacket account = read(u"rdmMDR"_qs, u"prCtaPrint"_qs, {{"CTA_ID", m_box}});
    // One account id must give one row; otherwise the test stops before comparing the name.
    ASSERT_EQ(rows(account), 1);
    EXPECT_EQ(ColumnTexts(account, u"CUENTA"_qs), QStringList{u"Caja principal"_qs});
    EXPECT_TRUE(fieldNames(account).contains(u"IMP_DESCUBIERTO"_qs));
}

// A fixed-term certificate of 100,000.00 carrying 9,000.00 of stimulus as an
// article of another id than the loans' interest: every deposit list tells
// capital and stimulus apart by the lines' classes, and an interest voucher
// of it (3,100.00, paid) holds no capital.
TEST_P(AccountReportProvidersTest, DepositListsShowACertificatesCapitalAndStimulusByTheirClasses)
{
    const Variant certificate = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 59 AND "
                                            "IMP_DOCUMENTADO = 100000"_qs)
                                    .toInt();
    // Found through the imputations whose parent is the certificate, so the certificate's id must
    // be known first.
    const Variant paid = db().scalar(u"SELECT MIN(CBTE_CANCEL_ID) FROM CBTE_IMPUT WHERE CBTE_PARENT_ID = ?"_qs,
                                     {certificate.toInt()})
                             .toInt();
    const auto voucher = [](const char* field, const Variant& id) {
        // The field is a parameter because each list's query knows the voucher id under another
        // table name: CBTE, VW_CBTES or I.
        return VariantArray{Condition(QString::fromLatin1(field), id, 1)};
    };
    const struct
    {
        const char* list;
        DataPacket packet;
        // The two column names are part of the case because the lists spell them differently, such
        // as ImpCapital against ImpNeto.
        const char* capital;
        const char* stimulus;
        QStringList expected;
    } cases[] = {
        {"the capture vouchers",
         read(u"rdmMDQ"_qs, u"prCliCbtesCaptacion"_qs, {{"BZO_ID", 1}}, voucher("CBTE.CBTE_ID", certificate)),
         "ImpCapital", "ImpEstimulo", {u"100000.00"_qs, u"9000.00"_qs}},
        {"the certificates at a date",
         read(u"rdmMDQ"_qs, u"prCertFecha"_qs, {{"FEC_CONS", date(2050, 1, 1)}, {"BZO_ID", 1}, {"CBTEDEF_ID", 59}},
              voucher("CBTE.CBTE_ID", certificate)),
         "ImpCapital", "IMPESTIMULO", {u"100000.00"_qs, u"9000.00"_qs}},
        {"the certificates' report",
         read(u"rdmMDR"_qs, u"prCertificadoPF"_qs, {}, voucher("VW_CBTES.CBTE_ID", certificate)), "ImpCapital",
         "ImpEstimulo", {u"100000.00"_qs, u"9000.00"_qs}},
        {"the imputations of a paid interest voucher",
         read(u"rdmMDR"_qs, u"prCbtesImput"_qs, {}, voucher("I.CBTE_CANCEL_ID", paid)), "ImpNeto", "ImpEstimulo",
         {u"0.00"_qs, u"3100.00"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // With exactly one row, joining the two columns gives two texts, capital first and
        // stimulus second. A second row would mix the order, so the test stops here instead.
        ASSERT_EQ(rows(c.packet), 1);
        EXPECT_EQ(amounts(c.packet, QString::fromLatin1(c.capital)) + amounts(c.packet, QString::fromLatin1(c.stimulus)),
                  c.expected);
    }
}

// Runs each test once per backend, so the datasets' SQL must give the same texts on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, AccountReportProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AccountReportProvidersTests
