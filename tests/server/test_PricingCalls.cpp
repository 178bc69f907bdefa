/*
 * Drives the voucher pricing calls end to end: lines are priced in process with PriceLine, encoded
 * into packets as a client sends them, and passed to call 40 (one line), 41 (footer) or 42 (new
 * global factor), and the decoded replies are compared column by column. The helpers fill packets
 * by column position, so the field lists and the functions that write the rows must keep the same
 * order. The line tests also rely on articles, lists and provider prices already present in the
 * test database. Both fixtures run once per backend.
 */
#include "server/vouchers/PricingCalls.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/vouchers/PricingRules.h"

namespace PricingCallsTests {

using namespace AppServerTestSupport;
using RowId = RecordStore::RowId;

// The third member is a percentage of the net and the fourth a fixed amount per unit: a net of
// 80.00 with Iva105 and Internal makes a final price of 80 x 1.105 + 5 = 93.40.
const PricingTax Iva21{1, u"IVA 21%"_qs, 21_cur, {}};
const PricingTax Iva105{2, u"IVA 10,5%"_qs, 10.5_cur, {}};
const PricingTax Internal{3, u"Impuesto interno"_qs, {}, 5_cur};

// BCD fields get four decimals, as many as the prices carry, so a value survives the packet
// without rounding. Integer and dataset fields keep the defaults of FieldDesc.
FieldDesc field(const QString& name, TFieldType type)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    if (type == ftString)
        desc.size = 100;
    if (type == ftBCD) {
        desc.precision = 19;
        desc.scale = 4;
    }
    return desc;
}

// The order is a contract: name i becomes column 3 + i, and lineAmount() must return the value
// that belongs to it. PR_NETO_DR and PR_FINAL_DR are not among them, so the reply's values for
// those two have to be worked out by the server.
const QStringList LineAmounts{u"CANT"_qs,           u"PR_NETO"_qs,         u"PR_FINAL"_qs,
                              u"PR_NETO_DET_DR"_qs, u"PR_FINAL_DET_DR"_qs, u"PR_NETO_DET_DR_TOTAL"_qs,
                              u"PR_FINAL_DET_DR_TOTAL"_qs, u"IMPORTE"_qs};
const QStringList TaxAmounts{u"ALICUOTA"_qs, u"IMPTO_MONTO_FIJO"_qs, u"BASE_IMPONIBLE"_qs, u"MONTO_IMPTO"_qs};

// The index is a position in LineAmounts, 0 to 7, and the caller's loop over that list keeps it in
// range. A column added to one has to be added to the other at the same place.
Currency lineAmount(const PricedLine& line, int index)
{
    const Currency values[] = {line.cant,        line.prNeto,           line.prFinal,           line.prNetoDetDr,
                               line.prFinalDetDr, line.prNetoDetDrTotal, line.prFinalDetDrTotal, line.importe};
    return values[index];
}

// Column numbers follow taxFields(): key, tax id, name, then the four amounts in the order of
// TaxAmounts. The row must already have been appended.
void setTax(RecordStore& store, RowId row, int cbteDetId, const PricedTax& tax)
{
    store.setInt(row, 0, cbteDetId);
    store.setInt(row, 1, tax.tax.imptoId);
    store.setString(row, 2, tax.tax.impuesto);
    const Currency values[] = {tax.tax.alicuota, tax.tax.montoFijo, tax.baseImponible, tax.montoImpto};
    for (int i = 0; i < 4; ++i)
        store.setCurrency(row, 3 + i, values[i]);
}

// Serves the nested level and the separate packet alike, which lets setTax() fill either one with
// the same column numbers.
FieldDescs taxFields()
{
    FieldDescs fields{field(u"CBTEDET_ID"_qs, ftInteger), field(u"IMPTO_ID"_qs, ftInteger),
                      field(u"IMPUESTO"_qs, ftString)};
    for (const QString& name : TaxAmounts)
        fields.append(field(name, ftBCD));
    return fields;
}

// The voucher's lines as the client sends them: with their taxes nested in
// "qrCbteDetImpto", or without them (the taxes then travel apart).
struct ClientPackets
{
    Variant lines;
    Variant taxes;
};

