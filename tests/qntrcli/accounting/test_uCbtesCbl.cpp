#include "qntrcli/accounting/uCbtesCbl.h"

#include "AccountingFixture.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/CblCbtesFilter.h"
#include "qntrcli/accounting/uCblAsientoWzd.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CbtesCblTests {

// The demo administrator made a bookkeeper; the demo's first voucher gets a
// journal entry of its own.
class CbtesCblTest : public AccountingFixture
{
protected:
    static void SetUpTestSuite()
    {
        AccountingFixture::SetUpTestSuite();
        Database database(DatabaseSettings::sqlite(templateFile()));
        database.exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
    }

    void SetUp() override
    {
        AccountingFixture::SetUp();
        if (HasFatalFailure())
            return;
        window = ShowMDIChild<TwndCbtesCbl>();
        ASSERT_NE(window, nullptr);
    }

    // The filter of a day of issue with no voucher: only a CID finds one.
    void emptyDay()
    {
        window->frFiltro->cbFecha->setCurrentIndex(window->frFiltro->cbFecha->findData(u"FEC_EMISION"_qs));
        window->frFiltro->edDesde->setText(u"01/01/1999"_qs);
        window->frFiltro->edHasta->setText(u"01/01/1999"_qs);
    }

    TwndCbtesCbl* window = nullptr;
};

// A CID finds its voucher whatever the entity and dates say, but an
// annulled one only with " Incluir Cbtes. Anulados".
TEST_F(CbtesCblTest, ACidSearchIgnoresTheOtherFiltersButHonoursTheAnnulledBox)
{
    const int cid = stored(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    emptyDay();
    window->frFiltro->cbEntidad->setCurrentIndex(window->frFiltro->cbEntidad->count() - 1);
    window->Buscar();
    EXPECT_EQ(window->tbCbtesCbl->RecordCount(), 0);
    window->frFiltro->edCID->setText(QString::number(cid));
    window->Buscar();
    ASSERT_EQ(window->tbCbtesCbl->RecordCount(), 1);
    EXPECT_EQ(window->tbCbtesCbl->FieldByName(u"CBTE_ID"_qs)->AsInteger(), cid);
    // «Fecha Asiento» shows the date the entry takes as the list's dates show, not its field's name.
    const GridTableView& grid = *window->grdBrowser();
    EXPECT_EQ(grid.model()->index(0, grid.ColumnByFieldName(u"FEC_ASI_FIELD"_qs)).data().toString(),
              DateToStr(window->tbCbtesCbl->FieldByName(u"FEC_EMISION"_qs)->AsDateTime()));

    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {cid});
    window->Buscar();
    EXPECT_EQ(window->tbCbtesCbl->RecordCount(), 0);
    window->chkAnulados->setChecked(true);
    window->Buscar();
    EXPECT_EQ(window->tbCbtesCbl->RecordCount(), 1);

    window->Reiniciar();
    EXPECT_TRUE(window->frFiltro->edCID->text().isEmpty());
    EXPECT_FALSE(window->chkAnulados->isChecked());
    EXPECT_EQ(window->frFiltro->cbFecha->currentData().toString(), u"FEC_CBL");
}

// The filter's lists take no typed text: keys pick an item, so the box
// always shows the filter the search applies.
TEST_F(CbtesCblTest, TheFiltersListsShowWhatTheSearchApplies)
{
    for (TComboBox* list : {window->frFiltro->cbEntidad, window->frFiltro->cbFecha}) {
        list->setFocus();
        QTest::keyClicks(list, u"01/01/2026"_qs);
        EXPECT_EQ(list->currentText(), list->itemText(list->currentIndex()));
    }
    window->frFiltro->cbFecha->setCurrentIndex(0);
    QTest::keyClick(window->frFiltro->cbFecha, Qt::Key_Down);
    EXPECT_EQ(window->frFiltro->cbFecha->currentData().toString(), u"FEC_EMISION"_qs);
}

