/*
 * Exercises the liquidation of provider vouchers through its dialogs, its browser and the database
 * behind them. Thin subclasses open each dialog without a modal loop and close it through
 * AfterShow, so a test can trigger actions in between and look at widgets, at the datasets shared
 * through MDC() and at the saved rows by SQL. UpdateActions is called by hand after the data
 * changes, so that an action's state is current before it is read or triggered. Two fixtures split
 * the work: one puts a recording report service in place for the dialogs, the other inserts
 * liquidations directly and lists them.
 */
#include "ProvFacturaFixture.h"

#include "common/FormatStrings.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uProvCbtesLiquidacion.h"
#include "vcl/CheckBoxes.h"
#include "qntrcli/purchases/uProvCbteLiqEdit.h"
#include "qntrcli/purchases/uProvCbteLiquidacion.h"
#include "qntrcli/purchases/uProvLiqComision.h"
#include "qntrcli/services/uFrameConvenio.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolBar>

#include <QAbstractItemModel>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QMap>

#include <algorithm>

namespace ProvCbteLiquidacionTests {

using OpenLiquidacion = OpenProvCbte<TdlgProvCbteLiquidacion>;

// The payments edit as the browser opens it, shown without its own modal loop.
class OpenLiqEdit : public TdlgProvCbteLiqEdit
{
public:
    using TdlgProvCbteLiqEdit::TdlgProvCbteLiqEdit;
    // The parameters are set first, then InitForm and BeforeShow prepare the form before it
    // becomes visible. show() returns at once, which leaves the test in control with the form
    // open; finish() has to end the sequence.
    void open(int CbteID)
    {
        SetParams(Variant::arrayOf({int(dmEdit), 1, CbteID}));
        InitForm();
        BeforeShow();
        show();
    }
    // OK as the modal loop would end it.
    void ok()
    {
        // The state is refreshed first because a disabled QAction ignores trigger(), and OK would
        // then silently do nothing.
        UpdateActions();
        acOk()->trigger();
        // No modal loop is running to act on the result, so done() is called here. Any other
        // result leaves the form as it is: a test can correct the data and call ok() again on the
        // same form.
        if (ModalResult() == mrOk)
            done(mrOk);
    }
    // Ends what open() began. AfterShow is called by hand, with the form already hidden, because
    // there is no modal loop to lead to it.
    void finish()
    {
        hide();
        AfterShow();
    }
};

// The commission dialog, opened from an agreement key and a total. open() stops before show(),
// which is enough for checking the rules; a test that needs keyboard focus shows the window itself
// and hides it before finish().
class OpenComision : public TdlgProvLiqComision
{
public:
    using TdlgProvLiqComision::TdlgProvLiqComision;
    void open(int ConvID, Currency Total)
    {
        SetParams(Variant::arrayOf({ConvID, Variant(Total)}));
        InitForm();
        BeforeShow();
    }
    void finish() { AfterShow(); }
};

// What the dialogs asked the report module to print.
class PrintRecorder : public IReportServices
{
public:
    // Answers true, so the caller carries on as if the voucher had been printed. Tests compare the
    // whole list of keys, which also catches a voucher printed twice.
    bool PrintCbteReports(int CbteId, bool) override
    {
        printed << CbteId;
        return true;
    }
    // The remaining calls are inert: the print requests leave no trace, the key lookups answer -1
    // and the rates count as up to date.
    void PrintCbteSysReport(int, int, int, int) override {}
    void PrintOrdenPagoRetenciones(int, bool) override {}
    int GetCbteDefId(int) override { return -1; }
    int GetCbteDefRepSysId(int) override { return -1; }
    int GetCbteImprFiscalId(int) override { return -1; }
    TCbteVencState GetCbteVencState(int) override { return {}; }
    bool IsTasasActualizadas(int, TDateTime) override { return true; }

