/*
 * Drives the fiscal receipt form and its detailed imputation dialog against the test database,
 * with a simulated Hasar printer in place of the real one. The fixture swaps the printer factory
 * for the length of a test and inserts the instalments a shop owes. The tests impute these from
 * the form's list, add cash and press OK, then read the outcome in the data module's tables or,
 * once the form has closed, in the database. The form, the dialog and the tests share the tables
 * of MDC(), so the current record of tbCbteSaldos decides which instalment a key or action works
 * on.
 */
#include "qntrcli/sales/uCbteFiscalImputDet.h"
#include "qntrcli/sales/uCliReciboFiscal.h"

#include "SalesVoucherFixture.h"

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace CliReciboFiscalTests {

constexpr int ReciboFiscal = 104;

// The fiscal receipt at a computer with the cash desk's Hasar printer,
// whose simulator keeps its journal in a temporary folder.
class FiscalReceiptFixture : public SalesVoucherFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base only leaves the base's own function, so the failure has to
        // be checked for here before anything builds on its setup.
        SalesVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Gives the test computer the lowest-numbered printer of brand 'H'. With no such printer
        // the subquery yields NULL and the computer has none assigned.
        exec(u"UPDATE PCS SET IMPR_FISCAL_ID = (SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES WHERE MARCA = 'H') "
             "WHERE PC_NOMBRE = 'PC'"_qs);
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        md->LoadSysParams();
        RegisterFiscalServices();
        // The call hands back the factory it replaces, kept for TearDown. The lambda holds a
        // pointer to this fixture, so it must not stay installed after the test, and it asks for
        // the journal path only when a simulator is built.
        saved = SetHasarFiscalFactory([this] { return std::make_unique<THasarSimulator>(journal(), QString()); });
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: first the factory that points into this fixture, then the module
        // created here, and the base last because the rest was built on top of it.
        SetHasarFiscalFactory(saved);
        mdr.reset();
        SalesVoucherFixture::TearDown();
    }
    // The folder belongs to the fixture object, and gtest builds a new one for each test, so no
    // test sees the journal of another.
    QString journal() const { return QDir(folder.path()).filePath(u"fiscal-journal.log"_qs); }

    // An instalment the shop owes on the account: one line of the
    // administrative-expenses concept (21 %), 3 units for 100.00 in all,
    // without tax rows of its own.
    int owe(int ctaID, const char* amount = "100")
    {
        // One date serves for issue, imputation and due date, so a test that needs an overdue
        // instalment has to move FEC_VENC back itself.
        const QString issued = u"2026-11-02"_qs;
        // The amount goes into both IMPORTE and SALDO: nothing of the instalment has been paid
        // yet.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, DISCRIMINA_IVA) VALUES (2, 1, ?, ?, ?, ?, ?, 3, 7001, 'A', "
             "?, ?, (SELECT MIN(USR_ID) FROM USUARIOS), 'N')"_qs,
             {shop, ctaID, issued, issued, issued, amount, amount});
        const int owed = lastCbteID();
        // The unit prices are fixed whatever the amount: 100.00 / 1.21 / 3 gives 27.55, and 27.55
        // with 21 % gives 33.34. Three times 33.34 is 100.02, which is why the line's amount is
        // stored on its own and not left to be multiplied out. The row is copied from the article,
        // so without 'GTOADM' in ARTICULOS no line would be inserted.
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DR, "
             "PR_FINAL_DR, PR_NETO_DET_DR, PR_FINAL_DET_DR, SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, "
             "DESCRIPCION, 3, 27.55, 33.34, 27.55, 33.34, 27.55, 33.34, ?, ?, ART_CLASIF_ID FROM ARTICULOS "
             "WHERE COD_ART = 'GTOADM'"_qs,
             {owed, amount, amount});
        return owed;
    }

    // The receipt for the shop, its owed list loaded with the instalment.
    int open(OpenVoucher<TdlgCliReciboFiscal>& shown)
    {
        // The client comes before the instalment, which is booked on the account the form then
        // shows, or on 0 when the form has no account frame. The list is loaded only after the
        // insert, or the new row would be missing from it.
        shown.frmCliente->SetCliID(shop);
        const int owed = owe(shown.frmCta ? shown.frmCta->CtaID() : 0);
        shown.LoadCbteSaldos();
        // Drops the grid's filter so that it cannot hide the instalment from the keys the tests
        // send.
        shown.tvCbtes->SetFilterCriteria({});
        // Besides checking that the instalment is listed, this leaves it as the current record,
        // which the callers rely on when they press plus or edit the row straight away.
        EXPECT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed));
        return owed;
    }

    std::unique_ptr<TMDR> mdr;
    QTemporaryDir folder;
    // The factory that was in place before SetUp, put back by TearDown.
    THasarFiscalFactory saved;
};

