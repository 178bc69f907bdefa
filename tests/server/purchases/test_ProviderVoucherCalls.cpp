/*
 * Tests the numbered calls of rdmMDC that serve provider vouchers, and the saving of a provider
 * invoice through the prCbte provider. SetUp signs the clerk in first, because mdc() puts the
 * session id it obtains in front of each call's arguments. The saving tests go through save(),
 * which builds a header, a line with its tax and stock rows, and a footer as one delta, and
 * returns either the new key or the refusal's text. By changing one figure at a time they show
 * which disagreements are refused, and they count the vouchers to prove that a refusal leaves none
 * behind.
 */
#include "server/purchases/ProviderVoucherCalls.h"

#include "common/Currency.h"
#include "packet/ApplyResult.h"
#include "reports/ReportProvidersTest.h"
#include "server/Session.h"
#include "server/articles/ArticlesDemo.h"
#include "server/purchases/PurchasesSchema.h"
#include "server/vouchers/PricingFooter.h"

#include <functional>

namespace ProviderVoucherCallsTests {

using namespace AppServerTestSupport;
using namespace PurchasesDemo;

// Must agree with the 10.5 rate that save() writes in the line's tax row and in the footer's
// input.
constexpr int Vat105 = 2; // the demo's "IVA 10,5%"

// A footer row entered by hand. save() writes it with BZO_ID 17 and DEL 'S', and adds its amount
// to the header's.
struct TypedRow
{
    // Goes to NRO_ORDEN. The tests use 1 for a perception and 101 for a global tax; a tax that
    // does not fit its order is refused.
    int order;
    QVariant tax; // the IMPTO_ID
    // Text with a decimal point, as Currency::parse reads it, so that amounts such as 0.005 are
    // exact.
    QString amount;
};

// Provider 1's stored invoice 0003-00001234-A of 01/03/2024 for 1210.
class ProviderVoucherCallsTest : public ReportProvidersTest
{
protected:
    // The base SetUp must run first, since the sign-in and the key lookups all need its database.
    // The keys are looked up rather than written in, so the tests do not depend on the order in
    // which the demo inserts its rows.
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        VariantArray arguments{u"cajero"_qs, ClerkPassword,
                               Variant::arrayOf({u"1.0.0"_qs, u"1.0.0"_qs, u"PC-ADMIN"_qs, u"192.168.0.10"_qs})};
        CallContext context{db(), m_session, *m_modules, arguments};
        // The first element of the reply is the session id. The same m_session object is given to
        // later calls, so the call and its id belong to one connection.
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
        // A missing invoice gives a null scalar and so 0, which the duplicate check test rules out
        // before it relies on this key.
        m_stored = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = 1234"_qs,
                               {InvoiceDefinition})
                       .toInt();
        m_account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ? AND CTA_TIPO_ID = 401"_qs,
                                {DistribuidoraDelSur})
                        .toInt();
        m_perception = db().scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'Percepción IIBB'"_qs);
    }

    // Takes the arguments by value, so putting the session id in front changes only this call's
    // copy. Callers list only the arguments that follow the session.
    Variant mdc(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    const ProviderDecl& voucherProvider() const { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs); }

    // Finds a detail level by its parent and the name of the parent's field that holds it. Level 0
    // is the root and has no parent, so the search starts at 1. Gives -1 when nothing matches,
    // which callers must not use as an index.
    static int levelOf(const DataPacket& packet, int parent, const QString& field)
    {
        for (int i = 1; i < packet.levels.size(); ++i)
            if (packet.levels[i].parentLevel == parent
                && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
                return i;
        return -1;
    }

    // An invoice of two kilos of yerba at 2000 plus 10.5% (4420), its footer
    // as the server computes it plus the typed rows, owed on provider 1's
    // current account; the CBTE_ID saved, or the refusal's text. Without
    // its computed rows, the footer is only the typed ones; forgeLine
    // changes the line as sent.
    std::pair<int, QString> save(const QList<TypedRow>& typed, Currency amountOffset = Currency(),
                                 bool computedFooter = true, const std::function<void(Values&)>& forgeLine = {})
    {
        const Currency cant = Currency::fromInt(2);
        // The final price is the net one plus 10.5%: 2000 + 210 = 2210. Two kilos make 4420, of
        // which 4000 is net and 420 is tax; the rows below repeat these figures.
        const Currency net = Currency::parse(u"2000"), final = Currency::parse(u"2210");
        const Currency lineAmount = Currency::parse(u"4420");
        FooterLine footerLine{cant, lineAmount, lineAmount,
                              {PricingTax{Vat105, u"IVA 10,5%"_qs, Currency::parse(u"10.5"), Currency()}}};
        const QList<FooterRow> rows = CalcFooter({footerLine}, {}, 2);
        // The offset makes the header disagree with its footer on purpose. With typed rows of
        // 132.60 and 50.00 and no offset, the amount is 4420 + 132.60 + 50.00 = 4602.60.
        Currency amount = FooterAmount(rows) + amountOffset;
        for (const TypedRow& row : typed)
            amount += Currency::parse(row.amount);

        // New rows carry negative keys, and the details repeat the header's or the line's -1 as
        // their reference. The real CBTE_ID is known only from the values the engine reports back.
        ProviderDelta delta(voucherProvider());
        const TDateTime issued = TDateTime::encodeDate(2026, 12, 14);
        const auto header = delta.add(
            0, rsInserted,
            {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, InvoiceDefinition}, {u"CBTE_EST_ID"_qs, -1},
             {u"ID"_qs, DistribuidoraDelSur}, {u"CTA_ID"_qs, m_account}, {u"FEC_EMISION"_qs, issued},
             {u"CBTE_PTOVTA"_qs, 5}, {u"CBTE_NRO"_qs, 77}, {u"CBTE_LETRA"_qs, u"A"_qs}, {u"IMPORTE"_qs, amount},
             {u"SALDO"_qs, amount}, {u"COND_VTA_ID"_qs, 2}, {u"USR_ID"_qs, m_clerk}, {u"DISCRIMINA_IVA"_qs, u"S"_qs},
             {u"REGISTRO_FISCAL"_qs, u"S"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}, {u"CAE"_qs, u"71234567890123"_qs},
             {u"CAE_FEC_VENC"_qs, TDateTime::encodeDate(2027, 6, 30)}, {u"PRC_ID"_qs, InvoiceProcess}});
        // The line's level has to be found before the next two, because taxes and stock movements
        // hang from the line and not from the header.
        const int lineLevel = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
        const int taxLevel = levelOf(delta.packet, lineLevel, u"qrCbteDetImpto"_qs);
        const int stockLevel = levelOf(delta.packet, lineLevel, u"qrStockMov"_qs);
        const int footerLevel = levelOf(delta.packet, 0, u"qrCbtePie"_qs);
        Values lineValues{
            {u"CBTEDET_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, DemoArticles::Yerba}, {u"COD_ART"_qs, u"YERBA1"_qs},
            {u"DESCRIPCION"_qs, u"Yerba"_qs}, {u"CANT"_qs, cant}, {u"PR_NETO"_qs, net}, {u"PR_FINAL"_qs, final},
            {u"PR_NETO_DET_DR"_qs, net}, {u"PR_FINAL_DET_DR"_qs, final}, {u"PR_NETO_DR"_qs, net},
            {u"PR_FINAL_DR"_qs, final}, {u"IMPORTE"_qs, lineAmount}, {u"SALDO"_qs, lineAmount},
            {u"ART_CLASIF_ID"_qs, 1}, {u"DEP_ID"_qs, DemoArticles::DepositoCentral}};
        // Runs after the header's amount and the footer were worked out, and before the line is
        // added. A forged quantity or price therefore leaves the header, the tax, the stock
        // movement and the footer as for two kilos at 2210.
        if (forgeLine)
            forgeLine(lineValues);
        const auto line = delta.add(lineLevel, rsInserted, lineValues, header);
        // The line's own tax detail: 10.5% of 4000 is 420, the same tax the computed footer is
        // built from.
        delta.add(taxLevel, rsInserted,
                  {{u"CBTEDETIMPTO_ID"_qs, -1}, {u"CBTEDET_ID"_qs, -1}, {u"IMPTO_ID"_qs, Vat105},
                   {u"ALICUOTA"_qs, Currency::parse(u"10.5")}, {u"BASE_IMPONIBLE"_qs, Currency::parse(u"4000")},
                   {u"MONTO_IMPTO"_qs, Currency::parse(u"420")}},
                  line);
        delta.add(stockLevel, rsInserted,
                  {{u"STK_MOV_ID"_qs, -1}, {u"ART_ID"_qs, DemoArticles::Yerba},
                   {u"DEP_ID"_qs, DemoArticles::DepositoCentral}, {u"CBTEDET_ID"_qs, -1}, {u"FEC_MOV"_qs, issued},
                   {u"CANT_MOV"_qs, 2.0}, {u"NRO_SERIE"_qs, u""_qs}},
                  line);
        // Counts down through both loops, so computed and typed rows never share a temporary key
        // within the footer.
        int key = -1;
        // Skipping these rows does not lower the header's amount, which was added up from them
        // earlier. That is how a test sends a correct total with its footer left out.
        for (const FooterRow& row : computedFooter ? rows : QList<FooterRow>())
            delta.add(footerLevel, rsInserted,
                      {{u"CBTEPIE_ID"_qs, key--}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, row.nroOrden},
                       {u"TEXTO"_qs, row.texto}, {u"BZO_ID"_qs, row.bzoId ? Variant(*row.bzoId) : Variant::null()},
                       {u"ID"_qs, row.id ? Variant(*row.id) : Variant::null()}, {u"PORC"_qs, row.porc},
                       {u"BASE_IMPONIBLE"_qs, row.baseImponible}, {u"MONTO_IMPTO"_qs, row.montoImpto},
                       {u"IMPORTE"_qs, row.importe}},
                      header);
        // The typed amount goes in MONTO_IMPTO and IMPORTE stays zero. DEL 'S' is the mark by
        // which the saving test finds these rows again.
        for (const TypedRow& row : typed)
            delta.add(footerLevel, rsInserted,
                      {{u"CBTEPIE_ID"_qs, key--}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, row.order},
                       {u"TEXTO"_qs, u"A mano"_qs}, {u"BZO_ID"_qs, 17}, {u"ID"_qs, row.tax.toInt()},
                       {u"BASE_IMPONIBLE"_qs, Currency::parse(u"4000")},
                       {u"MONTO_IMPTO"_qs, Currency::parse(row.amount)}, {u"IMPORTE"_qs, Currency()},
                       {u"DEL"_qs, u"S"_qs}},
                      header);
        ProviderEngine engine(db());
        const ApplyResult outcome =
            engine.applyUpdates(voucherProvider(), delta.packet, -1, ApplyRequest{m_clerk, Variant(), u"PC-ADMIN"_qs});
        // A refusal always comes with key 0, and only the first error's text is kept.
        if (!outcome.errors.isEmpty())
            return {0, outcome.errors.front().message};
        // The header is level 0; the new key is taken from there, since other levels may also
        // report a CBTE_ID.
        for (const AppliedRowValues& row : outcome.changedValues)
            if (row.level == 0)
                for (const auto& [name, value] : row.values)
                    if (name == u"CBTE_ID")
                        return {value.toInt(), QString()};
        // A save that reports no key must not pass for a success, so it returns a text where a
        // success returns an empty one.
        return {0, u"sin CBTE_ID"_qs};
    }

    ConnectionSession m_session;
    QString m_sessionId;
    int m_clerk = 0;
    int m_stored = 0;
    int m_account = 0;
    QVariant m_perception;
};