// Fills one tax store, chosen by nested: the child level of the lines, or the first level of a
// packet of its own. When nested, the separate packet is dropped and null takes its place as the
// call's second argument.
ClientPackets clientPackets(const QList<PricedLine>& lines, bool nested)
{
    FieldDescs fields{field(u"CBTEDET_ID"_qs, ftInteger), field(u"ART_ID"_qs, ftInteger),
                      field(u"DESCRIPCION"_qs, ftString)};
    for (const QString& name : LineAmounts)
        fields.append(field(name, ftBCD));
    if (nested) {
        // The link between levels is stated at both ends: this field names level 1 as its child,
        // and that level, appended below, names level 0 and this field's index. The field must
        // stay last, since the index is taken as fields.size() - 1, here 11.
        FieldDesc detail = field(u"qrCbteDetImpto"_qs, ftDataSet);
        detail.flags = 0;
        detail.childLevel = 1;
        fields.append(detail);
    }
    DataPacket linePacket;
    linePacket.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    DataPacket taxPacket;
    taxPacket.levels.append(PacketLevel{RecordStore(taxFields()), -1, -1, {}});
    if (nested)
        linePacket.levels.append(PacketLevel{RecordStore(taxFields()), 0, int(fields.size()) - 1, {}});
    // These references are taken after the last append to levels, because another append could
    // move the stores and leave them dangling.
    RecordStore& lineStore = linePacket.levels[0].store;
    RecordStore& taxStore = nested ? linePacket.levels[1].store : taxPacket.levels[0].store;
    for (const PricedLine& line : lines) {
        const RowId row = lineStore.appendRow();
        lineStore.setInt(row, 0, line.cbteDetId);
        lineStore.setInt(row, 1, line.artId);
        lineStore.setString(row, 2, line.descripcion);
        for (int i = 0; i < LineAmounts.size(); ++i)
            lineStore.setCurrency(row, 3 + i, lineAmount(line, i));
        // A nested tax row is tied to its line by its parent row. A separate one has no parent, so
        // its CBTEDET_ID is what says which line it belongs to.
        for (const PricedTax& tax : line.taxes)
            setTax(taxStore, taxStore.appendRow(nested ? row : RecordStore::NoRow), line.cbteDetId, tax);
    }
    return {Variant(encodePacket(linePacket)), nested ? Variant::null() : Variant(encodePacket(taxPacket))};
}

