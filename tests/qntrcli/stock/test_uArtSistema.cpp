/*
 * Tests the dialog for system concepts, seen through its taxes. The test opens a new concept
 * through the dispatcher, checks when the tax actions are enabled, adds two taxes through the tax
 * dialog and removes one. Accepting the dialog saves concept and tax together, and a query then
 * reads both back.
 */
#include "qntrcli/stock/uArtSistema.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uArtImtos.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "qntrcli/stock/uFrameImpuesto.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"

#include <QKeySequence>

#include <gtest/gtest.h>

namespace ArtSistemaTests {

using ArtSistemaTest = ArticlesFixture;

// Passed to DriveModal by name, as the test that picks the window to drive.
template <class T>
bool is(QWidget* widget)
{
    return qobject_cast<T*>(widget) != nullptr;
}

// A system concept's taxes have actions of their own, live on the taxes tab
// only: Insert adds a tax through the tax dialog, Shift+Delete removes one,
// and the concept is saved with what is left.
TEST_F(ArtSistemaTest, TaxesComeAndGoThroughTheDialogsOwnActions)
{
    // Finds the key by the tax's name, so the test doesn't depend on the demo's numbering.
    const auto taxID = [this](const char* name) {
        return stored(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = ?"_qs, {QString::fromUtf8(name)}).toInt();
    };
    DriveModal([] { ArticuloDispatch::InsertArt(1); }, is<TdlgArtSistema>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArtSistema*>(widget);
        TFBClientDataSet& article = *dialog.DataSet();
        article.FieldByName(u"COD_ART"_qs)->SetAsString(u"SIS02"_qs);
        article.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Redondeo"_qs);
        // The general insert and delete actions don't exist in this dialog, so code that handles
        // them must allow for null here.
        EXPECT_EQ(dialog.acInsert, nullptr);
        EXPECT_EQ(dialog.acDelete, nullptr);
        EXPECT_EQ(dialog.acInsImpto->ShortCut(), QKeySequence(Qt::Key_Insert));
        EXPECT_EQ(dialog.acDelImpto->ShortCut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        // The enabled states are worked out in this call, so it is repeated after each change of
        // tab or rows before they are read.
        dialog.UpdateActions();
        EXPECT_FALSE(dialog.acInsImpto->Enabled());

        dialog.pcConcepto->SetActivePage(dialog.tsImpuestos);
        dialog.UpdateActions();
        EXPECT_TRUE(dialog.acInsImpto->Enabled());
        // On the right tab, but there is no tax row yet to delete.
        EXPECT_FALSE(dialog.acDelImpto->Enabled());
        for (const char* tax : {"IVA 21%", "IVA 10,5%"})
            DriveModal([&] { dialog.acInsImpto->Execute(); }, is<TdlgArtImtos>, [&](QWidget* widget) {
                auto* taxDialog = qobject_cast<TdlgArtImtos*>(widget);
                taxDialog->FrmImpuesto->SetImptoID(taxID(tax));
                taxDialog->acOk()->Execute();
                EXPECT_FALSE(taxDialog->isVisible());
            });
        dialog.UpdateActions();
        ASSERT_TRUE(dialog.acDelImpto->Enabled());
        // Delete works on the current row, so the tax meant to go is located first and the 10,5 %
        // one is left.
        mda->tbArt_Imp->Locate(u"IMPTO_ID"_qs, taxID("IVA 21%"));
        dialog.acDelImpto->Execute();
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // Group and tax are joined into one value, so one comparison checks both: group 1, the one
    // passed to InsertArt, and the remaining tax.
    EXPECT_EQ(stored(u"SELECT a.ART_GRP_ID || '/' || i.IMPTO_ID FROM ARTICULOS a JOIN ART_IMPTO i "
                     "ON i.ART_ID = a.ART_ID WHERE a.COD_ART = 'SIS02'"_qs)
                  .toString(),
              u"1/%1"_qs.arg(taxID("IVA 10,5%")));
}

} // namespace ArtSistemaTests