// The closest match among the provider's vouchers of the definition, and no
// question for the voucher itself, another provider or an annulled one.
TEST_P(ProviderVoucherCallsTest, TheDuplicateCheckAnswersByPointOfSaleNumberAndLetter)
{
    ASSERT_GT(m_stored, 0);
    // One question and the code expected for it. The own field is the key of the voucher being
    // asked about, or -1 when it has not been saved.
    struct Case
    {
        int provider, pointOfSale, number;
        QString letter;
        int own;
        int code;
    };
    // Against 0003-00001234-A: the same three parts give 1, another letter gives 2, another point
    // of sale gives 3. Differing in both, or in the number, gives 0, as do the voucher's own key
    // and another provider.
    const QList<Case> cases{
        {DistribuidoraDelSur, 3, 1234, u"A"_qs, -1, 1},  {DistribuidoraDelSur, 3, 1234, u"B"_qs, -1, 2},
        {DistribuidoraDelSur, 5, 1234, u"A"_qs, -1, 3},  {DistribuidoraDelSur, 5, 1234, u"B"_qs, -1, 0},
        {DistribuidoraDelSur, 3, 1235, u"A"_qs, -1, 0},  {DistribuidoraDelSur, 3, 1234, u"A"_qs, m_stored, 0},
        {2, 3, 1234, u"A"_qs, -1, 0},
    };
    for (const Case& c : cases) {
        const Variant reply = mdc(57, {InvoiceDefinition, c.provider, c.pointOfSale, c.number, c.letter, c.own});
        ASSERT_TRUE(reply.isArray());
        EXPECT_EQ(reply[0].toInt(), c.code) << c.pointOfSale << c.letter.toStdString() << c.own;
        // The details of the matching voucher are checked only where a match is expected.
        if (c.code == 0)
            continue;
        EXPECT_EQ(reply[1].toInt(), m_stored);
        EXPECT_EQ(reply[2].toString(), u"0003-00001234-A"_qs);
        EXPECT_EQ(reply[3].toDateTime(), TDateTime::encodeDate(2024, 3, 1));
        EXPECT_EQ(reply[4].toCurrency(), Currency::parse(u"1210"));
    }
    // State 0 annuls the voucher. The question repeated here is the first case, which answered 1
    // while the voucher stood.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {m_stored});
    EXPECT_EQ(mdc(57, {InvoiceDefinition, DistribuidoraDelSur, 3, 1234, u"A"_qs, -1})[0].toInt(), 0) << "annulled";
}

