#include "DemoFiles.h"
#include "LiqEditFixture.h"

#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/services/uCliCbteLiqEdit.h"
#include "qntrcli/services/uCliCbteLiqEditDet.h"
#include "qntrcli/services/uCliPagoService.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QToolBar>

namespace CliCbteLiqEditTests {

using CliCbteLiqEditTest = LiqEditFixture;

// The sheet has a row per member with what was asked of it; a draft offers
// draft and confirmed and may take and lose vouchers, a confirmed one may be
// made final but keeps its vouchers; digital payment shows its box checked
// and leaves imputing to the debits.
TEST_F(CliCbteLiqEditTest, OpeningFollowsTheStateAndTheAgreement)
{
    struct Case
    {
        int state;
        int states;
        bool insert;
    };
    for (const Case c : {Case{11, 2, true}, Case{13, 3, false}}) {
        SCOPED_TRACE(c.state);
        const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs}, c.state);
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, DOMICILIO) VALUES (?, 'Consejo General de Educación', "
             "'Córdoba 1200')"_qs,
             {liquidation});
        openEdit(liquidation);
        EXPECT_EQ(edit->windowTitle(), u"Carga de pagos por planilla"_qs);
        EXPECT_EQ(edit->pcFooter->tabText(0), u"&1. Totales"_qs) << "the footer's tabs numbered";
        EXPECT_EQ(edit->edRzSoc->text(), u"Consejo General de Educación"_qs) << "the counterparty heads the sheet";
        EXPECT_EQ(edit->edDom->text(), u"Córdoba 1200"_qs);
        edit->show();
        EXPECT_GE(edit->tvCbtes->viewport()->height(), 5 * edit->tvCbtes->rowHeight(0)) << "several members in sight";
        ASSERT_EQ(edit->tbCbteLiqEdit->RecordCount(), 2);
        EXPECT_EQ(memberAmount("IMPORTE"), money(15000));
        EXPECT_EQ(edit->tbCbteEstados->RecordCount(), c.states);
        edit->UpdateActions();
        EXPECT_EQ(edit->acInsertCbtes->isEnabled(), c.insert);
        EXPECT_TRUE(edit->chkPagoDigital->isVisible());
        EXPECT_TRUE(edit->chkPagoDigital->isChecked());
        EXPECT_FALSE(edit->acImputAll->isEnabled());
        edit->finish();
    }
}

// On a 1366x768 screen both sheets show every command of their «Liquidación»
// bar whole, none pushed into the bar's overflow menu.
TEST_F(CliCbteLiqEditTest, TheCommandBarsFitTheScreen)
{
    const int liquidation = insertLiquidation({u"A000091"_qs}, 11);
    const auto commandsOutOfSight = [](QWidget& dialog) {
        EXPECT_LE(dialog.width(), 1366);
        QStringList hidden;
        auto* bar = dialog.findChild<QToolBar*>(u"barImput"_qs);
        EXPECT_NE(bar, nullptr);
        if (bar)
            for (QAction* action : bar->actions()) {
                const QWidget* button = bar->widgetForAction(action);
                if (action->isVisible() && (!button || !button->isVisible()
                                            || button->geometry().right() >= bar->contentsRect().right()))
                    hidden.append(action->text());
            }
        return hidden;
    };
    openEdit(liquidation);
    EXPECT_EQ(commandsOutOfSight(*edit), QStringList());
    edit->finish();
    editBase = CreateUnownedForm<OpenEditBase>();
    editBase->open(liquidation);
    EXPECT_EQ(commandsOutOfSight(*editBase), QStringList());
}

