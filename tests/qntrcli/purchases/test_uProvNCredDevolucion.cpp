#include "qntrcli/purchases/uProvNCredDevolucion.h"

#include "ProvFacturaFixture.h"

#include "midas/ClientDataSet.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "qntrcli/vouchers/uSelectCbte.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ProvNCredDevolucionTests {

// A continued insertion shows the next note through BeforeShow.
class OpenDevolucion : public OpenProvCbte<TdlgProvNCredDevolucion>
{
public:
    using OpenProvCbte<TdlgProvNCredDevolucion>::OpenProvCbte;
    using TdlgProvNCredDevolucion::BeforeShow;
};

constexpr int GastosAdm = 3;

// A credit note for goods sent back against an invoice of Distribuidora del
// Sur: 10 of a service at a final unit price of 12.345, 5 mates (kept in
// stock) and 2 tablets (kept by serial number, TB-0002 and TB-0003 are in
// the central deposit).
class ProvNCredDevolucionTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        if (HasFatalFailure())
            return;
        note = CreateUnownedForm<OpenDevolucion>();
        invoice = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt() + 1000;
        exec(u"INSERT INTO CBTES (CBTE_ID, CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 116, 1, 1, ?, '2026-12-01', 4, 8201, 'A', 0, 0, 1)"_qs,
             {invoice, Distribuidora});
        for (const auto& [article, cant, price] : QList<std::tuple<int, double, const char*>>{
                 {GastosAdm, 10, "12.345"}, {Mate, 5, "1210"}, {Tableta, 2, "60500"}})
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DR, "
                 "PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, ?, ?, ?, ?, ?, 0, 0, "
                 "ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
                 {invoice, cant, price, price, price, price, article});
    }
    void TearDown() override
    {
        note.reset();
        ProvFacturaFixture::TearDown();
    }
    void runNote(const std::function<void(OpenDevolucion&)>& act)
    {
        note->open(82);
        act(*note);
        note->finish();
    }
    // On account, numbered from the provider's paper, the invoice picked.
    void pickInvoice(OpenDevolucion& shown, int number)
    {
        TFBClientDataSet& cbte = *MDC().tbCbte;
        if (!cbte.IsEditing())
            cbte.Edit();
        field(&cbte, "COND_VTA_ID")->SetAsInteger(2);
        field(&cbte, "CBTE_PTOVTA")->SetAsInteger(4);
        field(&cbte, "CBTE_NRO")->SetAsInteger(number);
        shown.frmProveedor->SetProvID(Distribuidora);
        shown.FCbteOrigenID = invoice;
        shown.LoadCbteOrigen();
        ASSERT_EQ(shown.tbCbteCancelDet->RecordCount(), 3);
    }
    // The clerk's quantity on the picked line of the article; the refusal, empty when taken.
    static QString returnQuantity(OpenDevolucion& shown, int artID, const char* cant)
    {
        TClientDataSet& rows = *shown.tbCbteCancelDet;
        EXPECT_TRUE(rows.Locate(u"ART_ID"_qs, artID));
        rows.Edit();
        rows.FieldByName(u"CANT_DEV"_qs)->SetAsCurrency(money(cant));
        try {
            rows.Post();
        } catch (const Exception& refused) {
            return refused.message();
        }
        return QString();
    }
    // OK with the serial numbers typed in the serial dialog when it opens.
    QString okWithSerials(OpenDevolucion& shown, const QStringList& serials, bool* asked = nullptr)
    {
        QString shownText;
        DriveModal([&] { shownText = pressOk(shown); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteSeriales*>(window) != nullptr; },
                   [&](QWidget* window) {
                       if (asked)
                           *asked = true;
                       TFBClientDataSet& moves = *MDC().tbStockMov;
                       EXPECT_EQ(moves.RecordCount(), 2);
                       int n = 0;
                       for (const QString& serial : serials) {
                           moves.SetRecNo(++n);
                           moves.Edit();
                           field(&moves, "NRO_SERIE")->SetAsString(serial);
                           moves.Post();
                       }
                       qobject_cast<TdlgCbteSeriales*>(window)->acOk()->Execute();
                   });
        return shownText;
    }
    double stock(int artID, int depID) const
    {
        return scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                      {artID, depID})
            .toDouble();
    }
    int lastNote() { return scalar(u"SELECT COALESCE(MAX(CBTE_ID), 0) FROM CBTES WHERE CBTEDEF_ID = 182"_qs).toInt(); }

    TFormPtr<OpenDevolucion> note;
    int invoice = 0;
};