Variant globalRows(const QList<Currency>& percents)
{
    DataPacket packet;
    packet.levels.append(
        PacketLevel{RecordStore({field(u"CBTE_DTO_RGO_ID"_qs, ftInteger), field(u"PORC"_qs, ftBCD)}), -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    for (int i = 0; i < percents.size(); ++i) {
        const RowId row = store.appendRow();
        // The keys count down from -1, as for new rows: percentages 10 and -5 get the ids -1 and
        // -2.
        store.setInt(row, 0, -1 - i);
        store.setCurrency(row, 1, percents[i]);
    }
    return Variant(encodePacket(packet));
}

// Members not passed here, cantDec among them, keep the defaults of PricingRequest; the
// comparisons with the server hold as long as that default rounds amounts to two decimals.
PricingRequest request(int method, Currency price, Currency cant, Currency percent, Currency factor)
{
    PricingRequest result;
    result.metCalcId = method;
    result.precio = price;
    result.cant = cant;
    result.porcDtoRgo = percent;
    result.factor = factor;
    return result;
}

// The list prices stay unset, which is enough here because voucherLines() gives a price on each
// line.
PricingArticle article(int artId, QList<PricingTax> taxes)
{
    PricingArticle result;
    result.artId = artId;
    result.descripcion = u"Artículo %1"_qs.arg(artId);
    result.taxes = std::move(taxes);
    return result;
}

// Three lines of a client voucher priced with factor, keyed as the client
// keys them (new lines negative).
QList<PricedLine> voucherLines(Currency factor)
{
    // The first line nets 90.00 after its own discount. With factor 1.045 it amounts to 2 x
    // 113.8005 = 227.60, and with 1.025 to 2 x 111.6225 = 223.25, so a reply that kept the old
    // amount would be noticed.
    QList<PricedLine> lines{
        PriceLine(request(1, 100_cur, 2_cur, -10_cur, factor), article(11, {Iva21})),
        PriceLine(request(2, 93.4_cur, 1.5_cur, {}, factor), article(12, {Iva105, Internal})),
        PriceLine(request(2, 99.99_cur, 3_cur, 5_cur, factor), article(13, {Iva21})),
    };
    // Two new lines and one with a positive key, out of numeric order, so that neither sorting by
    // key nor renumbering the rows could pass for keeping them.
    const int ids[] = {-1, -2, 5};
    for (int i = 0; i < lines.size(); ++i)
        lines[i].cbteDetId = ids[i];
    return lines;
}

// A missing column is reported by name and yields an empty Variant, so the test goes on without
// reading field -1. The row is not checked here; callers that need it assert the row count first.
Variant cell(const DataPacket& packet, int level, int row, QStringView name)
{
    const RecordStore& store = packet.levels[level].store;
    const int field = store.indexOf(name);
    EXPECT_GE(field, 0) << name.toString().toStdString();
    return field < 0 ? Variant() : store.value(RowId(row), field);
}

class PricingCallsTest : public ClerkSessionTest
{
protected:
    // The session id goes in front of the arguments, which are taken by value so the caller's
    // array is left alone. An Exception raised by the call passes through, and the refusal tests
    // depend on that.
    DataPacket pricing(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        return decodePacket(call(u"rdmMDC"_qs, number, arguments).toBytes());
    }
};

// Whether the taxes travel nested in the lines or apart, every line comes
// back under its CBTEDET_ID as pricing it afresh with the new factor gives,
// its tax rows nested and carrying the same CBTEDET_ID.
TEST_P(PricingCallsTest, ANewGlobalFactorRepricesEveryLineByItsKey)
{
    // The expected values come from the same PriceLine rule run with the new factor, while the
    // lines sent below still carry the figures of 1.045.
    const QList<PricedLine> fresh = voucherLines(1.025_cur);
    for (bool nested : {true, false}) {
        SCOPED_TRACE(nested);
        const ClientPackets sent = clientPackets(voucherLines(1.045_cur), nested);
        const DataPacket reply = pricing(42, {sent.lines, sent.taxes, 1.025_cur, 2});
        const RecordStore& lines = reply.levels[0].store;
        // The loop below reads by row number, so a wrong count has to end the test here. It also
        // means the reply must keep the order in which the lines were sent.
        ASSERT_EQ(lines.rowCount(), fresh.size());
        // The reply names its nested taxes differently from the request, and their level is found
        // through the field's childLevel instead of being assumed to be 1.
        const int taxField = lines.indexOf(u"qrCbteDetImptoAux");
        ASSERT_GE(taxField, 0);
        const RecordStore& taxes = reply.levels[lines.field(taxField).childLevel].store;
        int taxRows = 0;
        for (int i = 0; i < fresh.size(); ++i) {
            const RowId row = RowId(i);
            EXPECT_EQ(lines.value(row, lines.indexOf(u"CBTEDET_ID")).toInt(), fresh[i].cbteDetId);
            EXPECT_EQ(lines.value(row, lines.indexOf(u"PR_NETO_DR")).toCurrency(), fresh[i].prNetoDr);
            EXPECT_EQ(lines.value(row, lines.indexOf(u"PR_FINAL_DR")).toCurrency(), fresh[i].prFinalDr);
            EXPECT_EQ(lines.value(row, lines.indexOf(u"IMPORTE")).toCurrency(), fresh[i].importe);
            EXPECT_EQ(lines.value(row, lines.indexOf(u"SALDO")).toCurrency(), fresh[i].importe);
            EXPECT_EQ(lines.value(row, lines.indexOf(u"TOT_IMPTOS")).toCurrency(), fresh[i].totImptos);
            // This price is taken after the line's own discount but before the global factor, so
            // it has to come back just as it was sent.
            EXPECT_EQ(lines.value(row, lines.indexOf(u"PR_NETO_DET_DR")).toCurrency(), fresh[i].prNetoDetDr);
            for (int tax = 0; tax < taxes.rowCount(); ++tax) {
                // Tax rows of all lines share one store; the parent row picks out those of the
                // current line.
                if (taxes.parent(RowId(tax)) != row)
                    continue;
                ++taxRows;
                EXPECT_EQ(taxes.value(RowId(tax), taxes.indexOf(u"CBTEDET_ID")).toInt(), fresh[i].cbteDetId);
            }
        }
        // One, two and one taxes on the three lines make 4. Matching both the rows found under a
        // parent and the whole store shows that no tax row is left without a line.
        EXPECT_EQ(taxRows, 4);
        EXPECT_EQ(taxes.rowCount(), 4);
    }
}

TEST_P(PricingCallsTest, TheFooterComesWithComputedRowsOnly)
{
    const ClientPackets sent = clientPackets(voucherLines(1.045_cur), true);
    // The fifth argument is true here and false in the concept line test, whose footer has no row
    // 1.
    const DataPacket reply = pricing(41, {sent.lines, Variant::null(), globalRows({10_cur, -5_cur}), 2, true, false});
    const RecordStore& rows = reply.levels[0].store;
    QList<int> orders;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int order = rows.value(RowId(row), rows.indexOf(u"NRO_ORDEN")).toInt();
        orders.append(order);
        EXPECT_EQ(rows.value(RowId(row), rows.indexOf(u"DEL")).toString(), QString()) << order;
        const Variant bzo = rows.value(RowId(row), rows.indexOf(u"BZO_ID"));
        // Tax rows, numbered from 100, and the perception in row 1 carry a BZO_ID; subtotal,
        // global rows and total leave it null.
        if (order >= 100 || order == 1)
            EXPECT_EQ(bzo.toInt(), 17);
        else
            EXPECT_TRUE(bzo.isNull()) << order;
    }
    // The 10 % surcharge lands in -10 and the 5 % discount in -20, whatever order they were sent
    // in. There are three tax rows for four taxes because the two lines at 21 % share one.
    EXPECT_EQ(orders, (QList<int>{-100, -20, -10, 0, 1, 100, 101, 102})) << "row 1: the perception asked for";
}

// A concept line typed as an amount was never priced by the server: its
// amount counts as both its net and its final amount.
TEST_P(PricingCallsTest, ALineWithOnlyItsAmountEntersTheFooterByItsAmount)
{
    DataPacket concepts;
    // The packet has just a key and an amount, so the server has to cope without quantity, price
    // or tax columns.
    concepts.levels.append(
        PacketLevel{RecordStore({field(u"CBTEDET_ID"_qs, ftInteger), field(u"IMPORTE"_qs, ftBCD)}), -1, -1, {}});
    RecordStore& store = concepts.levels[0].store;
    store.setInt(store.appendRow(), 0, -1);
    store.setCurrency(0, 1, 1234.5_cur);
    const DataPacket reply =
        pricing(41, {Variant(encodePacket(concepts)), Variant::null(), Variant::null(), 2, false, false});
    ASSERT_EQ(reply.levels[0].store.rowCount(), 2);
    // With no taxes and no global rows the footer is just subtotal and total, and both must show
    // the same figures.
    for (int row : {0, 1}) {
        EXPECT_EQ(cell(reply, 0, row, u"BASE_IMPONIBLE").toCurrency(), 1234.5_cur);
        EXPECT_EQ(cell(reply, 0, row, u"IMPORTE").toCurrency(), 1234.5_cur);
        EXPECT_EQ(cell(reply, 0, row, u"MONTO_IMPTO").toCurrency(), Currency());
    }
}

TEST_P(PricingCallsTest, WhatIsNotAPacketIsRefusedInSpanish)
{
    // Reaching ADD_FAILURE means the call accepted a plain string. The text searched for is part
    // of the message a clerk would read, so rewording it on the server breaks this test.
    try {
        pricing(41, {u"líneas"_qs, Variant::null(), Variant::null(), 2, false, false});
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_NE(error.message().indexOf(u"paquete de datos"_qs), -1);
    }
    // A negative factor is refused even when there are no lines to apply it to; the last check
    // makes the same call with factor 1 and gets an empty reply.
    EXPECT_THROW(pricing(42, {Variant::null(), Variant::null(), -1_cur, 2}), Exception);
    // Changes alone do not say what a line costs.
    DataPacket delta = decodePacket(clientPackets(voucherLines(1_cur), false).lines.toBytes());
    delta.isDelta = true;
    // One state per row is needed, so the vector is sized from the store. The separate-tax form is
    // used because its lines have a single level to mark.
    delta.levels[0].rowStates.assign(size_t(delta.levels[0].store.rowCount()), rsModified);
    EXPECT_THROW(pricing(42, {Variant(encodePacket(delta)), Variant::null(), 1_cur, 2}), Exception);
    // A voucher without lines has nothing to reprice.
    EXPECT_EQ(pricing(42, {Variant::null(), Variant::null(), 1_cur, 2}).levels[0].store.rowCount(), 0);
}

class PricingLineCallTest : public PricingCallsTest
{
protected:
    // Looks the id up by code so the tests don't depend on how the database numbered its articles.
    // Inside this fixture it hides the free function article() above.
    int article(const QString& code)
    {
        return db().scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code}).toInt();
    }

    // Call 40 as the line dialogs make it.
    DataPacket priceLine(int bzoId, int artId, int lstPrId, int provId, double cant, int method, Currency price,
                         Currency factor = 1_cur, bool ivaNoDiscrim = false)
    {
        // The server reads these by position and each element becomes a Variant, so the compiler
        // would not notice two of them swapped.
        return pricing(40, {bzoId, artId, 0, lstPrId, provId, cant, 2, method, price, Currency(), Currency(), factor,
                            ivaNoDiscrim});
    }
};

