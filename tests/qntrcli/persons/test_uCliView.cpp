/*
 * Checks the consolidated position dialog and the panels it is built from. The first tests open
 * the dialog for a demo member and compare panels, footers and summary strips with counts taken by
 * SQL. The FramePerView tests need no database: packetOf and stripOf build datasets in memory, and
 * their Data() packets are handed straight to a TfrmPerView. A double click is followed through an
 * opener function installed with SetPerViewOpener, which stays in force until it is replaced, so
 * the test that sets it must also clear it.
 */
#include "qntrcli/persons/uCliView.h"

#include "PersonDialogsFixture.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFramePerView.h"
#include "vcl/grid/GridTableView.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>

namespace CliViewTest {

class CliViewTest : public PersonDialogsFixture
{
protected:
    // A member with accounts and vouchers in the demo.
    int memberWithVouchers() const
    {
        // Voucher state 0 is left out here and in the test's own count, so both speak of the same
        // rows. If no client qualifies, MIN yields NULL and toInt turns it into 0, which the
        // caller can test for.
        return scalar(u"SELECT MIN(c.CLI_ID) FROM CLIENTES c WHERE c.CLI_TIPO_ID = 2 "
                      "AND EXISTS (SELECT 1 FROM CBTES v WHERE v.ID = c.CLI_ID AND v.CBTE_EST_ID <> 0) "
                      "AND EXISTS (SELECT 1 FROM CUENTAS a WHERE a.BZO_ID = 1 AND a.ID = c.CLI_ID)"_qs)
            .toInt();
    }
};

// A panel's rows as a packet: one amount column and one text column.
Variant packetOf(const QList<std::pair<QString, double>>& rows, const QString& textName = u"NRO"_qs)
{
    // The columns must be defined before CreateDataSet, and each row needs its own Append and
    // Post. The text column's name can be changed so that the same helper also builds a packet
    // that does not fit the summary strip.
    TClientDataSet rowsSet;
    rowsSet.AddField(textName, ftString, 20);
    rowsSet.AddField(u"IMPORTE"_qs, ftFloat);
    rowsSet.CreateDataSet();
    for (const auto& [text, amount] : rows) {
        rowsSet.Append();
        rowsSet.FieldByName(textName)->SetAsString(text);
        rowsSet.FieldByName(u"IMPORTE"_qs)->SetAsFloat(amount);
        rowsSet.Post();
    }
    return rowsSet.Data();
}

// Builds a summary strip packet with one row for each caption and value pair. VALOR is text even
// for amounts, and TIPO tells the panel how to show it. Each inner list must hold at least three
// strings, because they are indexed without a check.
Variant stripOf(const QList<QStringList>& rows)
{
    TClientDataSet strip;
    for (const QString& name : {u"CAPTION"_qs, u"VALOR"_qs, u"TIPO"_qs})
        strip.AddField(name, ftString, 30);
    strip.CreateDataSet();
    for (const QStringList& row : rows) {
        strip.Append();
        strip.FieldByName(u"CAPTION"_qs)->SetAsString(row[0]);
        strip.FieldByName(u"VALOR"_qs)->SetAsString(row[1]);
        strip.FieldByName(u"TIPO"_qs)->SetAsString(row[2]);
        strip.Post();
    }
    return strip.Data();
}

TEST_F(CliViewTest, AMembersConsolidatedPositionShowsTheTwoDemoPanelsInTwoColumns)
{
    const int member = memberWithVouchers();
    ASSERT_GT(member, 0);
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {member}).toString();
    const int accounts = scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {member}).toInt();
    const int vouchers =
        scalar(u"SELECT COUNT(*) FROM CBTES WHERE ID = ? AND CBTE_EST_ID <> 0"_qs, {member}).toInt();
    std::vector<TPerViewTarget> opened;
    // The lambda holds a reference to the local list, so it must not stay installed after this
    // test ends; the last statement replaces it with an empty function.
    SetPerViewOpener([&](const TPerViewTarget& target) { opened.push_back(target); });
    driveModal<TdlgCliView>([&] { ShowCliView(member, MD().GetServerDate()); }, [&](TdlgCliView& view) {
        EXPECT_EQ(view.windowTitle(), u"Posición consolidada"_qs);
        EXPECT_EQ(view.lbBizObj()->text(), u"Cliente :"_qs);
        EXPECT_TRUE(view.edCliente()->text().startsWith(code + u" - "_qs));
        EXPECT_GT(view.cbDomicilios()->count(), 0);
        // Must be fatal, because the panels are dereferenced by index just below.
        ASSERT_EQ(view.Panels().size(), 2);
        EXPECT_TRUE(view.TwoColumns());
        TfrmPerView& accountsPanel = *view.Panels()[0];
        TfrmPerView& vouchersPanel = *view.Panels()[1];
        EXPECT_TRUE(view.sbDataCol1()->isAncestorOf(&accountsPanel));
        EXPECT_TRUE(view.sbDataCol2()->isAncestorOf(&vouchersPanel));
        EXPECT_EQ(accountsPanel.tcView()->tabText(0), u"Cuentas"_qs);
        EXPECT_EQ(accountsPanel.tbData->RecordCount(), accounts);
        EXPECT_TRUE(accountsPanel.HasFooterFields());
        GridTableView& accountsGrid = *accountsPanel.tvData();
        // The footer under COD_CTA is a count, so it must equal the number of accounts rather than
        // any total of their codes.
        EXPECT_EQ(accountsGrid.FooterSummaryValue(accountsGrid.ColumnByFieldName(u"COD_CTA"_qs)).toInt(), accounts);
        EXPECT_FALSE(accountsPanel.pnlInf()->isHidden());
        EXPECT_EQ(accountsPanel.lbCaption1()->text(), u"Saldo total"_qs);
        EXPECT_TRUE(accountsPanel.lbValor1()->text().startsWith(u"$ "_qs));
        EXPECT_TRUE(accountsPanel.lbCaption2()->isHidden());
        // Dates and amounts read as the clerk reads them, whatever the stored query sends.
        static const QRegularExpression isoDate(u"^\\d{4}-\\d{2}-\\d{2}"_qs);
        // Matches a plain decimal such as 1500.50 but not 1.500,50. The date pattern is anchored
        // only at the start, so it also catches a date followed by a time.
        static const QRegularExpression rawNumber(u"^-?\\d+\\.\\d+$"_qs);
        for (TfrmPerView* panel : view.Panels()) {
            // Cells are read through the grid's model, which gives the text on display, while the
            // dataset would give the stored value.
            const QAbstractItemModel& cells = *panel->tvData()->model();
            for (int row = 0; row < cells.rowCount(); ++row)
                for (int column = 0; column < cells.columnCount(); ++column) {
                    const QString text = cells.index(row, column).data().toString();
                    EXPECT_FALSE(isoDate.match(text).hasMatch() || rawNumber.match(text).hasMatch())
                        << panel->tcView()->tabText(0).toStdString() << ": " << text.toStdString();
                }
        }
        EXPECT_EQ(vouchersPanel.tcView()->tabText(0), u"Comprobantes"_qs);
        EXPECT_EQ(vouchersPanel.tbData->RecordCount(), vouchers);
        EXPECT_TRUE(vouchersPanel.pnlInf()->isHidden());
        GridTableView& vouchersGrid = *vouchersPanel.tvData();
        // The key column is hidden from the clerk but has to stay in the grid's data, since the
        // double click below opens the voucher by it.
        EXPECT_TRUE(vouchersGrid.isColumnHidden(vouchersGrid.ColumnByFieldName(u"CBTE_ID"_qs)));
        // Puts the dataset on its first row, so that the id read next is the one belonging to grid
        // row 0, which is then double-clicked.
        vouchersPanel.tbData->First();
        const int first = vouchersPanel.tbData->FieldByName(u"CBTE_ID"_qs)->AsInteger();
        // The signal is emitted directly, so no mouse position is needed. Column 1 shows that the
        // clicked cell need not be the key column.
        emit vouchersGrid.doubleClicked(vouchersGrid.model()->index(0, 1));
        EXPECT_EQ(opened, (std::vector<TPerViewTarget>{{TPerViewTarget::Cbte, first}}));
        view.acCancel()->Execute();
    });
    SetPerViewOpener({});
}

