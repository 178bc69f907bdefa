/*
 * Checks the shared client helpers in two groups. The first works on data sets and a grid filled
 * in memory: which row of a list holds the default flag, what is collected from selected rows,
 * small lookups and the error dialogs. The second prices voucher lines through the real voucher
 * module, with a recorder that counts calls or alters them. There the usual path is to add and
 * price a line, recalculate after a global discount, and rebuild the footer, which also writes the
 * tax totals into the header.
 */
#include "qntrcli/datamodules/uBizCli.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uExceptMsg.h"
#include "qntrcli/vouchers/SmartSearchHostFixture.h"
#include "vcl/Memos.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace BizCliTests {

// Account rows as a sub-record list keeps them: a key, an account type and
// the default flag.
class DefaultRows : public testing::Test
{
protected:
    void SetUp() override
    {
        rows.AddField(QStringLiteral("ID"), ftInteger);
        rows.AddField(QStringLiteral("CTA_TIPO_ID"), ftInteger);
        rows.AddField(QStringLiteral("CTA_TIPO"), ftString, 30);
        rows.AddField(QStringLiteral("NRO_CTA"), ftString, 20);
        rows.AddField(QStringLiteral("CUENTA"), ftString, 40);
        rows.AddField(QStringLiteral("DEFECTO"), ftString, 1);
        rows.CreateDataSet();
    }

    // The number and name come from the id, so id 2 becomes "002" and "Cuenta 2", the texts
    // expected in the messages below. The new row is left as the current one.
    void add(int id, const char* defecto, int type = 1)
    {
        rows.Append();
        rows.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        rows.FieldByName(QStringLiteral("CTA_TIPO_ID"))->SetAsInteger(type);
        rows.FieldByName(QStringLiteral("CTA_TIPO"))->SetAsString(type == 1 ? u"Caja de ahorro"_qs : u"Corriente"_qs);
        rows.FieldByName(QStringLiteral("NRO_CTA"))->SetAsString(QStringLiteral("00%1").arg(id));
        rows.FieldByName(QStringLiteral("CUENTA"))->SetAsString(QStringLiteral("Cuenta %1").arg(id));
        rows.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QString::fromLatin1(defecto));
        rows.Post();
    }
    // Posts the row of id with the flag, as a sub-record dialog does.
    void post(int id, const char* defecto)
    {
        rows.Locate(QStringLiteral("ID"), Variant(id));
        rows.Edit();
        rows.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QString::fromLatin1(defecto));
        rows.Post();
    }
    QString flags()
    {
        QStringList values;
        // The walk runs on a clone, because moving rows itself would lose the cursor position that
        // the tests check afterwards.
        TClientDataSet copy;
        copy.CloneCursor(&rows, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            values.append(copy.FieldByName(QStringLiteral("DEFECTO"))->AsString());
        return values.join(QLatin1Char(','));
    }
    int current() { return rows.FieldByName(QStringLiteral("ID"))->AsInteger(); }
    TField* key() { return rows.FieldByName(QStringLiteral("ID")); }

    TClientDataSet rows;
};

TEST_F(DefaultRows, ExactlyOneRowKeepsTheDefaultAndTheCursorComesBack)
{
    add(1, "N");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"S"_qs) << "the only row is the default whatever the clerk chose";

    add(2, "N");
    add(3, "N");
    post(2, "S");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"N,S,N"_qs);
    EXPECT_EQ(current(), 2);

    // Row 2 held the only flag, so clearing it would leave none; the current row gets it back.
    post(2, "N");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"N,S,N"_qs) << "a list is never left without a default";

    // Row 2 still holds the flag, so row 3 can stay without it.
    post(3, "N");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"N,S,N"_qs) << "not the default while another row is";
    EXPECT_EQ(current(), 3);
}

TEST_F(DefaultRows, AFailedEditPassesTheErrorWithTheCursorBack)
{
    add(1, "N");
    add(2, "S");
    add(3, "N");
    post(3, "S");
    // Set only after row 3 was posted. Taking the old flag from row 2 is then the post that fails,
    // in the middle of the helper's work.
    rows.BeforePost = [](TClientDataSet& dataSet) {
        if (dataSet.FieldByName(QStringLiteral("ID"))->AsInteger() == 2)
            throw Exception(u"fila bloqueada"_qs);
    };
    EXPECT_THROW(SetDefectoUnico(key()), Exception);
    // The error reaches the caller, but first the cursor returns to row 3 and the open edit is
    // ended. Rows 2 and 3 both carry the flag now, since the change to row 2 was refused and row 3
    // had been posted before.
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(flags(), u"N,S,S"_qs) << "the row that refused keeps its value";
}

