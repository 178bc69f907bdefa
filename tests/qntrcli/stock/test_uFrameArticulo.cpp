#include "qntrcli/stock/uFrameArticulo.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/stock/uCajaCpto.h"
#include "qntrcli/stock/uSelectArt.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace FrameArticuloTests {

template <class T>
bool is(QWidget* widget)
{
    return qobject_cast<T*>(widget) != nullptr;
}

// A host window with the frame and a box after it; the picker is a stand-in
// that records what it was given and answers as told.
class FrameArticuloTest : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        frame = new TfrmArticulo(host.get());
        next = new QLineEdit(host.get());
        layout->addWidget(frame);
        layout->addWidget(next);
        host->show();
        QApplication::setActiveWindow(host.get());
        frame->OnChange = [this](TfrmArticulo& sender, bool valid) {
            changes.append(valid);
            // The row stays open for the host while the event runs.
            rowOpenInEvent = mdo->tbArticulo->Active();
            EXPECT_EQ(&sender, frame);
        };
        TfrmArticulo::SetPicker([this](int mode, const VariantArray& params, Variant& result) {
            pickerModes.append(mode);
            pickerParams = params;
            result = pickerAnswer;
            return !pickerAnswer.isUnassigned();
        });
    }
    void TearDown() override
    {
        TfrmArticulo::SetPicker({});
        host.reset();
        ArticlesFixture::TearDown();
    }

    void typeCode(const QString& code)
    {
        frame->edCodArt->setFocus();
        frame->edCodArt->setText(code);
        QTest::keyClick(frame->edCodArt, Qt::Key_Return);
    }

    std::unique_ptr<QWidget> host;
    TfrmArticulo* frame = nullptr;
    QLineEdit* next = nullptr;
    QList<bool> changes;
    bool rowOpenInEvent = false;
    QList<int> pickerModes;
    VariantArray pickerParams;
    Variant pickerAnswer;
};

TEST_F(FrameArticuloTest, ACodeFoundLoadsTheArticleAndMovesOn)
{
    typeCode(u"MATE01"_qs);
    EXPECT_EQ(frame->ArtID, articleId(u"MATE01"_qs));
    EXPECT_EQ(frame->edArtDscr->text(), u"Mate de calabaza con virola de alpaca"_qs);
    EXPECT_EQ(changes, QList<bool>{true});
    EXPECT_TRUE(rowOpenInEvent);
    EXPECT_FALSE(mdo->tbArticulo->Active());
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(pickerModes.isEmpty());

    // The same code again, or an empty box, only moves on.
    typeCode(u"MATE01"_qs);
    typeCode(QString());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(next->hasFocus());
    // Leaving the box puts the code back: emptying it is no clear.
    EXPECT_EQ(frame->edCodArt->text(), u"MATE01"_qs);
    EXPECT_EQ(frame->ArtID, articleId(u"MATE01"_qs));

    // SetArtID of the loaded article neither fetches nor fires.
    frame->SetArtID(frame->ArtID);
    EXPECT_EQ(changes.size(), 1);
    frame->SetArtID(articleId(u"YERBA1"_qs));
    EXPECT_EQ(frame->CodArt, u"YERBA1"_qs);
    frame->SetArtID(0);
    EXPECT_EQ(frame->ArtID, -1);
    EXPECT_EQ(changes, (QList<bool>{true, true, false}));

    // Clear fires nothing.
    frame->Clear();
    EXPECT_EQ(changes.size(), 3);
    EXPECT_TRUE(frame->edCodArt->text().isEmpty());
}

// The concepts line sets system concepts plus its own group: codes of other
// groups are not found, and the picker gets the last group for new articles.
TEST_F(FrameArticuloTest, AGroupFilterListNarrowsCodesAndTheCancelledPickerLeavesNoArticle)
{
    exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, "
         "PR_CTO, AFIP_ART_TIPO_ID) VALUES ('CAJ99', 'Fondo fijo', 4, 0, 3, 1, 0, 0, 2)"_qs);
    frame->FilterArtGrpID = Variant::arrayOf({1, 4});
    EXPECT_EQ(frame->GetSingleArtGrpID(), 4);
    typeCode(u"CAJ99"_qs);
    EXPECT_EQ(frame->ArtID, articleId(u"CAJ99"_qs));
    EXPECT_TRUE(pickerModes.isEmpty());

    typeCode(u"MATE01"_qs);
    ASSERT_EQ(pickerModes, QList<int>{0});
    ASSERT_GE(pickerParams.size(), 6);
    EXPECT_EQ(pickerParams[0].count(), 2);
    EXPECT_EQ(pickerParams[1].toInt(), 4);
    EXPECT_EQ(frame->ArtID, -1);
    EXPECT_EQ(changes.last(), false);
    EXPECT_TRUE(frame->edCodArt->hasFocus());
    next->setFocus();
    EXPECT_EQ(frame->edCodArt->text(), u"CAJ99"_qs);
}