TEST_F(CliViewTest, HiddenPanelsAndOtherBusinessObjectsShowNoPanel)
{
    // Has to run before the dialog opens, because the panels are chosen from PER_VIEW at that
    // point.
    exec(u"UPDATE PER_VIEW SET VISIBLE = 'N' WHERE CAPTION = 'Comprobantes'"_qs);
    const int member = memberWithVouchers();
    driveModal<TdlgCliView>([&] { ShowCliView(member, MD().GetServerDate()); }, [&](TdlgCliView& view) {
        ASSERT_EQ(view.Panels().size(), 1);
        EXPECT_FALSE(view.TwoColumns());
        // A lone panel goes into the full-width area instead of the first of the two columns.
        EXPECT_TRUE(view.sbData()->isAncestorOf(view.Panels()[0]));
        view.acCancel()->Execute();
    });
    // The same member id is passed with business object 20, so it is the kind of object, not the
    // id, that leaves the dialog without panels.
    driveModal<TdlgCustomPerView>([&] { ShowPerView<TdlgCustomPerView>(20, member, TDateTime()); },
                                  [&](TdlgCustomPerView& view) {
                                      EXPECT_TRUE(view.Panels().isEmpty());
                                      view.acCancel()->Execute();
                                  });
}

TEST(FramePerView, FooterItemsNeedAKnownKindAndAColumnAndShowTheFooterOnlyWhenOneIsAdded)
{
    // Items are separated by semicolons and read as kind:column, ignoring case and blanks. The
    // first case counts 2 rows and sums 10.25 + 20.25 = 30.5. SUMIMPORTE has no colon, FALTA is
    // not a column of the packet, and NONE and TOTAL add nothing, so those two texts leave the
    // footer hidden.
    const struct
    {
        QString text;
        bool footer;
        Variant count;
        Variant sum;
    } cases[] = {
        {u"SUM:IMPORTE; count:NRO"_qs, true, 2, 30.5},
        {u"SUMIMPORTE"_qs, false, Variant(), Variant()},
        {u"NONE:IMPORTE;AVG:FALTA;TOTAL:IMPORTE"_qs, false, Variant(), Variant()},
        {u" Count : NRO "_qs, true, 2, Variant()},
    };
    for (const auto& item : cases) {
        TfrmPerView panel;
        // Set before LoadData, so that it is already in force when the columns and the footer are
        // built.
        panel.FormatFields = true;
        panel.LoadData(packetOf({{u"A"_qs, 10.25}, {u"B"_qs, 20.25}}), item.text);
        GridTableView& grid = *panel.tvData();
        EXPECT_EQ(grid.FooterVisible(), item.footer) << item.text.toStdString();
        EXPECT_EQ(panel.HasFooterFields(), item.footer) << item.text.toStdString();
        // An empty Variant means that the case expects no summary of that kind, so there is
        // nothing to compare.
        if (!item.count.isEmptyOrNull()) {
            EXPECT_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"NRO"_qs)).toInt(), item.count.toInt());
        }
        if (!item.sum.isEmptyOrNull()) {
            EXPECT_DOUBLE_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"IMPORTE"_qs)).toDouble(),
                             item.sum.toDouble());
        }
    }
}