// The demo's mate: list 1 at 8500.00 / 10285.00, the wholesale list 2 at
// 7800.00 / 9438.00, VAT 21 % for sale and purchase.
TEST_P(PricingLineCallTest, ASaleLineTakesItsListAndTheSaleTaxes)
{
    const int mate = article(u"MATE01"_qs);
    const DataPacket line = priceLine(1, mate, 2, -1, 2, 1, 7800_cur, 1.045_cur);
    ASSERT_EQ(line.levels[0].store.rowCount(), 1);
    EXPECT_EQ(cell(line, 0, 0, u"ART_ID").toInt(), mate);
    EXPECT_EQ(cell(line, 0, 0, u"COD_ART").toString(), u"MATE01"_qs);
    EXPECT_EQ(cell(line, 0, 0, u"DESCRIPCION").toString(), u"Mate de calabaza con virola de alpaca"_qs);
    EXPECT_EQ(cell(line, 0, 0, u"LST_PR_ID").toInt(), 2);
    EXPECT_EQ(cell(line, 0, 0, u"PR_LST_NETO").toCurrency(), 7800_cur);
    EXPECT_EQ(cell(line, 0, 0, u"PR_LST_FINAL").toCurrency(), 9438_cur);
    EXPECT_EQ(cell(line, 0, 0, u"PR_FINAL").toCurrency(), 9438_cur);
    // 7800 x 1.045 = 8151; 9438 x 1.045 = 9862.71; 2 lines of it.
    EXPECT_EQ(cell(line, 0, 0, u"PR_NETO_DR").toCurrency(), 8151_cur);
    EXPECT_EQ(cell(line, 0, 0, u"PR_FINAL_DR").toCurrency(), 9862.71_cur);
    EXPECT_EQ(cell(line, 0, 0, u"IMPORTE").toCurrency(), 19725.42_cur);
    EXPECT_EQ(cell(line, 0, 0, u"TOT_IMPTOS").toCurrency(), 3423.42_cur);
    EXPECT_EQ(cell(line, 0, 0, u"BORRAR_ITEM").toString(), u"N"_qs);
    ASSERT_EQ(line.levels[1].store.rowCount(), 1);
    EXPECT_EQ(cell(line, 1, 0, u"IMPUESTO").toString(), u"IVA 21%"_qs);
    // The base is 2 x 8151 = 16302.00, and 21 % of it is 3423.42; together they make the 19725.42
    // of the line.
    EXPECT_EQ(cell(line, 1, 0, u"BASE_IMPONIBLE").toCurrency(), 16302_cur);
    EXPECT_EQ(cell(line, 1, 0, u"MONTO_IMPTO").toCurrency(), 3423.42_cur);
    EXPECT_EQ(cell(line, 1, 0, u"CBTEDET_ID").toInt(), cell(line, 0, 0, u"CBTEDET_ID").toInt());

    // Without a list of its own the line takes the base list.
    const DataPacket base = priceLine(1, mate, -1, -1, 1, 1, 8500_cur);
    EXPECT_EQ(cell(base, 0, 0, u"LST_PR_ID").toInt(), 1);
    EXPECT_EQ(cell(base, 0, 0, u"PR_LST_FINAL").toCurrency(), 10285_cur);
}

