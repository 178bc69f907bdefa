/*
 * Checks the picker for articles of a price list: which rows it shows at first, how its grid is
 * laid out and what it returns. One run goes through it all in order, because the later steps need
 * the earlier state: the filtered rows are read first, then the existence filter is dropped and a
 * row that it had hidden is chosen. The request is read from the fixture's recorder, the rows from
 * the picker's dataset and the columns from its grid.
 */
#include "qntrcli/stock/uSelectArtLstPr.h"

#include "ArticlePickerFixture.h"

#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

namespace SelectArtLstPrTest {

using SelectArtLstPr = ArticlePickerFixture;

// In the branch's deposit only the mate and the tablet have existence; the
// service keeps no stock; the phone and the yerba show once the filter is
// dropped.
TEST_F(SelectArtLstPr, ByDefaultOnlyArticlesWithExistenceOrWithoutStockShow)
{
    Variant result;
    const int modal = run<TdlgSelectArtLstPr>(
        &TdlgSelectArtLstPr::tbLstPrArticulos, {2, TDateTime::encodeDate(2026, 12, 10), u"Descripción"_qs, u"a"_qs},
        result, [this](TdlgSelectArtLstPr& picker) {
            const Variant envelope = recorder->envelopes.value(u"prLstPrArticulos"_qs);
            EXPECT_TRUE(conditionsOf(envelope).contains(u"LST_PR_ART.LST_PR_ID 1 1"_qs));
            QList<int> shown;
            // Walks the dataset from first to last, so the comparison below covers the order of
            // the rows as well as which ones pass the filter.
            for (picker.tbLstPrArticulos->First(); !picker.tbLstPrArticulos->Eof(); picker.tbLstPrArticulos->Next())
                shown.append(picker.tbLstPrArticulos->FieldByName(u"ART_ID"_qs)->AsInteger());
            EXPECT_EQ(shown, (QList<int>{Mate, GastosAdm, Tableta}));
            // Every column headed in words and in sight, prices and existence included.
            const GridTableView& grid = *picker.grdBrowser();
            QStringList captions;
            for (int column = 0; column < grid.model()->columnCount(); ++column)
                captions.append(grid.model()->headerData(column, Qt::Horizontal).toString());
            EXPECT_EQ(captions, (QStringList{u"Código"_qs, u"Descripción"_qs, u"Precio Neto"_qs, u"Precio Final"_qs,
                                             u"Familia"_qs, u"Existencia"_qs, u"Lleva Stock"_qs}));
            // The right edge of the last column, its position plus its width, has to fall inside
            // the viewport; then no column is cut off on the right.
            const int last = grid.model()->columnCount() - 1;
            EXPECT_LE(grid.columnViewportPosition(last) + grid.columnWidth(last), grid.viewport()->width());
            picker.acFiltroExistencia->Execute();
            EXPECT_EQ(picker.tbLstPrArticulos->RecordCount(), 5);
            // The yerba was not among the three rows shown before, so choosing it proves that rows
            // brought back by the action can be selected too.
            picker.tbLstPrArticulos->Locate(u"ART_ID"_qs, Yerba);
            picker.acSelect()->Execute();
        });
    EXPECT_EQ(modal, mrOk);
    ASSERT_EQ(result.count(), 6);
    EXPECT_EQ(result[1].toInt(), 1);
    EXPECT_EQ(result[2].toInt(), Yerba);
    EXPECT_EQ(result[3].toString(), u"YERBA1"_qs);
}

} // namespace SelectArtLstPrTest