    QList<int> printed;
};

// The demo's provider agreement "Óptica Visión Norte - Órdenes" (a
// retention of 2.50 %) with three vouchers owed through it: 1,000.00,
// 2,500.00 and 640.00.
class ProvCbteLiquidacionTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        // An ASSERT leaves only the function it is in, so a fatal failure in the base SetUp does
        // not stop this one. Returning here avoids running queries on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The service in use before is kept for TearDown to put back: the recorder is a member and
        // dies with the fixture, so it must not stay installed.
        keptReports = SetReportServices(&reports);
        agreementNro = scalar(u"SELECT CONV_NRO FROM CONVENIOS WHERE CONV_DSCR LIKE 'Óptica Visión Norte%'"_qs).toString();
        ASSERT_FALSE(agreementNro.isEmpty());
        liquidation = CreateUnownedForm<OpenLiquidacion>();
    }
    void TearDown() override
    {
        // The order matters: the dialog goes while the recorder and the base fixture still stand,
        // and the former service returns before the recorder is destroyed.
        liquidation.reset();
        SetReportServices(keptReports);
        ProvFacturaFixture::TearDown();
    }

    // The dialog open on the agreement with its vouchers listed.
    void openWithVouchers()
    {
        liquidation->open(54);
        liquidation->frmConvProv->EnterNro(agreementNro);
        // Run after the agreement is entered and before the query is triggered, so the query
        // action is judged with the agreement in place.
        liquidation->UpdateActions();
        liquidation->acQuery->trigger();
        // On a wrong count this returns from the helper only; the calling test goes on with
        // whatever was listed.
        ASSERT_EQ(MDC().tbCbteSaldos->RecordCount(), 3);
    }

    // Picks a state by its visible text. It is a template because the new liquidation and the
    // draft's edit are different dialog classes, each with its own state box. The closing
    // UpdateActions makes the OK action reflect the new state.
    template <class Dialog>
    static void chooseState(Dialog& dialog, TDBLookupComboBox& box, const QString& name)
    {
        // findText gives -1 for a missing name, and setCurrentIndex(-1) would clear the box
        // without complaint, so the index is checked first.
        const int index = box.findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box.setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex. Without
        // this line the dialog's reaction to a chosen state would not run.
        emit box.activated(index);
        dialog.UpdateActions();
    }

    // The newest voucher of definition 8250. With no such voucher MAX gives null, which converts
    // to 0, so the callers' check for a key above 0 catches a save that did not happen and prints
    // the last message box as the reason.
    qint64 savedLiquidation()
    {
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 8250"_qs).toLongLong();
    }
    QString lastBox() const { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text; }

    PrintRecorder reports;
    IReportServices* keptReports = nullptr;
    QString agreementNro;
    TFormPtr<OpenLiquidacion> liquidation;
};

// The commission is the agreement's share of the total imputed in the final
// state only: choosing the draft clears it, choosing the final state again
// computes it; with nothing imputed OK stays off.
// On a screen 1366 wide every imputation action shows its button, the last
// one ("Borrar recargo en comprobantes seleccionados") too.
TEST_F(ProvCbteLiquidacionTest, EveryImputationActionIsInSightOnAScreen1366Wide)
{
    openWithVouchers();
    liquidation->resize(1366, 748);
    liquidation->show();
    // Checked besides the resize because a layout whose minimum is wider than 1366 would not fit
    // the screen whatever size is asked for.
    EXPECT_LE(liquidation->minimumSizeHint().width(), 1366);
    auto* bar = liquidation->findChild<QToolBar*>(u"barSaldos"_qs);
    ASSERT_NE(bar, nullptr);
    // A QToolBar moves the buttons that do not fit behind its extension arrow while it is laid
    // out. Processing the pending events first keeps isVisible() from being read too early.
    QApplication::processEvents();
    for (TAction* action : {liquidation->acImputAll, liquidation->acDesImputAll, liquidation->acImputSelec,
                            liquidation->acDesImputSelec, liquidation->acDelRecargos}) {
        // widgetForAction gives null for an action that is not on the bar, hence the null test
        // before isVisible().
        QWidget* button = bar->widgetForAction(action);
        EXPECT_TRUE(button && button->isVisible()) << action->text().toStdString();
    }
    liquidation->hide();
    liquidation->finish();
}

