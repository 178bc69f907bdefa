/*
 * Reads the treasury lists through the provider engine and compares them with the demo's November
 * values and with vouchers inserted here. read() finds a provider by module and name, sends it
 * named parameters and extra conditions, and decodes the packet that returns; ColumnTexts and
 * amounts() then reduce a column to comparable texts. SetUp has to come first, since voucher()
 * writes to the box it finds and uses the two definitions it adds.
 */
#include "server/treasury/CashVoucherListProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/treasury/ValueBrowserProviders.h"

namespace CashBrowserProvidersTests {

// Made by the fixture: a cash expense of the company and a fixed-fund
// rendition (process 115), beside the demo's client vouchers.
constexpr int CashExpenseDefinition = 6850;
constexpr int RenditionDefinition = 6851;

// The demo administrator's own box: 20,000 in cash, cheques of 12,500 and
// 8,300 and coupons of 4,500 (Visa) and 2,750 (Mastercard), all in November.
class CashBrowserProvidersTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        // Not checked here; the holdings test asserts that the box was found.
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = 'CJ-admin'"_qs).toInt();
        // The process goes in only where the database lacks it, and before the definition that
        // refers to it.
        db().exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT 115, 'Rendición de fondo fijo', 5 "
                  "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = 115)"_qs);
        // The two definitions differ only in id, description and process, so the process is what
        // can set a rendition apart from an ordinary cash expense.
        db().exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 5, 14, 1, 'Egreso de caja', NULL), (?, 5, 14, 1, 'Rendición de fondo fijo', 115)"_qs,
                  {CashExpenseDefinition, RenditionDefinition});
    }

    // State 0 is an annulled voucher and 1 a live one. m_number is raised before use, giving 1, 2,
    // 3 and so on, so vouchers with the same letter and point of sale never share a number within
    // a test.
    int voucher(int definition, const QString& day, int state)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, CTA_ID, USR_ID) VALUES (?, ?, 1, ?, 1, ?, 'X', 150.5, 0, ?, 1)"_qs,
                             {definition, state, day, ++m_number, m_box}, u"CBTE_ID"_qs)
            .toInt();
    }

    // Parameters and conditions travel apart: the first as an argument of getRecords, the second
    // inside the request envelope.
    DataPacket read(const QString& module, const QString& provider,
                    std::initializer_list<std::pair<const char*, Variant>> params, const VariantArray& conditions = {})
    {
        VariantArray named;
        // Each parameter becomes a two-element array, so {"CTA_ID", m_box} is sent as the name
        // followed by the value.
        for (const auto& [name, value] : params)
            named.append(Variant::arrayOf({QString::fromLatin1(name), value}));
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(module).providers().find(provider), -1, Variant(named),
                                            RequestEnvelope(Variant(), Variant(conditions)))
                                .packet);
    }

    // Amounts are rewritten with two decimals because their text may vary by backend: "20000" and
    // "20000.0000" both become "20000.00".
    static QStringList amounts(const DataPacket& packet)
    {
        QStringList texts;
        for (const QString& text : ColumnTexts(packet, u"IMPORTE"_qs))
            texts.append(QString::number(text.toDouble(), 'f', 2));
        return texts;
    }

    // The year is fixed at 2026, the year of the vouchers made here; the month comes before the
    // day.
    static Variant day(int month, int dayOfMonth) { return TDateTime::encodeDate(2026, month, dayOfMonth); }

    int m_box = 0;
    int m_number = 0;
};

// The holdings by value type are one query on both modules and behind the
// numbered call; a date before a value came in leaves it out.
TEST_P(CashBrowserProvidersTest, AnAccountsHoldingsByValueTypeAreOneQueryEverywhere)
{
    ASSERT_GT(m_box, 0);
    // One total per value type: cash 20,000, cheques 12,500 + 8,300 = 20,800, coupons 4,500 +
    // 2,750 = 7,250.
    const QStringList november{u"20000.00"_qs, u"20800.00"_qs, u"7250.00"_qs};
    EXPECT_EQ(amounts(read(u"rdmMDQ"_qs, u"prCtasMovByTipo"_qs,
                           {{"CTA_ID", m_box}, {"FEC_INI", day(11, 1)}, {"FEC_FIN", day(11, 30)}})),
              november);
    // This module is asked without FEC_INI and must still give the same totals.
    EXPECT_EQ(amounts(read(u"rdmMDR"_qs, u"prCtasMovByTipo"_qs, {{"CTA_ID", m_box}, {"FEC_FIN", day(11, 30)}})),
              november);
    // By 20 November only the 12,500 cheque counts and no coupon does. The coupon type then has no
    // row at all, rather than a row of zero.
    EXPECT_EQ(amounts(read(u"rdmMDQ"_qs, u"prCtasMovByTipo"_qs,
                           {{"CTA_ID", m_box}, {"FEC_INI", day(11, 1)}, {"FEC_FIN", day(11, 20)}})),
              (QStringList{u"20000.00"_qs, u"12500.00"_qs}));
    // The numbered call returns the encoded packet itself, so the type is asserted before the
    // bytes are decoded.
    const Variant packet = callInSession(u"rdmMDQ"_qs, 2, {m_box, day(11, 30)});
    ASSERT_TRUE(packet.type() == VarType::Bytes);
    EXPECT_EQ(amounts(decodePacket(packet.toBytes())), november);
}