TEST_P(ProviderVoucherCallsTest, TheLastCaiIsTheProvidersLatestPrintedOne)
{
    const Variant reply = mdc(76, {DistribuidoraDelSur, InvoiceDefinition});
    ASSERT_TRUE(reply.isArray());
    EXPECT_EQ(reply[0].toString(), QString::fromUtf16(PreviousCai));
    EXPECT_EQ(reply[1].toDateTime(), TDateTime::encodeDate(2027, 6, 30));
    // Having nothing to offer is a null reply, not an array with empty elements, so a caller has
    // to test for null before indexing.
    EXPECT_TRUE(mdc(76, {2, InvoiceDefinition}).isNull()) << "a provider without vouchers";
    // Only the electronic flag changes, so the null that follows can come from nothing else.
    db().exec(u"UPDATE CBTES SET CBTE_ELECTR = 'S' WHERE CBTE_ID = ?"_qs, {m_stored});
    EXPECT_TRUE(mdc(76, {DistribuidoraDelSur, InvoiceDefinition}).isNull()) << "an electronic voucher has a CAE";
}

// A monotributista's notes carry letter C as his invoices do: the letter
// leads to the agency's type (77), the type back to the letter (80), and the
// notes' processes offer it.
TEST_P(ProviderVoucherCallsTest, LetterCNotesAreOfferedAsLetterCInvoicesAre)
{
    // With letter C, voucher types 1, 3 and 2 lead to 11, 13 and 12. The second call has to bring
    // each of these back to C.
    const struct
    {
        int process;
        int voucherType;
        int afipType;
    } cases[] = {{InvoiceProcess, 1, 11}, {FinancialCreditNoteProcess, 3, 13}, {FinancialDebitNoteProcess, 2, 12}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.process);
        EXPECT_EQ(mdc(77, {expected.voucherType, u"C"_qs}).toInt(), expected.afipType);
        EXPECT_EQ(mdc(80, {expected.afipType}).toString(), u"C"_qs);
        // Exactly 1 rather than at least 1: the type must be on the process's list and must not be
        // there twice.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRC_CONFIG_IDS c JOIN AFIP_CBTETIPOS a ON a.AFIP_CBTETIPO_ID = "
                              "c.ITEM_ID WHERE c.PRC_ID = ? AND c.LIST_KIND = 21 AND c.ITEM_ID = ?"_qs,
                              {expected.process, expected.afipType})
                      .toInt(),
                  1);
    }
}