TEST_F(ProvCbteLiquidacionTest, TheCommissionFollowsTheStateAndTheImputations)
{
    openWithVouchers();
    liquidation->UpdateActions();
    EXPECT_FALSE(liquidation->acOk()->Enabled());
    chooseState(*liquidation, *liquidation->cbCbteEst, u"Definitiva"_qs);
    liquidation->acImputAll->trigger();
    // 1,000.00 + 2,500.00 + 640.00 = 4,140.00, and 2.50 % of that is the 103.50 expected as
    // commission.
    EXPECT_EQ(liquidation->GetTotalImput(), money("4140"));
    EXPECT_EQ(liquidation->GetImpComision(), money("103.5"));
    chooseState(*liquidation, *liquidation->cbCbteEst, u"Borrador"_qs);
    EXPECT_EQ(liquidation->GetImpComision(), Currency());
    chooseState(*liquidation, *liquidation->cbCbteEst, u"Definitiva"_qs);
    EXPECT_EQ(liquidation->GetImpComision(), money("103.5"));
    EXPECT_TRUE(liquidation->acOk()->Enabled());
    // The state is still the final one here, so the commission falls to zero because of the empty
    // total, not because of the state as in the draft step above.
    liquidation->acDesImputAll->trigger();
    liquidation->UpdateActions();
    EXPECT_EQ(liquidation->GetImpComision(), Currency());
    EXPECT_FALSE(liquidation->acOk()->Enabled());
    liquidation->finish();
}