// Each post of a member spreads its total in due order; "+" imputes what
// is left beyond the saved imputation, so no voucher takes the saved part twice.
TEST_F(CliCbteLiqEditTest, PostingAMemberSpreadsItsTotal)
{
    withoutDigitalPayment();
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs});
    saveFirstFee(liquidation, "A000092", 4000);
    openEdit(liquidation);
    toMember("A000091");
    type("IMPUT_SERVICIOS", 12000);
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(5000), money(5000), money(2000)}));
    EXPECT_EQ(edit->tbCbteLiqEdit->FieldByName(u"TIENE_IMPUT_PARCIAL"_qs)->AsString(), u"S"_qs);

    toMember("A000092");
    EXPECT_EQ(memberAmount("MONTO_IMPUT"), money(4000));
    edit->SetImputEditable(false);
    key(Qt::Key_Plus);
    toMember("A000092");
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(11000));
    EXPECT_EQ(imputations("A000092"), (QList<Currency>{money(5000), money(5000), money(5000)}));
    key(Qt::Key_Minus);
    toMember("A000092");
    EXPECT_EQ(imputations("A000092"), (QList<Currency>{money(4000), money(0), money(0)})) << "the saved part stays";
    EXPECT_EQ(edit->GetTotalImputacion(), money(12000 + 4000));

    // The typed amount stays in sight beside its clearing button: a click on
    // the figure leaves it, the button at the cell's end clears it.
    toMember("A000091");
    GridTableView& grid = *edit->tvCbtes;
    const QRect cell = grid.visualRect(grid.model()->index(grid.currentIndex().row(),
                                                            grid.ColumnByFieldName(u"IMPUT_SERVICIOS"_qs)));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(12000));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(0));
}

// A voucher a partial close applied stays in the liquidation; any other
// leaves, lowering its member's amount and the liquidation's total.
TEST_F(CliCbteLiqEditTest, RemovingAVoucherWithAnAppliedAmountIsRefused)
{
    withoutDigitalPayment();
    const int liquidation = insertLiquidation({u"A000091"_qs});
    saveFirstFee(liquidation, "A000091", 1000, 1000);
    openEdit(liquidation);
    edit->pcCbteDet->setCurrentWidget(edit->tsDetalle);
    TClientDataSet& rows = *MDC().tbCbteLiquidacion;
    ASSERT_EQ(rows.RecordCount(), 3);
    ASSERT_TRUE(rows.Locate(u"MONTO_APLIC"_qs, Variant(money(1000))));
    edit->UpdateActions();
    edit->acDeleteCbtes->trigger();
    EXPECT_TRUE(boxTexts().contains(u"No se puede excluir este comprobante de la liquidación. Tiene el menos un cierre "
                                    "parcial asociado."_qs));
    EXPECT_EQ(rows.RecordCount(), 3);
    rows.First();
    while (rows.FieldByName(u"MONTO_APLIC"_qs)->AsCurrency() > Currency())
        rows.Next();
    edit->UpdateActions();
    edit->acDeleteCbtes->trigger();
    EXPECT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(memberAmount("IMPORTE"), money(10000));
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(10000));
    // Saved again as a draft, with its new total.
    edit->ok();
    EXPECT_EQ(edit->ModalResult(), mrOk) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {liquidation}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {liquidation}).toDouble(), 10000.0);
}

} // namespace CliCbteLiqEditTests