// Plus turns the instalment into a priced line with its tax; the values
// must make the total; OK saves the receipt with its imputation, lowers the
// instalment and prints on the fiscal printer, which numbers it.
TEST_F(FiscalReceiptFixture, AnImputedInstalmentIsPricedSavedAndPrintedOnTheFiscalPrinter)
{
    // Declared outside the lambda because the saved balance is checked against it after the form
    // has closed.
    int owed = 0;
    const int before = lastCbteID();
    run<TdlgCliReciboFiscal>(ReciboFiscal, [&](OpenVoucher<TdlgCliReciboFiscal>& shown) {
        EXPECT_EQ(shown.Mode(), TdlgCliReciboFiscal::ImputacionMode);
        QStringList pages;
        // Tabs the form keeps hidden are skipped, so the comparison covers the captions a clerk
        // sees and their order.
        for (TTabSheet* page : shown.pcCbteFooter()->Pages())
            if (page->TabVisible())
                pages << page->Caption();
        EXPECT_EQ(pages, (QStringList{u"&1. Totales"_qs, u"&2. Comprobantes a favor"_qs, u"&3. Nota"_qs}));
        owed = open(shown);
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        TFBClientDataSet& lines = *MDC().tbCbteDet;
        ASSERT_EQ(lines.RecordCount(), 1);
        EXPECT_EQ(amount(&lines, "PR_NETO"), money("27.55")) << "21 % taken out of 100.00 in 3 units";
        EXPECT_EQ(amount(&lines, "PR_FINAL"), money("33.34"));
        EXPECT_EQ(amount(&lines, "IMPORTE"), money("100"));
        EXPECT_EQ(amount(&lines, "PR_FINAL_TOTAL"), money("100"));
        ASSERT_EQ(MDC().tbCbteDetImpto->RecordCount(), 1);
        // The tax is that of the whole line: 100.00 less its net of 82.64. Taking three rounded
        // units of 27.55, or 82.65, from the total would give 17.35 instead.
        EXPECT_EQ(amount(MDC().tbCbteDetImpto, "MONTO_IMPTO"), money("17.36"));
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), money("100"));
        ASSERT_NE(shown.edImporte, nullptr) << "Importe Total beside the footer's rows";
        EXPECT_TRUE(shown.edImporte->isVisible());
        EXPECT_TRUE(shown.edImporte->text().contains(u"100"_qs)) << shown.edImporte->text().toStdString();
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed)) << "plus went on to the next voucher";
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        EXPECT_EQ(lines.RecordCount(), 1) << "imputing again adds no line";

        // Refreshes the actions by hand, so that the enabled state read next reflects the
        // imputation just made.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvo->Enabled());
        shown.acInsEfvo->Execute();
        // No amount was typed: the cash action itself brought in the 100.00 owed. OK needs this
        // match, since values that differ from the total are refused.
        ASSERT_EQ(shown.GetFPValoresTotal(), money("100"));
        const QString shownText = pressOk(shown);
        EXPECT_TRUE(shownText.startsWith(u"Confirma la emisión de: Recibo fiscal"_qs)) << shownText.toStdString()
            << " is the last box: nothing failed after it";
    });
    const int receipt = lastCbteID();
    ASSERT_GT(receipt, before);
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {receipt}).toInt(), 1)
        << "the printer's number";
    // The temporary folder starts out empty, so the file can only be there because the simulator
    // was used.
    EXPECT_TRUE(QFile::exists(journal()));

    // The instalment was inserted owing 100.00, so a balance of 0 shows the receipt paid it whole;
    // the next check finds the receipt line that points at the line it cancels.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {owed}).toDouble(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND CANCEL_CBTEDET_ID IS NOT NULL"_qs, {receipt})
                  .toInt(),
              1);
}