// The phone: 21 % and 1500.00 per unit of internal tax for sale, only the
// 21 % for purchase; nobody sells it to us, so its own purchase price counts.
TEST_P(PricingLineCallTest, SaleAndPurchaseLinesTakeTheirProfilesTaxes)
{
    const int phone = article(u"CEL-A15"_qs);
    // Method 2 starts from the final price: (425000 - 1500) / 1.21 = 350000 net, and the taxes are
    // 73500 at 21 % plus the fixed 1500.
    const DataPacket sale = priceLine(1, phone, 1, -1, 1, 2, 425000_cur);
    EXPECT_EQ(cell(sale, 0, 0, u"PR_NETO").toCurrency(), 350000_cur);
    EXPECT_EQ(cell(sale, 0, 0, u"TOT_IMPTOS").toCurrency(), 75000_cur);
    EXPECT_EQ(cell(sale, 0, 0, u"TOT_IMPTOS_MONTO_FIJO").toCurrency(), 1500_cur);
    EXPECT_EQ(sale.levels[1].store.rowCount(), 2);

    // The same article bought instead of sold: 240000 x 1.21 = 290400, with a single tax row
    // because the internal tax is not in its purchase profile.
    const DataPacket purchase = priceLine(2, phone, -1, 1, 1, 1, 240000_cur);
    EXPECT_EQ(cell(purchase, 0, 0, u"PR_LST_NETO").toCurrency(), 240000_cur);
    EXPECT_EQ(cell(purchase, 0, 0, u"PR_LST_FINAL").toCurrency(), 290400_cur);
    EXPECT_EQ(cell(purchase, 0, 0, u"TOT_IMPTOS").toCurrency(), 50400_cur);
    EXPECT_EQ(purchase.levels[1].store.rowCount(), 1);
}

