/*
 * Tests the withholding definition's dialog from three entrances: as a new definition, from the
 * definitions window and from the article dispatcher. Input goes partly through the editors and
 * partly straight into mda->tbRetencion, the dataset behind the dialog. Results are then read back
 * from the server's database, and in one test also from the window's list.
 */
#include "qntrcli/fiscal/uRetencion.h"
#include "qntrcli/fiscal/uRetenciones.h"
#include "qntrcli/fiscal/uFrameExtFunction.h"

#include "WithholdingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace RetencionTests {

using RetencionTest = WithholdingsFixture;

// A new definition needs its own description and, when it accumulates, a
// period; it is saved with its article, group 8 and class 15, and its
// function.
TEST_F(RetencionTest, ADefinitionIsSavedWithItsArticleAndItsFunction)
{
    // RETURNING hands back the new row's id through the same call that inserts it, so the function
    // can be chosen in the dialog and recognised in the saved definition.
    const int function = stored(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED, "
                                "EXT_FUNC_CATEG_ID) VALUES ('begin Importe := 1; end.', 'IIBB por padrón', 1, 'S', 3) "
                                "RETURNING EXT_FUNC_ID"_qs)
                             .toInt();
    ASSERT_GT(function, 0);
    driveModal<TdlgRetencion>([] { InsertRetencion(); }, [&](TdlgRetencion& dialog) {
        typeInto(dialog.edCodArt, u"RIB02"_qs);
        // Type and calculation base are set on the dataset instead of through their combo boxes.
        TFBClientDataSet& definition = *mda->tbRetencion;
        definition.FieldByName(u"RET_TIPO_ID"_qs)->SetAsInteger(3);
        definition.FieldByName(u"BASE_CALC_ID"_qs)->SetAsInteger(1);
        // The description has not been touched yet, so this first OK must be refused for that
        // reason before the period is looked at.
        dialog.acOk()->Execute();
        EXPECT_EQ(boxTexts().value(0), u"Debe modificar la descripción de la retención."_qs);
        typeInto(dialog.edDescripcion, u"Retención IIBB Córdoba"_qs);
        // The click lands 5 pixels from the left edge, on the box itself. The default position is
        // the widget's centre, which can lie beyond the check box's clickable area when the widget
        // is wide.
        QTest::mouseClick(dialog.chkAcumula, Qt::LeftButton, {}, QPoint(5, dialog.chkAcumula->height() / 2));
        ASSERT_TRUE(dialog.chkAcumula->isChecked());
        EXPECT_TRUE(dialog.cbPeriodo->isEnabled());
        dialog.acOk()->Execute();
        // Recorded boxes accumulate: the description's refusal is entry 0, so this one is entry 1.
        EXPECT_EQ(boxTexts().value(1), u"Si acumula entonces debe seleccionar un período"_qs);
        EXPECT_TRUE(dialog.isVisible());
        definition.FieldByName(u"ACUM_PERIODO_ID"_qs)->SetAsInteger(1);
        dialog.frmExtFunction->SetExtFuncID(function);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // The values are joined into one string so that a single comparison covers them. In SQL,
    // joining a NULL makes the whole result NULL, so one value left unset fails the test too.
    EXPECT_EQ(stored(u"SELECT a.ART_GRP_ID || '/' || a.ART_CLASIF_ID || '/' || a.DESCRIPCION || '/' || "
                     "r.ACUM_PERIODO_ID || '/' || r.EXT_FUNC_ID FROM RETENCIONES r JOIN ARTICULOS a "
                     "ON a.ART_ID = r.ART_ID WHERE a.COD_ART = 'RIB02'"_qs)
                  .toString(),
              u"8/15/Retención IIBB Córdoba/1/%1"_qs.arg(function));
}

// Unchecking " Acumula" forgets the period.
TEST_F(RetencionTest, UncheckingAccumulationForgetsThePeriod)
{
    const int retID = stored(u"SELECT MIN(RET_ID) FROM RETENCIONES"_qs).toInt();
    // Gives the definition a period before the window searches, so the row it loads already
    // accumulates and the dialog opens with the box checked.
    exec(u"UPDATE RETENCIONES SET ACUM_PERIODO_ID = 1 WHERE RET_ID = ?"_qs, {retID});
    TwndRetenciones* window = ShowMDIChild<TwndRetenciones>();
    window->DoSearch(true);
    // acEdit opens the window's current row, so the cursor has to be placed on this definition
    // first.
    ASSERT_TRUE(window->tbRetenciones->Locate(u"RET_ID"_qs, retID));
    EXPECT_EQ(window->tbRetenciones->FieldByName(u"PERIODO_DSCR"_qs)->AsString(), u"Mensual"_qs);
    driveModal<TdlgRetencion>([&] { window->acEdit()->Execute(); }, [&](TdlgRetencion& dialog) {
        EXPECT_TRUE(dialog.chkAcumula->isChecked());
        EXPECT_FALSE(dialog.cbRetTipo->isEnabled());
        QTest::mouseClick(dialog.chkAcumula, Qt::LeftButton, {}, QPoint(5, dialog.chkAcumula->height() / 2));
        EXPECT_FALSE(dialog.cbPeriodo->isEnabled());
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // Tests for NULL explicitly, since converting to a number would give 0 for NULL as well as for
    // a stored 0.
    EXPECT_TRUE(stored(u"SELECT ACUM_PERIODO_ID FROM RETENCIONES WHERE RET_ID = ?"_qs, {retID}).isNull());
    // No new search is run after the dialog closes, so the window's own row must have been brought
    // up to date.
    EXPECT_EQ(window->tbRetenciones->FieldByName(u"Acumula"_qs)->AsString(), u"N"_qs);
}

// The article of a definition (group 8, class 15) opens the definition's
// dialog from the article pickers, never the concept dialog.
// Opening a definition to look at it and leaving with Esc asks nothing; a
// changed field of the definition still asks before it is lost.
TEST_F(RetencionTest, EscAsksOnlyWhenTheDefinitionChanged)
{
    const int retID = stored(u"SELECT MIN(RET_ID) FROM RETENCIONES"_qs).toInt();
    // Kept to prove at the end that the discarded change never reached the database.
    const QString regime = stored(u"SELECT COD_REG FROM RETENCIONES WHERE RET_ID = ?"_qs, {retID}).toString();
    TwndRetenciones* window = ShowMDIChild<TwndRetenciones>();
    window->DoSearch(true);
    ASSERT_TRUE(window->tbRetenciones->Locate(u"RET_ID"_qs, retID));
    driveModal<TdlgRetencion>([&] { window->acEdit()->Execute(); },
                              [&](TdlgRetencion& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();

    // Answers are used in order: the first Esc gets No and the dialog stays with the typed text,
    // the second gets Yes and it closes.
    boxes.answers = {mrNo, mrYes};
    driveModal<TdlgRetencion>([&] { window->acEdit()->Execute(); }, [&](TdlgRetencion& dialog) {
        typeInto(dialog.edCodReg, u"95"_qs);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.edCodReg->text(), u"95"_qs);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Visiting the unchanged definition recorded no box, so the two Esc presses account for
    // exactly two.
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts().value(0).contains(u"ha cambiado"_qs));
    EXPECT_EQ(stored(u"SELECT COD_REG FROM RETENCIONES WHERE RET_ID = ?"_qs, {retID}).toString(), regime);
}

TEST_F(RetencionTest, ADefinitionsArticleOpensTheDefinitionFromThePickers)
{
    RegisterFiscalMenuActions();
    const int retID = stored(u"SELECT MIN(RET_ID) FROM RETENCIONES"_qs).toInt();
    const int artID = stored(u"SELECT ART_ID FROM RETENCIONES WHERE RET_ID = ?"_qs, {retID}).toInt();
    // Puts the article in the group and class that mark a definition's article, whatever the demo
    // data holds; the group passed to EditArt below must agree.
    exec(u"UPDATE ARTICULOS SET ART_GRP_ID = 8, ART_CLASIF_ID = 15 WHERE ART_ID = ?"_qs, {artID});
    QString code;
    driveModal<TdlgRetencion>([&] { ArticuloDispatch::EditArt(8, artID); }, [&](TdlgRetencion& dialog) {
        // Copied out while the dialog is open, because the comparison with the stored code comes
        // after it has closed.
        code = dialog.edCodArt->text();
        EXPECT_EQ(mda->tbRetencion->FieldByName(u"RET_ID"_qs)->AsInteger(), retID);
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(code, stored(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {artID}).toString());
}

} // namespace RetencionTests
