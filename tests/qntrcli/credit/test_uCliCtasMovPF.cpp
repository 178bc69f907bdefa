/*
 * Drives the fixed-term accounts window over the fixture's account, from its grid to the
 * statement, its totals and the two dialogs opened by key. Both tests start alike: they open the
 * account dataset and locate the fixture's account, because the statement and the dialogs work on
 * the row that is current in the grid. The amounts expected are those of the fixture's two
 * certificates.
 */
#include "FixedTermFixture.h"

#include "midas/Field.h"
#include "qntrcli/credit/uCliBoletaDeposito.h"
#include "qntrcli/credit/uCliBoletaExtraccion.h"
#include "qntrcli/credit/uCliCtasMovPF.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace CliCtasMovPFTests {

class CliCtasMovPFTest : public FixedTermFixture
{
protected:
    void TearDown() override
    {
        // A test that stops before creating its window leaves the pointer null.
        if (window)
            window->close();
        // The window goes before the base fixture is taken down, so it doesn't outlive what the
        // fixture set up for it.
        window.reset();
        FixedTermFixture::TearDown();
    }

public:
    TFormPtr<TwndCliCtasMovPF> window;
};

// The member's statement lists both certificates with their vouchers and
// the payment of the first interest; the totals add the capital and the
// interest and take the payment off.
TEST_F(CliCtasMovPFTest, TheStatementOfAnAccountAndItsTotals)
{
    window = CreateUnownedForm<TwndCliCtasMovPF>();
    window->show();
    window->tbCliCtasPF->Open();
    ASSERT_TRUE(window->tbCliCtasPF->Locate(u"CTA_ID"_qs, fixedTerm));
    // Entering the tab is what fills the statement: no query is executed between the Locate and
    // the row count below.
    window->pcData()->setCurrentWidget(window->tsCtasMov);
    TFBClientDataSet& statement = *window->tbCertSaldosAux;
    ASSERT_EQ(statement.RecordCount(), 8);
    // Each certificate heads its own rows, and its footer under them sums
    // the incomes, the outgoings and the balances in their own columns.
    GridTableView& grid = *window->tvCtasMovPF;
    EXPECT_EQ(grid.GroupFields(), QStringList{u"CbteParentDscr"_qs});
    // Reads the text the grid displays, finding the column by its field, so the check doesn't
    // depend on the column order.
    const auto cell = [&](int row, const char* field) {
        return grid.model()->index(row, grid.ColumnByFieldName(QString::fromLatin1(field))).data().toString();
    };
    QStringList footers;
    // The model's rows mix group headings, data rows and footers; data rows match neither branch
    // and are passed over.
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        if (grid.DataController()->RowMap().GroupAt(row)) {
            EXPECT_FALSE(grid.model()->index(row, 0).data().toString().contains(u"Suma"_qs)) << "sums go below";
        } else if (grid.DataController()->RowMap().FooterAt(row)) {
            footers.append(cell(row, "DEBITO") + u" | "_qs + cell(row, "CREDITO") + u" | "_qs + cell(row, "SALDO"));
            EXPECT_EQ(grid.model()->flags(grid.model()->index(row, 0)) & Qt::ItemIsSelectable, Qt::ItemFlags());
        }
    }
    // The first certificate leaves 109,000 - 3,100 = 105,900. The second has no payment, so its
    // outgoings cell is blank, not 0,00.
    EXPECT_EQ(footers, (QStringList{u"109.000,00 | 3.100,00 | 105.900,00"_qs, u"53.000,00 |  | 53.000,00"_qs}));
    // The 4 extra rows are a heading and a footer for each of the two certificates: 8 + 4 = 12.
    EXPECT_EQ(grid.model()->rowCount(), statement.RecordCount() + 4);
    EXPECT_EQ(window->edTotCapital->text(), u"150.000,00"_qs);
    EXPECT_EQ(window->edTotEstimulo->text(), u"12.000,00"_qs);
    EXPECT_EQ(window->edTotDeposito->text(), u"162.000,00"_qs);
    EXPECT_EQ(window->edTotExtracc->text(), u"3.100,00"_qs);
    // 150,000 + 12,000 - 3,100 = 158,900, which is also the sum of the two footers' balances,
    // 105,900 + 53,000.
    EXPECT_EQ(window->edSaldoFinal->text(), u"158.900,00"_qs);
    statement.First();
    EXPECT_TRUE(statement.FieldByName(u"CbteParentDscr"_qs)->AsString().startsWith(u"00001 - Certificado de depósito"_qs))
        << statement.FieldByName(u"CbteParentDscr"_qs)->AsString().toStdString();
    // Two steps lead to the third row, the payment, whose text is indented by four spaces under
    // its certificate.
    statement.Next();
    statement.Next();
    EXPECT_TRUE(statement.FieldByName(u"CbteDscr"_qs)->AsString().startsWith(u"    Pago de plazo fijo"_qs));

    // Every certificate of November: only the second one.
    window->rbPeriodo->setChecked(true);
    window->edFecIni->setText(u"01/11/2026"_qs);
    window->edFecFin->setText(u"30/11/2026"_qs);
    // The new period is applied by this query; 3 of the 8 rows remain, and the balance equals the
    // second footer's.
    window->acQryExec->Execute();
    EXPECT_EQ(statement.RecordCount(), 3);
    EXPECT_EQ(window->edSaldoFinal->text(), u"53.000,00"_qs);
}

// "Nuevo Certificado" and "Pagar Certificado" stand in the window's list of
// operations, and Ins and F2 open them for the account in the grid.
TEST_F(CliCtasMovPFTest, InsAndF2OpenANewCertificateAndThePaymentOfTheAccount)
{
    window = CreateUnownedForm<TwndCliCtasMovPF>();
    window->show();
    window->tbCliCtasPF->Open();
    ASSERT_TRUE(window->tbCliCtasPF->Locate(u"CTA_ID"_qs, fixedTerm));
    window->UpdateActions();
    EXPECT_TRUE(window->acInsert()->Visible() && window->acInsert()->Enabled());
    EXPECT_TRUE(window->acEdit()->Visible() && window->acEdit()->Enabled());
    EXPECT_EQ(window->acInsert()->Caption(), u"Nuevo Certificado"_qs);
    EXPECT_EQ(window->acEdit()->Caption(), u"Pagar Certificado"_qs);

    // The pointer argument only carries the dialog's type to the lambda; it is null and never
    // dereferenced.
    const auto opens = [&](Qt::Key key, auto* dialogType) {
        using Dialog = std::remove_pointer_t<decltype(dialogType)>;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->grdBrowser()->setFocus();
        // Stays 0 when no dialog of the wanted type is handled, so the comparison with the account
        // fails.
        int requested = 0;
        DriveModal([&] { QTest::keyClick(window->grdBrowser(), key); },
                   [](QWidget* shown) { return qobject_cast<Dialog*>(shown) != nullptr; },
                   [&](QWidget* shown) {
                       auto& dialog = *qobject_cast<Dialog*>(shown);
                       requested = dialog.CtaIDPedido;
                       // Escape closes the dialog without saving, letting the key click that
                       // opened it return.
                       QTest::keyClick(&dialog, Qt::Key_Escape);
                   });
        return requested;
    };
    EXPECT_EQ(opens(Qt::Key_Insert, static_cast<TdlgCliBoletaDeposito*>(nullptr)), fixedTerm);
    EXPECT_EQ(opens(Qt::Key_F2, static_cast<TdlgCliBoletaExtraccion*>(nullptr)), fixedTerm);
}

} // namespace CliCtasMovPFTests