// Moving through the list reloads the entry lines of each voucher; one
// without an entry shows none.
TEST_F(CbtesCblTest, TheEntryLinesFollowTheCurrentVoucher)
{
    const QVariantList two = {stored(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs),
                              stored(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTE_ID > (SELECT MIN(CBTE_ID) FROM CBTES)"_qs)};
    exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID, "
         "CBL_ASIENTO_DSCR) VALUES (990, '2026-03-01', 1, 1, 2, 'Del comprobante')"_qs);
    const QVariant entry = stored(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs);
    const QString line = u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs;
    exec(line, {entry, account(u"1.1.01.001"_qs), 100, 0});
    exec(line, {entry, account(u"4.1.01.001"_qs), 0, 100});
    exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {entry, two[0]});

    window->frFiltro->edCID->setText(two[0].toString());
    window->Buscar();
    TFBClientDataSet& lines = *window->tbCbteCblAsiDet;
    ASSERT_EQ(lines.RecordCount(), 2);
    QStringList accounts;
    for (lines.First(); !lines.Eof(); lines.Next())
        accounts.append(lines.FieldByName(u"CblDscrFull"_qs)->AsString());
    EXPECT_TRUE(accounts.contains(u"    a Ventas de mercaderías"_qs)) << accounts.join(u'|').toStdString();

    window->frFiltro->edCID->clear();
    window->frFiltro->cbFecha->setCurrentIndex(window->frFiltro->cbFecha->findData(u"FEC_EMISION"_qs));
    window->frFiltro->edDesde->setText(u"01/01/2000"_qs);
    window->frFiltro->edHasta->setText(u"31/12/2030"_qs);
    window->Buscar();
    ASSERT_TRUE(window->tbCbtesCbl->Locate(u"CBTE_ID"_qs, two[1].toInt()));
    EXPECT_EQ(lines.RecordCount(), 0);
    ASSERT_TRUE(window->tbCbtesCbl->Locate(u"CBTE_ID"_qs, two[0].toInt()));
    EXPECT_EQ(lines.RecordCount(), 2);
}

// Switching with nothing selected warns and sends nothing; with a voucher
// selected it asks, switches it on the server and shows the result.
TEST_F(CbtesCblTest, SwitchingEntryGenerationNeedsASelection)
{
    const int cid = stored(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    window->frFiltro->edCID->setText(QString::number(cid));
    window->Buscar();
    window->grdBrowser()->clearSelection();
    window->UpdateActions();
    ASSERT_TRUE(window->acDeshabilitarGenAsi->isEnabled());
    EXPECT_THROW(window->acDeshabilitarGenAsi->Execute(), EAbort);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text, u"No ha seleccionado ningún registro.");
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_CBTE_GEN_ASI"_qs).toInt(), 0);

    window->grdBrowser()->selectRow(0);
    boxes.answers = {mrYes};
    DriveModal([&] { window->acDeshabilitarGenAsi->Execute(); },
               [](QWidget* widget) { return widget->windowTitle() == u"Resultado del proceso"; },
               [](QWidget* widget) { widget->close(); });
    EXPECT_EQ(boxes.boxes.last().text, u"¿Deshabilita generación de asientos a los comprobantes seleccionados?");
    EXPECT_EQ(stored(u"SELECT GENERA_ASIENTO FROM CBL_CBTE_GEN_ASI WHERE CBTE_ID = ?"_qs, {cid}).toString(), u"N");
    EXPECT_EQ(window->tbCbtesCbl->FieldByName(u"GENERA_ASIENTO"_qs)->AsString(), u"N");
}

// "Asientos Automáticos" opens the generation wizard; Cancel while idle closes it.
TEST_F(CbtesCblTest, TheAutomaticEntriesActionOpensTheWizard)
{
    // Its log is the voucher data module's.
    std::unique_ptr<TMDC> mdc(CreateDataModule<TMDC>(nullptr));
    md->SetSessionOnModules();
    DriveModal([&] { window->acAsientosAuto->Execute(); },
               [](QWidget* widget) { return qobject_cast<TdlgCblAsientoWzd*>(widget) != nullptr; },
               [](QWidget* widget) { qobject_cast<TdlgCblAsientoWzd*>(widget)->reject(); });
}

} // namespace CbtesCblTests
