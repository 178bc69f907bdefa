#include "AyudaEconFixture.h"

#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/credit/uCliAyudasEconDet.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

namespace CliAyudasEconDetTests {

class CliAyudasEconDetTest : public AyudaEconFixture
{
public:
    int article(const char* code) const
    {
        return scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {QString::fromLatin1(code)}).toInt();
    }

    // The clerk double-clicks the concept's row on the concepts page.
    void doubleClick(const char* code)
    {
        TFBClientDataSet& lines = *MDC().tbCbteDet;
        ASSERT_TRUE(lines.Locate(u"ART_ID"_qs, article(code)));
        dialog->pcAyuda->SetActivePage(dialog->tsConceptos);
        GridTableView& grid = *dialog->tvCbteDet;
        QApplication::processEvents();
        const QRect cell = grid.visualRect(grid.model()->index(lines.RecNo() - 1, 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    QString line(const char* name) const { return MDC().tbCbteDet->FieldByName(QString::fromLatin1(name))->AsString(); }
};

// A concept of the line opens in its dialog with the action and the voucher
// its credit line gives it, nothing of it typed; F10 keeps the line as it was.
TEST_F(CliAyudasEconDetTest, AConceptLineShowsItsActionAndAmount)
{
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    ASSERT_TRUE(MDC().tbCbteDet->Locate(u"ART_ID"_qs, article("GTOTORG")));
    const QString amount = line("IMPORTE");
    bool shown = false;
    driveModal<TdlgCliAyudasEconDet>([&] { doubleClick("GTOTORG"); }, [&](TdlgCliAyudasEconDet& line) {
        shown = true;
        EXPECT_EQ(line.windowTitle(), u"Conceptos"_qs);
        EXPECT_EQ(line.LnCredID, Line);
        EXPECT_TRUE(line.frmArticulo().Disabled());
        EXPECT_EQ(line.frmArticulo().ArtID(), article("GTOTORG"));
        EXPECT_FALSE(line.edCant->isEnabled());
        EXPECT_FALSE(line.edImporte->isEnabled());
        EXPECT_FALSE(line.cbAccion->isEnabled());
        EXPECT_EQ(line.cbAccion->currentText(), scalar(u"SELECT ART_ACCION FROM ART_ACCIONES WHERE ART_ACCION_ID = 2"_qs).toString());
        EXPECT_EQ(line.pcDatos->currentWidget(), line.tsGeneral);
        QTest::keyClick(&line, Qt::Key_F10);
    });
    EXPECT_TRUE(shown) << boxTexts().join(u"\n"_qs).toStdString();
    EXPECT_EQ(line("ART_ACCION_ID"), u"2"_qs);
    EXPECT_EQ(line("IMPORTE"), amount);
    EXPECT_TRUE(MDC().tbCbte->IsEditing());
    dialog->finish();
}

// The capital and the service rate are the aid's own: they do not open.
TEST_F(CliAyudasEconDetTest, TheCapitalAndTheRateDoNotOpen)
{
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    for (const char* code : {"CAPPERS", "TASASERV"}) {
        SCOPED_TRACE(code);
        doubleClick(code);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(TdlgCliAyudasEconDet::Editable(*MDC().tbCbteDet));
    }
    dialog->finish();
}

// A concept the line does not hold leaves the line's action and voucher as
// they were; one it holds brings its own.
TEST_F(CliAyudasEconDetTest, OnlyTheLinesOwnConceptsBringTheirAction)
{
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    exec(u"UPDATE LINEA_ART SET CBTEDEF_ID = 34 WHERE LN_CRED_ID = ? AND ART_ID = ?"_qs, {Line, article("SEGVIDA")});
    driveModal<TdlgCliAyudasEconDet>([&] { doubleClick("GTOTORG"); }, [&](TdlgCliAyudasEconDet& line) {
        line.frmArticulo().SetArtID(article("CSOCIAL"));
        EXPECT_EQ(this->line("ART_ACCION_ID"), u"2"_qs);
        EXPECT_TRUE(this->line("CBTEDEF_ID").isEmpty());
        line.frmArticulo().SetArtID(article("SEGVIDA"));
        EXPECT_EQ(this->line("ART_ACCION_ID"), u"1"_qs);
        EXPECT_EQ(this->line("CBTEDEF_ID"), u"34"_qs);
        line.acCancel()->Execute();
    });
    dialog->finish();
}

} // namespace CliAyudasEconDetTests
