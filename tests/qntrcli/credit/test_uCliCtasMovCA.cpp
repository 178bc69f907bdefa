#include "qntrcli/credit/uCliCtasMovCA.h"

#include "SavingsFixture.h"
#include "common/FormatStrings.h"
#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/credit/CreditMenuActions.h"
#include "qntrcli/credit/uSimuladorCA.h"
#include "qntrcli/credit/uCliCbteCtaCA.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

namespace CliCtasMovCATests {

constexpr int Stimulus = 22;

// The savings browser over the demo's members' accounts.
class CliCtasMovCATest : public SavingsFixture
{
protected:
    void SetUp() override
    {
        SavingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        window = CreateUnownedForm<TwndCliCtasMovCA>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        SavingsFixture::TearDown();
    }

    int account(const QString& code) const
    {
        return scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = ?"_qs, {code}).toInt();
    }

    // A movement of the account with its voucher state and movement state.
    void move(int ctaID, int operation, int amount, const QString& date, int state = 1)
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, ?, 1)"_qs, {amount});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, NOTA) VALUES "
             "(?, (SELECT MAX(VAL_ID) FROM VALORES), ?, ?, ?, ?, 'Movimiento')"_qs,
             {ctaID, operation, state, date, amount});
    }

    // Clicks the accounts' rows in order, the later ones with Ctrl as a clerk adds to a selection.
    void selectAccounts(const QList<int>& ctaIDs)
    {
        GridTableView& grid = *window->grdBrowser();
        bool first = true;
        for (int ctaID : ctaIDs) {
            TClientDataSet rows;
            rows.CloneCursor(window->tbCliCtas, true);
            int row = 0;
            for (rows.First(); !rows.Eof() && rows.FieldByName(u"CTA_ID"_qs)->AsInteger() != ctaID; rows.Next())
                ++row;
            ASSERT_FALSE(rows.Eof());
            const QRect cell = grid.visualRect(grid.DataController()->index(row, 0));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              cell.center());
            first = false;
        }
    }

    QStringList column(TFBClientDataSet& rows, const char* name)
    {
        QStringList texts;
        for (rows.First(); !rows.Eof(); rows.Next())
            texts.append(rows.FieldByName(QString::fromLatin1(name))->AsCurrency().toString());
        return texts;
    }

    TFormPtr<TwndCliCtasMovCA> window;
};

// The movements of the period run from the balance the day before it; an
// annulled one shows 0 and changes nothing; one pending crediting waits on
// its own tab.
TEST_F(CliCtasMovCATest, TheMovementsCarryTheirRunningBalance)
{
    const int ctaID = account(u"CA-A000001"_qs);
    exec(u"DELETE FROM CTASMOV WHERE CTA_ID = ?"_qs, {ctaID});
    move(ctaID, 1, 1000, u"2026-10-20"_qs);
    move(ctaID, 1, 500, u"2026-11-02"_qs);
    move(ctaID, 2, 200, u"2026-11-03"_qs, 0);
    move(ctaID, 2, 300, u"2026-11-04"_qs);
    move(ctaID, 1, 50, u"2026-11-05"_qs, 4);
    window->DoSearch(true);
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, ctaID));
    window->edFecIni->setText(u"01/11/2026"_qs);
    window->edFecFin->setText(u"30/11/2026"_qs);
    window->chkAnulados->setChecked(true);
    window->pcData()->setCurrentWidget(window->tsMovimientos);
    EXPECT_EQ(column(*window->tbCtasMov, "SALDO"), (QStringList{u"1500"_qs, u"0"_qs, u"1200"_qs}));
    // The clerk reads the money in and out as amounts, a blank where there is none.
    window->tbCtasMov->First();
    EXPECT_EQ(window->tbCtasMov->FieldByName(u"ImpCredito"_qs)->DisplayText(), u"$ 500,00"_qs);
    EXPECT_EQ(window->tbCtasMov->FieldByName(u"ImpDebito"_qs)->DisplayText().trimmed(), QString());
    EXPECT_EQ(window->lbSaldoIni->text(), u"Saldo al 31/10/2026"_qs);
    EXPECT_EQ(window->edSaldoIni->text(), u"1.000,00"_qs);
    EXPECT_EQ(window->edSaldoFin->text(), u"1.200,00"_qs);
    EXPECT_EQ(window->edSaldoPend->text(), u"50,00"_qs);

    // Without the annulled ones, the balance runs over the others alone.
    window->chkAnulados->setChecked(false);
    window->acQryExec->Execute();
    EXPECT_EQ(column(*window->tbCtasMov, "SALDO"), (QStringList{u"1500"_qs, u"1200"_qs}));

    window->pcData()->setCurrentWidget(window->tsPendientes);
    EXPECT_EQ(column(*window->tbCtasMovPend, "IMPORTE"), QStringList{u"50"_qs});

    // Another account empties both tabs until they are entered again.
    window->pcData()->setCurrentWidget(window->tsData());
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, account(u"CA-A000002"_qs)));
    EXPECT_FALSE(window->tbCtasMov->Active());
    EXPECT_FALSE(window->tbCtasMovPend->Active());
}