TEST(FramePerView, TheStripShowsOneOrTwoPairsAndAmountsInTheirFormat)
{
    TfrmPerView panel;
    // One pair fills the first caption and value and leaves the second value hidden. The Currency
    // type turns the stored 1500.50 into $ 1.500,50.
    panel.LoadStrip(stripOf({{u"Saldo"_qs, u"1500.50"_qs, u"Currency"_qs}}));
    EXPECT_FALSE(panel.pnlInf()->isHidden());
    EXPECT_EQ(panel.lbValor1()->text(), u"$ 1.500,50"_qs) << "an amount reads as one";
    EXPECT_TRUE(panel.lbValor2()->isHidden());

    // The same panel is loaded again, so the second pair has to come back into use. An Integer
    // keeps its text, and an empty Currency stays empty instead of turning into a zero amount.
    panel.LoadStrip(stripOf({{u"Cuotas"_qs, u"3"_qs, u"Integer"_qs}, {u"Deuda"_qs, u""_qs, u"Currency"_qs}}));
    EXPECT_EQ(panel.lbValor1()->text(), u"3"_qs);
    EXPECT_EQ(panel.lbCaption2()->text(), u"Deuda"_qs);
    EXPECT_EQ(panel.lbValor2()->text(), QString());

    // The label still holds 3 from the previous load. Clearing it first makes the check
    // meaningful: a strip of three rows must write nothing into it, not even its first pair.
    panel.lbValor1()->clear();
    panel.LoadStrip(stripOf({{u"a"_qs, u"1"_qs, u"Currency"_qs}, {u"b"_qs, u"2"_qs, u"x"_qs}, {u"c"_qs, u"3"_qs, u"x"_qs}}));
    EXPECT_FALSE(panel.pnlInf()->isHidden());
    EXPECT_EQ(panel.lbValor1()->text(), QString());

    panel.LoadStrip(stripOf({}));
    EXPECT_TRUE(panel.pnlInf()->isHidden());
    // This packet has a CAPTION column but neither VALOR nor TIPO, so having a row is not enough
    // to bring the strip up.
    panel.LoadStrip(packetOf({{u"A"_qs, 1}}, u"CAPTION"_qs));
    EXPECT_TRUE(panel.pnlInf()->isHidden());
}

TEST(FramePerView, KeyColumnsOpenVouchersValuesMatricesAndProfiles)
{
    // The column name picks the kind of target and the value picks the record. UIF_ID uses its
    // sign: 3 opens matrix 3, while -7 opens profile 7 with the sign dropped. Zero and the
    // unlisted CTA_ID give an empty target, which opens nothing.
    const struct
    {
        const char16_t* key;
        int value;
        TPerViewTarget target;
    } cases[] = {
        {u"CBTE_ID", 12, {TPerViewTarget::Cbte, 12}},    {u"CBTE_ID", 0, {}},
        {u"VAL_ID", 4, {TPerViewTarget::Valor, 4}},      {u"UIF_ID", 3, {TPerViewTarget::UifMatriz, 3}},
        {u"UIF_ID", -7, {TPerViewTarget::PersonaPerfil, 7}}, {u"UIF_ID", 0, {}},
        {u"CTA_ID", 5, {}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(PerViewTargetOf(QString::fromUtf16(item.key), item.value), item.target)
            << QString::fromUtf16(item.key).toStdString() << ' ' << item.value;
}

} // namespace CliViewTest