// A payment order pays with an own cheque or hands over a cheque kept in a
// cash box (the demo's boxes hold some); the step that offers them runs
// again on a database already offering them without doubling its rules.
TEST_P(ProviderVoucherCallsTest, APaymentOrderPaysWithOwnOrReceivedCheques)
{
    constexpr int PaymentOrderProcess = 52;
    // Joins each type with its VALEST_INI_ID, so "2/1" is type 2 with 1 there and "1/" is type 1
    // with none. Sorted, because the comparison depends on order and the test makes no claim about
    // the order in which the provider sends them.
    const auto valueTypes = [&] {
        QStringList types;
        const DataPacket offered = read(u"rdmMDC"_qs, u"prValTipos"_qs, {{"PRC_ID", PaymentOrderProcess}});
        const RecordStore& store = offered.levels[0].store;
        for (int row = 0; row < store.rowCount(); ++row)
            types << store.value(RecordStore::RowId(row), store.indexOf(u"VAL_TIPO_ID"_qs)).toString() + u"/"_qs
                         + store.value(RecordStore::RowId(row), store.indexOf(u"VALEST_INI_ID"_qs)).toString();
        types.sort();
        return types;
    };
    const QStringList offered{u"1/"_qs, u"2/1"_qs, u"3/"_qs};
    EXPECT_EQ(valueTypes(), offered);
    const DataPacket cheques =
        read(u"rdmMDC"_qs, u"prChqByEst"_qs, {{"VAL_EST_ID", 1}, {"PRC_ID", PaymentOrderProcess}});
    // Also keeps the loop below from passing merely because no cheque came.
    EXPECT_GE(rows(cheques), 2);
    // A picked cheque is cashed when it falls due, not on the day it came in.
    const RecordStore& picked = cheques.levels[0].store;
    for (int row = 0; row < picked.rowCount(); ++row) {
        const auto date = [&](const char16_t* field) {
            return picked.value(RecordStore::RowId(row), picked.indexOf(QString::fromUtf16(field))).toString();
        };
        EXPECT_EQ(date(u"FECHA"), date(u"FEC_CD")) << date(u"NRO_CHQ").toStdString();
    }
    // The order's entry credits an own cheque to the bank.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = 9 AND ID = 3"_qs).toInt(), 1);

    // Takes the recorded version back to 4, so that migrating again repeats the later steps on
    // data that already has their results. A rule inserted twice would show up as a repeated entry
    // in the list.
    db().exec(u"UPDATE schema_version SET VERSION = 4 WHERE MODULE = 'payment_order'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(valueTypes(), offered);
}

// The invoice saves whole: its typed perception and global tax stay typed and
// count in its amount, owed on the provider's account; the goods come in.
TEST_P(ProviderVoucherCallsTest, AProviderInvoiceSavesWithItsTypedRowsStockAndBalance)
{
    // The demo may already hold movements of this article, so the test compares with the stock
    // before the save. COALESCE turns a sum over no rows into 0.
    const double stockBefore =
        db().scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                    {DemoArticles::Yerba, DemoArticles::DepositoCentral})
            .toDouble();
    // 4420 for the goods, 132.60 of perception and 50.00 of global tax make the 4602.60 expected
    // as both amount and balance: nothing has been paid yet.
    const auto [cbteId, refusal] = save({{1, m_perception, u"132.60"_qs}, {101, 3, u"50.00"_qs}});
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString().toDouble(), 4602.60);
    EXPECT_EQ(db().scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString().toDouble(), 4602.60);
    EXPECT_EQ(db().scalar(u"SELECT CTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt(), m_account);
    EXPECT_EQ(db().scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                          {DemoArticles::Yerba, DemoArticles::DepositoCentral})
                  .toDouble(),
              stockBefore + 2);

    const DataPacket stored = read(u"rdmMDC"_qs, u"prCbte"_qs, {{"CBTE_ID", cbteId}});
    const int footer = levelOf(stored, 0, u"qrCbtePie"_qs);
    // levelOf() gives -1 when the level is absent, and the next line indexes with it, so the test
    // must stop here in that case.
    ASSERT_GE(footer, 0);
    const RecordStore& rows = stored.levels[footer].store;
    QStringList typed;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(RecordStore::RowId(r), rows.indexOf(u"DEL")).toString() == u"S")
            typed.append(rows.value(RecordStore::RowId(r), rows.indexOf(u"NRO_ORDEN")).toString());
    // Shows that both typed rows kept their mark and their order numbers, and that no computed row
    // was marked as typed.
    EXPECT_EQ(typed, (QStringList{u"1"_qs, u"101"_qs}));
}

