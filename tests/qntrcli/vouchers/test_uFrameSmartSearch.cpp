/*
 * Exercises the voucher editor's search bar by keys, filter changes and ellipsis clicks, on the
 * host fixture's data modules. The article pickers and the voucher picker are replaced by
 * recorders that choose nothing, so no dialog opens and the parameters can be read afterwards. The
 * bar builds its engine through CreateEngine and reports through OnSearchKey and OnSearched, which
 * the fixture turns into lists and a counter. The last test adds a voucher's lines with an engine
 * of its own and uses the bar only to release the voucher.
 */
#include "qntrcli/vouchers/uFrameSmartSearch.h"

#include "SmartSearchHostFixture.h"

#include "common/CliError.h"
#include "qntrcli/core/uArticlePickerServices.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

namespace FrameSmartSearchTest {

// The pickers note what they were opened with and choose nothing.
class PickerRecorder : public IArticlePickerServices
{
public:
    // Returning false leaves the picked article untouched, and the bar then reports a search that
    // added nothing.
    bool SelectArticle(int ArtSource, const VariantArray& Params, TPickedArticle&) override
    {
        opened.append({ArtSource, Params});
        return false;
    }
    QList<std::pair<int, VariantArray>> opened;
};

// Keeps the real engine's behaviour apart from the voucher picker, whose parameters are noted
// instead of shown.
class RecordingEngine : public TSmartSearchImpl
{
public:
    // The list is held by reference because the engine is handed over to the bar, while the test
    // still has to read the list after the search.
    RecordingEngine(TMDC& mdc, TMDO& mdo, TMDA& mda, QList<VariantArray>& opened)
        : TSmartSearchImpl(mdc, mdo, mda)
        , m_opened(opened)
    {
    }

protected:
    int RunCbtePicker(const VariantArray& Params) override
    {
        m_opened.append(Params);
        return -1;
    }

private:
    QList<VariantArray>& m_opened;
};

class FrameSmartSearch : public SmartSearchHostFixture
{
protected:
    void SetUp() override
    {
        SmartSearchHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Registers a pointer to a fixture member, which TearDown takes back before that member is
        // destroyed.
        SetArticlePickerServices(&pickers);
        bar = std::make_unique<TfrmSmartSearchBar>();
        bar->Record() = record;
        // Counting the engines lets a test prove that no search was even started.
        bar->CreateEngine = [this] {
            ++engines;
            return std::make_unique<RecordingEngine>(*mdc, *mdo, *mda, cbtePickers);
        };
        bar->OnSearchKey = [this](TfrmSmartSearchBar&, int& key) { keys.append(key); };
        bar->OnSearched = [this](bool added) { searched.append(added); };
    }
    void TearDown() override
    {
        // The bar goes first, since its callbacks use this fixture and its data modules.
        bar.reset();
        SetArticlePickerServices(nullptr);
        SmartSearchHostFixture::TearDown();
    }

    PickerRecorder pickers;
    std::unique_ptr<TfrmSmartSearchBar> bar;
    QList<VariantArray> cbtePickers;
    int engines = 0;
    QList<int> keys;
    QList<bool> searched;
};

TEST_F(FrameSmartSearch, EnterAddsTheArticleTypedWithTheQuantityTyped)
{
    bar->edArtCant->setText(u"2"_qs);
    bar->edSearch->setText(u"MATE01"_qs);
    QTest::keyClick(bar->edSearch, Qt::Key_Return);
    EXPECT_EQ(keys, QList<int>{Qt::Key_Return});
    EXPECT_EQ(searched, QList<bool>{true});
    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 2.0);
}

TEST_F(FrameSmartSearch, EnterWithoutAQuantityAsksForOneAndSearchesNothing)
{
    // Has to exist before the key press, so that the message is recorded instead of waiting for an
    // answer.
    RecordingMessageBoxes boxes;
    bar->edArtCant->clear();
    bar->edSearch->setText(u"MATE01"_qs);
    QTest::keyClick(bar->edSearch, Qt::Key_Return);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Debe ingresar una cantidad de artículos"_qs);
    // The quantity is checked before anything else: no engine is built and OnSearchKey is not
    // called either.
    EXPECT_EQ(engines, 0);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 0);
}