namespace CliCbteLiqEditTests {

class CliCbteLiqEditSaveTest : public CliCbteLiqEditTest
{
protected:
    // OK; the refusal, or the last box shown, empty when none.
    QString pressOk()
    {
        const qsizetype before = boxes.boxes.size();
        try {
            edit->ok();
        } catch (const Exception& error) {
            return error.message();
        }
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }
    void choose(const Variant& state) { MDC().tbCbte->FieldByName(u"CBTE_EST_ID"_qs)->SetValue(state); }
    QVariant stored(const QString& sql, int liquidation) const { return scalar(sql, {liquidation}); }
};

// The checks in their order, each keeping the dialog open with its data.
TEST_F(CliCbteLiqEditSaveTest, TheChecksRefuseInOrderAndKeepTheSheet)
{
    withoutDigitalPayment("S");
    struct Case
    {
        const char* name;
        int opened;
        Variant state;
        int services;
        const char* date;
        bool partialClose;
        const char* refusal;
    };
    const Case cases[] = {
        {"no state", 13, Variant::null(), 0, "", false,
         "Debe seleccionar el Estado en el que se guardará la liquidación."},
        {"draft to final", 11, 12, 5000, "15/04/2024", false, "La liquidación no puede pasar de Borrador a Definitiva."},
        {"final with nothing imputed", 13, 12, 0, "15/04/2024", false,
         "Debe realizar la imputación de al menos un comprobante para poder Aceptar la liquidación"},
        {"final without date", 13, 12, 5000, "", false, "Debe ingresar la Fecha en la que impactarán los pagos."},
        {"partial close without date", 13, 13, 5000, "", true,
         "Para realizar cierres parciales debe ingresar la Fecha en la que impactarán los pagos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int liquidation = insertLiquidation({u"A000091"_qs}, c.opened);
        openEdit(liquidation);
        if (c.services)
            type("IMPUT_SERVICIOS", c.services);
        edit->edFecPagos->setText(QString::fromLatin1(c.date));
        edit->chkAplicar->setChecked(c.partialClose);
        choose(c.state);
        EXPECT_EQ(pressOk(), QString::fromUtf8(c.refusal));
        EXPECT_NE(edit->ModalResult(), mrOk);
        EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(c.services));
        EXPECT_EQ(stored(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, liquidation).toInt(), c.opened);
        edit->finish();
    }
}

// A day that does not exist is refused as such, not asked for as if none
// were typed; the box keeps the focus with its text selected, so the date
// typed next replaces it.
TEST_F(CliCbteLiqEditSaveTest, AnImpossiblePaymentsDateIsRefusedAndTypedAgain)
{
    withoutDigitalPayment("S");
    openEdit(insertLiquidation({u"A000091"_qs}, 13));
    type("IMPUT_SERVICIOS", 5000);
    choose(12);
    edit->edFecPagos->setFocus();
    QTest::keyClicks(edit->edFecPagos, u"31/02/2026"_qs);
    EXPECT_EQ(pressOk(), u"'31/02/2026' no es una fecha válida"_qs);
    EXPECT_NE(edit->ModalResult(), mrOk);
    EXPECT_TRUE(edit->edFecPagos->hasFocus());
    QTest::keyClicks(edit->edFecPagos, u"18/12/2026"_qs);
    EXPECT_EQ(edit->edFecPagos->text(), u"18/12/2026"_qs);
}

// A partial close marks every row with the payments date and lifts an
// imputation below what was applied; the server applies the marked rows.
TEST_F(CliCbteLiqEditSaveTest, APartialCloseMarksTheRowsAndKeepsWhatWasApplied)
{
    withoutDigitalPayment("S");
    const int liquidation = insertLiquidation({u"A000091"_qs}, 13);
    saveFirstFee(liquidation, "A000091", 35, 35);
    openEdit(liquidation);
    EXPECT_TRUE(edit->chkAplicar->isEnabled());
    type("IMPUT_SERVICIOS", -15);
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(0)) << "below the saved imputation";
    // The exact-amount detail edits the rows themselves.
    TClientDataSet& rows = *MDC().tbCbteLiquidacion;
    ASSERT_TRUE(rows.Locate(u"MONTO_APLIC"_qs, Variant(money(35))));
    rows.Edit();
    rows.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money(20));
    rows.Post();
    edit->edFecPagos->clear();
    QTest::keyClicks(edit->edFecPagos, u"150424"_qs);
    edit->chkAplicar->setChecked(true);
    EXPECT_EQ(pressOk(), u"El Comprobante de Liquidación se guardará como: Confirmada"_qs);
    EXPECT_EQ(edit->ModalResult(), mrOk);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND APLICAR = 'S' AND FEC_PAGOS = '2024-04-15'"_qs,
                     liquidation)
                  .toInt(),
              3);
    EXPECT_EQ(stored(u"SELECT MAX(MONTO_IMPUT) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, liquidation).toDouble(), 35.0);
}

// Made final, the liquidation applies its payments and its pending debits
// are cancelled.
TEST_F(CliCbteLiqEditSaveTest, AFinalSaveCancelsThePendingDebits)
{
    ParamSys().ApiPagoDigitalID = 2;
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs}, 13);
    Variant result;
    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, TDateTime::encodeDate(2030, 3, 15));
    ASSERT_EQ(result[1].toInt(), 2);
    openEdit(liquidation);
    toMember("A000091");
    type("IMPUT_SERVICIOS", 15000);
    edit->edFecPagos->setText(u"15/04/2024"_qs);
    choose(12);
    pressOk();
    EXPECT_EQ(edit->ModalResult(), mrOk);
    EXPECT_EQ(stored(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, liquidation).toInt(), 12);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND CONFIRMADO = 'S'"_qs, liquidation).toInt(), 3);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM DEBITOS_AUT WHERE CBTE_ID = ? AND ESTADO = 'Cancelado'"_qs, liquidation)
                  .toInt(),
              2);
    EXPECT_EQ(stored(u"SELECT RESUMEN FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ? ORDER BY DEBITO_LOG_ID DESC LIMIT 1"_qs,
                     liquidation)
                  .toString(),
              u"Se cancelaron todos los débitos automáticos"_qs);
}

} // namespace CliCbteLiqEditTests