TEST_P(ProviderVoucherCallsTest, AnInvoiceWhoseFiguresDisagreeIsRefusedAndWritesNothing)
{
    const int vouchers = db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    // In turn: a header one cent above 4420 + 132.60, a tax that does not exist, tax 3 under order
    // 5, and half a cent typed. In the last case the offset of -0.005 brings the header back to
    // 4420.00, so the refusal is about the row's own amount.
    const QList<std::pair<std::pair<QList<TypedRow>, Currency>, QString>> cases{
        {{{{1, m_perception, u"132.60"_qs}}, Currency::parse(u"0.01")},
         u"El importe del comprobante (4.552,61) no coincide con el total de su pie (4.552,60)."_qs},
        {{{{101, 9999, u"50.00"_qs}}, Currency()}, u"El impuesto de la fila \"A mano\" del pie no existe."_qs},
        {{{{5, 3, u"50.00"_qs}}, Currency()}, u"La fila \"A mano\" del pie no es una percepción ni un impuesto global."_qs},
        {{{{1, m_perception, u"0.005"_qs}}, Currency::parse(u"-0.005")},
         u"La fila \"A mano\" del pie tiene un monto de 0,0050, que no es un importe del comprobante."_qs},
    };
    for (const auto& [input, expected] : cases) {
        const auto [cbteId, refusal] = save(input.first, input.second);
        EXPECT_EQ(refusal.toStdString(), expected.toStdString());
        EXPECT_EQ(cbteId, 0);
    }
    // One count after all the cases is enough, since a header left by any of them would raise it.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers);
}

