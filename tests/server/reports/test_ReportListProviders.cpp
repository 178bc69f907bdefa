#include "server/reports/ReportListProviders.h"

#include "reports/ReportProvidersTest.h"

namespace ReportListProvidersTests {

using ReportListProvidersTest = ReportProvidersTest;

// The clients' service vouchers narrowed by the parameters the service
// reports send: an empty one leaves its end open.
TEST_P(ReportListProvidersTest, TheServiceVouchersTakeTheBusinessObjectProcessAndPeriod)
{
    const auto voucher = [this](int definition, const QString& day) {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, USR_ID) "
                                    "SELECT ?, 2, MIN(CLI_ID), ?, ?, 1 FROM CLIENTES"_qs,
                                    {definition, day, day}, u"CBTE_ID"_qs)
            .toInt();
    };
    const int invoice = voucher(1, u"2026-03-10"_qs); // a definition of process 39
    const int note = voucher(3, u"2026-04-10"_qs);    // of process 44
    const QString both = QString::number(invoice) + u' ' + QString::number(note);
    const struct
    {
        const char* what;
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
        EXPECT_EQ(ColumnTexts(services, u"CBTE_ID"_qs).join(u' '), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportListProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ReportListProvidersTests