// The mate's provider lists it at 8000.00 less 10 % and then 5 %.
TEST_P(PricingLineCallTest, AProviderLineTakesTheProvidersPriceAfterItsChainedDiscounts)
{
    const int mate = article(u"MATE01"_qs);
    // 8000 x 0.90 = 7200, then x 0.95 = 6840 net, and x 1.21 = 8276.40 final. A provider's price
    // comes from no sale list, hence LST_PR_ID 0.
    const DataPacket line = priceLine(2, mate, -1, 1, 1, 1, 6840_cur);
    EXPECT_EQ(cell(line, 0, 0, u"COD_ART_PROV").toString(), u"CAL-100"_qs);
    EXPECT_EQ(cell(line, 0, 0, u"PR_LST_NETO").toCurrency(), 6840_cur);
    EXPECT_EQ(cell(line, 0, 0, u"PR_LST_FINAL").toCurrency(), 8276.4_cur);
    EXPECT_EQ(cell(line, 0, 0, u"LST_PR_ID").toInt(), 0);

    // The last argument asks for no itemised VAT: the tax rows disappear and the final price
    // equals the net.
    const DataPacket withoutVat = priceLine(2, mate, -1, 1, 1, 1, 6840_cur, 1_cur, true);
    EXPECT_EQ(withoutVat.levels[1].store.rowCount(), 0);
    EXPECT_EQ(cell(withoutVat, 0, 0, u"PR_FINAL").toCurrency(), 6840_cur);
}

TEST_P(PricingLineCallTest, AnUnknownArticleIsNamedInTheError)
{
    try {
        priceLine(1, 987654, 1, -1, 1, 1, 10_cur);
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_NE(error.message().indexOf(u"987654"_qs), -1) << error.message().toStdString();
    }
}

// The derived fixture is a suite of its own, so its tests need this line as well as the one for
// the base fixture.
INSTANTIATE_TEST_SUITE_P(Backends, PricingLineCallTest, testing::ValuesIn(TestBackends()), BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, PricingCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PricingCallsTests
