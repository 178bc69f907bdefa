#include "qntrcli/sales/uCliNCredDevolucion.h"

#include "SalesVoucherFixture.h"

#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/uFrameCliente.h"

#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTimer>

namespace CliNCredDevolucionTests {

using Devolucion = OpenVoucher<TdlgCliNCredDevolucion>;

// A returns note against an invoice of the shop: 3 mates at a final unit
// price of 3.3333, 2 telephones (kept by serial number) and 2.5 kilos of yerba.
class CliNCredDevolucionFixture : public SalesVoucherFixture
{
protected:
    void SetUp() override
    {
        SalesVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        invoice = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt() + 1000;
        exec(u"INSERT INTO CBTES (CBTE_ID, CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
             "IMPORTE, SALDO, USR_ID) VALUES (?, 1, 1, ?, '2026-12-01', 3, 9001, 'A', 0, 0, 1)"_qs,
             {invoice, shop});
        for (const auto& [article, cant, price] :
             QList<std::tuple<int, double, double>>{{Mate, 3, 3.3333}, {Celular, 2, 100}, {Yerba, 2.5, 10}})
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DR, "
                 "PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID, LST_PR_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, ?, ?, ?, "
                 "?, ?, 0, ?, ART_CLASIF_ID, 1 FROM ARTICULOS WHERE ART_ID = ?"_qs,
                 {invoice, cant, price, price, price, price, cant * price, article});
    }

    // The clerk's quantity on the invoice line of the article; the refusal, empty when taken.
    static QString returnQuantity(Devolucion& shown, int artID, const char* cant)
    {
        TClientDataSet& rows = *shown.tbCbteCancelDet;
        EXPECT_TRUE(rows.Locate(u"ART_ID"_qs, artID));
        rows.Edit();
        rows.FieldByName(u"CANT_DEV"_qs)->SetAsCurrency(money(cant));
        try {
            rows.Post();
        } catch (const Exception& refused) {
            rows.Cancel();
            return refused.message();
        }
        return QString();
    }

    void chooseInvoice(Devolucion& shown)
    {
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 2);
        shown.FCbteOrigID = invoice;
        shown.LoadFactura(invoice);
        ASSERT_EQ(shown.tbCbteCancelDet->RecordCount(), 3);
    }

    int invoice = 0;
};

// The returned quantities: at most the invoiced one and never negative, each
// at the invoice's final unit price rounded to cents; the footer keeps one
// row with the total.
TEST_F(CliNCredDevolucionFixture, ReturnedQuantitiesAreCheckedAndPricedAtTheInvoicesPrice)
{
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        const struct
        {
            const char* cant;
            const char* refusal;
            const char* total;
        } cases[] = {
            {"3", nullptr, "10.00"},
            {"3.01", "La cantidad a devolver no puede exceder la cantidad de la factura.", "10.00"},
            {"-1", "La cantidad a devolver no puede ser negativa.", "10.00"},
            {"1", nullptr, "3.33"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cant);
            EXPECT_EQ(returnQuantity(shown, Mate, c.cant), c.refusal ? QString::fromUtf8(c.refusal) : QString());
            EXPECT_EQ(shown.GetTotalDev(), money(c.total));
            TClientDataSet& footer = *MDC().tbCbtePie;
            ASSERT_EQ(footer.RecordCount(), 1);
            EXPECT_EQ(footer.FieldByName(u"TEXTO"_qs)->AsString(), u"Total a Pagar"_qs);
            EXPECT_EQ(amount(&footer, "IMPORTE"), money(c.total));
        }
    });
}

// The clerk types the quantity in the grid's cell and presses Enter: the
// note's total follows at once, and a quantity above the invoiced one is
// refused there and then, the typed figure kept for the clerk to correct.
TEST_F(CliNCredDevolucionFixture, AQuantityTypedInTheGridIsCheckedAndTotalledAtOnce)
{
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        ASSERT_TRUE(shown.tbCbteCancelDet->Locate(u"ART_ID"_qs, Mate));
        GridTableView& grid = *shown.tvCbteDet;
        const QModelIndex cell = grid.model()->index(shown.tbCbteCancelDet->RecNo() - 1, 0);
        const auto type = [&](const QString& cant) {
            grid.setCurrentIndex(cell);
            grid.edit(cell);
            auto* editor = grid.viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, cant);
            QTest::keyClick(editor, Qt::Key_Return);
            // The editor hands its text over once the key is through, and a
            // refusal is told once the editor has closed.
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        };
        type(u"1"_qs);
        EXPECT_EQ(shown.GetTotalDev(), money("3.33"));
        EXPECT_EQ(amount(MDC().tbCbtePie, "IMPORTE"), money("3.33"));

        const qsizetype before = boxes.boxes.size();
        type(u"4"_qs);
        ASSERT_EQ(boxes.boxes.size(), before + 1) << "refused as the cell is left";
        EXPECT_EQ(boxes.boxes.last().text, u"La cantidad a devolver no puede exceder la cantidad de la factura."_qs);
        EXPECT_EQ(shown.tbCbteCancelDet->FieldByName(u"CANT_DEV"_qs)->AsCurrency(), money("4")) << "kept to correct";
    });
}