TEST_F(DefaultRows, TheAccountTypeVariantLeavesOtherTypesAlone)
{
    add(1, "S", 1);
    add(2, "S", 2);
    add(3, "N", 1);
    add(4, "N", 2);
    post(3, "S");
    // Rows 1 and 3 are of type 1, rows 2 and 4 of type 2. Row 3 takes the flag from row 1, while
    // row 2 keeps its own as the default of the other type. No filter may stay on the list
    // afterwards.
    SetDefectoUnicoPorCtaTipo(key(), 1);
    EXPECT_EQ(flags(), u"N,S,S,N"_qs);
    EXPECT_EQ(current(), 3);
    EXPECT_FALSE(rows.Filtered());

    // Row 2 is already the default of type 2, so row 4 is not given the flag.
    post(4, "N");
    SetDefectoUnicoPorCtaTipo(key(), 2);
    EXPECT_EQ(flags(), u"N,S,S,N"_qs);
}

TEST_F(DefaultRows, CountingGivesMinusOneForAClosedOrEmptyList)
{
    EXPECT_EQ(CountPorCtaTipo(&rows, 1), -1) << "open and empty";
    add(1, "S", 1);
    add(2, "N", 2);
    add(3, "N", 2);
    struct Case
    {
        int type;
        int expected;
    };
    // Types 0 and -1 count every row, here 3. A type that no row has gives -1, the same as an
    // empty list, and not 0.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 3}, Case{-1, 3}, Case{7, -1}})
        EXPECT_EQ(CountPorCtaTipo(&rows, c.type), c.expected) << c.type;
    rows.Close();
    EXPECT_EQ(CountPorCtaTipo(&rows, 0), -1);
}

TEST_F(DefaultRows, DeletingTheDefaultAccountHandsItToTheFirstOfItsType)
{
    RecordingMessageBoxes boxes;
    add(1, "N", 2);
    add(2, "N", 1);
    add(3, "S", 1);
    add(4, "N", 1);
    add(5, "S", 2);
    rows.Locate(QStringLiteral("ID"), Variant(3));
    // Row 3 is the default of type 1. Once it is gone, row 1 is passed over as type 2 and row 2,
    // the first of type 1, takes the flag. Rows 1, 2, 4 and 5 remain and read N,S,N,S, with row 5
    // still the default of type 2.
    DeleteCtaDefecto(&rows, 1);
    EXPECT_EQ(flags(), u"N,S,N,S"_qs);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"La cuenta tipo [Caja de ahorro] predeterminada ha sido modificada.\r\r\nAhora la "
                                   "cuenta predeterminada es:\r\r\n002 - Cuenta 2."_qs);

    rows.EmptyDataSet();
    add(6, "S", 2);
    add(7, "N", 1);
    rows.Locate(QStringLiteral("ID"), Variant(6));
    // Row 6 has no other row of its type to follow it. Row 7 is of type 1 and stays at N, and the
    // count of boxes remains at the one shown earlier.
    DeleteCtaDefecto(&rows, 2);
    EXPECT_EQ(flags(), u"N"_qs) << "the only account of its type goes without a message";
    EXPECT_EQ(boxes.boxes.size(), 1);
}

TEST_F(DefaultRows, DeletingTheDefaultRowPassesTheFlagOn)
{
    RecordingMessageBoxes boxes;
    add(1, "N");
    add(2, "S");
    add(3, "N");
    rows.Locate(QStringLiteral("ID"), Variant(1));
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true);
    EXPECT_EQ(flags(), u"S,N"_qs) << "a row that is not the default simply goes";
    EXPECT_TRUE(boxes.boxes.isEmpty());

    rows.Locate(QStringLiteral("ID"), Variant(2));
    // Row 3 is the only one left and takes the flag. The message shows its NRO_CTA, the field
    // named in the call.
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true);
    EXPECT_EQ(flags(), u"S"_qs);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"El valor predeterminado ha cambiado.\r\r\nAhora es: 003."_qs);

    // No Locate is needed, as the cursor can only be on the one remaining row.
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true);
    EXPECT_TRUE(rows.IsEmpty()) << "the last row goes with nobody to take the flag";
    EXPECT_EQ(boxes.boxes.size(), 1);
    rows.Close();
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true); // nothing on a closed list
}

