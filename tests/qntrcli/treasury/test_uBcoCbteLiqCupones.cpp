#include "BankFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/treasury/uBcoCbteLiqCupones.h"
#include "qntrcli/treasury/uBcoCbteLiqCuponesDet.h"
#include "qntrcli/treasury/uBcoCbtesLiqCupones.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>

#include <gtest/gtest.h>

namespace BcoCbteLiqCuponesTests {

constexpr int Liquidation = 85;

// The demo's coupons in their cash box ("6750"): Visa 6751 (1000.00), 6752
// (500.00) and 6753 (250.00, of 28 November), Mastercard 6754 (800.00).
class BcoCbteLiqCuponesTest : public BankFixture
{
public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        BankFixture::TearDown();
    }

    void open()
    {
        if (dialog)
            dialog->finish();
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteLiqCupones>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, Liquidation}));
        dialog->frmCta->SetCtaID(bank);
        ASSERT_EQ(dialog->frmCaja->CtaID(), box) << "the clerk's cash box at this computer";
        couponBox = cashBox(u"6750"_qs);
        dialog->frmCaja->SetCtaID(couponBox);
    }

    // The card as the clerk picks it in the list.
    void chooseCard(const char* name)
    {
        const int card = scalar(u"SELECT TRJ_ID FROM TARJETAS WHERE TRJ_DESCRIPCION = ?"_qs, {QString::fromLatin1(name)})
                             .toInt();
        dialog->cbTarjeta->SetEditValue(card);
        Q_EMIT dialog->cbTarjeta->activated(dialog->cbTarjeta->currentIndex());
    }

    void getCoupons()
    {
        dialog->UpdateActions();
        ASSERT_TRUE(dialog->acObtenerCupones->Enabled());
        dialog->acObtenerCupones->trigger();
    }

    QStringList listed() const
    {
        QStringList coupons;
        TFBClientDataSet& values = *MDC().tbFPValores;
        for (values.First(); !values.Eof(); values.Next())
            coupons.append(values.FieldByName(u"CUPON"_qs)->AsString());
        return coupons;
    }

    void tick(const char* coupon)
    {
        TFBClientDataSet& values = *MDC().tbFPValores;
        ASSERT_TRUE(values.Locate(u"CUPON"_qs, QString::fromLatin1(coupon)));
        setField(values, "SELEC", u"S"_qs);
        values.Post();
    }

    int article(const char* code) const
    {
        return scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {QString::fromLatin1(code)}).toInt();
    }

    // A deduction typed in its dialog: the concept, its net price (left with
    // Tab) and, for a single tax, the tax amount; the refusal, empty once posted.
    QString deduct(const char* code, const char* net, const char* taxes = nullptr)
    {
        QString refusal;
        DriveModal([&] {
            dialog->UpdateActions();
            dialog->acInsert->trigger();
        },
                   [](QWidget* window) { return qobject_cast<TdlgBcoCbteLiqCuponesDet*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgBcoCbteLiqCuponesDet*>(window);
                       line.frmArticulo().SetArtID(article(code));
                       const auto type = [](TDBCurrencyEdit* edit, const char* text) {
                           edit->setFocus();
                           edit->selectAll();
                           QTest::keyClicks(edit, QString::fromLatin1(text));
                           QTest::keyClick(edit, Qt::Key_Tab);
                       };
                       type(line.edPrNeto, net);
                       if (taxes)
                           type(line.edMtoImptos, taxes);
                       const qsizetype before = boxes.boxes.size();
                       line.UpdateActions();
                       line.acOk()->trigger();
                       for (qsizetype i = before; i < boxes.boxes.size(); ++i)
                           if (boxes.boxes[i].type == TMsgDlgType::mtError)
                               refusal = boxes.boxes[i].text;
                       if (line.isVisible())
                           line.acCancel()->Execute();
                   });
        return refusal;
    }

    struct PieRow
    {
        int order;
        QString text;
        double porc, base, tax, amount;
    };

    static void expectPie(TClientDataSet& pie, const QList<PieRow>& expected)
    {
        ASSERT_EQ(pie.RecordCount(), expected.size());
        for (const PieRow& row : expected) {
            SCOPED_TRACE(row.text.toStdString());
            ASSERT_TRUE(pie.Locate(u"NRO_ORDEN"_qs, row.order));
            EXPECT_EQ(pie.FieldByName(u"TEXTO"_qs)->AsString(), row.text);
            EXPECT_NEAR(pie.FieldByName(u"PORC"_qs)->AsFloat(), row.porc, 1e-9);
            EXPECT_NEAR(pie.FieldByName(u"BASE_IMPONIBLE"_qs)->AsFloat(), row.base, 1e-9);
            EXPECT_NEAR(pie.FieldByName(u"MONTO_IMPTO"_qs)->AsFloat(), row.tax, 1e-9);
            EXPECT_NEAR(pie.FieldByName(u"IMPORTE"_qs)->AsFloat(), row.amount, 1e-9);
        }
    }

    // Where the coupon stands: its state and whether it is still in the box.
    QString coupon(const char* number) const
    {
        const QVariant value =
            scalar(u"SELECT VAL_ID FROM VAL_TARJETAS WHERE CUPON = ?"_qs, {QString::fromLatin1(number)});
        const int state = scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {value}).toInt();
        const int out = scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE VAL_ID = ? AND CTA_ID = ? AND CTAMOV_OPER_ID = 2 "
                               "AND CTAMOV_EST_ID <> 0"_qs,
                               {value, couponBox})
                            .toInt();
        return u"%1 %2"_qs.arg(state).arg(out > 0 ? u"fuera"_qs : u"en caja"_qs);
    }

    OpenDialogPtr<TdlgBcoCbteLiqCupones> dialog;
    int couponBox = 0;
};

// Coupons of 1000.00 and 500.00 less a 30.00 commission with 21 % VAT: the
// deduction is 36.30, the footer runs from "Subtotal" to "Total" 1463.70,
// the bank account is credited 1463.70 and the two coupons leave the box
// settled, listed with the voucher; the third stays.
TEST_F(BcoCbteLiqCuponesTest, TheSettlementOfTwoCouponsLessACommissionWithVat)
{
    open();
    chooseCard("Visa");
    getCoupons();
    EXPECT_EQ(listed(), (QStringList{u"6751"_qs, u"6752"_qs, u"6753"_qs}));
    tick("6751");
    tick("6752");
    ASSERT_EQ(deduct("COMTRJ", "30"), QString());
    TFBClientDataSet& deduction = *MDC().tbCbteDeducDet;
    ASSERT_EQ(deduction.RecordCount(), 1);
    EXPECT_EQ(deduction.FieldByName(u"MTO_IMPTOS"_qs)->AsCurrency(), Currency::parse(u"6.3"));
    EXPECT_EQ(deduction.FieldByName(u"PR_FINAL"_qs)->AsCurrency(), Currency::parse(u"36.3"));
    EXPECT_EQ(deduction.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"36.30"));
    const QList<PieRow> pie{{-100, u"Subtotal"_qs, 0, 1500, 0, 1500},
                            {-20, u"  Comisión tarjeta"_qs, 0, -30, -6.3, -36.3},
                            {100, u"  IVA 21%"_qs, 21, -30, -6.3, 0},
                            {200, u"Total"_qs, 0, 1463.7, 0, 1463.7}};
    expectPie(*MDC().tbCbtePie, pie);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"1463.70"));

    ASSERT_EQ(dialog->ok(), QString());
    const int cbte = lastCbte();
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 1463.7);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 4);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 200"_qs, {cbte}).toDouble(),
                     1463.7);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ? AND CTAMOV_OPER_ID = 1"_qs,
                            {cbte, bank})
                         .toDouble(),
                     1463.7);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || ' ' || SUM(IMPORTE) || ' ' || MIN(CUPON) || ' ' || MAX(CUPON) FROM CBTE_LIQ_TRJ "
                     "WHERE CBTE_ID = ? AND CTA_ID = ?"_qs,
                     {cbte, couponBox})
                  .toString(),
              u"2 1500.0 6751 6752"_qs);
    EXPECT_EQ(coupon("6751"), u"5 fuera"_qs);
    EXPECT_EQ(coupon("6752"), u"5 fuera"_qs);
    EXPECT_EQ(coupon("6753"), u"1 en caja"_qs);

    // The next liquidation finds only what is left.
    open();
    chooseCard("Visa");
    getCoupons();
    EXPECT_EQ(listed(), QStringList{u"6753"_qs});
}

// Two deductions of one tax add up in one tax row; deleting one takes its
// share out again.
TEST_F(BcoCbteLiqCuponesTest, DeductionsSharingATaxShareItsRow)
{
    open();
    chooseCard("Visa");
    getCoupons();
    tick("6751");
    ASSERT_EQ(deduct("COMTRJ", "30"), QString());
    ASSERT_EQ(deduct("COMTRJ", "20"), QString());
    // Each deduction's row in the deductions' own order.
    QList<PieRow> pie{{-100, u"Subtotal"_qs, 0, 1000, 0, 1000},
                      {100, u"  IVA 21%"_qs, 21, -50, -10.5, 0},
                      {200, u"Total"_qs, 0, 939.5, 0, 939.5}};
    TFBClientDataSet& deductions = *MDC().tbCbteDeducDet;
    int order = -20;
    for (deductions.First(); !deductions.Eof(); deductions.Next()) {
        const double net = deductions.FieldByName(u"PR_NETO"_qs)->AsFloat();
        pie.append({order++, u"  Comisión tarjeta"_qs, 0, -net, -net * 0.21, -net * 1.21});
    }
    expectPie(*MDC().tbCbtePie, pie);
    dialog->UpdateActions();
    ASSERT_TRUE(dialog->acDelete->Enabled());
    dialog->acDelete->trigger();
    ASSERT_EQ(deductions.RecordCount(), 1);
    const double left = deductions.FieldByName(u"PR_NETO"_qs)->AsFloat();
    expectPie(*MDC().tbCbtePie, {{-100, u"Subtotal"_qs, 0, 1000, 0, 1000},
                                 {-20, u"  Comisión tarjeta"_qs, 0, -left, -left * 0.21, -left * 1.21},
                                 {100, u"  IVA 21%"_qs, 21, -left, -left * 0.21, 0},
                                 {200, u"Total"_qs, 0, 1000 - left * 1.21, 0, 1000 - left * 1.21}});
}

// A deduction needs a net price above zero and no negative taxes; the
// dialog stays open and nothing is added.
TEST_F(BcoCbteLiqCuponesTest, RefusedDeductions)
{
    open();
    EXPECT_EQ(deduct("COMTRJ", "0"), u"Debe ingresar un importe mayor que cero."_qs);
    EXPECT_EQ(deduct("COMTRJ", "30", "-1"), u"El monto de impuestos debe ser mayor o igual a cero."_qs);
    EXPECT_TRUE(MDC().tbCbteDeducDet->IsEmpty());
}

// Nothing ticked, or deductions above the ticked coupons, is refused with
// the coupons still listed; a coupon dated after the voucher asks first, and
// No leaves the voucher open. Nothing is saved.
TEST_F(BcoCbteLiqCuponesTest, RefusedLiquidationsKeepTheList)
{
    open();
    chooseCard("Visa");
    getCoupons();
    EXPECT_EQ(dialog->ok(), u"No se ha seleccionado ningún valor para procesar"_qs);
    tick("6753");
    ASSERT_EQ(deduct("COMTRJ", "300"), QString());
    EXPECT_EQ(dialog->ok(), u"El total de deducciones no puede ser mayor al total de valores seleccionados."_qs);
    EXPECT_EQ(listed().size(), 3);
    dialog->UpdateActions();
    dialog->acDelete->trigger();

    setField(*MDC().tbCbte, "FEC_EMISION", date(2026, 11, 27));
    // Yes to the voucher's confirmation, No to the warning: a silent abort.
    boxes.answers = {mrYes, mrNo};
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"ADVERTENCIA!!!\r\nHay valores procesados antes de la fecha de "
                                                   "vencimiento\r\n28/11/2026"_qs))
        << boxes.boxes.last().text.toStdString();
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(saved(Liquidation), 0);
}