// A real message box takes the focus from the cell's editor, which hands its
// text over again as it loses it: the refusal is shown once, not once more
// for every box, and the clerk is back in the grid to correct the figure.
TEST_F(CliNCredDevolucionFixture, ARefusedQuantityIsToldOnceThoughTheBoxTakesTheFocus)
{
    // Shows a window that takes the focus, as a modal box does, and records it.
    class FocusTakingBoxes : public RecordingMessageBoxes
    {
    public:
        int Show(const QString& text, const QString& caption, TMsgDlgType type, TMsgDlgButtons buttons) override
        {
            const int answer = RecordingMessageBoxes::Show(text, caption, type, buttons);
            // A clerk caught in a loop of boxes: stop it here so the test ends.
            if (boxes.size() > 5)
                return answer;
            QDialog box;
            QTimer::singleShot(0, &box, &QDialog::accept);
            box.exec();
            return answer;
        }
    };
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        ASSERT_TRUE(shown.tbCbteCancelDet->Locate(u"ART_ID"_qs, Mate));
        GridTableView& grid = *shown.tvCbteDet;
        const QModelIndex cell = grid.model()->index(shown.tbCbteCancelDet->RecNo() - 1, 0);
        FocusTakingBoxes focusTaking;
        grid.setFocus();
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, u"4"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(focusTaking.boxes.size(), 1);
        EXPECT_EQ(focusTaking.boxes[0].text, u"La cantidad a devolver no puede exceder la cantidad de la factura."_qs);
        EXPECT_EQ(shown.tbCbteCancelDet->FieldByName(u"CANT_DEV"_qs)->AsCurrency(), money("4")) << "kept to correct";
    });
}

TEST_F(CliNCredDevolucionFixture, ANoteThatReturnsNothingOrHasNoInvoiceIsRefused)
{
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 2);
        EXPECT_EQ(pressOk(shown), u"Debe seleccionar la factura de la que se devuelven los artículos."_qs);
        shown.FCbteOrigID = invoice;
        shown.LoadFactura(invoice);
        EXPECT_EQ(pressOk(shown), u"Debe indicar la cantidad a devolver de al menos un artículo."_qs);
        EXPECT_TRUE(shown.isVisible());

        // Another client drops the invoice with its lines.
        shown.frmCliente->SetCliID(consumer);
        EXPECT_EQ(shown.FCbteOrigID, 0);
        EXPECT_TRUE(shown.tbCbteCancelDet->IsEmpty());
    });
}

// Three mates of the invoice at a final 3,3333 come back as a note of 10,00
// that reads as the invoice does: its net and its 21 % VAT.
TEST_F(CliNCredDevolucionFixture, TheNoteOfAnItemisedInvoiceShowsNetAndVat)
{
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        EXPECT_EQ(returnQuantity(shown, Mate, "3"), QString());
        pressOk(shown);
    });
    const int note = lastCbteID();
    QMap<QString, double> footer;
    for (const QString& row : scalar(u"SELECT group_concat(TEXTO || '=' || CASE WHEN NRO_ORDEN < 100 THEN "
                                     "BASE_IMPONIBLE ELSE MONTO_IMPTO END, ';') FROM CBTE_PIE WHERE CBTE_ID = ?"_qs,
                                     {note})
                                  .toString()
                                  .split(u';'))
        footer.insert(row.section(u'=', 0, 0), row.section(u'=', 1).toDouble());
    EXPECT_EQ(footer, (QMap<QString, double>{{u"Subtotal"_qs, 8.26}, {u"Subtotal c/ Bonif."_qs, 8.26},
                                             {u"IVA 21%"_qs, 1.74}}));
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 10);
}