TEST(BizCliTexts, ChequeStatesAuditOperationsAndGroupBits)
{
    for (int state : {2, 3, 4, 5, 6, 20})
        EXPECT_TRUE(IsValEstChqEditable(state)) << state;
    // The neighbours of the accepted states: 1 and 7 around the run from 2 to 6, 19 and 21 around
    // 20.
    for (int state : {-1, 0, 1, 7, 19, 21})
        EXPECT_FALSE(IsValEstChqEditable(state)) << state;

    const QList<std::pair<int, QString>> operations{
        {0, u"Modificación"_qs}, {1, u"Alta"_qs}, {2, u"Eliminado"_qs}, {3, u"No definido"_qs}, {-1, u"No definido"_qs}};
    for (const auto& [oper, text] : operations)
        EXPECT_EQ(GetAuditOperDescr(oper), text) << oper;

    // The set starts with all bits clear. Bit 2 is asked for because it lies next to a bit that
    // was set and must not be touched by it.
    TGroupSet groups{};
    ActivateBit(1, groups);
    ActivateBit(256, groups);
    EXPECT_TRUE(HasPermisoBit(groups, 1));
    EXPECT_TRUE(HasPermisoBit(groups, 256));
    EXPECT_FALSE(HasPermisoBit(groups, 2));

    TBzoFiscalData data;
    data.ID = 9;
    data.Cuit = u"20123456786"_qs;
    data.ConvMulti = u"S"_qs;
    // ConvMulti goes back to "N" and not to an empty text, unlike Cuit.
    InitBzoFiscalData(data);
    EXPECT_EQ(data.ID, 0);
    EXPECT_TRUE(data.Cuit.isEmpty());
    EXPECT_EQ(data.ConvMulti, u"N"_qs);
}

// Transfers in a grid: the key and the date they were exported.
class SelectedTransfers : public testing::Test
{
protected:
    void SetUp() override
    {
        transfers.AddField(QStringLiteral("VAL_TRF_ID"), ftInteger);
        transfers.AddField(QStringLiteral("FEC_EXPORT"), ftDate);
        transfers.CreateDataSet();
        for (int id : {10, 20, 30}) {
            transfers.Append();
            transfers.FieldByName(QStringLiteral("VAL_TRF_ID"))->SetAsInteger(id);
            // Id 20, at grid row 1, is the one transfer without an export date, which lets the
            // tests tell the check field from the selection.
            if (id != 20)
                transfers.FieldByName(QStringLiteral("FEC_EXPORT"))->SetAsDateTime(TDateTime::encodeDate(2024, 6, 10));
            transfers.Post();
        }
        source.SetDataSet(&transfers);
        grid.SetDataSource(&source);
        GridColumn column;
        column.fieldName = QStringLiteral("VAL_TRF_ID");
        grid.SetColumns({column});
        grid.SetMultiSelect(true);
    }
    // Takes the grid's row index from zero, not the id. The selection grows with each call, so a
    // test that wants a fresh one clears it first.
    void select(int row)
    {
        grid.selectionModel()->select(grid.DataController()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TClientDataSet transfers;
    TDataSource source;
    GridTableView grid;
};

TEST_F(SelectedTransfers, OnlyRowsWithTheCheckFieldAreCollected)
{
    select(1);
    select(2);
    Variant values;
    // Grid rows 1 and 2 are ids 20 and 30. Id 20 has an empty FEC_EXPORT and is left out, so the
    // array holds only 30.
    GetSelectedGridValues(&grid, u"VAL_TRF_ID"_qs, u"FEC_EXPORT"_qs, values);
    EXPECT_EQ(values, Variant::arrayOf({30}));

    grid.ClearRowSelection();
    select(1);
    GetSelectedGridValues(&grid, u"VAL_TRF_ID"_qs, u"FEC_EXPORT"_qs, values);
    // A row is selected but none passes the check: the result is unassigned, with no exception,
    // and the 30 from the call before is not kept.
    EXPECT_TRUE(values.isUnassigned());
}

TEST_F(SelectedTransfers, NothingSelectedWarnsAndAbortsSilently)
{
    RecordingMessageBoxes boxes;
    grid.ClearRowSelection();
    // Starts with a value so that the last check can prove the result is cleared even when the
    // call aborts. EAbort is the exception that the application does not show, so the warning box
    // is all the user sees.
    Variant values = Variant(1);
    EXPECT_THROW(GetSelectedGridValues(&grid, u"VAL_TRF_ID"_qs, u"FEC_EXPORT"_qs, values), EAbort);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No ha seleccionado ningún registro."_qs);
    EXPECT_EQ(boxes.boxes[0].caption, u"Advertencia"_qs);
    EXPECT_TRUE(values.isUnassigned());
}

TEST(BizCliDialogs, TheExceptionTextShowsInItsDialog)
{
    for (const auto& show : {std::function<void(const QString&)>(ShowExceptMsg),
                             std::function<void(const QString&)>(ShowExceptText)}) {
        QString shown;
        // The call blocks while its dialog is open. The second function picks out the dialog, and
        // the third reads it and closes it, which lets the call return.
        DriveModal([&] { show(u"Error del servidor:\nsin conexión"_qs); },
                                      [](QWidget* widget) { return qobject_cast<TdlgExceptMsg*>(widget) != nullptr; },
                                      [&](QWidget* widget) {
                                          auto* dialog = static_cast<TdlgExceptMsg*>(widget);
                                          shown = dialog->meMsj()->toPlainText();
                                          EXPECT_TRUE(dialog->meMsj()->isReadOnly());
                                          dialog->close();
                                      });
        EXPECT_EQ(shown, u"Error del servidor:\nsin conexión"_qs);
    }
}

} // namespace BizCliTests

// ---- Pricing by the server -------------------------------------------------

namespace BizCliPricingTests {

// Amounts are written as text, so they become Currency without passing through a double.
Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

// The invoice's header of the smart-bar host with its lines, taxes, footer and
// global discounts, priced by the real voucher module through a recorder.
class ServerPricing : public SmartSearchHostFixture
{
protected:
    void SetUp() override
    {
        SmartSearchHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdc->CreateEmpty(*mdc->tbCbteDtoRgo);
        // The header stays in edit state for the tests, because the tax totals are written only
        // into a header that is being edited.
        mdc->tbCbte->Edit();
        set(mdc->tbCbte, "DISCRIMINA_IVA", u"S"_qs);
    }