namespace CliCbteLiqEditTests {

// Two lines of one member add up in services and leave the last as the
// exact amount; a line with another separator, one of no member and a
// rejected one impute nothing, and the one of no member is counted. The
// preview's total counts the valid rows only, its footer every row, formatted as the amounts.
TEST_F(CliCbteLiqEditTest, AReturnedFileAddsEachMembersPayments)
{
    withoutDigitalPayment();
    inputFormat(u"COD_BZO"_qs);
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs});
    openEdit(liquidation);
    // Windows-1252, as the parties' programs write, and a line over the reader's cap.
    edit->edArchivo->setText(writeFile("A000091;30,00;OK\r\nA000091;20,00;OK\r\nA000092;1500.25;OK\r\n"
                                       "Z999;10,00;OK\r\nA000093;5,00;RECH\r\n\xD1" "999;10,00;OK\r\n"
                                       + QByteArray(TextFileLines::MaxLineBytes + 1, 'x') + "\r\n"));
    edit->UpdateActions();
    throughPreview([&] { edit->acImportar->trigger(); }, [&](TdlgArchPreview& preview) {
        EXPECT_EQ(preview.windowTitle(), u"Vista Previa"_qs);
        TClientDataSet& rows = *MDS().tbArchPreview;
        EXPECT_EQ(rows.RecordCount(), 6);
        EXPECT_TRUE(rows.Locate(u"CODIGO"_qs, u"Ñ999"_qs));
        EXPECT_EQ(preview.GetTotalImput(), money(50));
        EXPECT_EQ(preview.tvPreview->FooterSummaryValue(preview.tvPreview->ColumnByFieldName(u"IMPORTE"_qs)).toCurrency(),
                  money(75));
        EXPECT_EQ(preview.tvPreview->FooterSummaryText(preview.tvPreview->ColumnByFieldName(u"IMPORTE"_qs)),
                  u"$ 75,00"_qs)
            << "the sum reads like its amounts";
        return true;
    });
    ASSERT_EQ(edit->LineErrors.size(), 1);
    EXPECT_TRUE(edit->LineErrors[0].startsWith(u"Línea 7: "_qs)) << edit->LineErrors[0].toStdString();
    EXPECT_TRUE(boxTexts().contains(u"2 filas no imputadas"_qs)) << boxTexts().join(u'|').toStdString();
    toMember("A000091");
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(50));
    EXPECT_EQ(memberAmount("IMPUT_MONTO_EXACTO"), money(20));
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(50), money(0), money(0)}));
    toMember("A000092");
    EXPECT_EQ(memberAmount("Imputacion"), Currency());
    EXPECT_FALSE(MDS().tbArchPreview->Active()) << "the preview rows are released";
}

// With "Acumular Imput. Guardada" off a payment replaces what was saved;
// on, it adds to it; a cancelled preview changes nothing.
TEST_F(CliCbteLiqEditTest, KeepingTheSavedImputationIsTheClerksChoice)
{
    withoutDigitalPayment();
    inputFormat(u"COD_BZO"_qs);
    struct Case
    {
        bool keep;
        bool accept;
        int first;
        int saved;
    };
    for (const Case c : {Case{false, true, 30, 0}, Case{true, true, 4030, 4000}, Case{true, false, 4000, 4000}}) {
        SCOPED_TRACE(c.keep);
        const int liquidation = insertLiquidation({u"A000091"_qs});
        saveFirstFee(liquidation, "A000091", 4000);
        openEdit(liquidation);
        edit->chkAcumula->setChecked(c.keep);
        edit->edArchivo->setText(writeFile("A000091;30,00;OK\r\n"));
        edit->UpdateActions();
        throughPreview([&] { edit->acImportar->trigger(); }, [&](TdlgArchPreview&) { return c.accept; });
        EXPECT_EQ(memberAmount("MONTO_IMPUT"), money(c.saved));
        EXPECT_EQ(imputations("A000091").value(0), money(c.first));
        edit->finish();
    }
}