// A period typed as digits alone reads as its dates, the "to" box too while
// the clerk is still in it.
TEST_F(CliCtasMovCATest, APeriodTypedAsDigitsReadsAsItsDates)
{
    const int ctaID = account(u"CA-A000001"_qs);
    exec(u"DELETE FROM CTASMOV WHERE CTA_ID = ?"_qs, {ctaID});
    move(ctaID, 1, 1000, u"2026-10-20"_qs);
    move(ctaID, 1, 500, u"2026-11-02"_qs);
    move(ctaID, 1, 70, u"2026-12-02"_qs);
    window->DoSearch(true);
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, ctaID));
    window->pcData()->setCurrentWidget(window->tsMovimientos);
    window->edFecIni->clear();
    window->edFecFin->clear();
    window->edFecIni->setFocus();
    QTest::keyClicks(window->edFecIni, u"011126"_qs);
    window->edFecFin->setFocus();
    QTest::keyClicks(window->edFecFin, u"301126"_qs);
    ASSERT_EQ(window->edFecFin->text(), u"301126"_qs);
    window->acQryExec->Execute();
    EXPECT_EQ(window->lbSaldoIni->text(), u"Saldo al 31/10/2026"_qs);
    EXPECT_EQ(column(*window->tbCtasMov, "SALDO"), QStringList{u"1500"_qs});
}

// In a window of 1,000 pixels the imputation date shows whole, not just its year.
TEST_F(CliCtasMovCATest, TheImputationDateShowsWholeInANarrowWindow)
{
    window->resize(1000, 700);
    window->edFecImput->setText(u"18/12/2026"_qs);
    QApplication::processEvents();
    const QFontMetrics metrics(window->edFecImput->font());
    EXPECT_GT(window->edFecImput->contentsRect().width(), metrics.horizontalAdvance(window->edFecImput->text()));
}

// "Generar" hands the selected accounts in the order the clerk chose them,
// moves the bar to the count done and tells the outcome.
TEST_F(CliCtasMovCATest, GenerationTakesTheSelectedAccountsInTheirOrder)
{
    window->DoSearch(true);
    const QList<int> chosen{account(u"CA-A000002"_qs), account(u"CA-A000001"_qs), account(u"CA-A000002-C"_qs)};
    Variant handed;
    int barAtEnd = -1;
    int result = 0;
    window->GenCbtes = [&](int definition, const Variant& ids, TDateTime) {
        EXPECT_EQ(definition, Stimulus);
        handed = ids;
        for (int i = 1; i <= ids.count(); ++i)
            window->GenProgress(i);
        barAtEnd = window->pgbGenerar->value();
        return result;
    };
    struct Case
    {
        QList<int> accounts;
        int generated;
        QString text;
    } const cases[] = {
        {chosen, 0, u"No se generaron comprobantes [ESTÍMULO CAJA DE AHORRO] para el período indicado.\r\nPosiblemente ya "
                    "estén generados. Consulte el archivo log para más información."_qs},
        {chosen.mid(0, 1), 1, u"El comprobante [ESTÍMULO CAJA DE AHORRO] fue generado correctamente."_qs},
        {chosen, 2, u"Se generaron 2 comprobantes [ESTÍMULO CAJA DE AHORRO] sobre 3 cuentas seleccionadas.\r\nConsulte "
                    "el archivo log para más información."_qs},
    };
    for (const Case& c : cases) {
        selectAccounts(c.accounts);
        result = c.generated;
        window->acGenCtaEstimulo->Execute();
        ASSERT_GE(boxes.boxes.size(), 2) << boxes.boxes.last().text.toStdString() << " "
                                         << window->grdBrowser()->SelectedRowCount();
        EXPECT_EQ(boxes.boxes[boxes.boxes.size() - 2].text,
                  u"Se generarán %1 comprobante/s [ESTÍMULO CAJA DE AHORRO] para el período: 31/12/2026.\r\r\n¿Confirma?"_qs.arg(
                      c.accounts.size()));
        EXPECT_EQ(boxes.boxes.last().text, c.text);
        VariantArray expected;
        for (int id : c.accounts)
            expected.append(id);
        EXPECT_EQ(handed, Variant(expected));
        EXPECT_EQ(barAtEnd, int(c.accounts.size()));
        EXPECT_EQ(window->pgbGenerar->value(), 0);
    }
}