// A client subject to the IIBB perception is credited it back with the
// goods, as the invoice charges it: on current account the note owes it too.
TEST_F(CliNCredDevolucionFixture, TheClientsPerceptionComesBackWithTheNote)
{
    ParamSys().IIBB_PercepEnabled = true;
    exec(u"UPDATE PERSONAS SET IB_TIPO_ID = 1 WHERE PER_ID = (SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?)"_qs, {shop});
    const int before = lastCbteID();
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        EXPECT_EQ(returnQuantity(shown, Mate, "3"), QString());
        pressOk(shown);
    });
    const int note = lastCbteID();
    ASSERT_GT(note, before) << "saved";
    // 3 % of the net 8,26 of the 10,00 the mates come to.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT MONTO_IMPTO FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 1"_qs, {note}).toDouble(),
                     0.25);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 10.25);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 10.25);
}

// Saved on current account: a line per returned article owing its amount,
// the goods back in the deposit (a serial article one by one), the note
// related to the invoice; the invoice cannot give the same goods twice.
TEST_F(CliNCredDevolucionFixture, ASavedNoteReturnsTheGoodsAndTheInvoiceKeepsCount)
{
    const int before = lastCbteID();
    const double mates = stock(Mate, DepositoCentral);
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        ASSERT_EQ(shown.GetDepID(), DepositoCentral);
        EXPECT_EQ(returnQuantity(shown, Mate, "3"), QString());
        EXPECT_EQ(returnQuantity(shown, Celular, "2"), QString());
        EXPECT_EQ(returnQuantity(shown, Yerba, "2.5"), QString());
        const QString shownText = pressOk(shown);
        EXPECT_TRUE(shownText.isEmpty() || shownText.startsWith(u"Confirma"_qs)
                    || shownText == u"El módulo de datos TMDR no está disponible."_qs)
            << shownText.toStdString();
    });
    const int note = lastCbteID();
    ASSERT_GT(note, before) << "saved";
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 235);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 235);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO = IMPORTE"_qs, {note}).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT CBTE_REL_ID FROM CBTE_CBTE WHERE CBTE_ID = ?"_qs, {note}).toInt(), invoice);
    // Returned to a client that itemises VAT, the note itemises it as the invoice: each line its tax rows,
    // the footer its net and its VAT instead of one total.
    EXPECT_EQ(scalar(u"SELECT DISCRIMINA_IVA FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toString(), u"S"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT i.CBTEDET_ID) FROM CBTE_DET_IMPTO i JOIN CBTE_DET l "
                     "ON l.CBTEDET_ID = i.CBTEDET_ID WHERE l.CBTE_ID = ?"_qs,
                     {note})
                  .toInt(),
              3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND TEXTO = 'Total a Pagar'"_qs, {note}).toInt(),
              0);
    EXPECT_NEAR(scalar(u"SELECT SUM(CASE WHEN NRO_ORDEN = -100 THEN BASE_IMPONIBLE ELSE MONTO_IMPTO END) FROM CBTE_PIE "
                       "WHERE CBTE_ID = ? AND (NRO_ORDEN = -100 OR NRO_ORDEN BETWEEN 100 AND 199)"_qs,
                       {note})
                    .toDouble(),
                235, 1e-9)
        << "net and taxes make the note's amount";
    EXPECT_DOUBLE_EQ(stock(Mate, DepositoCentral), mates + 3);
    QList<double> moved;
    for (const int article : {Celular, Yerba})
        moved.append(scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET l ON l.CBTEDET_ID = m.CBTEDET_ID "
                            "WHERE l.CBTE_ID = ? AND m.ART_ID = ?"_qs,
                            {note, article})
                         .toDouble());
    EXPECT_EQ(moved, (QList<double>{2, 1})) << "two telephones of 1, the yerba at once";
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(CANT_MOV) FROM STOCK_MOV m JOIN CBTE_DET l ON l.CBTEDET_ID = m.CBTEDET_ID "
                            "WHERE l.CBTE_ID = ? AND m.ART_ID = ?"_qs,
                            {note, Yerba})
                         .toDouble(),
                     2.5);

    // The invoice has nothing left: the server refuses another return naming the article.
    run<TdlgCliNCredDevolucion>(44, [&](Devolucion& shown) {
        chooseInvoice(shown);
        EXPECT_EQ(returnQuantity(shown, Mate, "1"), QString());
        const QString refusal = pressOk(shown);
        EXPECT_TRUE(refusal.contains(u"MATE01"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
    });
    EXPECT_EQ(lastCbteID(), note);
}

} // namespace CliNCredDevolucionTests