// The debits' results become a payments file of their own: a collected
// debit pays the member what was asked of it, a rejected one and a member
// whose key is not a bank account's pay nothing, and the file is gone.
TEST_F(CliCbteLiqEditTest, DebitResultsPayTheCollectedMembers)
{
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs, u"A000093"_qs});
    exec(u"UPDATE CBTE_LIQ SET FEC_DEBITO = '2024-08-15', EST_DEBITO = CASE (SELECT K.COD_CLI FROM CBTES C "
         "JOIN CLIENTES K ON K.CLI_ID = C.ID WHERE C.CBTE_ID = CBTE_LIQ.CBTE_CANCEL_ID) WHEN 'A000092' THEN "
         "'Rechazado' ELSE 'Cobrado' END WHERE CBTE_ID = ?"_qs,
         {liquidation});
    exec(u"UPDATE CLI_CONV_COD SET COD_CONV = '12345' WHERE COD_CONV = ?"_qs, {cbu(u"A000093"_qs)});
    openEdit(liquidation);
    ASSERT_TRUE(edit->chkPagoDigital->isChecked());
    QString path;
    throughPreview([&] { edit->acImportar->trigger(); }, [&](TdlgArchPreview& preview) {
        path = preview.FArchivo;
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE(QFile(path).permissions() & QFileDevice::ReadOwner);
        EXPECT_FALSE(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
        EXPECT_EQ(preview.lbArchivo->text(), u"Débitos automáticos"_qs);
        EXPECT_EQ(MDS().tbArchPreview->RecordCount(), 2) << "the short key is left out";
        EXPECT_EQ(preview.GetTotalImput(), money(15000));
        return true;
    });
    EXPECT_FALSE(path.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    toMember("A000091");
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(15000));
    EXPECT_EQ(memberAmount("IMPUT_MONTO_EXACTO"), money(15000));
    toMember("A000092");
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), Currency());

    // Without a debit date nothing can be loaded.
    edit->finish();
    exec(u"UPDATE CBTE_LIQ SET FEC_DEBITO = NULL WHERE CBTE_ID = ?"_qs, {liquidation});
    openEdit(liquidation);
    edit->UpdateActions();
    edit->acImportar->trigger();
    EXPECT_EQ(boxTexts().last(), u"No es posible cargar los débitos automáticos"_qs);
}

// A debit's result states one debit: loaded again in the same sitting, or
// after the liquidation was saved with it, it pays the member nothing more;
// a member whose saved imputation falls short of the debit still takes it.
TEST_F(CliCbteLiqEditTest, ACollectedDebitCountsOnce)
{
    struct Case
    {
        int saved;
        int loads;
        int total;
        bool leftOut;
    };
    for (const Case c : {Case{0, 2, 15000, true}, Case{15000, 1, 15000, true}, Case{4000, 1, 19000, false}}) {
        SCOPED_TRACE(c.saved);
        boxes.boxes.clear();
        const int liquidation = insertLiquidation({u"A000091"_qs});
        exec(u"UPDATE CBTE_LIQ SET FEC_DEBITO = '2024-08-15', EST_DEBITO = 'Cobrado' WHERE CBTE_ID = ?"_qs,
             {liquidation});
        saveFirstFee(liquidation, "A000091", c.saved);
        openEdit(liquidation);
        ASSERT_TRUE(edit->chkAcumula->isChecked());
        for (int load = 0; load < c.loads; ++load)
            throughPreview([&] { edit->acImportar->trigger(); }, [](TdlgArchPreview&) { return true; });
        toMember("A000091");
        EXPECT_EQ(memberAmount("Imputacion"), money(c.total));
        EXPECT_EQ(boxTexts().contains(u"Débitos cobrados que ya estaban imputados y no se cargaron otra vez: 1"_qs),
                  c.leftOut)
            << boxTexts().join(u'|').toStdString();
        Currency spread;
        for (const Currency& imputed : imputations("A000091"))
            spread += imputed;
        EXPECT_EQ(spread, money(c.total)) << "the vouchers hold what the member paid";
        edit->finish();
    }
}

} // namespace CliCbteLiqEditTests