// An overdue instalment is paid with the surcharge the receipt works out:
// the receipt saves, the surcharge recorded against the instalment.
TEST_F(FiscalReceiptFixture, AnOverdueInstalmentPaidWithItsSurchargeSaves)
{
    int owed = 0;
    run<TdlgCliReciboFiscal>(ReciboFiscal, [&](OpenVoucher<TdlgCliReciboFiscal>& shown) {
        // Repeats the steps of open() by hand because the due date and the penalty rate must be
        // changed between inserting the instalment and loading the list that shows the surcharge.
        shown.frmCliente->SetCliID(shop);
        owed = owe(shown.frmCta ? shown.frmCta->CtaID() : 0);
        exec(u"UPDATE CBTES SET FEC_VENC = '2026-06-01', PUNIT_TASA_ID = 1, PUNIT_TASA_PORC = 12 WHERE CBTE_ID = ?"_qs,
             {owed});
        shown.LoadCbteSaldos();
        shown.tvCbtes->SetFilterCriteria({});
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed));
        // Without a surcharge above zero the rest would pass as an ordinary payment and prove
        // nothing about overdue ones.
        ASSERT_GT(amount(MDC().tbCbteSaldos, "IMP_RGO"), Currency());
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvo->Enabled());
        shown.acInsEfvo->Execute();
        const QString shownText = pressOk(shown);
        EXPECT_TRUE(shownText.startsWith(u"Confirma la emisión de: Recibo fiscal"_qs)) << shownText.toStdString();
    });
    // The record is looked up by the instalment's id, not the receipt's. The 2 is the same
    // ART_DTO_RGO_ID that the surcharge lines of the detail tests carry.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IMPUT_DTO_RGO WHERE CBTE_ID = ? AND ART_DTO_RGO_ID = 2"_qs, {owed}).toInt(),
              1);
}

// A new issue date lists what is owed then: the lines built from the
// earlier list go; leaving the date unchanged keeps them.
TEST_F(FiscalReceiptFixture, ANewIssueDateReloadsTheOwedVouchersAndDropsTheLines)
{
    run<TdlgCliReciboFiscal>(ReciboFiscal, [&](OpenVoucher<TdlgCliReciboFiscal>& shown) {
        const int owed = open(shown);
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        // Emits the signal of a finished edit without touching the date, as when the clerk merely
        // passes through the field.
        emit shown.edFecEmision->editingFinished();
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1) << "the same date keeps the lines";

        TField* issued = shown.DataSet()->FieldByName(u"FEC_EMISION"_qs);
        issued->SetAsDateTime(issued->AsDateTime().addDays(1));
        emit shown.edFecEmision->editingFinished();
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        EXPECT_EQ(shown.GetTotalImput(), Currency()) << "the list was loaded again";
        // The instalment, issued earlier, is still owed a day later, so the reload must list it
        // again, now with nothing imputed.
        EXPECT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed));
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), Currency());
    });
}