    // Appends a line of the article and prices it as a line dialog does.
    void addLine(int artId, const char* price, double cant, int method = 1, const char* porc = "0")
    {
        TClientDataSet& lines = *mdc->tbCbteDet;
        // The line is linked to the current header and gets its typed price first: a final price
        // with method 2, a net price otherwise. Pricing works on the line while it is still open,
        // and the Post comes last because the helper leaves that to its caller.
        lines.Append();
        set(&lines, "CBTE_ID", get(mdc->tbCbte, "CBTE_ID"));
        set(&lines, method == 2 ? "PR_FINAL" : "PR_NETO", money(price));
        price1(artId, price, cant, method, porc);
        lines.Post();
    }
    // Prices the current line again without posting it. The factor of the global discounts is
    // worked out at the moment of the call, so discount rows added later do not count until the
    // lines are recalculated.
    void price1(int artId, const char* price, double cant, int method = 1, const char* porc = "0")
    {
        CalcCbteDetLinea(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, 1, artId, DepositoCentral, -1, -1, cant, 2,
                         method, money(price), money(porc), Currency(), mdc->CalcDtoRgoFactor(2), false);
    }
    Currency amount(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name))->AsCurrency();
    }
    // The percentage carries its sign, so "-50" halves the price. Posting the row changes no line
    // by itself; RecalcCbteDet does that.
    void addGlobal(const char* porc)
    {
        mdc->tbCbteDtoRgo->Append();
        set(mdc->tbCbteDtoRgo, "DTO_RGO_CLASIF_ID", 2);
        set(mdc->tbCbteDtoRgo, "PORC", money(porc));
        mdc->tbCbteDtoRgo->Post();
    }
    // Counts whole entries, so "call 4" would not match "call 40".
    int calls(int number) { return int(voucherCalls->log.count(u"call "_qs + QString::number(number))); }
};