namespace CliCbteLiqEditTests {

// In exact-amount mode the payment of 50 goes to the voucher of 50; the
// detail refuses to take 80 for it instead, keeping what was typed, and
// its cancel puts every row back.
TEST_F(CliCbteLiqEditTest, TheExactAmountDetailAcceptsOnlyTheDebitedAmount)
{
    exec(u"UPDATE CONVENIOS SET PAGO_DIGITAL = 'N', IMPUT_MONTO_EXACTO = 'S' WHERE CONV_ID = ?"_qs, {agreement});
    const int liquidation = insertLiquidation({u"A000091"_qs});
    exec(u"UPDATE CBTE_LIQ SET IMPORTE = CASE WHEN CBTE_LIQ_ID = (SELECT MIN(CBTE_LIQ_ID) FROM CBTE_LIQ WHERE CBTE_ID = ?) "
         "THEN 80 ELSE 50 END WHERE CBTE_ID = ?"_qs,
         {liquidation, liquidation});
    openEdit(liquidation);
    edit->tbCbteLiqEdit->Edit();
    edit->tbCbteLiqEdit->FieldByName(u"IMPUT_MONTO_EXACTO"_qs)->SetAsCurrency(money(50));
    type("IMPUT_SERVICIOS", 50);
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(0), money(50), money(0)}));
    edit->UpdateActions();
    ASSERT_TRUE(edit->acEditImput->isEnabled());
    driveModal<TdlgCliCbteLiqEditDet>([&] { edit->acEditImput->trigger(); }, [&](TdlgCliCbteLiqEditDet& detail) {
        EXPECT_EQ(detail.FSaldo, Currency());
        const auto press = [&](Qt::Key pressed) {
            QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
            QApplication::sendEvent(detail.tvCbteDet, &event);
        };
        MDC().tbCbteLiquidacion->First();
        press(Qt::Key_Plus);
        press(Qt::Key_Minus);
        EXPECT_EQ(detail.FSaldo, money(-30));
        detail.UpdateActions();
        detail.acOk()->trigger();
        EXPECT_TRUE(boxTexts().contains(u"El importe imputado debe ser igual al importe debitado."_qs));
        EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(80), money(0), money(0)})) << "kept as typed";
        detail.acCancel()->trigger();
    });
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(0), money(50), money(0)}));
}

} // namespace CliCbteLiqEditTests

namespace CliCbteLiqEditTests {

// The preview's rows go one by one; without rows it cannot be accepted.
TEST_F(CliCbteLiqEditTest, ThePreviewRemovesRowsAndNeedsOneToAccept)
{
    withoutDigitalPayment();
    inputFormat(u"COD_BZO"_qs);
    openEdit(insertLiquidation({u"A000091"_qs}));
    edit->edArchivo->setText(writeFile("A000091;30,00;OK\r\nA000091;20,00;OK\r\n"));
    edit->UpdateActions();
    throughPreview([&] { edit->acImportar->trigger(); }, [&](TdlgArchPreview& preview) {
        preview.UpdateActions();
        EXPECT_TRUE(preview.acOk()->isEnabled());
        MDS().tbArchPreview->First();
        preview.acDelRecord->trigger();
        EXPECT_EQ(preview.GetTotalImput(), money(20));
        preview.UpdateActions();
        preview.acDelRecord->trigger();
        preview.UpdateActions();
        EXPECT_FALSE(preview.acOk()->isEnabled());
        return false;
    });
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), Currency());
}

// Loading needs an agreement with an input file that has a section.
TEST_F(CliCbteLiqEditTest, LoadingNeedsTheAgreementsInputFile)
{
    withoutDigitalPayment();
    openEdit(insertLiquidation({u"A000091"_qs}));
    edit->edArchivo->setText(writeFile("A000091;30,00;OK\r\n"));
    edit->UpdateActions();
    edit->acImportar->trigger();
    EXPECT_EQ(boxTexts().last(), u"No se encontraron archivos de entrada asociados al convenio."_qs);
    const int archivo = inputFormat(u"COD_BZO"_qs);
    exec(u"DELETE FROM ARCH_SEC WHERE ARCH_ID = ?"_qs, {archivo});
    edit->acImportar->trigger();
    EXPECT_EQ(boxTexts().last(), u"No se encontraron secciones asociadas al archivo."_qs);
}