// Values short of the total are refused before anything is sent; switching
// to concepts drops the lines and releases the instalment, which F8 would
// then impute afresh.
TEST_F(FiscalReceiptFixture, ValuesShortOfTheTotalAreRefusedAndAModeSwitchReleasesTheInstalments)
{
    int owed = 0;
    run<TdlgCliReciboFiscal>(ReciboFiscal, [&](OpenVoucher<TdlgCliReciboFiscal>& shown) {
        owed = open(shown);
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        // Plus moves on to the next voucher, so the instalment has to be found again before its
        // fields are read.
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed));
        // CPDET reads 'N' while the instalment is imputed with plus and goes back to 'S' once it
        // is released, as checked after the mode switch.
        EXPECT_EQ(MDC().tbCbteSaldos->FieldByName(u"CPDET"_qs)->AsString(), u"N"_qs);
        // No value has been loaded, so 0 stands against a total of 100.00.
        EXPECT_EQ(pressOk(shown),
                  u"El total del comprobante no coincide con la suma de valores cargados y comprobantes a favor imputados."_qs);
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1) << "the receipt keeps its lines";

        shown.SetRecType(TdlgCliReciboFiscal::ConceptosMode);
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        EXPECT_EQ(shown.GetTotalImput(), Currency());
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed));
        EXPECT_EQ(MDC().tbCbteSaldos->FieldByName(u"CPDET"_qs)->AsString(), u"S"_qs);
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), Currency());
    });
    // The instalment was the last voucher inserted, so its id still being the highest means no
    // receipt followed it.
    EXPECT_EQ(lastCbteID(), owed) << "nothing was saved";
}