// The agreement's vouchers stand for a member's instalment, due with them on
// 2024-07-10: paid by the member later, each owes late interest from its
// due date at its rates (36.50 % compensatory, 18.25 % punitive) as lines
// of the interest concepts; paid on time, none.
TEST_F(ProvCbteLiquidacionTest, LateInterestRunsFromTheDueDateToTheMembersPayment)
{
    // The instalment is the lowest key related to the agreement's vouchers, and the voucher below
    // is the lowest of those vouchers. They are read separately, so the test relies on the demo
    // data relating these two to each other.
    const qint64 instalment = scalar(u"SELECT MIN(R.CBTE_REL_ID) FROM CBTE_CBTE R JOIN CBTES C ON C.CBTE_ID = R.CBTE_ID "
                                     "WHERE C.CONV_PROV_ID IS NOT NULL AND C.CBTEDEF_ID = 116"_qs)
                                  .toLongLong();
    ASSERT_GT(instalment, 0);
    const int first = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CONV_PROV_ID IS NOT NULL AND CBTEDEF_ID = 116"_qs).toInt();
    const QString member = scalar(u"SELECT P.RZ_SOC FROM CBTES C JOIN CLIENTES CL ON CL.CLI_ID = C.ID "
                                  "JOIN PERSONAS P ON P.PER_ID = CL.PER_ID WHERE C.CBTE_ID = ?"_qs,
                                  {instalment})
                               .toString();
    // Ten days late on 1,000.00: 1,000 x 36.50 % x 10 / 365 = 10 compensatory and 1,000 x 18.25 %
    // x 10 / 365 = 5 punitive. The final balance is then 1,015, and the surcharge of 15 is 1.5 %
    // of the original amount. Paid on the due date there are no days to charge, so the balance
    // stays at 1,000.
    const struct
    {
        const char* paid;
        const char* compensatory;
        const char* punitive;
        const char* saldoFinal;
        const char* porcDr;
    } cases[] = {
        {"2024-07-20", "10", "5", "1015", "1.5"},
        {"2024-07-10", "0", "0", "1000", "0"},
    };
    // The dialog is opened once for both cases. The second query must therefore replace the
    // interest left by the first, since the on-time case expects none.
    liquidation->open(54);
    liquidation->frmConvProv->EnterNro(agreementNro);
    TClientDataSet& balances = *MDC().tbCbteSaldos;
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    for (const auto& [paid, compensatory, punitive, saldoFinal, porcDr] : cases) {
        // The member's payment of the day, the earlier one annulled.
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID IN (SELECT CBTE_APLIC_ID FROM CBTE_IMPUT "
             "WHERE CBTE_CANCEL_ID = ?)"_qs,
             {instalment});
        // The payment copies the instalment's definition, type, party and user, and takes its date
        // from the case. It must be the last voucher inserted before the next statement, which
        // finds it by the highest key.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT CBTEDEF_ID, CBTETIPO_ID, 1, ID, ?, 9, 8250, 'X', 100, 0, USR_ID "
             "FROM CBTES WHERE CBTE_ID = ?"_qs,
             {QString::fromLatin1(paid), instalment});
        // Ties the payment to the instalment: CBTE_CANCEL_ID names the voucher being paid and
        // CBTE_APLIC_ID the payment. The annulment at the top of the loop follows these same
        // columns to retire the payment of the previous case.
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "SELECT P.CBTE_ID, ?, P.CBTE_ID, 100, 1, P.ID, P.FEC_EMISION FROM CBTES P WHERE P.CBTE_ID = "
             "(SELECT MAX(CBTE_ID) FROM CBTES)"_qs,
             {instalment});
        liquidation->UpdateActions();
        liquidation->acQuery->trigger();
        // Leaves the cursor on the voucher under test. The field reads below and the row taken
        // from RecNo() further down depend on that position.
        ASSERT_TRUE(balances.Locate(u"CBTE_ID"_qs, first)) << paid;
        EXPECT_EQ(balances.FieldByName(u"ORG_RZ_SOC"_qs)->AsString(), member) << paid;
        EXPECT_EQ(balances.FieldByName(u"CUOTA_FEC_PAGO"_qs)->AsDateTime(),
                  TDateTime::fromQDate(QDate::fromString(QString::fromLatin1(paid), Qt::ISODate)))
            << paid;
        EXPECT_EQ(balances.FieldByName(u"IMP_RGO"_qs)->AsCurrency(), money(compensatory) + money(punitive)) << paid;
        EXPECT_EQ(balances.FieldByName(u"SALDO_FINAL"_qs)->AsCurrency(), money(saldoFinal)) << paid;
        EXPECT_EQ(balances.FieldByName(u"PORC_DR"_qs)->AsCurrency(), money(porcDr)) << paid;
        // Sums the lines by concept class, 4 for compensatory and 5 for punitive interest. value()
        // gives a zero amount for a class without lines, so the on-time case needs no special
        // handling.
        QMap<int, Currency> interest;
        for (lines.First(); !lines.Eof(); lines.Next())
            interest[lines.FieldByName(u"ART_CLASIF_ID"_qs)->AsInteger()] += lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        EXPECT_EQ(interest.value(4), money(compensatory)) << paid;
        EXPECT_EQ(interest.value(5), money(punitive)) << paid;
        // What the clerk sees in the list.
        const int column = liquidation->tvCbtes->ColumnByFieldName(u"SALDO_FINAL"_qs);
        // RecNo() counts from 1 and model rows from 0. The match holds while the grid shows the
        // rows in the dataset's order.
        const QModelIndex cell = liquidation->tvCbtes->model()->index(balances.RecNo() - 1, column);
        EXPECT_EQ(cell.data().toString(), FormatCurr(u"#,##0.00"_qs, money(saldoFinal))) << paid;
    }
    liquidation->finish();
}