TEST_F(ServerPricing, LinesOfDemoArticlesArePricedByEitherMethodWithTheirTaxRows)
{
    struct Case
    {
        int artId;
        int method;
        const char* price;
        double cant;
        const char* neto;
        const char* final;
        const char* importe;
        const char* alicuota;
        const char* tax;
    };
    // Both methods must meet at the same line. Mate bears 21 %: net 1000 gives final 1210, and two
    // units give 2420 with 420 of tax; starting from 1210 leads back to net 1000. Article 4 bears
    // 10.5 %: net 1000 gives 1105, and three units give 3315 with 315 of tax.
    const Case cases[] = {
        {Mate, 1, "1000", 2, "1000", "1210", "2420", "21", "420"},
        {Mate, 2, "1210", 2, "1000", "1210", "2420", "21", "420"},
        {4, 1, "1000", 3, "1000", "1105", "3315", "10.5", "315"},
        {4, 2, "1105", 1, "1000", "1105", "1105", "10.5", "105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("art %1 method %2").arg(c.artId).arg(c.method).toStdString());
        addLine(c.artId, c.price, c.cant, c.method);
        TClientDataSet* line = mdc->tbCbteDet;
        EXPECT_EQ(get(line, "ART_ID").toInt(), c.artId);
        EXPECT_EQ(amount(line, "PR_NETO"), money(c.neto));
        EXPECT_EQ(amount(line, "PR_FINAL"), money(c.final));
        EXPECT_EQ(amount(line, "IMPORTE"), money(c.importe));
        EXPECT_EQ(amount(line, "SALDO"), money(c.importe));
        EXPECT_EQ(get(line, "BORRAR_ITEM").toString(), u"N"_qs);
        TClientDataSet* taxes = mdc->tbCbteDetImpto;
        // The lines of earlier cases are still in the voucher with their own tax rows; a count of
        // one means that the tax data set shows those of the current line alone.
        ASSERT_EQ(taxes->RecordCount(), 1);
        EXPECT_EQ(amount(taxes, "ALICUOTA"), money(c.alicuota));
        EXPECT_EQ(amount(taxes, "MONTO_IMPTO"), money(c.tax));
        EXPECT_EQ(get(taxes, "BORRAR_ITEM").toString(), u"N"_qs);
        EXPECT_EQ(get(taxes, "CBTEDET_ID"), get(line, "CBTEDET_ID"));
    }
}

TEST_F(ServerPricing, RepricingReplacesTheTaxRowsAndKeepsWhatTheReplyLeavesEmpty)
{
    addLine(Mate, "1000", 1);
    // The reply of a provider's price: no list and no provider code.
    voucherCalls->Answer = [this](int dispId, VariantArray& args) -> Variant {
        if (dispId != 40)
            return Variant();
        TClientDataSet reply;
        voucherCalls->Answer = nullptr;
        // The real server prices the line, and only the price list and the provider's code are
        // then blanked in its reply.
        reply.SetData(voucherCalls->Call(dispId, args));
        reply.Edit();
        set(&reply, "LST_PR_ID", 0);
        set(&reply, "COD_ART_PROV", QString());
        reply.Post();
        return reply.Data();
    };
    mdc->tbCbteDet->Edit();
    set(mdc->tbCbteDet, "COD_ART_PROV", u"PROV-9"_qs);
    set(mdc->tbCbteDet, "LST_PR_ID", 7);
    set(mdc->tbCbteDet, "CANT", 1.23456);
    // The reply brings list 0 and an empty code, so the 7 and "PROV-9" typed above must survive.
    // The quantity is rounded to four decimals, from 1.23456 to 1.2346.
    price1(Mate, "1000", 1.23456);
    EXPECT_EQ(mdc->tbCbteDet->State(), dsEdit) << "the caller posts the line";
    EXPECT_EQ(get(mdc->tbCbteDet, "COD_ART_PROV").toString(), u"PROV-9"_qs);
    EXPECT_EQ(get(mdc->tbCbteDet, "LST_PR_ID").toInt(), 7);
    EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 1.2346);
    mdc->tbCbteDet->Post();
    EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1) << "the old tax row is gone";
}

TEST_F(ServerPricing, NothingIsAskedForANegativeArticleOrClosedLines)
{
    addLine(Mate, "1000", 1);
    const int before = calls(40);
    const Variant importe = get(mdc->tbCbteDet, "IMPORTE");
    // The price and quantity differ from the line's own, so any pricing that took place would
    // change IMPORTE. The line also stays in browse state, since the helper returns before it
    // opens an edit.
    price1(-1, "5", 9);
    EXPECT_EQ(calls(40), before);
    EXPECT_EQ(get(mdc->tbCbteDet, "IMPORTE"), importe);
    EXPECT_EQ(mdc->tbCbteDet->State(), dsBrowse);
}

TEST_F(ServerPricing, AServerFailureLeavesTheLineAsItWas)
{
    addLine(Mate, "1000", 2);
    voucherCalls->Answer = [](int dispId, VariantArray&) -> Variant {
        if (dispId == 40)
            throw Exception(u"El artículo no tiene precio."_qs);
        return Variant();
    };
    mdc->tbCbteDet->Edit();
    set(mdc->tbCbteDet, "PR_NETO", money("500"));
    // The tax rows are replaced only once a reply is there. The failed call therefore leaves the
    // old amount, 1000 x 2 x 1.21 = 2420, and its tax row next to the newly typed price.
    EXPECT_THROW(price1(Mate, "500", 2), Exception);
    EXPECT_EQ(mdc->tbCbteDet->State(), dsEdit);
    EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money("500")) << "what the clerk typed stays";
    EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("2420"));
    EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1);
}