// The detailed imputation cancels the voucher whole: a surcharge left
// unimputed is refused, waived it passes.
TEST_F(FiscalReceiptFixture, TheDetailedImputationRefusesFinalBalancesLeftUnimputed)
{
    // The receipt is opened without run because it has to stay open underneath while the detail
    // dialog is driven twice over the same tables.
    TMDC& module = MDC();
    TFBClientDataSet& owed = *module.tbCbteSaldos;
    TFBClientDataSet& lines = *module.tbCbteImputDet;
    auto receipt = CreateUnownedForm<OpenVoucher<TdlgCliReciboFiscal>>();
    receipt->open(ReciboFiscal);
    open(*receipt);
    // The instalment imputed whole, with a surcharge of 10.00 not yet imputed.
    owed.Edit();
    // Written straight into the loaded row: 100.00 of principal and 10.00 of surcharge make a
    // final balance of 110.00, of which 100.00 is imputed. The 10.00 left over is what the first
    // step must be refused for.
    for (const auto& [name, value] :
         {std::pair{"IMP_RGO", "10"}, std::pair{"SALDO_FINAL", "110"}, std::pair{"MONTO_IMPUT", "100"}})
        owed.FieldByName(QLatin1String(name))->SetAsCurrency(money(value));
    owed.Post();
    lines.First();
    lines.Edit();
    lines.FieldByName(u"IMP_IMPUT"_qs)->SetAsCurrency(money("100"));
    lines.Post();
    // Adds the surcharge as a second line, beside the instalment's own. Its key of -2 is made up
    // for the test and lets each step find the line again.
    lines.Append();
    lines.FieldByName(u"CBTEDET_ID"_qs)->SetAsInteger(-2);
    lines.FieldByName(u"CBTE_ID"_qs)->SetValue(owed.FieldByName(u"CBTE_ID"_qs)->Value());
    lines.FieldByName(u"ART_DTO_RGO_ID"_qs)->SetAsInteger(2);
    lines.FieldByName(u"PORC_MAX_DTO"_qs)->SetAsCurrency(money("100"));
    lines.FieldByName(u"SALDO"_qs)->SetAsCurrency(money("10"));
    lines.FieldByName(u"IMP_IMPUT"_qs)->SetAsCurrency(Currency());
    lines.Post();

    // One attempt to close the dialog with OK. Qt::Key_unknown means no key is pressed first, and
    // an empty refusal means OK must be accepted.
    struct Step
    {
        const char* name;
        Qt::Key key;
        QString refusal;
    };
    // The order matters: the refused step is cancelled and must leave the 10.00 outstanding,
    // because the second step starts from the same rows.
    const Step steps[] = {
        {"the surcharge left unimputed", Qt::Key_unknown, u"Quedan saldos finales por imputar"_qs},
        {"the surcharge waived with minus", Qt::Key_Minus, QString()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Counted anew for each step, so that a box left from the step before is not taken for
        // this one's refusal.
        const qsizetype shownBoxes = boxes.boxes.size();
        QString afterOk;
        int result = -1;
        // The dialog blocks in the first function until it closes; the second recognises its
        // window and the third acts on it meanwhile.
        DriveModal([&] { result = ::ExecuteEdit<TdlgCbteFiscalImputDet>(false); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteFiscalImputDet*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<TdlgCbteFiscalImputDet*>(window);
                       ASSERT_TRUE(lines.Locate(u"CBTEDET_ID"_qs, -2));
                       if (step.key != Qt::Key_unknown)
                           QTest::keyClick(dialog.grdImputDet, step.key);
                       dialog.acOk()->Execute();
                       if (boxes.boxes.size() > shownBoxes)
                           afterOk = boxes.boxes.last().text;
                       // A refused OK leaves the dialog open, and without this cancel ExecuteEdit
                       // would not return.
                       if (dialog.isVisible())
                           dialog.acCancel()->Execute();
                   });
        if (step.refusal.isEmpty()) {
            EXPECT_EQ(result, mrOk);
            // Waiving turns the 10.00 into a discount: 110.00 less 10.00 leaves a final balance of
            // 100.00, exactly what is imputed, so nothing remains to refuse.
            EXPECT_EQ(amount(&owed, "IMP_DTO"), money("10")) << "the waived surcharge is the voucher's discount";
            EXPECT_EQ(amount(&owed, "SALDO_FINAL"), money("100"));
        } else {
            EXPECT_NE(result, mrOk);
            EXPECT_EQ(afterOk, step.refusal);
        }
    }
    receipt->finish();
}

// F8 on an instalment whose principal voucher's value still waits to be
// credited at a bank is refused before anything is imputed; once credited,
// F8 imputes the instalment whole and opens its detail, and cancelling that
// leaves the receipt as it was.
TEST_F(FiscalReceiptFixture, F8WaitsForTheBankToCreditThePrincipalVouchersValue)
{
    const int chequeBackedAid = scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 38"_qs).toInt();
    // Deleting first leaves a single row with 'S' for this property, whatever the database held
    // before.
    exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = 2 AND BZOPROP_ID = 27"_qs);
    exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (6, 27, 2, 'S')"_qs);
    // The principal voucher is a separate debt of 500.00 on account 0, apart from the instalment
    // of 100.00 that open() adds later.
    const int principal = owe(0, "500");
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (2, 500)"_qs);
    const int value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
         "VALUES (5, 1, 201, 'Banco de prueba', 1, '2020-01-01', '9901', 'N')"_qs);
    const int bank = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = '9901'"_qs).toInt();
    const int cash = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
    // Two movements of the same value: one in cash tied to the principal voucher, in state 1, and
    // one at the bank with no voucher, in state 4. Only VAL_ID leads from the principal to the
    // bank, so both rows must carry it. State 4 is what holds the imputation back.
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
         "VALUES (?, ?, ?, 1, 1, '2026-11-02', 500), (?, NULL, ?, 1, 4, '2026-11-03', 500)"_qs,
         {cash, principal, value, bank, value});

    TMDC& module = MDC();
    TFBClientDataSet& owed = *module.tbCbteSaldos;
    auto receipt = CreateUnownedForm<OpenVoucher<TdlgCliReciboFiscal>>();
    receipt->open(ReciboFiscal);
    open(*receipt);
    // The instalment of a cheque-backed aid, with a surcharge to detail.
    owed.Edit();
    owed.FieldByName(u"IMP_RGO"_qs)->SetAsCurrency(money("10"));
    owed.FieldByName(u"CBTE_PARENT_ID"_qs)->SetAsInteger(principal);
    owed.FieldByName(u"CBTE_PARENT_DEF_ID"_qs)->SetAsInteger(chequeBackedAid);
    owed.Post();

    const qsizetype shownBoxes = boxes.boxes.size();
    receipt->UpdateActions();
    receipt->acEditImput->trigger();
    ASSERT_EQ(boxes.boxes.size(), shownBoxes + 1);
    EXPECT_EQ(boxes.boxes.last().text, u"El valor asociado a este comprobante tiene movimientos Pendientes de Confirmar en "
                                       "una cuenta banco. \r\r\nNo puede realizar la imputación."_qs);
    EXPECT_EQ(receipt->GetTotalImput(), Currency());
    EXPECT_TRUE(module.tbCbteDet->IsEmpty());

    // Moving the bank's movement from state 4 to 1 is the only change between the refused attempt
    // and the one that goes through.
    exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = 1 WHERE CTA_ID = ?"_qs, {bank});
    // The checks inside the handler run only if the dialog appears; the flag keeps the test from
    // passing when it never does.
    bool detailShown = false;
    DriveModal([&] { receipt->acEditImput->trigger(); },
               [](QWidget* window) { return qobject_cast<TdlgCbteFiscalImputDet*>(window) != nullptr; },
               [&](QWidget* window) {
                   detailShown = true;
                   EXPECT_EQ(amount(&owed, "MONTO_IMPUT"), money("100")) << "imputed whole before the detail";
                   EXPECT_EQ(module.tbCbteDet->RecordCount(), 1);
                   qobject_cast<TdlgCbteFiscalImputDet*>(window)->acCancel()->Execute();
               });
    EXPECT_TRUE(detailShown);
    // The handler saw 100.00 imputed and one line, so these zeros show that cancelling took both
    // back, not that nothing had been done.
    EXPECT_EQ(receipt->GetTotalImput(), Currency()) << "cancel undoes the imputation F8 made";
    EXPECT_TRUE(module.tbCbteDet->IsEmpty());
    EXPECT_EQ(owed.FieldByName(u"CPDET"_qs)->AsString(), u"S"_qs);
    receipt->finish();
}

