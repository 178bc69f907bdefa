#include "server/fiscal/GovernmentReportsDemo.h"

#include "ClerkSessionTest.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"

namespace GovernmentReportsDemoTests {

using namespace AppServerTestSupport;

using GovernmentReportsDemoTest = ClerkSessionTest;

// The digital VAT book takes what the VAT books take: an invoice pending
// approval (7) or rejected (9) is not in the books yet, an annulled one (0)
// never is.
TEST_P(GovernmentReportsDemoTest, TheDigitalVatBookLeavesOutWhatTheBooksLeaveOut)
{
    for (const auto& [state, number] : {std::pair{1, 125}, std::pair{7, 126}, std::pair{9, 127}, std::pair{0, 128}}) {
        const QVariant invoice = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
            "CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) SELECT (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1), "
            "1, ?, MIN(CLI_ID), '2031-05-06', '2031-05-06', 3, ?, 'A', 1210, 1 FROM CLIENTES"_qs,
            {state, number}, u"CBTE_ID"_qs);
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "SELECT ?, 1, 17, IMPTO_ID, 21, 1000, 210, 210 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
                  {invoice});
    }
    for (const char16_t* query : {u"Libro IVA Digital - Ventas comprobantes", u"Libro IVA Digital - Ventas alícuotas"}) {
        const int id =
            db().scalar(u"SELECT QRY_ID FROM QUERYS WHERE QRY_DSCR = ?"_qs, {QString::fromUtf16(query)}).toInt();
        const DataPacket rows = decodePacket(callInSession(u"rdmMDS"_qs, 3, {id, Variant(TDateTime::encodeDate(2031, 5, 1)),
                                                                             Variant(TDateTime::encodeDate(2031, 5, 31))})
                                                 .toBytes());
        const RecordStore& store = rows.levels[0].store;
        ASSERT_EQ(store.rowCount(), 1) << QString::fromUtf16(query).toStdString();
        EXPECT_TRUE(store.value(RecordStore::RowId(0), 0).toString().contains(u"00000000000000000125"_qs));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, GovernmentReportsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GovernmentReportsDemoTests