// A key the clerk presses while interest is generated waits for the run's
// end: a deposit opened halfway would take the run's voucher datasets.
TEST_F(CliCtasMovCATest, AKeyPressedDuringAGenerationWaitsForItsEnd)
{
    window->DoSearch(true);
    selectAccounts({account(u"CA-A000001"_qs)});
    int deposits = 0;
    int depositsDuringRun = -1;
    window->acCliCbteCtaDeposito->SetOnExecute([&](TAction&) { ++deposits; });
    window->GenCbtes = [&](int, const Variant&, TDateTime) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window->grdBrowser(), new QKeyEvent(type, Qt::Key_Insert, Qt::NoModifier));
        window->GenProgress(1);
        depositsDuringRun = deposits;
        return 1;
    };
    window->acGenCtaEstimulo->Execute();
    EXPECT_EQ(depositsDuringRun, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(deposits, 1) << "the key pressed is the deposit's";
}

// The detailed simulation of an account comes from the same computation as
// the voucher generated at that date: the dialog shows the amount the
// generation then saves.
TEST_F(CliCtasMovCATest, TheSimulationEqualsTheGeneratedVoucher)
{
    window->DoSearch(true);
    const int ctaID = account(u"CA-A000001"_qs);
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, ctaID));
    QString simulated;
    int days = 0;
    DriveModal([&] { window->acSimularCalc->Execute(); },
               [](QWidget* shown) { return qobject_cast<TdlgSimuladorCA*>(shown) != nullptr; },
               [&](QWidget* shown) {
                   auto& dialog = *qobject_cast<TdlgSimuladorCA*>(shown);
                   simulated = dialog.edImporte->text();
                   days = dialog.tbData->RecordCount();
                   dialog.acCancel()->Execute();
               });
    EXPECT_GT(days, 92);
    selectAccounts({ctaID});
    window->acGenCtaEstimulo->Execute();
    EXPECT_EQ(boxes.boxes.last().text, u"El comprobante [ESTÍMULO CAJA DE AHORRO] fue generado correctamente."_qs);
    const Currency generated = Currency::parse(
        scalar(u"SELECT IMPORTE FROM CBTES WHERE CTA_ID = ? AND CBTEDEF_ID = ?"_qs, {ctaID, Stimulus}).toString());
    EXPECT_GT(generated, Currency());
    EXPECT_EQ(simulated, FormatCurr(u"$ ,0.00;$-,0.00"_qs, generated));
}