// Leaving the footer out skips no check: the amount still answers to the lines.
TEST_P(ProviderVoucherCallsTest, AnInvoiceWithoutFooterIsHeldToItsLines)
{
    const int vouchers = db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    // The offsets give 4420 + 100000 = 104,420.00 and 4552.60 - 0.01 = 4552.59. The messages still
    // name the right totals, 4,420.00 and 4,552.60, though the computed rows were not sent.
    const QList<std::pair<std::pair<QList<TypedRow>, Currency>, QString>> refused{
        {{{}, Currency::parse(u"100000")},
         u"El importe del comprobante (104.420,00) no coincide con el total de su pie (4.420,00)."_qs},
        {{{{1, m_perception, u"132.60"_qs}}, Currency::parse(u"-0.01")},
         u"El importe del comprobante (4.552,59) no coincide con el total de su pie (4.552,60)."_qs},
    };
    for (const auto& [input, expected] : refused) {
        const auto [cbteId, refusal] = save(input.first, input.second, false);
        EXPECT_EQ(refusal.toStdString(), expected.toStdString());
        EXPECT_EQ(cbteId, 0);
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers);

    // The counterpart of the refusals: with the right amount, leaving the computed rows out is
    // accepted.
    const auto [cbteId, refusal] = save({{1, m_perception, u"132.60"_qs}}, Currency(), false);
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_GT(cbteId, 0);
}

// A line's amount is its quantity by its price, also when it came without a
// price: a quantity typed and saved before the line was priced again is
// refused, footer or none.
TEST_P(ProviderVoucherCallsTest, ALineWhoseAmountIsNotItsQuantityByItsPriceIsRefused)
{
    // Makes a function that overwrites one field of the line. It captures the name and value by
    // copy, because save() runs it long after this call has returned. A name the line lacks
    // changes nothing, and the expected refusal would then not come.
    const auto set = [](const char* name, const Variant& value) {
        return [name, value](Values& line) {
            for (auto& [field, current] : line)
                if (field == QLatin1String(name))
                    current = value;
        };
    };
    const int vouchers = db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    // Three kilos at 2210 would be 6630, and two at no price 0, while the line still says 4420 in
    // both cases.
    const struct
    {
        const char* name;
        std::function<void(Values&)> forge;
        QString refusal;
    } cases[] = {
        {"three kilos at the price of two", set("CANT", Currency::fromInt(3)),
         u"La línea 1 (YERBA1) tiene un importe de 4.420,00, y su cantidad por su precio final da 6.630,00."_qs},
        {"an amount without a price", set("PR_FINAL_DR", Currency()),
         u"La línea 1 (YERBA1) tiene un importe de 4.420,00, y su cantidad por su precio final da 0,00."_qs},
    };
    // Each forgery is tried with and without the computed footer, and must get the same text both
    // times: the line's check does not depend on the footer.
    for (const auto& c : cases)
        for (const bool footer : {true, false}) {
            const auto [cbteId, refusal] = save({}, Currency(), footer, c.forge);
            EXPECT_EQ(refusal.toStdString(), c.refusal.toStdString()) << c.name << (footer ? "" : ", no footer");
            EXPECT_EQ(cbteId, 0) << c.name;
        }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderVoucherCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderVoucherCallsTests
