#include "ClientViewerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QMap>
#include <QScreen>
#include <QScrollBar>

namespace CliCreditViewsTests {

// An economic aid (definition 206) of two instalments (231) due on 13 and
// 20 March, the first paid on the 10th by a receipt.
class CliCreditViewsTest : public ClientViewerFixture
{
protected:
    void SetUp() override
    {
        ClientViewerFixture::SetUp();
        if (HasFatalFailure())
            return;
        definition(206, 1, 6);
        definition(231, 1, 31);
        definition(222, 1, 22);
        definition(236, 1, 36);
        aid = insert(206, 700);
        first = instalment(1, u"2026-03-13"_qs);
        second = instalment(2, u"2026-03-20"_qs);
        receipt = insert(4, 710);
        payment(receipt, first, 100, 5, 10, 95);
    }

    int instalment(int number, const QString& due)
    {
        const int id = insert(231, number);
        exec(u"UPDATE CBTES SET FEC_VENC = ? WHERE CBTE_ID = ?"_qs, {due, id});
        exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs, {id, aid});
        return id;
    }

    void payment(int paying, int paid, double saldo, double rgo, double dto, double amount)
    {
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, SALDO, IMP_RGO, IMP_DTO, MONTO_IMPUT, "
             "BZO_ID, ID, FEC_EMISION) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, '2026-03-10')"_qs,
             {paying, paid, paying, saldo, rgo, dto, amount, client});
    }

    int aid = 0, first = 0, second = 0, receipt = 0;
};

// On a 1366x768 screen, less a title bar and a task bar, the loan's viewer
// shows its conditions, its footer's totals and its buttons whole.
TEST_F(CliCreditViewsTest, AnAidsViewerFitsALaptopScreen)
{
    constexpr int TitleAndTaskBars = 30 + 40;
    // Its account's row makes the header as tall as it gets.
    exec(u"UPDATE CBTES SET CTA_ID = (SELECT MIN(CTA_ID) FROM CUENTAS) WHERE CBTE_ID = ?"_qs, {aid});
    view(aid, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliAECView>(viewer);
        ASSERT_TRUE(shown.edCuenta->isVisibleTo(&shown));
        EXPECT_LE(shown.minimumSizeHint().height() + TitleAndTaskBars, 768);
        EXPECT_LE(shown.height() + TitleAndTaskBars, 768);
        shown.resize(shown.width(), 768 - TitleAndTaskBars);
        QApplication::processEvents();
        const QRect window = shown.rect();
        for (QWidget* reached : {static_cast<QWidget*>(shown.pnlBottom()), static_cast<QWidget*>(shown.edImporte),
                                 static_cast<QWidget*>(shown.edSaldo)}) {
            const QRect place(reached->mapTo(&shown, QPoint()), reached->size());
            EXPECT_TRUE(window.contains(place)) << reached->objectName().toStdString();
            EXPECT_GE(reached->height(), reached->minimumSizeHint().height()) << reached->objectName().toStdString();
        }
        for (QWidget* field : shown.tsDatos->findChildren<TDBTextEdit*>())
            EXPECT_GE(field->height(), field->minimumSizeHint().height()) << field->objectName().toStdString();
    });
}

// The loan's amounts read as amounts on its «Datos» page.
TEST_F(CliCreditViewsTest, TheAidsDataShowItsAmountsFormatted)
{
    exec(u"UPDATE CBTES SET IMP_SOLICITADO = 60000, IMP_DOCUMENTADO = 60000 WHERE CBTE_ID = ?"_qs, {aid});
    view(aid, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliAECView>(viewer);
        QStringList amounts;
        for (TDBTextEdit* field : shown.tsDatos->findChildren<TDBTextEdit*>())
            if (field->DataBinding()->DataField().startsWith(u"IMP_"_qs))
                amounts.append(field->text());
        EXPECT_EQ(amounts, (QStringList{u"60.000,00"_qs, u"60.000,00"_qs}));
    });
}

// The schedule's and the payments' columns are wider than the viewer opens:
// showing either widens it, within the screen, so that they fit without
// scrolling sideways when the screen has the room (a 1366 wide one has).
TEST_F(CliCreditViewsTest, AnAidsListsWidenItsViewerToFit)
{
    for (const bool schedule : {true, false}) {
        SCOPED_TRACE(schedule ? "Liquidación" : "Cuotas Pagas");
        view(aid, [&](TdlgCustomCbteView& viewer) {
            auto& shown = as<TdlgCliAECView>(viewer);
            const int opened = shown.width();
            shown.pcCbteDet->SetActivePage(schedule ? shown.tsLiquidacion : shown.tsCuotasPagas);
            QApplication::processEvents();
            const GridTableView& list = schedule ? *shown.grdCuotasAEC : *shown.grdCbteImputCuotas;
            const QRect workArea = shown.screen()->availableGeometry();
            EXPECT_GT(shown.width(), opened);
            EXPECT_TRUE(workArea.contains(shown.frameGeometry()));
            if (shown.frameGeometry().width() < workArea.width()) {
                EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
            }
        });
    }
}

// The aid lists its schedule and its paid instalments: the final balance
// is the balance plus surcharge less discount, never below 0, and a payment
// three days early is -3 days late. Without reversions that page is hidden.
TEST_F(CliCreditViewsTest, AnAidShowsItsScheduleAndPayments)
{
    const int other = insert(4, 711);
    payment(other, second, 5, 0, 10, 1);
    view(aid, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliAECView>(viewer);
        EXPECT_EQ(shown.pcCbteDet->ActivePage(), shown.tsDatos);
        EXPECT_FALSE(shown.tsReverParent->TabVisible());
        EXPECT_FALSE(shown.tsReversiones->TabVisible());
        shown.pcCbteDet->SetActivePage(shown.tsLiquidacion);
        EXPECT_EQ(shown.tbCuotasAEC->RecordCount(), 2);
        shown.pcCbteDet->SetActivePage(shown.tsCuotasPagas);
        TFBClientDataSet& paid = *shown.tbCbteImputCuotas;
        ASSERT_TRUE(paid.Locate(u"CBTE_ID"_qs, receipt));
        EXPECT_EQ(paid.FieldByName(u"ImpSaldoCuota"_qs)->AsCurrency(), Currency::parse(u"95.00"));
        EXPECT_EQ(paid.FieldByName(u"DiasAtraso"_qs)->AsInteger(), -3);
        ASSERT_TRUE(paid.Locate(u"CBTE_ID"_qs, other));
        EXPECT_EQ(paid.FieldByName(u"ImpSaldoCuota"_qs)->AsCurrency(), Currency());
    });
    const int reversal = insert(3, 712);
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID) "
         "VALUES (?, ?, ?, 121, 1, ?)"_qs,
         {reversal, aid, reversal, client});
    view(aid, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliAECView>(viewer);
        EXPECT_TRUE(shown.tsReverParent->TabVisible());
        EXPECT_FALSE(shown.tsReversiones->TabVisible());
    });
}

// An instalment reads its loan's data by the loan's key, or by its own
// when it belongs to none; its payments show what paid it.
TEST_F(CliCreditViewsTest, AnInstalmentReadsItsLoanOrItself)
{
    view(first, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCbteCuotaView>(viewer);
        EXPECT_EQ(shown.tbAyudaEcon->Params().ParamByName(u"CBTE_ID"_qs).Value().toInt(), aid);
        EXPECT_EQ(shown.edNroCuota->text(), u"1"_qs);
        shown.pcCbteDet->SetActivePage(shown.tsPagos);
        ASSERT_EQ(shown.tbCbtePagos->RecordCount(), 1);
        EXPECT_EQ(shown.tbCbtePagos->FieldByName(u"ImpSaldoCuota"_qs)->AsCurrency(), Currency::parse(u"95.00"));
        EXPECT_TRUE(shown.tbCbtePagos->FieldByName(u"CbteAplicDscr"_qs)->AsString().endsWith(u"5-710-A"_qs));
    });
    const int loose = insert(231, 9);
    view(loose, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(as<TdlgCliCbteCuotaView>(viewer).tbAyudaEcon->Params().ParamByName(u"CBTE_ID"_qs).Value().toInt(),
                  loose);
    });
}

// "Tasas" shows only for an instalment of a variable rate.
TEST_F(CliCreditViewsTest, TheRatesPageIsOnlyForVariableRates)
{
    const auto tasas = [&] {
        bool visible = false;
        view(first, [&](TdlgCustomCbteView& viewer) { visible = as<TdlgCliCbteCuotaView>(viewer).tsTasas->TabVisible(); });
        return visible;
    };
    EXPECT_FALSE(tasas());
    exec(u"UPDATE TASAS_INT SET IS_FIXED = 'N' WHERE TASAS_INT_ID = (SELECT MIN(TASAS_INT_ID) FROM TASAS_INT)"_qs);
    exec(u"UPDATE CBTES SET TASA_INT_ID = (SELECT MIN(TASAS_INT_ID) FROM TASAS_INT) WHERE CBTE_ID = ?"_qs, {first});
    EXPECT_TRUE(tasas());
}

// A certificate counts the days to maturity and the days late of what paid
// it, never negative.
TEST_F(CliCreditViewsTest, ACertificateCountsDaysWithoutSign)
{
    const int certificate = insert(222, 720);
    exec(u"UPDATE CBTES SET FEC_VENC = '2026-03-13' WHERE CBTE_ID = ?"_qs, {certificate});
    const int settlement = insert(4, 721);
    payment(settlement, certificate, 100, 0, 0, 100);
    view(certificate, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCertificadoView>(viewer);
        EXPECT_EQ(shown.edDiasVenc->text(), u"3"_qs);
        shown.pcCbteDet->SetActivePage(shown.tsLiquidaciones);
        ASSERT_EQ(shown.tbCbteImputCert->RecordCount(), 1);
        EXPECT_EQ(shown.tbCbteImputCert->FieldByName(u"DiasAtraso"_qs)->AsInteger(), 3);
    });
}

// The average instalment of a request: 0 without instalments, the amount
// over the instalments rounded to cents otherwise; a request without a
// schedule hides "Cuotas", and a document without a stored file opens
// nothing.
TEST_F(CliCreditViewsTest, ALoanRequestAveragesItsInstalments)
{
    const int request = insert(236, 730);
    view(request, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliSolicPrestamoView>(viewer);
        EXPECT_FALSE(shown.tsCuotas->TabVisible());
        EXPECT_FALSE(shown.tsDetalle->TabVisible());
        shown.OpenDocumento();
        const int counts[] = {3, 0};
        loadPacket(*shown.tbCbteSolic, 2, [&](TClientDataSet& row, int index) {
            row.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(u"1000.00"));
            row.FieldByName(u"CUOTAS"_qs)->SetAsInteger(counts[index]);
        });
        TFBClientDataSet& asked = *shown.tbCbteSolic;
        asked.First();
        EXPECT_EQ(asked.FieldByName(u"CuotaPromedio"_qs)->AsCurrency(), Currency::parse(u"333.33"));
        asked.Next();
        EXPECT_EQ(asked.FieldByName(u"CuotaPromedio"_qs)->AsCurrency(), Currency());
    });
}

// The demo's own requests open in the request viewer, with their schedule.
TEST_F(CliCreditViewsTest, TheDemosLoanRequestsOpenInTheRequestViewer)
{
    const int request = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 110"_qs).toInt();
    ASSERT_GT(request, 0);
    EXPECT_EQ(view(request), u"TdlgCliSolicPrestamoView"_qs);
}

// A request's instalment reads its capital with the financed concepts' share,
// as its plan and print do, so its parts add up to its total.
TEST_F(CliCreditViewsTest, ALoanRequestsInstalmentsAddUpToTheirTotals)
{
    const int request = insert(236, 731);
    exec(u"INSERT INTO CBTE_CUOTA (CBTE_ID, NRO_CUOTA, FEC_VENC, CAPITAL, CAPITAL_DOC, IMP_TASA, IMP_GASTOS, "
         "IMP_IMPTOS) VALUES (?, 1, '2027-01-10', 3523.10, 3565.38, 1518.00, 30.00, 318.78)"_qs,
         {request});
    view(request, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliSolicPrestamoView>(viewer);
        ASSERT_TRUE(shown.tsCuotas->TabVisible());
        auto* grid = shown.tsCuotas->findChild<GridTableView*>();
        ASSERT_TRUE(grid);
        QMap<QString, QString> cells;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            cells[grid->model()->headerData(column, Qt::Horizontal).toString()] =
                grid->model()->index(0, column).data().toString();
        EXPECT_EQ(cells[u"Capital"_qs], u"$ 3.565,38"_qs);
        EXPECT_EQ(cells[u"Cuota Total"_qs], u"$ 5.432,16"_qs);
    });
}

} // namespace CliCreditViewsTests
