/*
 * Reads one voucher through the rdmMDO providers, its header with prCbte and its lines with
 * prCbteDet, and checks how conditions narrow them and where the derived header fields come from.
 * SetUp picks a loan instalment of the demo data and its client, and every read is bound to that
 * instalment. Tests vary the conditions, or first add payments, a reversal and a journal entry to
 * the database and then read the header again.
 */
#include "server/vouchers/SingleVoucherProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace SingleVoucherProvidersTests {

using namespace AppServerTestSupport;

// The demo's first loan instalment: two lines of class 11, the first client's.
class SingleVoucherProvidersTest : public StorageTest
{
protected:
    // The order is fixed: the demo rows exist only after the migration, and the client is looked
    // up from the instalment found just before it.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // Other demo loans have a first instalment too: take the oldest, by key.
        m_instalment = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34 AND CBTE_NRO = 1"_qs).toInt();
        m_client = db().scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {m_instalment}).toInt();
    }

    // The voucher goes in as the CBTE_ID parameter while the conditions travel in the request
    // envelope, so a condition can only narrow the one voucher already chosen. An empty array
    // reads it unfiltered.
    DataPacket read(const QString& provider, const VariantArray& conditions)
    {
        ProviderEngine engine(db());
        const Variant params = VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, m_instalment})};
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDO"_qs).providers().find(provider), -1, params,
                                            RequestEnvelope(Variant(), Variant(conditions)))
                                .packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_client = 0;
    int m_instalment = 0;
};

