#include "qntrcli/stock/uArticulo.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/CblBzoControls.h"
#include "qntrcli/accounting/uCblBzo.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/stock/uArtCostos.h"
#include "qntrcli/stock/uArtImtos.h"
#include "qntrcli/stock/uFrameCosto.h"
#include "qntrcli/stock/uFrameImpuesto.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace ArticuloTests {

using ArticuloTest = ArticlesFixture;

template <class T>
bool is(QWidget* widget)
{
    return qobject_cast<T*>(widget) != nullptr;
}

// A tax the clerk names in the tax dialog, which the dialog must accept.
void addTax(TdlgArticulo& dialog, int ImptoID)
{
    DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgArtImtos>, [&](QWidget* widget) {
        auto* taxDialog = qobject_cast<TdlgArtImtos*>(widget);
        taxDialog->FrmImpuesto->SetImptoID(ImptoID);
        taxDialog->acOk()->Execute();
    });
}

TEST_F(ArticuloTest, ANewArticleIsSavedWithItsTaxesAndCostsInOneRequest)
{
    const int vat = stored(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs).toInt();
    Variant result;
    int modal = mrNone;
    DriveModal([&] { modal = TdlgArticulo::ExecArt(-1, result); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        TFBClientDataSet& article = *dialog.DataSet();
        article.FieldByName(u"COD_ART"_qs)->SetAsString(u"NUEVO1"_qs);
        dialog.acOk()->Execute();
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe modificar la descripción del Artículo."_qs);
        EXPECT_TRUE(dialog.isVisible());
        article.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Bombilla de alpaca"_qs);

        dialog.pcArticulo->SetActivePage(dialog.tsImpuestos);
        addTax(dialog, vat);
        // The same tax again is refused and the tax dialog keeps it.
        DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgArtImtos>, [&](QWidget* widget) {
            auto* taxDialog = qobject_cast<TdlgArtImtos*>(widget);
            taxDialog->FrmImpuesto->SetImptoID(vat);
            taxDialog->acOk()->Execute();
            EXPECT_TRUE(taxDialog->isVisible());
            EXPECT_EQ(boxes.boxes.last().text, u"El Impuesto [IVA 21%] ya ha sido asignado anteriormente."_qs);
            taxDialog->acCancel()->Execute();
        });

        dialog.pcArticulo->SetActivePage(dialog.tsCostos);
        DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgArtCostos>, [&](QWidget* widget) {
            auto* costDialog = qobject_cast<TdlgArtCostos*>(widget);
            costDialog->frmCosto->SetCostoID(1);
            TFBClientDataSet& cost = *costDialog->DataSet();
            const struct
            {
                const char* percentage;
                const char* amount;
                const char* refusal;
            } refused[] = {{"0", "0", "Debe ingresar un porcentaje o un importe"},
                           {"5", "10", "No puede ingresar un porcentaje y un importe a la vez"}};
            for (const auto& c : refused) {
                cost.FieldByName(u"PORC_CTO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(c.percentage)));
                cost.FieldByName(u"IMP_CTO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(c.amount)));
                costDialog->acOk()->Execute();
                EXPECT_TRUE(costDialog->isVisible());
                EXPECT_EQ(boxes.boxes.last().text, QString::fromUtf8(c.refusal));
            }
            cost.FieldByName(u"IMP_CTO"_qs)->SetAsCurrency(Currency());
            costDialog->acOk()->Execute();
            EXPECT_FALSE(costDialog->isVisible());
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(modal, mrOk);
    const int saved = articleId(u"NUEVO1"_qs);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(result[0].toInt(), saved);
    EXPECT_EQ(stored(u"SELECT ART_GRP_ID FROM ARTICULOS WHERE ART_ID = ?"_qs, {saved}).toInt(), 2);
    EXPECT_EQ(stored(u"SELECT COUNT(*) || '/' || MIN(IMPTO_ID) FROM ART_IMPTO WHERE ART_ID = ?"_qs, {saved}).toString(),
              u"1/%1"_qs.arg(vat));
    EXPECT_EQ(stored(u"SELECT PORC_CTO FROM ART_COSTOS WHERE ART_ID = ?"_qs, {saved}).toDouble(), 5.0);
}

// Deleting the reference provider among several asks first; any other
// provider row goes at once.
TEST_F(ArticuloTest, OnlyTheReferenceProviderAmongSeveralAsksBeforeItGoes)
{
    const int mate = articleId(u"MATE01"_qs);
    DriveModal([&] { TdlgArticulo::EditArt(mate); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        TFBClientDataSet& providers = *mda->tbArt_Prov;
        dialog.pcArticulo->SetActivePage(dialog.tsProveedores);
        ASSERT_EQ(providers.RecordCount(), 1);
        // The row names its provider.
        EXPECT_EQ(providers.FieldByName(u"COD_PROV"_qs)->AsString() + u' ' + providers.FieldByName(u"RZ_SOC"_qs)->AsString(),
                  stored(u"SELECT p.COD_PROV || ' ' || pe.RZ_SOC FROM PROVEEDORES p JOIN PERSONAS pe ON pe.PER_ID = "
                         "p.PER_ID WHERE p.PROV_ID = ?"_qs,
                         {providers.FieldByName(u"PROV_ID"_qs)->AsInteger()})
                      .toString());
        EXPECT_FALSE(providers.FieldByName(u"RZ_SOC"_qs)->AsString().isEmpty());
        providers.Append();
        providers.FieldByName(u"PROV_ID"_qs)->SetAsInteger(1);
        providers.FieldByName(u"PROV_REF"_qs)->SetAsString(u"N"_qs);
        providers.Post();

        const qsizetype asked = boxes.boxes.size();
        dialog.acDelete->Execute(); // the new row, not the reference
        EXPECT_EQ(boxes.boxes.size(), asked);
        EXPECT_EQ(providers.RecordCount(), 1);

        providers.Append();
        providers.FieldByName(u"PROV_ID"_qs)->SetAsInteger(1);
        providers.FieldByName(u"PROV_REF"_qs)->SetAsString(u"N"_qs);
        providers.Post();
        ASSERT_TRUE(providers.Locate(u"PROV_REF"_qs, u"S"_qs));
        boxes.answers = {mrNo};
        dialog.acDelete->Execute();
        ASSERT_EQ(boxes.boxes.size(), asked + 1);
        EXPECT_EQ(boxes.boxes.last().caption, u"Advertencia"_qs);
        EXPECT_TRUE(boxes.boxes.last().text.startsWith(
            u"El proveedor que intenta borrar está marcado como Proveedor de Referencia.\r\r\n"_qs));
        EXPECT_EQ(providers.RecordCount(), 2);
        boxes.answers = {mrYes};
        dialog.acDelete->Execute();
        EXPECT_EQ(providers.RecordCount(), 1);
        // Alone, the last one goes without a question.
        dialog.acDelete->Execute();
        EXPECT_EQ(boxes.boxes.size(), asked + 2);
        EXPECT_EQ(providers.RecordCount(), 0);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    mda->tbArticulo->Close();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV WHERE ART_ID = ?"_qs, {mate}).toInt(), 1);
}

TEST_F(ArticuloTest, ARepeatedCodeIsRefusedNamingTheFieldAndTheDialogKeepsItsData)
{
    const int before = stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt();
    WidgetTestSupport::toleratedWarnings().append(u"UNIQUE constraint failed"_qs);
    const auto tolerated = qScopeGuard([] { WidgetTestSupport::toleratedWarnings().removeLast(); });
    DriveModal([] { TdlgArticulo::NewArt(); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        dialog.DataSet()->FieldByName(u"COD_ART"_qs)->SetAsString(u"MATE01"_qs);
        dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Otro mate"_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_TRUE(boxes.boxes.last().text.contains(u"COD_ART"_qs)) << boxes.boxes.last().text.toStdString();
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Otro mate"_qs);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt(), before);
}

// Two ledger rows added on the article's tab are saved with it and come
// back with it; a deleted one goes with its save.
TEST_F(ArticuloTest, LedgerRowsAddedOnTheTabAreSavedWithTheArticle)
{
    std::unique_ptr<TMDB> mdb(CreateDataModule<TMDB>(nullptr));
    md->SetSessionOnModules();
    const int mate = articleId(u"MATE01"_qs);
    const int rows = stored(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {mate}).toInt();
    const auto addRow = [&](TdlgArticulo& dialog, int operation, const QString& code) {
        DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgCblBzo>, [&](QWidget* widget) {
            auto* assignment = qobject_cast<TdlgCblBzo*>(widget);
            TCblBzoControls& controls = assignment->Controls();
            EXPECT_EQ(assignment->ID(), mate);
            EXPECT_FALSE(controls.cbValTipo->isEnabled());
            EXPECT_TRUE(controls.cbImpField->isEnabled());
            controls.cbOperacion->SetEditValue(operation);
            controls.cbImpField->SetEditValue(u"PR_NETO"_qs);
            controls.frmCbl->edCodCbl()->setText(code);
            QTest::keyClick(controls.frmCbl->edCodCbl(), Qt::Key_Return);
            QTest::keyClick(assignment, Qt::Key_F10);
            EXPECT_FALSE(assignment->isVisible());
        });
    };
    DriveModal([&] { EXPECT_EQ(TdlgArticulo::EditArt(mate), mrOk); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        dialog.pcArticulo->SetActivePage(dialog.tsCuentas);
        EXPECT_EQ(mda->tbArt_CblBzo->RecordCount(), rows);
        dialog.UpdateActions();
        EXPECT_TRUE(dialog.acInsert->isEnabled());
        addRow(dialog, 2, u"1101001"_qs);
        addRow(dialog, 2, u"1101002"_qs);
        EXPECT_EQ(mda->tbArt_CblBzo->FieldByName(u"CBL_DSCR"_qs)->AsString(),
                  u"Banco de la Nación Argentina cuenta corriente");
        EXPECT_EQ(mda->tbArt_CblBzo->FieldByName(u"CBL_BZO_FIELD_DSCR"_qs)->AsString(), u"Precio neto");
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    mda->tbArticulo->Close();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ? AND CBL_OPER_ID = 2 "
                     "AND IMP_FIELD = 'PR_NETO'"_qs,
                     {mate})
                  .toInt(),
              2);

    DriveModal([&] { EXPECT_EQ(TdlgArticulo::EditArt(mate), mrOk); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        dialog.pcArticulo->SetActivePage(dialog.tsCuentas);
        ASSERT_EQ(mda->tbArt_CblBzo->RecordCount(), rows + 2);
        EXPECT_TRUE(mda->tbArt_CblBzo->Locate(u"CBL_CODCTA"_qs, u"1.1.01.001"_qs));
        dialog.UpdateActions();
        EXPECT_TRUE(dialog.acEdit->isEnabled());
        dialog.acDelete->Execute();
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    mda->tbArticulo->Close();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {mate}).toInt(), rows + 1);
}

} // namespace ArticuloTests