TEST_F(ServerPricing, AGlobalDiscountRepricesEveryLineInOneCall)
{
    addLine(Mate, "1000", 2, 1, "-10");
    addLine(4, "200", 1);
    addGlobal("-50");
    const int before = calls(42);
    RecalcCbteDet(*mdc, 2);
    // Both lines travel in the same call, so the count rises by one and not by one for each line.
    EXPECT_EQ(calls(42), before + 1);

    struct Case
    {
        int artId;
        const char* neto;
        const char* netoDetDr;
        const char* netoDr;
        const char* importe;
        const char* tax;
    };
    // For Mate, 1000 less its own 10 % is 900, and less the global 50 % is 450; two units make
    // 900, plus 21 % (189) is 1089. Article 4 has no discount of its own: 200 becomes 100, plus
    // 10.5 % is 110.5.
    const Case cases[] = {{Mate, "1000", "900", "450", "1089", "189"}, {4, "200", "200", "100", "110.5", "10.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artId);
        ASSERT_TRUE(mdc->tbCbteDet->Locate(u"ART_ID"_qs, Variant(c.artId)));
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money(c.neto));
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO_DET_DR"), money(c.netoDetDr)) << "its own discount stays";
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO_DR"), money(c.netoDr));
        EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money(c.importe));
        ASSERT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1);
        EXPECT_EQ(amount(mdc->tbCbteDetImpto, "MONTO_IMPTO"), money(c.tax));
        EXPECT_EQ(get(mdc->tbCbteDetImpto, "CBTEDET_ID"), get(mdc->tbCbteDet, "CBTEDET_ID"));
    }
    // Unlike the pricing of a single line, the recalculation posts the lines itself.
    EXPECT_EQ(mdc->tbCbteDet->State(), dsBrowse);
}

TEST_F(ServerPricing, RepricingThatChangesNothingLeavesNothingInTheChangeLog)
{
    addLine(Mate, "1000", 2);
    addLine(4, "200", 1);
    addGlobal("-50");
    RecalcCbteDet(*mdc, 2);
    // Taken after the first recalculation, which does apply the discount. The second one arrives
    // at the same amounts and must not record an edit for them.
    const int changes = mdc->tbCbte->SavePoint();
    RecalcCbteDet(*mdc, 2);
    EXPECT_EQ(mdc->tbCbte->SavePoint(), changes) << "same discount, same amounts";

    mdc->tbCbteDtoRgo->Edit();
    set(mdc->tbCbteDtoRgo, "PORC", money("-10"));
    mdc->tbCbteDtoRgo->Post();
    RecalcCbteDet(*mdc, 2);
    EXPECT_GT(mdc->tbCbte->SavePoint(), changes);
    ASSERT_TRUE(mdc->tbCbteDet->Locate(u"ART_ID"_qs, Variant(Mate)));
    // With 10 % off instead of 50 %, two units at 900 make 1800, plus 378 of tax. The new discount
    // is worked from the list price, not from the price already halved.
    EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("2178"));
    EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1);
    EXPECT_EQ(amount(mdc->tbCbteDetImpto, "MONTO_IMPTO"), money("378"));
}

TEST_F(ServerPricing, RepricingSkipsRowsOfUnknownLinesAndAnEmptyVoucherAsksNothing)
{
    // No line has been added yet, so there is nothing to send.
    RecalcCbteDet(*mdc, 2);
    EXPECT_EQ(calls(42), 0);
    addLine(Mate, "1000", 1);
    // The server answers for a line the voucher no longer has.
    voucherCalls->Answer = [this](int dispId, VariantArray& args) -> Variant {
        if (dispId != 42)
            return Variant();
        TClientDataSet lines;
        // The second argument carries the voucher's lines as a data packet. Its one row is given
        // the number 999 before the server prices it, so the reply names a line that the voucher
        // does not hold.
        lines.SetData(args[1]);
        lines.Edit();
        set(&lines, "CBTEDET_ID", 999);
        lines.Post();
        args[1] = lines.Data();
        voucherCalls->Answer = nullptr;
        return voucherCalls->Call(dispId, args);
    };
    addGlobal("-50");
    RecalcCbteDet(*mdc, 2);
    EXPECT_EQ(calls(42), 2) << "asked once, noted again as forwarded";
    // The reply finds no line to go to, so the full price stays: 1000 plus 21 %. With the discount
    // applied it would be 605.
    EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("1210"));
}

TEST_F(ServerPricing, TheFooterIsRebuiltAndHidesTheTaxRowsWithoutItemisedVat)
{
    addLine(Mate, "1000", 1);
    addLine(4, "1000", 1);
    struct Case
    {
        const char* discrimina;
        bool mostrar;
        bool filtered;
    };
    // The tax rows are hidden only when VAT is not itemised and the last argument does not ask for
    // them; either "S" or true leaves the footer unfiltered.
    for (const Case& c : {Case{"S", false, false}, Case{"N", false, true}, Case{"N", true, false}}) {
        SCOPED_TRACE(c.discrimina);
        set(mdc->tbCbte, "DISCRIMINA_IVA", QString::fromLatin1(c.discrimina));
        CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, c.mostrar);
        TClientDataSet* footer = mdc->tbCbtePie;
        EXPECT_EQ(footer->Filtered(), c.filtered);
        // The filter must be off to count the hidden rows. The lines are the same in all three
        // rounds, so a rebuild that added to the old rows would show more than 4. The tax is 210
        // for Mate and 105 for article 4, together 315, hidden or not.
        footer->SetFiltered(false);
        EXPECT_EQ(footer->RecordCount(), 4) << "subtotal, total and two taxes, never twice";
        EXPECT_EQ(amount(mdc->tbCbte, "TotImpto"), money("315"));
        EXPECT_EQ(amount(mdc->tbCbte, "TotImptosPerceps"), money("315"));
    }
}

