#include "qntrcli/vouchers/uCliCuentaCte.h"

#include "CurrentAccountFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/vouchers/uFrameCliCtaCte.h"
#include "qntrcli/vouchers/uFrameCtaCteReportes.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridRowMap.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QMap>
#include <QTest>

#include <functional>

namespace CliCuentaCteTests {

constexpr int Invoice = 1;
constexpr int DebitNote = 2;
constexpr int Receipt = 4;

// The dialog over clients of the test's own.
class CliCuentaCteTest : public CurrentAccountFixture
{
protected:
    // Runs the dialog for the client and hands it to inspect while it is shown.
    void withDialog(int client, const std::function<void(TdlgCliCuentaCte&)>& inspect)
    {
        auto dialog = CreateUnownedForm<TdlgCliCuentaCte>();
        DriveModal([&] { dialog->ShowWithParamsNoResult({client}); },
                   [&](QWidget* widget) { return widget == dialog.get(); },
                   [&](QWidget*) {
                       inspect(*dialog);
                       dialog->close();
                   });
    }
};

// The statement's rows and running balances: a voucher paid by a receipt
// nets to zero, one raised by a debit note doubles, one settled without an
// imputation shows its amount on both sides.
TEST_F(CliCuentaCteTest, TheStatementRunsTheBalanceOfEachVoucherAndItsImputations)
{
    const struct
    {
        const char* what;
        std::function<void(int client)> make;
        QStringList rows;
        int total;
    } cases[] = {
        {"paid by a receipt",
         [this](int client) {
             const int invoice = voucher(client, Invoice, u"2026-02-01"_qs, 100, 0, 1);
             impute(client, invoice, voucher(client, Receipt, u"2026-02-10"_qs, 100, 0, 2), 100, u"2026-02-10"_qs);
         },
         {u"0 D100 C- S100 A100"_qs, u"1 D- C100 S0 A0"_qs}, 0},
        {"raised by a debit note",
         [this](int client) {
             const int invoice = voucher(client, Invoice, u"2026-02-01"_qs, 100, 200, 3);
             impute(client, invoice, voucher(client, DebitNote, u"2026-02-10"_qs, 100, 0, 4), 100, u"2026-02-10"_qs);
         },
         {u"0 D100 C- S100 A100"_qs, u"1 D100 C- S200 A200"_qs, u"0 D100 C100 S0 A200"_qs}, 200},
        {"settled without an imputation", [this](int client) { voucher(client, Invoice, u"2026-02-01"_qs, 100, 0, 5); },
         {u"0 D100 C100 S0 A0"_qs}, 0},
    };
    int code = 9100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int client = newClient(QString::number(code++));
        c.make(client);
        withDialog(client, [&](TdlgCliCuentaCte& dialog) {
            EXPECT_EQ(dialog.frmCtaCte->CliID(), client);
            // Every row, not only the debt due.
            dialog.frmCtaCte->chkFilter->setChecked(false);
            EXPECT_EQ(statement(), c.rows);
            EXPECT_EQ(dialog.frmCtaCte->SaldoFin(), Currency::fromInt(c.total));
        });
    }
}

// A row whose movement is annulled (state 0) keeps its place but moves
// nothing; the grid's running balance follows what it shows.
TEST_F(CliCuentaCteTest, AnAnnulledMovementIsSkippedAndTheShownBalanceFollowsTheFilter)
{
    const int client = newClient(u"9200"_qs);
    voucher(client, Invoice, u"2026-01-05"_qs, 100, 100, 10);
    voucher(client, Invoice, u"2026-01-06"_qs, 50, 50, 11);
    voucher(client, Invoice, u"2049-12-01"_qs, 30, 30, 12);
    withDialog(client, [&](TdlgCliCuentaCte& dialog) {
        TfrmCliCtaCte& frame = *dialog.frmCtaCte;
        EXPECT_EQ(frame.SaldoFin(), Currency::fromInt(180));
        // The filter of what is due by this month hides the last one.
        EXPECT_TRUE(frame.chkFilter->isChecked());
        GridTableView* grid = frame.tvCliCbtes;
        QList<Currency> shown;
        for (int row = 0; row < grid->DataController()->rowCount(); ++row)
            if (grid->DataController()->PositionOfRow(row) >= 0)
                shown.append(frame.GetSaldoAcum(row, Currency()));
        EXPECT_EQ(shown, (QList<Currency>{Currency::fromInt(100), Currency::fromInt(150)}));
        EXPECT_EQ(frame.SaldoFin(), Currency::fromInt(180));

        frame.chkFilter->setChecked(false);
        TClientDataSet& aux = *mdq->tbCbteSaldosAux;
        aux.First();
        aux.Next();
        aux.Edit();
        aux.FieldByName(u"CTAMOV_EST_ID"_qs)->SetAsInteger(0);
        aux.Post();
        frame.CalcSaldoFin();
        EXPECT_EQ(frame.SaldoFin(), Currency::fromInt(130));
        EXPECT_EQ(aux.FieldByName(u"SALDO_ACUM"_qs)->AsCurrency(), Currency());
    });
}

