/*
 * Checks a provider's account window against a real database. Vouchers go in as raw SQL through
 * the fixture's helpers, then the account is loaded through a frame or a whole dialog, and the
 * balances are read back from the frame, from its grid or from the rows in tbCbteSaldosAux. That
 * dataset belongs to the query module, so the module has to exist before a frame loads anything
 * and has to outlive it. The last test goes past the figures and checks what the preview asks of
 * the report module.
 */
#include "ProvFacturaFixture.h"

#include "common/Conversions.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uFrameProvCtaCte.h"
#include "qntrcli/purchases/uProvCtaCte.h"
#include "vcl/CheckBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace ProvCtaCteTests {

// Adds the query module and a bare account frame to the purchases fixture. Tests that need the
// window itself create a dialog, which carries its own frame, and leave this one alone.
class ProvCtaCteTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        // Has to follow the creation of the module; the preview test calls it again after creating
        // its own TMDR.
        md->SetSessionOnModules();
        frame = std::make_unique<TfrmProvCtaCte>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the frame goes before the module whose rows it shows, and both go
        // before the base fixture takes down what they rest on.
        frame.reset();
        mdq.reset();
        ProvFacturaFixture::TearDown();
    }

    // A voucher of Don Tito's owing its whole amount; its CBTE_ID.
    int voucher(int definition, int type, int number, const char* issued, const char* amount)
    {
        const QVariant account = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {donTito});
        // The amount is bound twice, as IMPORTE and as SALDO, which is what leaves the voucher
        // wholly owed. The issue date is bound three times, so a voucher falls due on the day it
        // is issued; the filter test relies on this to get one due in 2049.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, "
             "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID) "
             "VALUES (?, 1, ?, ?, ?, ?, ?, ?, 1, ?, 'C', ?, ?, 2, 'N', (SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
             {definition, type, account, donTito, QString::fromLatin1(issued), QString::fromLatin1(issued),
              QString::fromLatin1(issued), number, QString::fromLatin1(amount), QString::fromLatin1(amount)});
        // Takes the highest id for the row just inserted, which holds while ids grow and nothing
        // else inserts between the two statements.
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }
    int invoice(int number, const char* issued, const char* amount)
    {
        return voucher(116, 1, number, issued, amount);
    }
    // What the voucher paying pays of the one paid, as its save records it.
    void pays(int paying, int paid, const char* amount)
    {
        // The row hangs from the paying voucher and names the paid one in CBTE_CANCEL_ID; its date
        // is the paying voucher's.
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "SELECT ?, ?, ?, ?, 2, ?, FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs,
             {paying, paid, paying, QString::fromLatin1(amount), donTito, paying});
        // Both sides lose the amount. A credit note of 20 that pays 15 of an invoice of 250 keeps
        // 5, and the invoice goes to 235.
        for (const int cbte : {paying, paid})
            exec(u"UPDATE CBTES SET SALDO = SALDO - ? WHERE CBTE_ID = ?"_qs, {QString::fromLatin1(amount), cbte});
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TfrmProvCtaCte> frame;
};

TEST_F(ProvCtaCteTest, TheRunningBalanceAndTheTotalSkipMovementsOfStateZeroAfterThePreviousBalance)
{
    invoice(8101, "2024-03-10", "250");
    invoice(8102, "2024-05-10", "40");
    // Set before OpenData, which reads the period from the boxes. The March invoice falls before
    // it and becomes the previous balance of 250; the May one of 40 does not.
    frame->edFechaIni->setText(u"01/05/2024"_qs);
    frame->OpenData(donTito);
    EXPECT_EQ(frame->SaldoIni(), money("250"));
    // The period's own rows, as the list is built from the account's movements.
    TFBClientDataSet& rows = *mdq->tbCbteSaldosAux;
    // Drops what OpenData loaded, so the three movements below are the whole period while the
    // previous balance of 250 stays as computed.
    rows.EmptyDataSet();
    const struct
    {
        const char *debit, *credit;
        int state;
    } movements[] = {{"100", "0", 1}, {"0", "30", 1}, {"50", "0", 0}};
    int key = 0;
    for (const auto& movement : movements) {
        rows.Append();
        rows.FieldByName(u"CBTESALDOSAUX_ID"_qs)->SetAsInteger(++key);
        rows.FieldByName(u"DEBITO"_qs)->SetAsCurrency(money(movement.debit));
        rows.FieldByName(u"CREDITO"_qs)->SetAsCurrency(money(movement.credit));
        rows.FieldByName(u"CTAMOV_EST_ID"_qs)->SetAsInteger(movement.state);
        rows.FieldByName(u"CBTE_TIPO_AUX"_qs)->SetAsInteger(0);
        rows.Post();
    }
    // Called by hand because the rows changed after OpenData. 250 + 100 - 30 gives 320; counting
    // the debit of 50 in state 0 would give 370.
    frame->CalcSaldoFin();
    EXPECT_EQ(frame->SaldoFin(), money("320"));
    QList<Currency> running;
    // Each row's running balance includes the previous one, so taking SaldoIni off leaves the
    // period's share: 100, then 70, and 70 again on the row of state 0, which is listed but adds
    // nothing.
    for (int row = 0; row < frame->tvProvCbtes->model()->rowCount(); ++row)
        running << frame->GetSaldoAcum(row) - frame->SaldoIni();
    EXPECT_EQ(running, (QList<Currency>{money("100"), money("70"), money("70")}));
}