// The demo's payroll agreement returns its members' payments by file
// number, which its member sheet reads: each payment goes to the member's
// services and pays its oldest fee first.
TEST_F(CliCbteLiqEditTest, TheDemoPayrollReturnPaysItsMembersByFileNumber)
{
    agreement = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR = 'Municipalidad de Rosario - Planilla'"_qs).toInt();
    ASSERT_GT(agreement, 0);
    openEdit(liquidateAgreement());
    edit->edArchivo->setText(DemoFile("rendicion-municipalidad.txt"));
    edit->UpdateActions();
    ASSERT_TRUE(edit->acImportar->isEnabled());
    throughPreview([&] { edit->acImportar->trigger(); }, [](TdlgArchPreview&) { return true; });
    EXPECT_TRUE(edit->LineErrors.isEmpty()) << edit->LineErrors.join(u'|').toStdString();
    toMember("A000094");
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(5000));
    EXPECT_EQ(imputations("A000094"), (QList<Currency>{money(5000), money(0)}));
    EXPECT_EQ(imputations("A000095"), (QList<Currency>{money(2500), money(0)}));
}

} // namespace CliCbteLiqEditTests

namespace CliCbteLiqEditTests {

// Deleting the selected members drops their vouchers but spares, silently,
// a member with a saved imputation; deleting a member's saved imputation
// spreads its new amounts alone.
TEST_F(CliCbteLiqEditTest, MembersAndSavedImputationsAreRemovedOnlyWhereNothingIsKept)
{
    withoutDigitalPayment();
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs, u"A000093"_qs});
    saveFirstFee(liquidation, "A000092", 4000);
    openEdit(liquidation);
    edit->tvCbtes->SelectAllRows();
    edit->UpdateActions();
    edit->acDelCbtesSelec->trigger();
    ASSERT_EQ(edit->tbCbteLiqEdit->RecordCount(), 1);
    EXPECT_EQ(edit->tbCbteLiqEdit->FieldByName(u"COD_BZO"_qs)->AsString(), u"A000092"_qs);
    EXPECT_EQ(MDC().tbCbteLiquidacion->RecordCount(), 3);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(15000));

    type("IMPUT_SERVICIOS", 1000);
    EXPECT_EQ(imputations("A000092"), (QList<Currency>{money(5000), money(0), money(0)}));
    edit->UpdateActions();
    ASSERT_TRUE(edit->acDelImputGuard->isEnabled());
    edit->acDelImputGuard->trigger();
    EXPECT_EQ(memberAmount("MONTO_IMPUT"), Currency());
    EXPECT_EQ(imputations("A000092"), (QList<Currency>{money(1000), money(0), money(0)}));
}

} // namespace CliCbteLiqEditTests

namespace CliCbteLiqEditTests {

// Exact-amount agreements ask before saving partial imputations; no keeps
// the sheet as it was.
TEST_F(CliCbteLiqEditSaveTest, PartialImputationsAreQuestionedInExactAmountMode)
{
    exec(u"UPDATE CONVENIOS SET PAGO_DIGITAL = 'N', IMPUT_MONTO_EXACTO = 'S' WHERE CONV_ID = ?"_qs, {agreement});
    const int liquidation = insertLiquidation({u"A000091"_qs}, 11);
    openEdit(liquidation);
    type("IMPUT_SERVICIOS", 3000);
    boxes.answers = {mrNo};
    EXPECT_EQ(pressOk(), u"Hay comprobantes con imputaciones parciales. ¿Desea continuar?"_qs);
    EXPECT_NE(edit->ModalResult(), mrOk);
    EXPECT_EQ(memberAmount("IMPUT_SERVICIOS"), money(3000));
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND MONTO_IMPUT > 0"_qs, liquidation).toInt(), 0);
}

} // namespace CliCbteLiqEditTests