// The search imputes the voucher it finds and tells what it did; a text
// that is not a voucher's key changes nothing. Enter searches and leaves the
// focus in the box for the next number.
TEST_F(ProvCbteLiquidacionTest, TheSearchImputesTheVoucherItFinds)
{
    openWithVouchers();
    liquidation->show();
    liquidation->activateWindow();
    // Only an active window has keyboard focus, so the focus checks below would fail if the typing
    // began before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(liquidation.get()));
    QLineEdit& search = *liquidation->edSearch;
    const int first = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CONV_PROV_ID IS NOT NULL AND CBTEDEF_ID = 116"_qs).toInt();
    // The order of the cases matters. The three refused texts come first, so the total must still
    // be 0 after each; the valid key comes last and brings in its voucher's 1,000.00.
    const struct
    {
        QString typed;
        QString told;
        const char* total;
    } cases[] = {
        {u"0"_qs, u"Ingrese un valor numérico mayor a 0."_qs, "0"},
        {u"abc"_qs, u"Ingrese un valor numérico mayor a 0."_qs, "0"},
        {u"999999"_qs, u"No se encontró el comprobante."_qs, "0"},
        {QString::number(first), u"La imputación se realizó correctamente."_qs, "1000"},
    };
    for (const auto& [typed, told, total] : cases) {
        search.setFocus();
        search.clear();
        QTest::keyClicks(&search, typed);
        QTest::keyClick(&search, Qt::Key_Return);
        EXPECT_EQ(liquidation->lbLocate->text(), told) << typed.toStdString();
        EXPECT_EQ(liquidation->GetTotalImput(), money(total)) << typed.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), &search) << typed.toStdString();
    }
    liquidation->hide();
    liquidation->finish();
}

// A final liquidation travels with its rows in the caller data and only the
// voucher as a change: the server confirms the payments, keeps the
// commission and the voucher prints by its book.
TEST_F(ProvCbteLiquidacionTest, AFinalLiquidationIsSavedWithItsRowsConfirmed)
{
    openWithVouchers();
    chooseState(*liquidation, *liquidation->cbCbteEst, u"Definitiva"_qs);
    liquidation->acImputAll->trigger();
    // State and imputations are both in place before OK, since OK stays disabled with nothing
    // imputed.
    liquidation->UpdateActions();
    liquidation->ok();
    const qint64 id = savedLiquidation();
    ASSERT_GT(id, 0) << lastBox().toStdString();
    // 12 is the value stored for "Definitiva"; the draft test finds 11 for "Borrador".
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 12);
    // The amount is cast to text and then read as a double. 103.5 has an exact binary form, so
    // plain equality is enough.
    EXPECT_EQ(scalar(u"SELECT CAST(IMP_COMISION AS VARCHAR(20)) FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toDouble(), 103.5);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND CONFIRMADO = 'S'"_qs, {id}).toInt(), 3);
    // Each voucher was imputed for its whole balance, so none may be left with anything owed; a
    // partial payment would show up in this count.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 116 AND CONV_PROV_ID IS NOT NULL AND SALDO > 0"_qs)
                  .toInt(),
              0);
    EXPECT_EQ(reports.printed, QList<int>{int(id)});
    liquidation->finish();
}