// The first search hands the picker no previous group; the next ones the group searched before.
TEST_F(FrameSmartSearch, TheEllipsisOpensThePickerOfTheFilter)
{
    bar->EllipsisClick();
    bar->EllipsisClick();
    ASSERT_EQ(pickers.opened.size(), 2);
    EXPECT_EQ(pickers.opened[0].first, int(asCatalogue));
    const VariantArray first = pickers.opened[0].second;
    ASSERT_EQ(first.size(), 6);
    // The first parameter is the group searched now and the second the previous one: -1 on the
    // first click, then 2, the group of that first search.
    EXPECT_EQ(first[0].toInt(), 2);
    EXPECT_EQ(first[1].toInt(), -1);
    EXPECT_EQ(pickers.opened[1].second[1].toInt(), 2);
    EXPECT_EQ(searched, (QList<bool>{false, false}));

    bar->Record().BzoID = 1;
    bar->Record().CbteDefFilter = Variant::arrayOf({3, 4});
    // Changing the filter is enough to send the next ellipsis click to the voucher picker, with
    // the record's BzoID and definitions as its first parameters.
    bar->cbTipoFiltro->setCurrentIndex(sfComprobante);
    bar->EllipsisClick();
    ASSERT_EQ(cbtePickers.size(), 1);
    const VariantArray& params = cbtePickers[0];
    ASSERT_EQ(params.size(), 5);
    EXPECT_EQ(params[0].toInt(), 1);
    EXPECT_EQ(params[1].count(), 2);
    EXPECT_TRUE(params[2].isNull());
    EXPECT_FALSE(params[3].toBool());
    EXPECT_EQ(params[4].toInt(), -1);
}

TEST_F(FrameSmartSearch, TheFilterAndReadOnlyStateDriveTheQuantity)
{
    bar->cbTipoFiltro->setCurrentIndex(sfComprobante);
    EXPECT_FALSE(bar->edArtCant->isEnabled());
    EXPECT_TRUE(bar->edArtCant->text().isEmpty());
    // With the voucher filter the quantity box is empty and disabled, and it is read as 0 rather
    // than as an error.
    EXPECT_EQ(bar->GetArtCant(), 0);

    // F5 moves the filter on from vouchers to articles, which enables the quantity again and puts
    // it back to 1.
    QTest::keyClick(bar->edSearch, Qt::Key_F5);
    EXPECT_EQ(bar->cbTipoFiltro->currentIndex(), int(sfArticulo));
    EXPECT_TRUE(bar->edArtCant->isEnabled());
    EXPECT_EQ(bar->GetArtCant(), 1);

    bar->cbTipoFiltro->setCurrentIndex(sfComprobante);
    bar->edSearch->setText(u"123"_qs);
    // Read only does more than disable: it returns the filter to articles and clears both texts,
    // so the "123" typed above is lost.
    bar->SetReadOnly(true);
    EXPECT_EQ(bar->cbTipoFiltro->currentIndex(), int(sfArticulo));
    EXPECT_TRUE(bar->edSearch->text().isEmpty());
    EXPECT_TRUE(bar->edArtCant->text().isEmpty());
    EXPECT_FALSE(bar->cbTipoFiltro->isEnabled());
    EXPECT_FALSE(bar->edSearch->isEnabled());
    EXPECT_FALSE(bar->edArtCant->isEnabled());
    // The action is run directly, because a disabled edit would not receive the key.
    bar->acNextItemCombo->Execute();
    EXPECT_EQ(bar->cbTipoFiltro->currentIndex(), int(sfArticulo)) << "F5 does nothing while read only";

    bar->SetReadOnly(false);
    EXPECT_TRUE(bar->edArtCant->isEnabled());
    EXPECT_EQ(bar->GetArtCant(), 1);
}

TEST_F(FrameSmartSearch, AVoucherIsReleasedOnlyWhenNoneOfItsLinesRemain)
{
    // Only the call that asks for the associated voucher's data gets an answer, voucher 7; other
    // calls get an empty Variant.
    voucherCalls->Answer = [](int dispId, VariantArray&) -> Variant {
        if (dispId == mcGetCbteAsocData)
            return PacketOf({{u"CBTE_ID"_qs, ftInteger}, {u"ID"_qs, ftInteger}}, {{7, -1}});
        return Variant();
    };
    // Voucher 7 has two lines, so one deletion leaves one behind and the second leaves none.
    objects->Packets = [](const QString& provider, const Variant&) -> Variant {
        if (provider != u"prCbteDet")
            return Variant();
        return PacketOf({{u"ART_ID"_qs, ftInteger}, {u"DESCRIPCION"_qs, ftString}, {u"CANT"_qs, ftFloat}},
                        {{Mate, u"Mate"_qs, 1.0}, {4, u"Yerba"_qs, 1.0}});
    };
    auto search = std::make_unique<TSmartSearchImpl>(*mdc, *mdo, *mda);
    search->SetRecord(record);
    ASSERT_TRUE(search->AddCbteLines(7)) << search->ErrorText().toStdString();
    ASSERT_EQ(relList.RecordCount(), 1);

    mdc->tbCbteDet->First();
    mdc->tbCbteDet->Delete();
    bar->ReleaseRelatedCbte(7);
    EXPECT_EQ(relList.RecordCount(), 1) << "a line of the voucher remains";
    EXPECT_EQ(mdc->tbCbteCbte->RecordCount(), 1);

    // With the last line gone the release removes the voucher from both places, the list of
    // related vouchers and tbCbteCbte.
    mdc->tbCbteDet->First();
    mdc->tbCbteDet->Delete();
    bar->ReleaseRelatedCbte(7);
    EXPECT_EQ(relList.RecordCount(), 0);
    EXPECT_EQ(mdc->tbCbteCbte->RecordCount(), 0);
}

} // namespace FrameSmartSearchTest