// Without itemised VAT the tax rows are hidden, yet a rebuild replaces them too.
TEST_F(ServerPricing, ARebuildBehindHiddenTaxRowsLeavesEachTaxOnce)
{
    set(mdc->tbCbte, "DISCRIMINA_IVA", u"N"_qs);
    addLine(Mate, "1000", 1);
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, false);
    addLine(4, "1000", 1);
    // The first footer left its tax rows behind the filter. This rebuild has to remove them as
    // well, or the 21 % tax of the first line would appear twice.
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, false);
    TClientDataSet* footer = mdc->tbCbtePie;
    EXPECT_TRUE(footer->Filtered());
    footer->SetFiltered(false);
    EXPECT_EQ(footer->RecordCount(), 4) << "subtotal, total and two taxes, never twice";
    EXPECT_EQ(amount(mdc->tbCbte, "TotImpto"), money("315"));
}

// The footer of the voucher in hand, whether the vouchers' table holds it alone or beside another.
TEST_F(ServerPricing, TheFooterCountsOnlyTheLinesAndTaxesOfTheVoucherInHand)
{
    addLine(Mate, "1000", 1);
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, false);
    EXPECT_EQ(amount(mdc->tbCbte, "TotImpto"), money("210")) << "alone";
    mdc->tbCbte->Post();
    // Kept to find the first voucher again, since the second one becomes the current row.
    const Variant first = get(mdc->tbCbte, "CBTE_ID");

    mdc->tbCbte->Append();
    set(mdc->tbCbte, "CBTEDEF_ID", 1);
    set(mdc->tbCbte, "CBTE_EST_ID", 1);
    set(mdc->tbCbte, "DISCRIMINA_IVA", u"S"_qs);
    set(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2026, 12, 10));
    mdc->tbCbte->Post();
    mdc->tbCbte->Edit();
    addLine(4, "1000", 1);
    // The first voucher's line is still in memory. If it were counted too, the total would be 315
    // and not 105.
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, false);
    EXPECT_EQ(amount(mdc->tbCbte, "TotImpto"), money("105")) << "the second one: 10.5 % of 1000";
    mdc->tbCbte->Post();

    ASSERT_TRUE(mdc->tbCbte->Locate(u"CBTE_ID"_qs, first));
    // Opened for edit again, because the new total would not be written into a posted header.
    mdc->tbCbte->Edit();
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, false);
    EXPECT_EQ(amount(mdc->tbCbte, "TotImpto"), money("210")) << "the first one: 21 % of 1000";
    mdc->tbCbtePie->SetFiltered(false);
    EXPECT_EQ(mdc->tbCbtePie->RecordCount(), 3) << "subtotal, total and its one tax";
}

TEST_F(ServerPricing, AClientVoucherAskingForThePerceptionGetsRowOneAtTheDemoRate)
{
    addLine(Mate, "1000", 1);
    addLine(4, "1000", 1);
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, true, false, false);
    // The perception has its own footer row, with NRO_ORDEN 1: 3 % of 1000 + 1000 is 60. The
    // helper leaves the cursor on that row, and the next check reads BZO_ID from it.
    EXPECT_EQ(GetImptoMontoOrden1(*mdc->tbCbtePie), money("60")) << "3 % of the net 2000";
    EXPECT_EQ(get(mdc->tbCbtePie, "BZO_ID").toInt(), 17);
    EXPECT_EQ(amount(mdc->tbCbte, "TotPercep"), Currency()) << "only a typed perception (DEL \"S\") counts there";
    // Rebuilt without the perception, the footer no longer has that row and the helper gives zero.
    CalcCbtePie(*mdc, *mdc->tbCbteDet, *mdc->tbCbteDetImpto, *mdc->tbCbteDtoRgo, 2, false, false, false);
    EXPECT_EQ(GetImptoMontoOrden1(*mdc->tbCbtePie), Currency());
}