// The header opens only when the voucher is of the business object, the
// definitions, the states and the entity the caller names.
TEST_P(SingleVoucherProvidersTest, HeaderIsNarrowedByTheVoucherViewsColumns)
{
    // The last argument of Condition goes with the shape of its value: 1 for a single value, 12
    // for an array of which one must match. The instalment has definition 34, so the list {33, 34}
    // keeps it, while the states {2, 3} leave no row.
    const struct
    {
        const char* what;
        VariantArray conditions;
        int rows;
    } cases[] = {
        {"none", {}, 1},
        {"its business object and entity",
         {Condition(u"VW_CBTES.BZO_ID"_qs, 1, 1), Condition(u"VW_CBTES.ID"_qs, m_client, 1)}, 1},
        {"another business object", {Condition(u"VW_CBTES.BZO_ID"_qs, 2, 1)}, 0},
        {"its definition in a list", {Condition(u"VW_CBTES.CBTEDEF_ID"_qs, VariantArray{33, 34}, 12)}, 1},
        {"another definition", {Condition(u"VW_CBTES.CBTEDEF_ID"_qs, 1, 1)}, 0},
        {"another state", {Condition(u"VW_CBTES.CBTE_EST_ID"_qs, VariantArray{2, 3}, 12)}, 0},
        {"another entity", {Condition(u"VW_CBTES.ID"_qs, m_client + 1000, 1)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataPacket header = read(u"prCbte"_qs, c.conditions);
        // A wrong row count ends the whole test, not just this case, because the column check
        // below relies on the row being there.
        ASSERT_EQ(header.levels[0].store.rowCount(), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(ColumnTexts(header, u"CBTE_ID"_qs), QStringList{QString::number(m_instalment)});
        }
    }
}

// The header names its payment form and its tax-agency type, and dates its
// last payment, its last reversal and its journal entry.
TEST_P(SingleVoucherProvidersTest, HeaderDatesItsPaymentReversalAndEntry)
{
    // The reversals' definition, as the financial credit notes would bring it.
    db().exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
              "VALUES (72, 1, 2, 1, 'Reversión')"_qs);
    // Incremented before use, so the receipt gets 7701 and the reversal 7702; both share point of
    // sale 7 and letter B and need different numbers.
    int number = 7700;
    const QVariant user = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
    const auto insertVoucher = [&](int definition, const QString& day) {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID, "
                                    "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA) VALUES (?, 1, ?, ?, 10, 0, ?, 7, ?, 'B')"_qs,
                                    {definition, m_client, day, user, ++number}, u"CBTE_ID"_qs);
    };
    // Receipt, reversal and journal entry fall on three different days (5 March, 2 April, 6
    // March), so a header field that took its date from the wrong source would show.
    const QVariant receipt = insertVoucher(
        db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE CBTETIPO_ID = 4"_qs).toInt(), u"2026-03-05"_qs);
    const QVariant reversal = insertVoucher(72, u"2026-04-02"_qs);
    // The receipt settles the instalment: CBTE_CANCEL_ID is the voucher being paid, and
    // CBTE_APLIC_ID points back at the receipt itself.
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 10)"_qs,
              {receipt, m_instalment, receipt});
    // The reversal also targets the instalment but keeps the receipt in CBTE_APLIC_ID. Its date is
    // later than the receipt's, so FEC_PAGO must not simply take the latest application.
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 10)"_qs,
              {reversal, m_instalment, receipt});
    // The type, state and fiscal year are the lowest keys present, which spares the test from
    // fixing ids of the demo data.
    const QVariant entry = db().insertReturning(
        u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID) SELECT 9001, "
        "'2026-03-06', (SELECT MIN(CBL_ASI_TIPO_ID) FROM CBL_ASI_TIPOS), (SELECT MIN(CBL_ASI_EST_ID) FROM "
        "CBL_ASI_ESTADOS), MIN(CBL_EJER_ID) FROM CBL_EJERCICIOS"_qs,
        {}, u"CBL_ASI_ID"_qs);
    ASSERT_TRUE(entry.isValid());
    db().exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {entry, m_instalment});

    const DataPacket header = read(u"prCbte"_qs, {});
    // Reads row 0 only, which is enough because the header of one voucher is a single row.
    const auto date = [&header](const char16_t* field) {
        return header.levels[0].store.value(RecordStore::RowId(0), header.levels[0].store.indexOf(field)).toDateTime();
    };
    EXPECT_EQ(date(u"FEC_PAGO"), TDateTime::encodeDate(2026, 3, 5));
    EXPECT_EQ(date(u"FEC_REVER"), TDateTime::encodeDate(2026, 4, 2));
    EXPECT_EQ(date(u"FEC_CBL"), TDateTime::encodeDate(2026, 3, 6));
    // The expected text is looked up through the voucher's sale condition, so the check follows
    // the demo data if the payment form's name changes.
    const QString paymentForm = db().scalar(u"SELECT F.F_PAGO FROM CBTES C JOIN COND_VTA V ON V.COND_VTA_ID = "
                                            "C.COND_VTA_ID JOIN F_PAGOS F ON F.F_PAGO_ID = V.F_PAGO_ID WHERE C.CBTE_ID = ?"_qs,
                                            {m_instalment})
                                    .toString();
    EXPECT_EQ(ColumnTexts(header, u"FORMA_PAGO"_qs), QStringList{paymentForm});
    // The agency type depends on two things together, the voucher type of the definition and the
    // letter of the voucher itself, hence the join on both columns.
    const QString agencyType =
        db().scalar(u"SELECT A.AFIP_CBTE_DSCR FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "JOIN CBTE_TIPOS_LETRAS L ON L.CBTETIPO_ID = D.CBTETIPO_ID AND L.CBTE_LETRA = C.CBTE_LETRA "
                    "JOIN AFIP_CBTETIPOS A ON A.AFIP_CBTETIPO_ID = L.AFIP_CBTETIPO_ID WHERE C.CBTE_ID = ?"_qs,
                    {m_instalment})
            .toString();
    EXPECT_EQ(ColumnTexts(header, u"AFIP_CBTE_DSCR"_qs), QStringList{agencyType});
}

// The lines as issued, narrowed by their article's class.
TEST_P(SingleVoucherProvidersTest, LinesAreNarrowedByTheirArticlesClass)
{
    // The lists are compared in order, so the provider must also return the lines in a stable
    // sequence. Class 2 then leaves only TASASERV, and class 3, which neither line has, leaves
    // nothing.
    const DataPacket lines = read(u"prCbteDet"_qs, {});
    EXPECT_EQ(ColumnTexts(lines, u"COD_ART"_qs), (QStringList{u"CAPPERS"_qs, u"TASASERV"_qs}));
    EXPECT_EQ(ColumnTexts(lines, u"CANT"_qs), (QStringList{u"1"_qs, u"1"_qs}));
    EXPECT_EQ(ColumnTexts(read(u"prCbteDet"_qs, {Condition(u"ARTICULOS.ART_CLASIF_ID"_qs, 2, 1)}), u"COD_ART"_qs),
              QStringList{u"TASASERV"_qs});
    EXPECT_EQ(read(u"prCbteDet"_qs, {Condition(u"ARTICULOS.ART_CLASIF_ID"_qs, 3, 1)}).levels[0].store.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SingleVoucherProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SingleVoucherProvidersTests
