/*
 * Tests the window that lists vouchers and annuls them, against vouchers inserted in the test
 * database. A test fills the search boxes or the filter dialog, runs the query through the
 * window's actions and compares the keys listed with the ids it inserted. Annulment is checked
 * both in the table and in the list, and the enabling of its action follows the groups of the
 * logged-in user.
 */
#include "qntrcli/vouchers/uCbtesAnulacion.h"

#include "AnnulmentFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/vouchers/uCbteFiltro.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

namespace CbtesAnulacionTests {

class CbtesAnulacionTest : public AnnulmentFixture
{
protected:
    void TearDown() override
    {
        // The window goes first, while the connection and session set up by the base fixture still
        // exist.
        window.reset();
        AnnulmentFixture::TearDown();
    }

    QList<int> listed()
    {
        QList<int> keys;
        // Walks the window's own data set and leaves it at the end, so a test must locate its
        // voucher again before acting on the current row.
        TFBClientDataSet& list = *window->tbCbtes;
        for (list.First(); !list.Eof(); list.Next())
            keys.append(list.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        return keys;
    }

    TFormPtr<TwndCbtesAnulacion> window;
};

// By creation date, the same day in both boxes finds the vouchers created
// that day and none of the next; annulling one leaves it listed, annulled.
TEST_F(CbtesAnulacionTest, ByCreationDateTheDaysVouchersAreFoundAndAnnulled)
{
    const int early = insert(1, 701);
    const int late = insert(1, 702);
    const int next = insert(1, 703);
    // The times sit close to the edges of the day: 23:30 on the 12th must be found although the
    // end box holds only a date, and 00:10 on the 13th must not.
    exec(u"UPDATE CBTES SET FEC_ALTA = '2026-03-12 08:00:00.000' WHERE CBTE_ID = ?"_qs, {early});
    exec(u"UPDATE CBTES SET FEC_ALTA = '2026-03-12 23:30:00.000' WHERE CBTE_ID = ?"_qs, {late});
    exec(u"UPDATE CBTES SET FEC_ALTA = '2026-03-13 00:10:00.000' WHERE CBTE_ID = ?"_qs, {next});
    window = CreateUnownedForm<TwndCbtesAnulacion>();
    // Index 1 searches by creation date, the FEC_ALTA column set above.
    window->cbBuscarPor->setCurrentIndex(1);
    window->edDesde->setText(u"12/03/2026"_qs);
    window->edHasta->setText(u"12/03/2026"_qs);
    window->acConsultar->Execute();
    EXPECT_EQ(listed(), (QList<int>{early, late}));

    ASSERT_TRUE(window->tbCbtes->Locate(u"CBTE_ID"_qs, late));
    // Enabled states are recomputed here for the current row and user, so this must run before
    // Enabled is read, and again after the login changes.
    window->UpdateActions();
    ASSERT_TRUE(window->acCbteAnular->Enabled());
    window->acCbteAnular->Execute();
    EXPECT_EQ(state(late), 0);
    // The voucher is located again so that the check does not depend on where annulling left the
    // cursor.
    ASSERT_TRUE(window->tbCbtes->Locate(u"CBTE_ID"_qs, late));
    EXPECT_EQ(window->tbCbtes->FieldByName(u"CBTE_EST_ID"_qs)->AsInteger(), 0);
    EXPECT_EQ(boxes.boxes.front().text, u"¿ Anula el comprobante: Factura 5-702-A ?"_qs);

    // Outside the annulment group the action stays off.
    loginWithGroups({1, 2});
    window->UpdateActions();
    EXPECT_FALSE(window->acCbteAnular->Enabled());
}

// Listed on a 1366x768 screen, a voucher's description and its client's
// name show whole, however long.
TEST_F(CbtesAnulacionTest, TheListedDescriptionsAndNamesShowWhole)
{
    const int voucher = insert(1, 701);
    // A long description is stored on the definition, which the listed voucher takes its text
    // from, so that a narrow column would cut it.
    exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = 'Factura de servicios profesionales' "
         "WHERE CBTEDEF_ID = (SELECT CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?)"_qs,
         {voucher});
    window = CreateUnownedForm<TwndCbtesAnulacion>();
    window->resize(1366, 700);
    // The window must really be on screen before measuring, since column widths depend on the
    // laid-out grid.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->edDesde->setText(u"01/01/2000"_qs);
    window->edHasta->setText(u"31/12/2030"_qs);
    window->acConsultar->Execute();
    GridTableView& grid = *window->grdBrowser();
    ASSERT_GT(grid.DataController()->rowCount(), 0);
    for (const char* name : {"CBTE_DSCR", "RZ_SOC"}) {
        const int column = grid.ColumnByFieldName(QLatin1String(name));
        ASSERT_GE(column, 0) << name;
        for (int row = 0; row < grid.DataController()->rowCount(); ++row) {
            const QString text = grid.DataController()->index(row, column).data().toString();
            // The comparison is strict, so a column exactly as wide as its text fails.
            EXPECT_GT(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
    }
}

// The search filter's conditions reach the server as the list's caller data.
TEST_F(CbtesAnulacionTest, TheFiltersConditionsReachTheServer)
{
    const int march = insert(1, 704);
    // The second voucher is moved to February, outside the filter, while the first keeps the
    // emission date given by insert, 10 March 2026.
    exec(u"UPDATE CBTES SET FEC_EMISION = '2026-02-01' WHERE CBTE_ID = ?"_qs, {insert(1, 705)});
    window = CreateUnownedForm<TwndCbtesAnulacion>();
    DriveModal([&] { window->acCustomSearch()->Execute(); },
               [](QWidget* w) { return qobject_cast<TdlgCbteFiltro*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& filter = *qobject_cast<TdlgCbteFiltro*>(w);
                   filter.edDesde->setText(u"10/03/2026"_qs);
                   filter.edHasta->setText(u"10/03/2026"_qs);
                   filter.acOk()->Execute();
               });
    ASSERT_TRUE(window->tbCbtes->Active());
    EXPECT_TRUE(listed().contains(march));
    // Checking the stored date of each listed key proves that the filter was applied, not merely
    // that the March voucher is present.
    for (int key : listed())
        EXPECT_EQ(scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {key}).toString(), u"2026-03-10"_qs);
    EXPECT_TRUE(window->tbCbtes->GetFieldNames().contains(u"CbteDscrNro"_qs));
}

} // namespace CbtesAnulacionTests