// The detail reads whole in the dialog as it opens: the voucher's name from
// its first letter, every day's amounts as amounts, and the balance column
// inside the grid.
TEST_F(CliCtasMovCATest, TheSimulationDetailReadsWhole)
{
    window->DoSearch(true);
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, account(u"CA-A000001"_qs)));
    DriveModal([&] { window->acSimularCalc->Execute(); },
               [](QWidget* shown) { return qobject_cast<TdlgSimuladorCA*>(shown) != nullptr; },
               [&](QWidget* shown) {
                   auto& dialog = *qobject_cast<TdlgSimuladorCA*>(shown);
                   const TTextEdit& voucher = *dialog.edComprobante;
                   EXPECT_EQ(voucher.text(), u"Estímulo caja de ahorro"_qs);
                   EXPECT_EQ(voucher.cursorPosition(), 0);
                   EXPECT_GT(voucher.width(), voucher.fontMetrics().horizontalAdvance(voucher.text()));
                   GridTableView& grid = *dialog.tvData;
                   TClientDataSet& days = *dialog.tbData;
                   days.Last();
                   for (const char* name : {"IMPORTE_CRED", "IMPORTE_DEB", "SALDO"}) {
                       const int column = grid.ColumnByFieldName(QString::fromLatin1(name));
                       EXPECT_EQ(grid.model()->index(days.RecordCount() - 1, column).data().toString(),
                                 FormatCurr(u"#,##0.00;-#,##0.00"_qs, days.FieldByName(QString::fromLatin1(name))->AsCurrency()))
                           << name;
                       EXPECT_LE(grid.columnViewportPosition(column) + grid.columnWidth(column), grid.viewport()->width())
                           << name;
                   }
                   EXPECT_EQ(days.FieldByName(u"SALDO"_qs)->DisplayText(), u"250.000,00"_qs);
                   dialog.acCancel()->Execute();
               });
}

// Rates are assigned to the selected accounts by users of group 2; the list
// then shows them.
TEST_F(CliCtasMovCATest, ARateIsAssignedToTheSelectedAccounts)
{
    if (!UserSession().IsUserAdmin())
        ActivateBit(2, UserSession().Grupos);
    window->DoSearch(true);
    const int rate = scalar(u"SELECT MIN(TASAS_INT_ID) FROM TASAS_INT WHERE TASASCATEG_ID = 2 AND IS_FIXED = 'S'"_qs).toInt();
    window->cbTasaInt->SetEditValue(rate);
    const int ctaID = account(u"CA-A000002-C"_qs);
    selectAccounts({ctaID});
    window->UpdateActions();
    ASSERT_TRUE(window->acAsignarTasa->Enabled());
    window->acAsignarTasa->Execute();
    EXPECT_EQ(scalar(u"SELECT TASA_INT_ID FROM CUENTAS WHERE CTA_ID = ?"_qs, {ctaID}).toInt(), rate);
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, ctaID));
    EXPECT_EQ(window->tbCliCtas->FieldByName(u"TASA_INT_ID"_qs)->AsInteger(), rate);
}

// The browser hides its own Nuevo, Editar and Propiedades: their keys open
// the deposit and the withdrawal of the account in the grid.
TEST_F(CliCtasMovCATest, InsAndF2OpenTheDepositAndTheWithdrawalOfTheAccount)
{
    window->DoSearch(true);
    const int ctaID = account(u"CA-A000001"_qs);
    ASSERT_TRUE(window->tbCliCtas->Locate(u"CTA_ID"_qs, ctaID));
    for (const auto& [key, process] : {std::pair{Qt::Key_Insert, 20}, std::pair{Qt::Key_F2, 21}}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->grdBrowser()->setFocus();
        int opened = 0;
        int picked = 0;
        DriveModal([&] { QTest::keyClick(window->grdBrowser(), key); },
                   [](QWidget* shown) { return qobject_cast<TdlgCliCbteCtaCA*>(shown) != nullptr; },
                   [&](QWidget* shown) {
                       auto& dialog = *qobject_cast<TdlgCliCbteCtaCA*>(shown);
                       opened = dialog.PrcID;
                       picked = dialog.frmCta->CtaID();
                       QTest::keyClick(&dialog, Qt::Key_Escape);
                   });
        EXPECT_EQ(opened, process);
        EXPECT_EQ(picked, ctaID);
    }
}

// The menu's savings entries open their windows and vouchers by class name.
TEST_F(CliCtasMovCATest, TheSavingsMenuEntriesHaveTheirClasses)
{
    RegisterCreditMenuActions();
    for (const char16_t* name : {u"TwndCliCtasMovCA", u"TdlgCliCbteCtaCA", u"TdlgCliCbteCtaLiq", u"TwndCliCtasCptos"})
        EXPECT_NE(FindWindowClass(QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
}

} // namespace CliCtasMovCATests