// The picker offers the provider's invoices; the returned quantities are at
// most the invoiced ones, each at the invoice's final unit price rounded to
// cents; the footer is one row with the total.
TEST_F(ProvNCredDevolucionTest, TheInvoiceIsPickedAndItsQuantitiesPricedAndChecked)
{
    runNote([&](OpenDevolucion& shown) {
        shown.UpdateActions();
        EXPECT_FALSE(shown.acSearchCbte->Enabled());
        shown.frmProveedor->SetProvID(Distribuidora);
        shown.UpdateActions();
        ASSERT_TRUE(shown.acSearchCbte->Enabled());
        DriveModal([&] { shown.acSearchCbte->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgSelectCbte*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& picker = *qobject_cast<TdlgSelectCbte*>(window);
                       ASSERT_TRUE(picker.tbCbtes->Locate(u"CBTE_ID"_qs, invoice));
                       picker.grdBrowser()->setFocus();
                       QTest::keyClick(picker.grdBrowser(), Qt::Key_Return);
                   });
        EXPECT_EQ(shown.FCbteOrigenID, invoice);
        ASSERT_EQ(shown.tbCbteCancelDet->RecordCount(), 3);

        const struct
        {
            int article;
            const char* cant;
            const char* refusal;
            const char* total;
        } cases[] = {
            {GastosAdm, "3", nullptr, "37.04"},
            {GastosAdm, "10.01", "La cantidad a devolver no puede exceder la cantidad de la factura.", "37.04"},
            {Mate, "-1", "La cantidad a devolver no puede ser negativa.", "37.04"},
            {Mate, "2", nullptr, "2457.04"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cant);
            const QString refusal = returnQuantity(shown, c.article, c.cant);
            EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
            if (c.refusal) {
                // The typed quantity stays in the cell for correction.
                EXPECT_EQ(shown.tbCbteCancelDet->State(), dsEdit);
                EXPECT_EQ(shown.tbCbteCancelDet->FieldByName(u"CANT_DEV"_qs)->AsCurrency(), money(c.cant));
                shown.tbCbteCancelDet->Cancel();
            }
            EXPECT_EQ(shown.GetTotal(), money(c.total));
            TClientDataSet& footer = *MDC().tbCbtePie;
            ASSERT_EQ(footer.RecordCount(), 1);
            EXPECT_EQ(footer.FieldByName(u"TEXTO"_qs)->AsString(), u"Total a Pagar"_qs);
            EXPECT_EQ(footer.FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(c.total));
            EXPECT_EQ(importe(), money(c.total));
        }

        // Another provider drops the invoice with its lines.
        shown.frmProveedor->SetProvID(donTito);
        EXPECT_EQ(shown.FCbteOrigenID, 0);
        EXPECT_TRUE(shown.tbCbteCancelDet->IsEmpty());
        EXPECT_EQ(importe(), Currency());
    });
}

TEST_F(ProvNCredDevolucionTest, ANoteWithoutAnInvoiceOrReturningNothingIsRefused)
{
    runNote([&](OpenDevolucion& shown) {
        TFBClientDataSet& cbte = *MDC().tbCbte;
        cbte.Edit();
        field(&cbte, "COND_VTA_ID")->SetAsInteger(2);
        shown.frmProveedor->SetProvID(Distribuidora);
        EXPECT_EQ(pressOk(shown), u"Debe seleccionar el comprobante a devolver."_qs);
        pickInvoice(shown, 8202);
        EXPECT_EQ(pressOk(shown), u"Debe indicar la cantidad a devolver de al menos un artículo."_qs);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(returnQuantity(shown, Mate, "1"), QString());

        // The next note of a continued insertion starts without the invoice.
        shown.BeforeShow();
        EXPECT_EQ(shown.FCbteOrigenID, 0);
        EXPECT_TRUE(shown.tbCbteCancelDet->IsEmpty());
    });
}

