/*
 * Opens the article picker with preset parameters and checks both the request it sends and the
 * choice it hands back. The fixture's run shows the picker and calls the test's lambda while it is
 * open; a recorder keeps the envelope sent for each provider name. The lambda reads the conditions
 * from that envelope and ends the picker by selecting or closing. After run returns, the modal
 * result and the result array tell what the caller of the picker would get.
 */
#include "qntrcli/stock/uSelectArt.h"

#include "ArticlePickerFixture.h"

#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

namespace SelectArtTest {

using SelectArt = ArticlePickerFixture;

// The filters of the parameters reach the articles module as conditions
// after the search box's, ordered by description; the preset search runs on opening.
TEST_F(SelectArt, TheFiltersNarrowTheListAndThePresetSearchRunsAtOnce)
{
    // The caption is given in lower case and still finds the field "Descripción". Conditions read
    // as field, value and a closing number: the array of groups arrives as "1,2" closed by 12, the
    // single values are closed by 1.
    Variant result;
    const int modal = run<TdlgSelectArt>(
        &TdlgSelectArt::tbArticulos,
        {Variant::arrayOf({1, 2}), 2, 1, 1, true, TDateTime::encodeDate(2026, 12, 10), u"descripción"_qs, u"mate"_qs},
        result, [this](TdlgSelectArt& picker) {
            EXPECT_EQ(picker.cbSearch()->currentText(), u"Descripción"_qs);
            EXPECT_EQ(picker.edSearch()->text(), u"mate"_qs);
            const Variant envelope = recorder->envelopes.value(u"prArtConceptos"_qs);
            const QStringList conditions = conditionsOf(envelope);
            ASSERT_FALSE(conditions.isEmpty());
            EXPECT_TRUE(conditions[0].startsWith(u"DESCRIPCION mate "_qs)) << conditions[0].toStdString();
            EXPECT_EQ(conditions.mid(1),
                      (QStringList{u"ARTICULOS.ART_GRP_ID 1,2 12"_qs, u"ARTICULOS.ART_CLASIF_ID 1 1"_qs,
                                   u"ARTICULOS.AFIP_ART_TIPO_ID 1 1"_qs, u"MERCADERIAS.STOCK S 1"_qs}));
            EXPECT_EQ(envelope[3][0][0].toString(), u"ARTICULOS.DESCRIPCION"_qs);
            // Mate and Yerba mate carry stock; the list is in description order.
            ASSERT_EQ(picker.tbArticulos->RecordCount(), 2);
            // The choice is the current row, so the cursor is put on the first one before
            // selecting.
            picker.tbArticulos->First();
            EXPECT_EQ(picker.tbArticulos->FieldByName(u"ART_ID"_qs)->AsInteger(), Mate);
            picker.acSelect()->Execute();
        });
    EXPECT_EQ(modal, mrOk);
    ASSERT_TRUE(result.isArray());
    ASSERT_EQ(result.count(), 5);
    EXPECT_EQ(result[0].toInt(), Mate);
    EXPECT_EQ(result[1].toString(), u"MATE01"_qs);
    EXPECT_EQ(result[3].toInt(), 1);
    EXPECT_TRUE(result[4].isNull());
}

// A filter of -1 or null adds no condition, nor does a stock flag that is false or left out.
TEST_F(SelectArt, ASingleGroupIsAnEqualityAndNoFilterAddsNothing)
{
    Variant result;
    run<TdlgSelectArt>(&TdlgSelectArt::tbArticulos, {3, -1, -1, -1, false, 0, u"Nada"_qs, u"G"_qs}, result,
                       [this](TdlgSelectArt& picker) {
                           // No field is captioned "Nada": the first one stays.
                           EXPECT_EQ(picker.cbSearch()->currentIndex(), 0);
                           // The first condition belongs to the search text "G", so it is skipped;
                           // what remains must be the group alone.
                           EXPECT_EQ(conditionsOf(recorder->envelopes.value(u"prArtConceptos"_qs)).mid(1),
                                     QStringList{u"ARTICULOS.ART_GRP_ID 3 1"_qs});
                           picker.close();
                       });
    run<TdlgSelectArt>(&TdlgSelectArt::tbArticulos, {Variant::null(), -1, -1, -1}, result,
                       [this](TdlgSelectArt& picker) {
                           // This picker got no preset text, so the search is typed and started by
                           // hand. The single condition left is the search's own.
                           picker.edSearch()->setText(u"Y"_qs);
                           picker.DoSearch(false);
                           EXPECT_EQ(conditionsOf(recorder->envelopes.value(u"prArtConceptos"_qs)).size(), 1);
                           picker.close();
                       });
}

} // namespace SelectArtTest