// Only surcharge lines take a discount in the detail's grid.
TEST_F(FiscalReceiptFixture, TheDetailEditsDiscountsOnSurchargeLinesOnly)
{
    TMDC& module = MDC();
    TFBClientDataSet& lines = *module.tbCbteImputDet;
    auto receipt = CreateUnownedForm<OpenVoucher<TdlgCliReciboFiscal>>();
    receipt->open(ReciboFiscal);
    open(*receipt);
    // With this surcharge line next to the instalment's own, the grid holds a line of each kind to
    // compare.
    lines.Append();
    lines.FieldByName(u"CBTEDET_ID"_qs)->SetAsInteger(-2);
    lines.FieldByName(u"CBTE_ID"_qs)->SetValue(module.tbCbteSaldos->FieldByName(u"CBTE_ID"_qs)->Value());
    lines.FieldByName(u"ART_DTO_RGO_ID"_qs)->SetAsInteger(2);
    lines.FieldByName(u"PORC_MAX_DTO"_qs)->SetAsCurrency(money("100"));
    lines.FieldByName(u"SALDO"_qs)->SetAsCurrency(money("10"));
    lines.Post();
    DriveModal([&] { ::ExecuteEdit<TdlgCbteFiscalImputDet>(false); },
               [](QWidget* window) { return qobject_cast<TdlgCbteFiscalImputDet*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCbteFiscalImputDet*>(window);
                   // Edit mode has to be on before the cells are asked whether they are editable.
                   dialog.acEditMode->Execute();
                   ASSERT_TRUE(dialog.EditMode());
                   QAbstractItemModel* model = dialog.grdImputDet->model();
                   int discount = -1;
                   // The discount column is found by its field name, so the test does not depend
                   // on the order of the grid's columns; -1 means it is absent.
                   for (int column = 0; column < model->columnCount(); ++column)
                       if (dialog.grdImputDet->Columns().value(column).fieldName == u"IMP_DTO_RGO")
                           discount = column;
                   ASSERT_GE(discount, 0);
                   for (int row = 0; row < model->rowCount(); ++row) {
                       // Reads the record behind each grid row by the same index, which holds as
                       // long as the grid shows the lines in the table's order.
                       const bool surcharge = lines.withRecord(row, [&] {
                           return lines.FieldByName(u"ART_DTO_RGO_ID"_qs)->AsInteger() == 2;
                       });
                       EXPECT_EQ(bool(model->flags(model->index(row, discount)) & Qt::ItemIsEditable), surcharge)
                           << "row " << row;
                   }
                   dialog.acCancel()->Execute();
               });
    receipt->finish();
}

} // namespace CliReciboFiscalTests