TEST_F(ProvCtaCteTest, NoDatesTakeTheWholeAccountAndAReversedPeriodIsRefused)
{
    invoice(8111, "2024-03-10", "250");
    // Choosing the provider is enough to load the account: the balances are read next with no call
    // to OpenData.
    frame->frmProv->SetProvID(donTito);
    EXPECT_EQ(frame->SaldoIni(), Currency());
    EXPECT_EQ(frame->SaldoFin(), money("250"));
    EXPECT_TRUE(frame->chkFilter->isChecked());
    frame->edFechaIni->setText(u"01/06/2024"_qs);
    frame->edFechaFin->setText(u"01/05/2024"_qs);
    // A try block rather than EXPECT_THROW, since the text of the message is checked too.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        frame->OpenData(donTito);
        ADD_FAILURE() << "a reversed period was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs);
    }
}

// The clerk types the provider's code in the window's picker and reads the
// account in its grid: every figure as money, the running balance too.
TEST_F(ProvCtaCteTest, TheClerkTypesTheProviderAndReadsItsAccountAsMoney)
{
    invoice(8121, "2024-03-10", "250");
    auto dialog = CreateUnownedForm<TdlgProvCtaCte>();
    dialog->show();
    TfrmProvCtaCte& shown = *dialog->frmProvCtaCte;
    ASSERT_TRUE(shown.frmProv->isVisible());
    ASSERT_TRUE(shown.tvProvCbtes->isVisible());
    auto* code = shown.frmProv->findChild<QLineEdit*>(u"edCodProv"_qs);
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // The picker takes the provider's code, COD_PROV, not the PROV_ID the tests use elsewhere.
    // Enter commits it, and the check on ProvID proves the code was resolved before the grid is
    // read.
    QTest::keyClicks(code, scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {donTito}).toString());
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_EQ(shown.ProvID(), donTito);
    const QAbstractItemModel& grid = *shown.tvProvCbtes->model();
    ASSERT_EQ(grid.rowCount(), 1);
    QStringList headers, texts;
    // Hidden columns are skipped so that both lists hold what the clerk sees, in the order of the
    // model's columns.
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (shown.tvProvCbtes->isColumnHidden(column))
            continue;
        headers << grid.headerData(column, Qt::Horizontal).toString();
        texts << grid.index(0, column).data().toString();
    }
    EXPECT_EQ(headers, (QStringList{u"Comprobante"_qs, u"Fecha Venc."_qs, u"Débitos"_qs, u"Créditos"_qs,
                                    u"Saldo por Cbte."_qs, u"Saldo Acum."_qs}));
    // Leaves out the voucher and its due date. Of the four money columns the credit is blank, not
    // zero, for an invoice.
    EXPECT_EQ(texts.mid(2), (QStringList{u"$ 250,00"_qs, QString(), u"$ 250,00"_qs, u"$ 250,00"_qs}));
    dialog->hide();
}