// The cash list holds the company's vouchers only, annulled ones left out
// by the state condition; the renditions list holds the renditions. In
// September, which the demo's own cash vouchers leave free.
TEST_P(CashBrowserProvidersTest, TheCashListsHoldTheCompanysVouchersAndTheRenditions)
{
    const int expense = voucher(CashExpenseDefinition, u"2026-09-10"_qs, 1);
    const int annulled = voucher(CashExpenseDefinition, u"2026-09-11"_qs, 0);
    const int rendition = voucher(RenditionDefinition, u"2026-09-12"_qs, 1);
    // Dated one day before the range, so the exact comparisons below would fail if the lower bound
    // let it in.
    voucher(CashExpenseDefinition, u"2026-08-31"_qs, 1);
    const Variant september = Variant::arrayOf({day(9, 1), day(9, 30)});
    const DataPacket live = read(u"rdmMDQ"_qs, u"prCbtesCaja"_qs, {},
                                 {Condition(u"VW_CBTES.FEC_EMISION"_qs, september, 11),
                                  Condition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, 3)});
    // The rendition is listed here too: being one does not take a voucher out of the cash list.
    EXPECT_EQ(ColumnTexts(live, u"CBTE_ID"_qs), (QStringList{QString::number(expense), QString::number(rendition)}));
    EXPECT_EQ(ColumnTexts(live, u"CUENTA"_qs).value(0), u"Caja de admin"_qs);
    // The same range without the state condition brings the annulled voucher back, which shows
    // that the condition left it out and not the provider.
    const DataPacket all =
        read(u"rdmMDQ"_qs, u"prCbtesCaja"_qs, {}, {Condition(u"VW_CBTES.FEC_EMISION"_qs, september, 11)});
    EXPECT_TRUE(ColumnTexts(all, u"CBTE_ID"_qs).contains(QString::number(annulled)));
    // This provider's conditions name their fields with CBTE, where the cash list uses VW_CBTES;
    // the prefix has to suit the provider being read.
    const DataPacket renditions =
        read(u"rdmMDQ"_qs, u"prCbtesEmpresaFF"_qs, {},
             {Condition(u"CBTE.FEC_EMISION"_qs, september, 11), Condition(u"CBTE.CBTE_EST_ID"_qs, 0, 3)});
    EXPECT_EQ(ColumnTexts(renditions, u"CBTE_ID"_qs), QStringList{QString::number(rendition)});
}

// The cheques view filters by each of its dates and by state; the coupons
// carry their card.
TEST_P(CashBrowserProvidersTest, ChequesAndCouponsAreListedWithTheirDatesAndCards)
{
    const Variant november = Variant::arrayOf({day(11, 16), day(11, 30)});
    // The range is the same in each case and only the date field changes. FEC_CD keeps two of the
    // four cheques, so a filter applied to the wrong date would be noticed.
    const struct
    {
        const char* field;
        QStringList numbers;
    } cases[] = {
        {"VW_CHEQUES.FEC_EMISION", {u"00733001"_qs, u"00733002"_qs, u"00685001"_qs, u"00685002"_qs}},
        {"VW_CHEQUES.FECHA", {u"00733001"_qs, u"00733002"_qs, u"00685001"_qs, u"00685002"_qs}},
        {"VW_CHEQUES.FEC_CD", {u"00733001"_qs, u"00733002"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const DataPacket cheques = read(u"rdmMDO"_qs, u"prCheques"_qs, {},
                                        {Condition(QString::fromLatin1(c.field), november, 11),
                                         Condition(u"VW_CHEQUES.VAL_EST_ID"_qs, 0, 2)});
        EXPECT_EQ(ColumnTexts(cheques, u"NRO_CHQ"_qs), c.numbers);
    }
    // With 2 in place of 0 as the state, the same dates give two cheques, checked here by their
    // drawers.
    const DataPacket held = read(u"rdmMDO"_qs, u"prCheques"_qs, {},
                                 {Condition(u"VW_CHEQUES.FEC_EMISION"_qs, november, 11),
                                  Condition(u"VW_CHEQUES.VAL_EST_ID"_qs, 2, 2)});
    EXPECT_EQ(ColumnTexts(held, u"LIBRADOR_CHQ"_qs),
              (QStringList{u"Ferretería Los Andes S.R.L."_qs, u"Transportes del Sur S.A."_qs}));
    const DataPacket coupons = read(u"rdmMDO"_qs, u"prCupones"_qs, {},
                                    {Condition(u"CUPON"_qs, VariantArray{u"000184"_qs, u"000731"_qs}, 12)});
    // The three columns are compared in one row order: the Visa coupon of 4,500 first, then the
    // Mastercard one of 2,750.
    EXPECT_EQ(ColumnTexts(coupons, u"TRJ_DESCRIPCION"_qs), (QStringList{u"Visa"_qs, u"Mastercard"_qs}));
    EXPECT_EQ(amounts(coupons), (QStringList{u"4500.00"_qs, u"2750.00"_qs}));
    EXPECT_EQ(ColumnTexts(coupons, u"VAL_ESTADO"_qs), (QStringList{u"En cartera"_qs, u"En cartera"_qs}));
}

// The backend is the test parameter, so the same expected texts must hold on each entry of
// TestBackends().
INSTANTIATE_TEST_SUITE_P(Backends, CashBrowserProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CashBrowserProvidersTests
