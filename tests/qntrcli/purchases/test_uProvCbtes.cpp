/*
 * Tests the browser of provider vouchers: which vouchers a query lists, whether its texts fit on a
 * small screen, and when editing and annulling are refused. The fixture inserts four vouchers,
 * live, annulled, booked and a client's, whose keys the tests look for in the list and move to
 * with Locate. An action works on the current row, so a test queries, locates the row and then
 * triggers it, reading the message boxes it raised. Annulment is also asked of the server
 * directly, to show that its checks do not depend on the window.
 */
#include "qntrcli/purchases/uProvCbtes.h"

#include "qntrcli/vouchers/AnnulmentFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>

#include <functional>

namespace ProvCbtesTests {

// Provider 1's invoices of March 2026, one annulled and one booked, and a
// client's invoice the browser never lists.
class ProvCbtesTest : public AnnulmentFixture
{
protected:
    void SetUp() override
    {
        AnnulmentFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Runs once the module above exists, so that it gets the session as well.
        md->SetSessionOnModules();
        invoice = providerInvoice(701);
        annulled = providerInvoice(702, 0);
        booked = providerInvoice(703);
        clientInvoice = insert(1, 704);
        // Builds an accounting entry and links it to one voucher only. That link is what makes the
        // voucher booked; in its own row it differs from the live invoice just by its number.
        exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID) SELECT 9701, "
             "'2026-03-11', (SELECT MIN(CBL_ASI_TIPO_ID) FROM CBL_ASI_TIPOS), 1, MIN(CBL_EJER_ID) FROM CBL_EJERCICIOS"_qs);
        const QVariant entry = scalar(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs);
        exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {entry, booked});
    }
    void TearDown() override
    {
        mdr.reset();
        AnnulmentFixture::TearDown();
    }

    // State 1 is a live voucher and 0 an annulled one. Point of sale 3 and letter A are fixed, so
    // number 701 reads as 3-701-A in the descriptions. The returned key is the highest, that of
    // the row just inserted.
    int providerInvoice(int number, int state = 1)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID, DISCRIMINA_IVA) VALUES (116, 1, ?, 1, '2026-03-10', 3, ?, 'A', 121, "
             "121, ?, 'S')"_qs,
             {state, number, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // Fills in the dates, day first, but does not query: the caller may still change the filters
    // and then has to run the query itself.
    std::unique_ptr<TwndProvCbtes, TFormDeleter> open(const QString& from = u"01/03/2026"_qs,
                                                     const QString& to = u"31/03/2026"_qs)
    {
        auto window = CreateUnownedForm<TwndProvCbtes>();
        window->edDesde->setText(from);
        window->edHasta->setText(to);
        return window;
    }

    static QList<int> listed(TwndProvCbtes& window) { return listedKeys(*window.tbCbtesLib); }

    // The text of the box an action showed, empty when none.
    QString shownBy(TAction* action)
    {
        // Comparing the count before and after keeps a box shown by an earlier action from being
        // taken for this one's.
        const qsizetype before = boxes.boxes.size();
        action->trigger();
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }

    std::unique_ptr<TMDR> mdr;
    int invoice = 0, annulled = 0, booked = 0, clientInvoice = 0;
};

// Empty dates read as the widest period, never as nothing; annulled
// vouchers only when asked for; a client's voucher never.
TEST_F(ProvCbtesTest, TheConsultListsProviderVouchersOnly)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TwndProvCbtes"_qs), nullptr);
    auto window = open(QString(), QString());
    EXPECT_EQ(window->windowTitle(), u"Comprobantes proveedores"_qs);
    EXPECT_EQ(window->tbReportes->RecordCount(), 2) << "the purchases reports";
    window->acConsultar->trigger();
    const QList<int> live = listed(*window);
    // Checked by membership and not by equality, since the widest period may also bring vouchers
    // that this fixture did not insert.
    EXPECT_TRUE(live.contains(invoice) && live.contains(booked)) << "the empty dates list everything";
    EXPECT_FALSE(live.contains(annulled));
    EXPECT_FALSE(live.contains(clientInvoice));
    window->chkAnulados->setChecked(true);
    window->edDesde->setText(u"01/03/2026"_qs);
    window->edHasta->setText(u"31/03/2026"_qs);
    window->acConsultar->trigger();
    // Within March 2026 the whole list can be compared: the three provider vouchers and nothing
    // else, with the client's of the same fixture still left out.
    EXPECT_EQ(listed(*window), (QList<int>{invoice, annulled, booked}));
    ASSERT_TRUE(window->tbCbtesLib->Locate(u"CBTE_ID"_qs, invoice));
    EXPECT_EQ(window->tbCbtesLib->FieldByName(u"CbteDscrNro"_qs)->AsString(), u"Factura de proveedor 3-701-A"_qs);
    EXPECT_EQ(window->tbCbtesLib->FieldByName(u"COD_PROV"_qs)->AsString(),
              scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = 1"_qs).toString());
}

// On a 1366x768 screen the side panel shows the whole " Incluir Cbtes.
// Anulados" (it was cut at "Anulado"), within the room the bar may take, and
// the listed vouchers' descriptions show whole.
TEST_F(ProvCbtesTest, TheAnnulledBoxAndTheListedDescriptionsShowWhole)
{
    auto window = open();
    window->resize(1366, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QCheckBox& box = *window->chkAnulados;
    EXPECT_EQ(box.text(), u" Incluir Cbtes. Anulados"_qs);
    // A box narrower than its size hint would cut its text.
    EXPECT_GE(box.width(), box.sizeHint().width());
    const QWidget& visible = *window->sbNavBar()->viewport();
    // Maps the right end of the width the text needs into the viewport's coordinates. A value
    // beyond the viewport's width would mean that the scroll area clips it, even with the box
    // itself wide enough.
    EXPECT_LE(box.mapTo(&visible, QPoint(box.sizeHint().width(), 0)).x(), visible.width());
    EXPECT_LE(window->sbNavBar()->width(), window->sbNavBar()->maximumWidth());

    // Listed, a voucher's description shows whole in its column.
    exec(u"UPDATE AFIP_CBTETIPOS SET AFIP_CBTE_DSCR = 'Factura A de servicios profesionales' "
         "WHERE AFIP_CBTE_DSCR = 'Factura A'"_qs);
    // The query runs after the description is lengthened, so the grid loads the long text.
    window->acConsultar->trigger();
    GridTableView& grid = *window->grdBrowser();
    const int column = grid.ColumnByFieldName(u"sComprobante"_qs);
    ASSERT_GE(column, 0);
    // Without rows the loop below would check nothing and the test would pass.
    ASSERT_GT(grid.DataController()->rowCount(), 0);
    for (int row = 0; row < grid.DataController()->rowCount(); ++row) {
        const QString text = grid.DataController()->index(row, column).data().toString();
        // Strictly greater, because a cell needs some room around its text.
        EXPECT_GT(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

// A voucher with an entry and an annulled one are never edited.
TEST_F(ProvCbtesTest, EditingRefusesBookedAndAnnulledVouchers)
{
    auto window = open();
    // Annulled vouchers must be listed, or Locate would not find the second case.
    window->chkAnulados->setChecked(true);
    window->Consultar();
    const struct
    {
        int cbte;
        const char* refusal;
    } cases[] = {
        {booked, "No es posible editarlo.\r\nEl comprobante tiene asiento."},
        {annulled, "No es posible editar comprobantes anulados o rechazados."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(window->tbCbtesLib->Locate(u"CBTE_ID"_qs, c.cbte));
        // Refreshes the actions for the row just located, before the edit is triggered on it.
        window->UpdateActions();
        EXPECT_EQ(shownBy(window->acEdit()), QString::fromUtf8(c.refusal));
    }
}

// Annulling is group 8's and never of a booked voucher: the server checks both.
TEST_F(ProvCbtesTest, AnnulmentByGroupEightAndNeverOfABookedVoucher)
{
    loginWithGroups({1, 2});
    auto window = open();
    window->Consultar();
    window->UpdateActions();
    EXPECT_FALSE(window->acCbteAnular->Enabled());
    // Calls the server without going through the window, whose action is already disabled: the
    // refusal has to come from the server's own check of the group.
    EXPECT_FALSE(errorOf([&] { mdn->AnnulCbte(invoice); }).isEmpty());
    EXPECT_EQ(state(invoice), 1);

    loginWithGroups({1, 2, 8});
    // The user now belongs to group 8, so the group no longer stands in the way and the refusal
    // comes from the accounting entry.
    EXPECT_EQ(errorOf([&] { mdn->AnnulCbte(booked); }), u"No es posible anularlo.\nEl comprobante tiene asiento."_qs);
    EXPECT_EQ(state(booked), 1);
    // The window of the new session.
    window = open();
    window->Consultar();
    window->UpdateActions();
    ASSERT_TRUE(window->acCbteAnular->Enabled());
    ASSERT_TRUE(window->tbCbtesLib->Locate(u"CBTE_ID"_qs, invoice));
    // Queued before the action runs, because the action asks and goes on within the same call.
    // When shownBy returns, the annulment is done and the state can be read as 0.
    boxes.answers = {mrYes};
    const QString asked = shownBy(window->acCbteAnular);
    EXPECT_TRUE(asked.startsWith(u"¿ Anula el comprobante: Factura de proveedor 3-701-A  de "_qs)) << asked.toStdString();
    EXPECT_EQ(state(invoice), 0);
}

} // namespace ProvCbtesTests