// The real catalogue picker of a frame filtering [1, 4] creates articles of
// group 4: its Nuevo opens the cash-concept dialog.
TEST_F(FrameArticuloTest, ThePickerOfAGroupListCreatesArticlesOfItsLastGroup)
{
    TfrmArticulo::SetPicker({});
    frame->FilterArtGrpID = Variant::arrayOf({1, 4});
    bool cashConceptShown = false;
    DriveModal([&] { EXPECT_FALSE(frame->SelectArt()); }, is<TdlgSelectArt>, [&](QWidget* widget) {
        auto* picker = qobject_cast<TdlgSelectArt*>(widget);
        DriveModal([&] { picker->acInsert()->Execute(); }, is<TdlgCajaCpto>, [&](QWidget* dialog) {
            cashConceptShown = true;
            qobject_cast<TdlgCajaCpto*>(dialog)->acCancel()->Execute();
        });
        picker->close();
    });
    EXPECT_TRUE(cashConceptShown);
    EXPECT_EQ(frame->ArtID, 0);
}

TEST_F(FrameArticuloTest, AProvidersCodeLoadsTheArticleWithItsOwnCode)
{
    frame->SearchMode = 2;
    frame->ProvID = 1;
    typeCode(u"CAL-100"_qs);
    EXPECT_EQ(frame->ArtID, articleId(u"MATE01"_qs));
    EXPECT_EQ(frame->edCodArt->text(), u"MATE01"_qs);
    EXPECT_FALSE(mdo->tbArtProv->Active());

    // A picked provider article is reloaded under its own code too.
    pickerAnswer = Variant::arrayOf({articleId(u"YERBA1"_qs), u"YER-1"_qs, u"YERBA1"_qs, u"Yerba"_qs, Variant::null()});
    frame->edCodArt->Button(0)->trigger();
    EXPECT_EQ(pickerModes, QList<int>{2});
    EXPECT_EQ(pickerParams[0].toInt(), 1);
    EXPECT_EQ(frame->CodArt, u"YERBA1"_qs);
}

TEST_F(FrameArticuloTest, TheDescriptionIsEditableOnlyWhereHostAndArticleAllowIt)
{
    exec(u"UPDATE ARTICULOS SET ART_DSCR_EDIT = 'S' WHERE COD_ART = 'YERBA1'"_qs);
    frame->AllowDscrEdit = true;
    frame->AllowClear = true;
    frame->SetArtID(articleId(u"MATE01"_qs));
    EXPECT_TRUE(frame->edArtDscr->ReadOnly());
    frame->SetEditedDscr(u"Otro texto"_qs);
    EXPECT_EQ(frame->GetEditedDscr(), u"Mate de calabaza con virola de alpaca"_qs);

    frame->SetArtID(articleId(u"YERBA1"_qs));
    EXPECT_FALSE(frame->edArtDscr->ReadOnly());
    EXPECT_TRUE(frame->edArtDscr->Button(1)->isVisible());
    frame->SetEditedDscr(u"Yerba de regalo"_qs);
    frame->SetEditedDscr(QString());
    EXPECT_EQ(frame->GetEditedDscr(), u"Yerba de regalo"_qs);

    // Disabled, the editable description stays open to the clerk.
    frame->SetDisabled(true);
    EXPECT_TRUE(frame->edArtDscr->isEnabled());
    EXPECT_FALSE(frame->edCodArt->isEnabled());
    EXPECT_FALSE(frame->lbArticulo->isEnabled());
    EXPECT_FALSE(frame->edCodArt->Button(0)->isVisible());
    frame->SetDisabled(false);

    frame->RestoreArtDscr();
    EXPECT_EQ(frame->GetArtDscr(), u"Yerba mate con palo 1 kg"_qs);
    frame->Clear();
    EXPECT_TRUE(frame->edArtDscr->ReadOnly());
    EXPECT_FALSE(frame->edArtDscr->Button(0)->isVisible());
}

// A line dialog asks for the code box before it shows: the clerk types the
// code at once when it does.
TEST_F(FrameArticuloTest, TheCodeAskedForBeforeItsWindowShowsHasTheFocusWhenItDoes)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    auto* own = new TfrmArticulo(&dialog);
    layout->addWidget(own);
    own->FocusCodArt();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), own->edCodArt);
}

} // namespace FrameArticuloTests
