/*
 * Checks the prCbteDetCbteRel list, which shows the vouchers linked to a given one, both for
 * reading and for an attempted save. The test inserts its own vouchers and joins two of them
 * through CBTE_CBTE, reads the list by CBTE_ID, and then sends an insert through the same provider
 * expecting an error.
 */
#include "server/vouchers/RelatedVoucherListProvider.h"

#include "packet/ApplyResult.h"
#include "reports/ReportProvidersTest.h"

namespace RelatedVoucherListProviderTests {

using namespace AppServerTestSupport;

class RelatedVoucherListProviderTest : public ReportProvidersTest
{
protected:
    // MIN over USUARIOS makes the SELECT yield a single row with an existing user, so one voucher
    // is inserted per call. All share number 41 and differ by definition, date and amount; SALDO
    // starts equal to IMPORTE.
    int voucher(int definition, const char* issued, int amount)
    {
        const int id = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                                            "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT ?, 1, 17, ?, 3, 41, "
                                            "'R', ?, ?, MIN(USR_ID) FROM USUARIOS"_qs,
                                            {definition, QString::fromLatin1(issued), amount, amount}, u"CBTE_ID"_qs)
                           .toInt();
        db().exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) VALUES (?, 'Pérez, Ana María')"_qs, {id});
        return id;
    }
};

// A saved invoice lists the delivery note whose lines it brought in; a new
// one lists none; the client may fill every field of the rows it links, and
// nothing is saved through the list.
TEST_P(RelatedVoucherListProviderTest, ListsTheVouchersWhoseLinesAVoucherBroughtIn)
{
    const int note = voucher(5, "2026-12-01", 300);
    const int invoice = voucher(1, "2026-12-02", 300);
    // Same definition as the note but never linked, so a list built from the definition instead of
    // the link would show it.
    const int other = voucher(5, "2026-12-03", 900);
    // The direction matters: CBTE_ID is the voucher that brought the lines in, CBTE_REL_ID the one
    // they came from.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 1)"_qs, {invoice, note});

    const DataPacket linked = read(u"rdmMDC"_qs, u"prCbteDetCbteRel"_qs, {{"CBTE_ID", invoice}});
    EXPECT_EQ(ColumnTexts(linked, u"CBTE_ID"_qs), QStringList{QString::number(note)});
    EXPECT_EQ(ColumnTexts(linked, u"CBTE_DSCR"_qs), QStringList{u"Remito"_qs});
    EXPECT_EQ(ColumnTexts(linked, u"RZ_SOC"_qs), QStringList{u"Pérez, Ana María"_qs});
    EXPECT_EQ(amounts(linked, u"SaldoActual"_qs), QStringList{u"300.00"_qs});
    EXPECT_FALSE(ColumnTexts(linked, u"CBTE_ID"_qs).contains(QString::number(other)));
    for (const auto& field : linked.fields())
        EXPECT_FALSE(field.has(ffReadOnly)) << field.name.toStdString();

    EXPECT_EQ(rows(read(u"rdmMDC"_qs, u"prCbteDetCbteRel"_qs, {})), 0) << "a voucher being entered";

    // The inserted row names a voucher that exists, so the expected error does not hinge on an
    // unknown CBTE_ID.
    ProviderDelta delta(m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteDetCbteRel"_qs));
    delta.add(0, rsInserted, {{u"CBTE_ID"_qs, other}});
    ProviderEngine engine(db());
    const ApplyResult outcome = engine.applyUpdates(
        m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteDetCbteRel"_qs), delta.packet, -1,
        ApplyRequest{db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt(), Variant(), u"PC-CAJA-1"_qs});
    EXPECT_EQ(outcome.errors.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RelatedVoucherListProviderTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RelatedVoucherListProviderTests
