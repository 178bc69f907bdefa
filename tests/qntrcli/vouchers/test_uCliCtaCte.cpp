/*
 * Exercises the current-account window TwndCliCtaCte over clients and vouchers that SetUp writes
 * straight into the database. Each test runs DoSearch first, since the client list and its grid
 * are read from that result. The debt test then goes on from the list to a chosen row, to
 * acQryExec and to the concepts in tbCtaCteDetAll, with chkTotDeuda deciding which vouchers count.
 */
#include "qntrcli/vouchers/uCliCtaCte.h"

#include "CurrentAccountFixture.h"
#include "midas/FBSnap.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

namespace CliCtaCteTests {

// A client who owes two invoices, one due long after today, and one who
// owes nothing.
class CliCtaCteTest : public CurrentAccountFixture
{
protected:
    void SetUp() override
    {
        CurrentAccountFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        debtor = newClient(u"9400"_qs);
        // The amounts are the voucher's total and what is still owed on it: 100 and 30 make the
        // debtor's balance of 130, while the settled client's 100 with 0 owed gives none.
        voucher(debtor, 1, u"2026-01-05"_qs, 100, 100, 40);
        voucher(debtor, 1, u"2049-12-01"_qs, 30, 30, 41);
        settled = newClient(u"9401"_qs);
        voucher(settled, 1, u"2026-01-05"_qs, 100, 0, 42);
        // One detail line per voucher of each client. The lowest ART_ID holds the join to a single
        // article, and quantity 1 at the voucher's amount keeps the line equal to its voucher.
        for (const int client : {debtor, settled})
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                 "IMPORTE, ART_CLASIF_ID) SELECT c.CBTE_ID, a.ART_ID, a.COD_ART, a.DESCRIPCION, 1, c.IMPORTE, "
                 "c.IMPORTE, c.SALDO, c.IMPORTE, a.ART_CLASIF_ID FROM CBTES c, ARTICULOS a WHERE c.ID = ? AND "
                 "a.ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                 {client});
    }

    static QList<int> clients(TwndCliCtaCte& window)
    {
        QList<int> keys;
        // The walk leaves the dataset at its end, so a caller that needs a given client must
        // locate it afterwards.
        for (window.tbClientes->First(); !window.tbClientes->Eof(); window.tbClientes->Next())
            keys.append(window.tbClientes->FieldByName(u"CLI_ID"_qs)->AsInteger());
        return keys;
    }

    int debtor = 0, settled = 0;
};

// Listed on a 1366x768 screen, the demo clients' names and addresses show
// whole (their columns' first widths cut them).
TEST_F(CliCtaCteTest, TheListedNamesAndAddressesShowWhole)
{
    auto window = CreateUnownedForm<TwndCliCtaCte>();
    window->resize(1366, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->DoSearch(true);
    GridTableView& grid = *window->grdBrowser();
    // Without rows the loops below would pass having measured nothing.
    ASSERT_GT(grid.DataController()->rowCount(), 0);
    for (const char* name : {"RZ_SOC", "DOMICILIO"}) {
        const int column = grid.ColumnByFieldName(QLatin1String(name));
        ASSERT_GE(column, 0) << name;
        for (int row = 0; row < grid.DataController()->rowCount(); ++row) {
            const QString text = grid.DataController()->index(row, column).data().toString();
            EXPECT_GT(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
    }
}

// The clients with a balance; the concepts of the chosen ones, all the debt
// or only what is due; nothing chosen: the warning and nothing else.
TEST_F(CliCtaCteTest, TheChosenClientsConceptsFollowTheDebtAskedFor)
{
    auto window = CreateUnownedForm<TwndCliCtaCte>();
    EXPECT_EQ(window->windowTitle(), u"Cuenta Corriente"_qs);
    window->chkTotDeuda->setChecked(true);
    window->DoSearch(true);
    EXPECT_TRUE(clients(*window).contains(debtor));
    EXPECT_FALSE(clients(*window).contains(settled));
    ASSERT_TRUE(window->tbClientes->Locate(u"CLI_ID"_qs, debtor));
    EXPECT_EQ(window->tbClientes->FieldByName(u"Saldo"_qs)->AsCurrency(), Currency::fromInt(130));

    window->grdBrowser()->ClearRowSelection();
    window->UpdateActions();
    window->acQryExec->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No ha seleccionado ningún registro."_qs);
    // The detail dataset is still closed, so the warning came instead of the query and not after
    // it.
    EXPECT_FALSE(window->tbCtaCteDetAll->Active());

    window->grdBrowser()->selectRow(window->grdBrowser()->DataController()->CurrentRow());
    window->acQryExec->trigger();
    EXPECT_EQ(window->pcData()->ActivePage(), window->tsConceptos);
    EXPECT_EQ(window->CurrentGrid(), window->tvCtaCteDetAll);
    EXPECT_EQ(window->tbCtaCteDetAll->RecordCount(), 2);
    // With only the due debt asked for, the 2049 invoice drops out and the two concepts become
    // one.
    window->chkTotDeuda->setChecked(false);
    window->QryExec();
    EXPECT_EQ(window->tbCtaCteDetAll->RecordCount(), 1);
    EXPECT_EQ(window->tbCtaCteDetAll->FieldByName(u"CbteDscr"_qs)->AsString().isEmpty(), false);
}

} // namespace CliCtaCteTests