// Without both a card and a box there is nothing to get; another card empties
// the list.
TEST_F(BcoCbteLiqCuponesTest, TheCardChoosesTheCoupons)
{
    open();
    dialog->UpdateActions();
    EXPECT_FALSE(dialog->acObtenerCupones->Enabled());
    chooseCard("Visa");
    getCoupons();
    EXPECT_EQ(listed().size(), 3);
    chooseCard("Mastercard");
    EXPECT_TRUE(MDC().tbFPValores->IsEmpty());
    getCoupons();
    EXPECT_EQ(listed(), QStringList{u"6754"_qs});
}

// The browser lists the liquidation with its deductions; annulled, its
// coupons are back in the box, waiting to be settled again.
TEST_F(BcoCbteLiqCuponesTest, AnAnnulledLiquidationGivesItsCouponsBack)
{
    loginWithGroups({1, 2, 8});
    open();
    chooseCard("Visa");
    getCoupons();
    tick("6751");
    ASSERT_EQ(deduct("COMTRJ", "30"), QString());
    ASSERT_EQ(dialog->ok(), QString());
    dialog->finish();
    dialog.reset();

    auto window = CreateUnownedForm<TwndBcoCbtesLiqCupones>();
    window->Consultar();
    ASSERT_EQ(window->tbCbtes->RecordCount(), 1);
    EXPECT_EQ(window->tbCbtes->FieldByName(u"TotDeducciones"_qs)->AsCurrency(), Currency::parse(u"36.30"));
    EXPECT_EQ(window->tbCbtes->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"963.70"));
    window->UpdateActions();
    ASSERT_TRUE(window->acAnularCbte->Enabled());
    window->acAnularCbte->Execute();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {lastCbte()}).toInt(), 0);
    EXPECT_EQ(coupon("6751"), u"1 en caja"_qs);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT COALESCE(SUM(IMPORTE), 0) FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ? "
                            "AND CTAMOV_EST_ID <> 0"_qs,
                            {lastCbte(), bank})
                         .toDouble(),
                     0);
    open();
    chooseCard("Visa");
    getCoupons();
    EXPECT_EQ(listed().size(), 3);
}

} // namespace BcoCbteLiqCuponesTests

namespace BcoCbteLiqCuponesTests {

// On a laptop's screen the coupons to tick take the height, ahead of the few
// deductions and the footer's pages.
TEST_F(BcoCbteLiqCuponesTest, TheCouponsTakeTheScreensHeight)
{
    open();
    dialog->resize(1366, 748);
    QApplication::processEvents();
    const GridTableView& coupons = *dialog->tvCupones;
    EXPECT_GE(coupons.viewport()->height() / coupons.verticalHeader()->defaultSectionSize(), 7);
    EXPECT_GT(coupons.height(), dialog->tvDeducciones->height());
}

// The vouchers' twenty columns keep their captions whole on a laptop's
// screen; the grid scrolls sideways instead of cutting them.
TEST_F(BcoCbteLiqCuponesTest, TheBrowsersCaptionsAreNeverCut)
{
    auto window = CreateUnownedForm<TwndBcoCbtesLiqCupones>();
    window->resize(1366, 748);
    window->show();
    window->Consultar();
    QApplication::processEvents();
    GridTableView& grid = *window->grdBrowser();
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        const QString caption = grid.model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(caption.toStdString());
        EXPECT_GE(grid.columnWidth(column), metrics.horizontalAdvance(caption));
    }
    window->close();
}

} // namespace BcoCbteLiqCuponesTests