// In cash the note owes nothing: the values must cover its total, and the
// cash the provider gives back does.
TEST_F(ProvNCredDevolucionTest, ANoteInCashIsSettledWithItsValues)
{
    const int before = lastNote();
    runNote([&](OpenDevolucion& shown) {
        pickInvoice(shown, 8205);
        EXPECT_EQ(returnQuantity(shown, Mate, "1"), QString());
        shown.cbCondVta->SetEditValue(1);
        shown.cbCondVtaPropertiesEditValueChanged();
        ASSERT_NE(shown.frmValores, nullptr);
        ASSERT_FALSE(shown.frmValores->ReadOnly()) << "cash takes values";
        EXPECT_EQ(pressOk(shown), u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs);
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvo->Enabled());
        shown.acInsEfvo->Execute();
        EXPECT_EQ(shown.frmValores->GetTotalValores(), money("1210"));
        const QString asked = pressOk(shown);
        EXPECT_TRUE(asked.isEmpty() || asked.startsWith(u"Confirma"_qs)) << asked.toStdString();
    });
    const int saved = lastNote();
    ASSERT_GT(saved, before);
    EXPECT_EQ(scalar(u"SELECT COND_VTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(SALDO) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0);
}

// Saved on account: a line per returned article owing its amount, the
// goods out of the deposit (a serial article unit by unit with the numbers
// chosen, a stock article at once, a service not at all), the note related
// to the invoice; the invoice cannot give the same goods back twice.
TEST_F(ProvNCredDevolucionTest, ASavedNoteSendsTheGoodsBackAndTheInvoiceKeepsCount)
{
    const int before = lastNote();
    const double mates = stock(Mate, DepositoCentral);
    runNote([&](OpenDevolucion& shown) {
        pickInvoice(shown, 8203);
        ASSERT_EQ(shown.GetDepID(), DepositoCentral);
        EXPECT_EQ(returnQuantity(shown, GastosAdm, "3"), QString());
        EXPECT_EQ(returnQuantity(shown, Mate, "2"), QString());
        EXPECT_EQ(returnQuantity(shown, Tableta, "2"), QString());

        // Without their numbers the tablets do not go back; what was typed stays.
        EXPECT_EQ(okWithSerials(shown, {u"TB-0002"_qs}), u"Debe seleccionar un total de 2 Nros. de Serie."_qs);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(lastNote(), before);
        EXPECT_EQ(shown.Returns.Serials(3), (QStringList{u"TB-0002"_qs, QString()}));

        const QString asked = okWithSerials(shown, {u"TB-0002"_qs, u" TB-0003"_qs});
        EXPECT_TRUE(asked.isEmpty() || asked.startsWith(u"Confirma"_qs)) << asked.toStdString();
    });
    const int saved = lastNote();
    ASSERT_GT(saved, before) << "saved";
    const Currency total = money("37.04") + money("2420") + money("121000");
    EXPECT_EQ(Currency::parse(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString()), total);
    EXPECT_EQ(Currency::parse(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString()), total);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO = IMPORTE"_qs, {saved}).toInt(), 3);
    // Its VAT is itemised as the provider's invoice: the mates' 21 % in their
    // line's tax rows, the footer's net and taxes instead of one total.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(i.MONTO_IMPTO) FROM CBTE_DET_IMPTO i JOIN CBTE_DET l ON l.CBTEDET_ID = "
                            "i.CBTEDET_ID WHERE l.CBTE_ID = ? AND l.ART_ID = ?"_qs,
                            {saved, Mate})
                         .toDouble(),
                     420);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND TEXTO = 'Total a Pagar'"_qs, {saved}).toInt(),
              0);
    EXPECT_NEAR(scalar(u"SELECT SUM(CASE WHEN NRO_ORDEN = -100 THEN BASE_IMPONIBLE ELSE MONTO_IMPTO END) FROM CBTE_PIE "
                       "WHERE CBTE_ID = ? AND (NRO_ORDEN = -100 OR NRO_ORDEN BETWEEN 100 AND 199)"_qs,
                       {saved})
                    .toDouble(),
                total.toDouble(), 1e-9)
        << "net and taxes make the note's amount";
    EXPECT_EQ(scalar(u"SELECT CBTE_REL_ID || '|' || CBTEREL_CLASIF_ID FROM CBTE_CBTE "
                     "WHERE CBTE_ID = ?"_qs,
                     {saved})
                  .toString(),
              QStringLiteral("%1|1").arg(invoice));
    EXPECT_DOUBLE_EQ(stock(Mate, DepositoCentral), mates - 2);
    const auto moved = [&](int article, const QString& which) {
        return scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET l ON l.CBTEDET_ID = m.CBTEDET_ID "
                      "WHERE l.CBTE_ID = ? AND m.ART_ID = ? AND m.DEP_ID = ? AND "_qs + which,
                      {saved, article, DepositoCentral})
            .toInt();
    };
    EXPECT_EQ(moved(GastosAdm, u"1 = 1"_qs), 0);
    EXPECT_EQ(moved(Mate, u"1 = 1"_qs), 1);
    EXPECT_EQ(moved(Mate, u"m.CANT_MOV = -2"_qs), 1);
    EXPECT_EQ(moved(Tableta, u"1 = 1"_qs), 2);
    EXPECT_EQ(moved(Tableta, u"m.CANT_MOV = -1 AND m.NRO_SERIE IN ('TB-0002', 'TB-0003')"_qs), 2);

    // The invoice has no mates left to give back but 3: the server refuses 4 naming the article.
    runNote([&](OpenDevolucion& shown) {
        pickInvoice(shown, 8204);
        EXPECT_EQ(returnQuantity(shown, Mate, "4"), QString());
        const QString refusal = pressOk(shown);
        EXPECT_TRUE(refusal.contains(u"excede lo que la factura tiene por devolver (3.00)"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
    });
    EXPECT_EQ(lastNote(), saved);
}

} // namespace ProvNCredDevolucionTests