// From the menu the clerk types a client's code at once: the dialog opens on
// "Cliente" and Enter brings the client's account.
TEST_F(CliCuentaCteTest, TheMenusDialogOpensOnTheClientAndEnterBringsItsAccount)
{
    const int client = newClient(u"9310"_qs);
    voucher(client, Invoice, u"2026-03-02"_qs, 100, 100, 931);
    auto dialog = CreateUnownedForm<TdlgCliCuentaCte>();
    DriveModal([&] { dialog->ShowWithParamsNoResult({}); },
               [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   TfrmCliente& picker = *dialog->frmCtaCte->frmCliente;
                   EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == picker.edCodCli(); }))
                       << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                       : std::string("nothing"));
                   QTest::keyClicks(picker.edCodCli(), u"9310"_qs);
                   QTest::keyClick(picker.edCodCli(), Qt::Key_Return);
                   EXPECT_EQ(dialog->frmCtaCte->CliID(), client);
                   EXPECT_EQ(mdq->tbCliCtaCteDet->RecordCount(), 1);
                   dialog->close();
               });
}

// The dialog of a caller's client prints only the period reports; a tab
// index out of range opens the first tab.
TEST_F(CliCuentaCteTest, ACallersClientIsReadOnlyAndItsStatementIsNotPrinted)
{
    ::ParamSys().CliCtaCteTabActive = 7;
    const int client = newClient(u"9300"_qs);
    withDialog(client, [&](TdlgCliCuentaCte& dialog) {
        dialog.UpdateActions();
        EXPECT_EQ(dialog.windowTitle(), u"Cuentas Corrientes"_qs);
        EXPECT_TRUE(dialog.frmCtaCte->frmCliente->ReadOnly());
        EXPECT_FALSE(dialog.frmReportes->acPrint->Enabled());
        EXPECT_EQ(dialog.frmCtaCte->pcCtaCte->currentIndex(), 0);
        // The statement's pages show with the dialog.
        EXPECT_TRUE(dialog.frmCtaCte->pcCtaCte->isVisible());
        // And so do the reports' date, period and report boxes.
        for (const QWidget* box : {static_cast<QWidget*>(dialog.frmReportes->edFecConsulta),
                                   static_cast<QWidget*>(dialog.frmReportes->cbMeses),
                                   static_cast<QWidget*>(dialog.frmReportes->seAnos),
                                   static_cast<QWidget*>(dialog.frmReportes->cbReportes)})
            EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
        EXPECT_TRUE(dialog.frmCtaCte->edDatos->text().startsWith(u"CUIT: 20-12345678-6  Dom.: S/D  Tel.: S/D"_qs))
            << dialog.frmCtaCte->edDatos->text().toStdString();
        // A reversed cheque period is refused and nothing is read.
        dialog.frmCtaCte->edFecIniChqs->setText(u"01/05/2026"_qs);
        dialog.frmCtaCte->edFecFinChqs->setText(u"01/04/2026"_qs);
        EXPECT_THROW(dialog.frmCtaCte->QueryCheques(), Exception);
        EXPECT_FALSE(mdq->tbCliChequesIng->Active());
    });
    ::ParamSys().CliCtaCteTabActive = 0;
}