// The account is net: a credit note credits its amount, and what it paid
// of an invoice comes back as its debit; the payment order shows only
// under the invoice it paid.
TEST_F(ProvCtaCteTest, TheAccountNetsTheProvidersCreditNotes)
{
    const int owed = invoice(8131, "2024-03-10", "250");
    voucher(160, 3, 8132, "2024-03-12", "30");
    pays(voucher(160, 3, 8133, "2024-03-14", "20"), owed, "15");
    const int order = voucher(8201, 7, 8134, "2024-03-20", "100");
    pays(order, owed, "100");
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {order});
    frame->frmProv->SetProvID(donTito);
    TFBClientDataSet& rows = *mdq->tbCbteSaldosAux;
    QStringList shown;
    for (rows.First(); !rows.Eof(); rows.Next())
        shown << u"%1 %2 %3 %4"_qs.arg(rows.FieldByName(u"CBTE_NRO"_qs)->AsString(),
                                      rows.FieldByName(u"DEBITO"_qs)->AsString(),
                                      rows.FieldByName(u"CREDITO"_qs)->AsString(),
                                      rows.FieldByName(u"SALDO_CBTE"_qs)->AsString());
    // An empty DEBITO or CREDITO shows as a double space. Under the invoice SALDO_CBTE runs down:
    // 250, less 15 is 235, less 100 is 135. Note 8133 appears twice, under the invoice it paid and
    // as its own row, where 15 - 20 leaves -5.
    EXPECT_EQ(shown, (QStringList{u"8131 250  250"_qs, u"8133  15 235"_qs, u"8134  100 135"_qs,
                                  u"8132  30 -30"_qs, u"8133 15 20 -5"_qs}));
    // Debits of 250 + 15 less credits of 15 + 100 + 30 + 20. The 15 stands on both sides and
    // cancels out, so a credit note counts once.
    EXPECT_EQ(frame->SaldoFin(), money("100"));
}

// The list outlives its window: a window opened after another, whose due
// filter was on when it closed, shows the whole account and its total once
// the clerk clears the box.
TEST_F(ProvCtaCteTest, EveryWindowShowsTheWholeAccountWithTheFilterCleared)
{
    invoice(8141, "2024-03-10", "250");
    invoice(8142, "2049-03-10", "40"); // due long after this month
    const QString code = scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {donTito}).toString();
    for (const int opening : {1, 2}) {
        auto dialog = CreateUnownedForm<TdlgProvCtaCte>();
        dialog->show();
        TfrmProvCtaCte& shown = *dialog->frmProvCtaCte;
        auto* edit = shown.frmProv->findChild<QLineEdit*>(u"edCodProv"_qs);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(shown.chkFilter->isChecked()) << opening;
        EXPECT_EQ(shown.tvProvCbtes->model()->rowCount(), 1) << opening << ": only what is due";
        // The filter hides the invoice due in 2049 from the grid but not from the total: 250 + 40.
        EXPECT_EQ(shown.SaldoFin(), money("290")) << opening;
        // Clicks near the left edge at mid height, where the box is, because the middle of a wide
        // check box can lie outside the area that answers a click.
        QTest::mouseClick(shown.chkFilter, Qt::LeftButton, {}, QPoint(2, shown.chkFilter->height() / 2));
        ASSERT_FALSE(shown.chkFilter->isChecked());
        EXPECT_EQ(shown.tvProvCbtes->model()->rowCount(), 2) << opening;
        // Leaves the filter on as the window closes, which is the state the second pass must not
        // inherit in its rows.
        shown.chkFilter->setChecked(true);
        dialog->close();
    }
}

TEST_F(ProvCtaCteTest, ThePreviewRunsTheProvidersAccountReportAtTheEndOfTheConsultationMonth)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TdlgProvCtaCte"_qs), nullptr);
    std::unique_ptr<TMDR> mdr(CreateDataModule<TMDR>(nullptr));
    md->SetSessionOnModules();
    int report = 0;
    QString periodo, provider;
    // Stands in for the printing: it copies what was asked and then throws, so no report is built.
    // The copies come first because nothing after the throw runs, and the exception is the one
    // Print is expected to let through.
    mdr->OnRunSysReport = [&](int RepSysID, const TVariables& Vars) {
        report = RepSysID;
        periodo = DateToStr(Vars.GetValue(u"PERIODO"_qs).toDateTime());
        provider = Vars.GetValue(u"PROV_ID"_qs).toString();
        throw Exception(u"sin plantilla"_qs);
    };
    auto dialog = CreateUnownedForm<TdlgProvCtaCte>();
    dialog->frmProvCtaCte->frmProv->SetProvID(donTito);
    dialog->edFecConsulta->setText(u"10/05/2024"_qs);
    EXPECT_THROW(dialog->Print(), Exception);
    EXPECT_EQ(report, 49);
    // A consultation on 10/05/2024 is passed on as the last day of that month.
    EXPECT_EQ(periodo, u"31/05/2024"_qs);
    EXPECT_EQ(provider, QString::number(donTito));
}

} // namespace ProvCtaCteTests