// A draft saves its rows as changes under the new voucher, nothing paid;
// its payments are loaded again later and confirmed through the server,
// which refuses an untouched draft kept as a draft.
TEST_F(ProvCbteLiquidacionTest, ADraftIsSavedAndLaterConfirmedWithItsPayments)
{
    openWithVouchers();
    chooseState(*liquidation, *liquidation->cbCbteEst, u"Borrador"_qs);
    liquidation->acImputAll->trigger();
    liquidation->UpdateActions();
    liquidation->ok();
    // The first dialog is finished before the edit opens, because both work through the datasets
    // of MDC().
    liquidation->finish();
    const qint64 id = savedLiquidation();
    ASSERT_GT(id, 0) << lastBox().toStdString();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 11);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND CONFIRMADO = 'N'"_qs, {id}).toInt(), 3);

    auto edit = CreateUnownedForm<OpenLiqEdit>();
    edit->open(int(id));
    edit->ok();
    EXPECT_EQ(lastBox(), u"Debe realizar la imputación de al menos un comprobante para poder Aceptar la liquidación"_qs);

    TClientDataSet& rows = *MDC().tbCbteLiquidacion;
    rows.First();
    // The amount is changed in the dataset itself, as an edit of the row in the grid would do. It
    // makes the draft differ from what was loaded, which the refused OK above lacked.
    rows.Edit();
    rows.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money("-5"));
    EXPECT_EQ(rows.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), Currency()) << "a negative payment shows 0";
    rows.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money("600"));
    rows.Post();
    chooseState(*edit, *edit->cbCbteEst, u"Definitiva"_qs);
    // The expected value is computed from the current total, so the test need not know which
    // voucher is the first row. Were it the one of 1,000.00, the total would drop to 3,740.00 and
    // the commission to 93.50.
    EXPECT_EQ(edit->GetImpComision(), CalcComisionImporte(edit->GetTotalImput(), money("2.5")));
    // The payments date typed as its digits alone.
    edit->edFecPagos->clear();
    // The digits are read as day, month and two-digit year: 150424 becomes 15/04/24, saved as
    // 2024-04-15. The box is cleared beforehand so that they do not mix with a date already there.
    QTest::keyClicks(edit->edFecPagos, u"150424"_qs);
    edit->ok();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 12);
    // Only the first ten characters are compared, which leaves out any time part of the stored
    // value.
    EXPECT_EQ(scalar(u"SELECT FEC_PAGOS FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toString().left(10), u"2024-04-15"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND CONFIRMADO = 'S'"_qs, {id}).toInt(), 3);
    edit->finish();
}

// The commission dialog proposes the agreement's share of the total and
// refuses more than the total; 0 is accepted.
TEST_F(ProvCbteLiquidacionTest, TheCommissionDialogNeverTakesMoreThanTheTotal)
{
    const int agreement = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR LIKE 'Óptica Visión Norte%'"_qs).toInt();
    auto dialog = CreateUnownedForm<OpenComision>();
    dialog->open(agreement, money("100"));
    EXPECT_EQ(dialog->GetComision(), money("2.5"));
    // 150 exceeds the total of 100 and is refused with a message; 0 and 100 are the two ends of
    // the accepted range. An empty refusal means that OK must close with mrOk.
    const struct
    {
        const char* typed;
        QString refusal;
    } cases[] = {
        {"150", u"El importe de comisión no puede ser mayor que el monto total a pagar."_qs},
        {"0", QString()},
        {"100", QString()},
    };
    for (const auto& [typed, refusal] : cases) {
        // Boxes and modal result outlive a case, so both are reset. Otherwise an mrOk or a message
        // from the previous round could be taken for this one's outcome.
        boxes.boxes.clear();
        dialog->SetModalResult(mrNone);
        dialog->edComision->setText(QString::fromLatin1(typed));
        dialog->UpdateActions();
        dialog->acOk()->trigger();
        EXPECT_EQ(lastBox(), refusal) << typed;
        EXPECT_EQ(dialog->ModalResult() == mrOk, refusal.isEmpty()) << typed;
        EXPECT_EQ(dialog->edComision->text(), QString::fromLatin1(typed)) << "the typed value stays";
    }
    dialog->finish();
    // A negative rate gives a commission of zero, not a negative amount.
    EXPECT_EQ(CalcComisionImporte(money("100"), money("-2.5")), Currency());
}