// The demo's client 000004 over October and November 2026: each voucher's
// running balance ends at the balance the voucher keeps, the total owed is
// what its vouchers owe, and its credit note and the cheques of its receipts
// show on their tabs.
TEST_F(CliCuentaCteTest, TheDemoClientsStatementMatchesItsVouchers)
{
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000004'"_qs).toInt();
    ASSERT_GT(client, 0);
    const QString owing = u"FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID JOIN CBTE_TIPOS t "
                          "ON t.CBTETIPO_ID = d.CBTETIPO_ID WHERE c.ID = ? AND d.BZO_ID = 1 AND t.SIGNO = 1"_qs;
    const auto stored = [&](int cbteId) {
        return Currency::parse(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString());
    };
    withDialog(client, [&](TdlgCliCuentaCte& dialog) {
        TfrmCliCtaCte& frame = *dialog.frmCtaCte;
        QTest::mouseClick(frame.chkFilter, Qt::LeftButton);
        ASSERT_FALSE(frame.chkFilter->isChecked());
        QMap<int, Currency> ended;
        int voucher = 0;
        TClientDataSet& aux = *mdq->tbCbteSaldosAux;
        for (aux.First(); !aux.Eof(); aux.Next()) {
            if (aux.FieldByName(u"CBTE_TIPO_AUX"_qs)->AsInteger() == 0)
                voucher = aux.FieldByName(u"CBTE_ID"_qs)->AsInteger();
            ended[voucher] = aux.FieldByName(u"SALDO_CBTE"_qs)->AsCurrency();
        }
        EXPECT_EQ(ended.size(), scalar(u"SELECT COUNT(*) "_qs + owing, {client}).toInt());
        Currency total;
        for (auto it = ended.cbegin(); it != ended.cend(); ++it) {
            EXPECT_EQ(it.value(), stored(it.key())) << "voucher " << it.key();
            total = total + stored(it.key());
        }
        EXPECT_EQ(total, Currency::fromInt(1250));
        EXPECT_EQ(frame.SaldoFin(), total);

        // The vouchers with a balance: the invoices it owes, which have no principal voucher of their own.
        frame.pcCtaCte->setCurrentIndex(1);
        ASSERT_TRUE(frame.chkCbteSaldo->isChecked());
        GridTableView& pending = *frame.tvCliCtaDet;
        EXPECT_EQ(pending.FooterSummaryValue(pending.ColumnByFieldName(u"SALDO"_qs)).toCurrency(), total);
        EXPECT_EQ(frame.edTotSaldo->text(), u"1.250,00"_qs);
        // Each under its principal, named in words, its balance as money;
        // the principal's footer sums amounts and balances and averages the
        // days late under their columns.
        const QAbstractItemModel& rows = *pending.model();
        const GridRowMap& map = pending.DataController()->RowMap();
        const auto cell = [&](int r, const char* field) {
            return rows.index(r, pending.ColumnByFieldName(QString::fromLatin1(field))).data().toString();
        };
        QStringList groups, balances, footers;
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (map.GroupAt(r)) {
                const QString text = rows.index(r, 0).data().toString();
                EXPECT_TRUE(text.startsWith(u"Comprobante Principal :"_qs)) << text.toStdString();
                EXPECT_FALSE(text.contains(u"Suma"_qs)) << text.toStdString();
                groups.append(text);
            } else if (map.FooterAt(r)) {
                footers.append(cell(r, "IMPORTE") + u" | "_qs + cell(r, "SALDO") + u" | "_qs + cell(r, "DiasAtraso"));
            } else {
                balances.append(cell(r, "SALDO"));
            }
        }
        EXPECT_EQ(groups.size(), 2);
        EXPECT_EQ(balances, (QStringList{u"450,00"_qs, u"800,00"_qs}));
        EXPECT_EQ(footers, (QStringList{u"1.000,00 | 450,00 | 32"_qs, u"800,00 | 800,00 | 0"_qs}));

        frame.pcCtaCte->setCurrentIndex(2);
        TClientDataSet& favour = *mdq->tbBzoCbtesFavor;
        ASSERT_EQ(favour.RecordCount(), 1);
        EXPECT_EQ(favour.FieldByName(u"SALDO"_qs)->AsCurrency(), Currency::fromInt(150));
        EXPECT_EQ(frame.tvCliCbtesFavor->model()
                      ->index(0, frame.tvCliCbtesFavor->ColumnByFieldName(u"SALDO"_qs))
                      .data()
                      .toString(),
                  u"150,00"_qs);

        frame.pcCtaCte->setCurrentIndex(3);
        frame.edFecIniChqs->setText(u"01/10/2026"_qs);
        frame.edFecFinChqs->setText(u"30/11/2026"_qs);
        frame.acQryChqs->trigger();
        TClientDataSet& cheques = *mdq->tbCliChequesIng;
        QStringList numbers;
        Currency received;
        for (cheques.First(); !cheques.Eof(); cheques.Next()) {
            numbers.append(cheques.FieldByName(u"NRO_CHQ"_qs)->AsString());
            received = received + cheques.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        }
        EXPECT_EQ(numbers, (QStringList{u"00012345"_qs, u"00012399"_qs}));
        EXPECT_EQ(received, Currency::fromInt(900));
    });
}

} // namespace CliCuentaCteTests