TEST_F(ServerPricing, TaxTotalsSumTheTaxRowsByRangeAndOrigin)
{
    TClientDataSet* footer = mdc->tbCbtePie;
    const auto row = [&](int order, int bzo, const char* monto, const char* del) {
        footer->Append();
        set(footer, "NRO_ORDEN", order);
        set(footer, "BZO_ID", bzo);
        set(footer, "MONTO_IMPTO", money(monto));
        set(footer, "DEL", QString::fromLatin1(del));
        footer->Post();
    };
    // Each row stands for one rule. Order 100 is a tax and goes into TotImpto; order 1 marked "S"
    // is a perception and goes into TotPercep. The 99.00 has another BZO_ID and the 7.00 has order
    // 0, so neither is added. The sum of taxes and perceptions is 21 + 3 = 24.
    row(100, 17, "21.00", "");
    row(1, 17, "3.00", "S");
    row(101, 5, "99.00", "");
    row(0, 17, "7.00", "");
    CalcCbteTotImptos(*mdc);
    struct Case
    {
        const char* name;
        const char* expected;
    };
    for (const Case& c : {Case{"TotImpto", "21"}, Case{"TotImptoGlob", "0"}, Case{"TotPercep", "3"},
                          Case{"TotImptos", "21"}, Case{"TotImptosPerceps", "24"}})
        EXPECT_EQ(amount(mdc->tbCbte, c.name), money(c.expected)) << c.name;

    // An order of 150 counts as a global tax. It reaches TotImptoGlob only after the header is
    // opened for edit, and lifts the overall sum from 24 to 28.
    row(150, 17, "4.00", "S");
    mdc->tbCbte->Post();
    CalcCbteTotImptos(*mdc);
    EXPECT_EQ(amount(mdc->tbCbte, "TotImptoGlob"), money("0")) << "a header not being edited is left alone";
    mdc->tbCbte->Edit();
    CalcCbteTotImptos(*mdc);
    EXPECT_EQ(amount(mdc->tbCbte, "TotImptoGlob"), money("4"));
    EXPECT_EQ(amount(mdc->tbCbte, "TotImptosPerceps"), money("28"));
}

TEST_F(ServerPricing, ThePerceptionIsReadFromFooterRowOne)
{
    TClientDataSet footer;
    EXPECT_EQ(GetImptoMontoOrden1(footer), Currency()) << "closed";
    EXPECT_EQ(GetImptoMontoOrden1(*mdc->tbCbtePie), Currency()) << "no such row";
    // Row 1 is put between two others, so taking the first or the last row would give a wrong
    // amount.
    for (const auto& [order, monto] : {std::pair{0, "100"}, std::pair{1, "3.5"}, std::pair{100, "21"}}) {
        mdc->tbCbtePie->Append();
        set(mdc->tbCbtePie, "NRO_ORDEN", order);
        set(mdc->tbCbtePie, "MONTO_IMPTO", money(monto));
        mdc->tbCbtePie->Post();
    }
    EXPECT_EQ(GetImptoMontoOrden1(*mdc->tbCbtePie), money("3.5"));
    // The cursor stays on the row that was found; callers may read its other fields.
    EXPECT_EQ(get(mdc->tbCbtePie, "NRO_ORDEN").toInt(), 1);
}

TEST_F(ServerPricing, PricesWithTaxesAddRatesOnThePriceAndFixedAmounts)
{
    // A tax with no rate and a fixed amount of 5, its class copied from an existing tax.
    exec(u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) "
         "SELECT 'Fijo 5', IMPTOCLASIF_ID, 0, 5 FROM IMPUESTOS WHERE IMPTO_ID = 3"_qs);
    // MAX(IMPTO_ID) means the tax inserted just above, so the two statements must stay together
    // and in this order.
    exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) "
         "SELECT 3, MAX(IMPTO_ID), 1 FROM IMPUESTOS"_qs);
    exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (4, 1, 1)"_qs);
    struct Case
    {
        int artId;
        const char* price;
        const char* expected;
    };
    // Each rate is taken on the bare price and not on a price already taxed: article 4 gives 100 +
    // 10.5 + 21 = 131.5, where one rate on top of the other would give 133.705. For Mate, 33.3333
    // x 1.21 is 40.333293, which rounds to 40.3333. An article without taxes returns its price
    // unchanged.
    const Case cases[] = {
        {3, "100", "126"},            // 21 % and a fixed 5.00
        {4, "100", "131.5"},          // 10.5 % of profile 3 and 21 % of profile 1
        {Mate, "33.3333", "40.3333"}, // rounded once to 4 decimals
        {Mate, "0", "0"},
        {5, "100", "100"}, // no tax rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrecioConImpuestos(*mdo, c.artId, 1, money(c.price)), money(c.expected))
            << c.artId << ' ' << c.price;
    // The helper closes the tax rows it opened for the lookup.
    EXPECT_FALSE(mdo->tbArtImpto->Active());
}

} // namespace BizCliPricingTests