// Shown, the dialog waits in the commission box with the proposal selected:
// what the clerk types replaces it.
TEST_F(ProvCbteLiquidacionTest, TheClerkTypesTheCommissionAsTheDialogOpens)
{
    const int agreement = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR LIKE 'Óptica Visión Norte%'"_qs).toInt();
    auto dialog = CreateUnownedForm<OpenComision>();
    dialog->open(agreement, money("100"));
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Fatal on purpose: the keys below go to whichever widget has the focus, and would test
    // nothing about this box if it were another.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edComision);
    // The comma is the decimal separator here. The text 1,5 must replace the proposed 2.5 entirely
    // to be read as 1.5.
    QTest::keyClicks(QApplication::focusWidget(), u"1,5"_qs);
    EXPECT_EQ(dialog->GetComision(), money("1.5"));
    dialog->hide();
    dialog->finish();
}

} // namespace ProvCbteLiquidacionTests

namespace ProvCbtesLiquidacionTests {

// Inserts liquidations by SQL instead of saving them through the dialog, which lets each test
// choose state and date freely, including an annulled one.
class ProvCbtesLiquidacionTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        // Must follow the creation of the module above, so that the session reaches it too.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdq.reset();
        ProvFacturaFixture::TearDown();
    }

    // Numbers the voucher 900 + state, so state 12 gives 912, which the description 13-912-X shows
    // later. One voucher per state therefore keeps the numbers distinct. The party is taken from
    // the agreement, and the key returned is the highest, that of the row just inserted.
    int liquidation(int state, const char* issued)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID, IMP_COMISION) SELECT 8250, 5, ?, ID, ?, 13, ?, 'X', 1000, 0, ?, 25 "
             "FROM CONVENIOS WHERE CONV_DSCR LIKE 'Óptica Visión Norte%'"_qs,
             {state, QString::fromLatin1(issued), 900 + state, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }
    // Leaves the cursor at the end of the list. The keys are sorted because the order of the rows
    // is not under test.
    static QList<int> listed(TwndProvCbtesLiquidacion& window)
    {
        QList<int> ids;
        TClientDataSet& list = *window.tbCbtesProv;
        for (list.First(); !list.Eof(); list.Next())
            ids.append(list.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::unique_ptr<TMDQ> mdq;
};

// Empty dates read as the widest period; annulled liquidations only when
// asked for; only a draft is opened for its payments.
TEST_F(ProvCbtesLiquidacionTest, TheBrowserListsTheLiquidationsAndEditsOnlyDrafts)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TwndProvCbtesLiquidacion"_qs), nullptr);
    const int draft = liquidation(11, "2024-08-01");
    // Dated far back on purpose: if an empty starting date fell back to a recent period, this
    // voucher would be missing from the list.
    const int final = liquidation(12, "1995-01-10");
    const int annulled = liquidation(0, "2024-08-02");
    auto window = CreateUnownedForm<TwndProvCbtesLiquidacion>();
    EXPECT_EQ(window->windowTitle(), u"Comprobantes de liquidación"_qs);
    window->edFecDesde->setText(QString());
    window->edFecHasta->setText(QString());
    window->acConsultar->trigger();
    EXPECT_EQ(listed(*window), (QList<int>{draft, final}));
    window->chkIncAnulados->setChecked(true);
    window->acConsultar->trigger();
    EXPECT_EQ(listed(*window), (QList<int>{draft, final, annulled}));
    // The cursor is where listed() left it, which does not matter because the helper gives each
    // liquidation a commission of 25.
    EXPECT_EQ(window->tbCbtesProv->FieldByName(u"ImpComision"_qs)->AsCurrency(), Currency::fromInt(25));
    // Moves to the final liquidation before the edit is run, since the edit acts on the current
    // row.
    ASSERT_TRUE(window->tbCbtesProv->Locate(u"CBTE_ID"_qs, final));
    EXPECT_EQ(window->CbteDscrNro(), u"Liquidación a proveedor 13-912-X"_qs);
    // A final liquidation is not opened: this returns without a dialog.
    window->acEditExecute();
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace ProvCbtesLiquidacionTests
