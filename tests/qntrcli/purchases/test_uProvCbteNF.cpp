/*
 * Tests the provider's non-fiscal voucher: what its window hides, how its concept lines are
 * computed or refused, and what is saved with and without a fixed fund. runNote opens and finishes
 * the note around a callback, inside which the datasets of MDC() hold the voucher being built;
 * saved rows are read by SQL afterwards. Concept lines go through the real line dialog: DriveModal
 * starts the action, recognises the modal window by its type and hands it to a callback that has
 * to get it closed.
 */
#include "ProvFacturaFixture.h"

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uProvCbteDetNF.h"
#include "qntrcli/purchases/uProvCbteNF.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ProvCbteNFTests {

using OpenProvCbteNF = OpenProvCbte<TdlgProvCbteNF>;

class ProvCbteNFTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        note = CreateUnownedForm<OpenProvCbteNF>();
        // Becomes 0 when there is no account of type 104; the test that charges the fund checks
        // for that before using it.
        fixedFund = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_TIPO_ID = 104"_qs).toInt();
    }
    void TearDown() override
    {
        note.reset();
        ProvFacturaFixture::TearDown();
    }
    // One form serves several notes in a row, each between its own open() and finish(). An ASSERT
    // that fails inside the callback leaves only the callback, so finish() still runs.
    void runNote(const std::function<void(OpenProvCbteNF&)>& act)
    {
        note->open(113);
        act(*note);
        note->finish();
    }
    // Types the text into the box and leaves it, as the clerk does.
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        // Selecting everything first makes the typed text replace the value the box already holds
        // instead of being added to it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        // Losing the focus is what tells the box that the entry is over, so values derived from it
        // can be read afterwards.
        box->clearFocus();
    }
    // A concept line typed through the line dialog; the refusal it shows, empty when saved.
    QString typedLine(TdlgProvCbteNF& shown, const QString& cant, const QString& price, QString* amount = nullptr)
    {
        QString refusal;
        shown.UpdateActions();
        // The action does not return while the line dialog is open, so all the work on the line
        // happens in the last callback, run while the dialog waits.
        DriveModal([&] { shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvCbteDetNF*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgProvCbteDetNF*>(window);
                       line.activateWindow();
                       EXPECT_TRUE(QTest::qWaitForWindowActive(&line));
                       EXPECT_EQ(line.frmArticulo().ArtID(), Yerba) << "the provider's only article";
                       type(line.edCant, cant);
                       type(line.edPrNeto, price);
                       // Read before OK, because an accepted line closes the dialog.
                       if (amount)
                           *amount = line.edImporte->text();
                       // The count taken before OK tells a new message from those of earlier
                       // lines. A dialog that stays open without any message yields "?", which
                       // matches no expected refusal.
                       const qsizetype before = boxes.boxes.size();
                       line.acOk()->Execute();
                       // Still visible means the line was refused. Cancelling it ends the modal
                       // loop, without which the insert action would not return.
                       if (line.isVisible()) {
                           refusal = boxes.boxes.size() > before ? boxes.boxes.last().text : u"?"_qs;
                           line.acCancel()->Execute();
                       }
                   });
        return refusal;
    }

    TFormPtr<OpenProvCbteNF> note;
    int fixedFund = 0;
};

TEST_F(ProvCbteNFTest, TheMenuOpensItWithoutFiscalData)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TdlgProvCbteNF"_qs), nullptr);
    // Starts at a value that is not the expected result, so the last check proves that NewCbte did
    // return mrCancel.
    int modal = -1;
    DriveModal([&] { modal = TdlgProvCbteNF::NewCbte(113); },
               [](QWidget* window) { return qobject_cast<TdlgProvCbteNF*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgProvCbteNF*>(window);
                   EXPECT_EQ(shown.PrcID, 113);
                   // isVisibleTo tells whether a control would show along with the dialog,
                   // whatever the state of the dialog itself. The casts give the list a single
                   // element type.
                   for (QWidget* hidden : {static_cast<QWidget*>(shown.pnlCAE), static_cast<QWidget*>(shown.cbAfipCbteTipos),
                                           static_cast<QWidget*>(shown.chkRegFiscal),
                                           static_cast<QWidget*>(shown.cbDepositos),
                                           static_cast<QWidget*>(shown.btnImptosPerceps)})
                       EXPECT_FALSE(hidden->isVisibleTo(&shown)) << hidden->objectName().toStdString();
                   ASSERT_NE(shown.frmCtaFF, nullptr);
                   EXPECT_TRUE(shown.frmCtaFF->isVisibleTo(&shown));
                   shown.acClose()->Execute();
               });
    EXPECT_EQ(modal, mrCancel);
}

// The amount is quantity x unit amount rounded half away from zero; a
// quantity below 1, though the text speaks of 0, and a unit amount of 0 are refused.
TEST_F(ProvCbteNFTest, TheConceptLineRules)
{
    struct Case
    {
        const char* cant;
        const char* price;
        const char* refusal;
    };
    // 3 x 10.005 = 30.015, a tie at the third decimal that goes up to 30.02. The other two lines
    // break one rule each, so the message shows which check refused them.
    const Case cases[] = {
        {"3", "10,005", ""},
        {"0", "10", "La Cantidad debe ser mayor o igual que 0"},
        {"2", "0", "El Importe debe ser mayor que 0"},
    };
    runNote([&](OpenProvCbteNF& shown) {
        // The provider comes first because the line dialog then offers its only article, as
        // typedLine checks.
        shown.frmProveedor->SetProvID(donTito);
        for (const Case& c : cases) {
            QString amount;
            EXPECT_EQ(typedLine(shown, QString::fromLatin1(c.cant), QString::fromLatin1(c.price), &amount),
                      QString::fromUtf8(c.refusal))
                << c.cant << " x " << c.price;
            if (!*c.refusal) {
                EXPECT_TRUE(amount.contains(u"30,02"_qs)) << amount.toStdString();
            }
        }
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1) << "refused lines leave nothing";
        EXPECT_EQ(field(MDC().tbCbteDet, "IMPORTE")->AsCurrency(), money("30.02"));
        // The unit amount keeps its third decimal; only the line's amount is rounded to cents.
        EXPECT_EQ(field(MDC().tbCbteDet, "PR_FINAL_DR")->AsCurrency(), money("10.005"));
        EXPECT_EQ(importe(), money("30.02"));
        EXPECT_EQ(footerRows(), QStringList{u"0:30.02/0/30.02"_qs});
        // A new provider, answered Yes, leaves nothing.
        boxes.answers = {mrYes};
        // The question is asked while this call runs, so its answer is queued beforehand.
        shown.frmProveedor->SetProvID(Distribuidora);
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        EXPECT_EQ(importe(), Currency());
        EXPECT_EQ(footerRows(), QStringList{u"0:0/0/0"_qs});
    });
}

// Charged to the fixed fund it names the account; a fund chosen and
// cleared again leaves the field empty.
TEST_F(ProvCbteNFTest, SavedWithAndWithoutItsFixedFund)
{
    ASSERT_GT(fixedFund, 0);
    for (const bool charged : {true, false}) {
        runNote([&](OpenProvCbteNF& shown) {
            shown.frmProveedor->SetProvID(donTito);
            field(MDC().tbCbte, "COND_VTA_ID")->SetAsInteger(2);
            field(MDC().tbCbte, "CBTE_PTOVTA")->SetAsInteger(7);
            // Each round has its own number, 11 or 12, so the check after saving proves that the
            // row found belongs to this round and not to the previous one.
            field(MDC().tbCbte, "CBTE_NRO")->SetAsInteger(charged ? 11 : 12);
            EXPECT_EQ(typedLine(shown, u"3"_qs, u"10,005"_qs), QString());
            shown.frmCtaFF->SetCtaID(fixedFund);
            if (!charged)
                shown.frmCtaFF->Clear();
            const QString asked = pressOk(shown);
            EXPECT_TRUE(asked.startsWith(u"Confirma la emisión de: Comprobante no fiscal de proveedor"_qs))
                << asked.toStdString();
        });
        const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 213"_qs).toInt();
        ASSERT_GT(saved, 0);
        EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), charged ? 11 : 12);
        EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 30.02);
        EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 30.02);
        const QVariant fund = scalar(u"SELECT CTA_FONDO_FIJO_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved});
        if (charged) {
            EXPECT_EQ(fund.toInt(), fixedFund);
        } else {
            // Null is required, not 0: toInt() would turn both into 0, so the value itself is
            // tested.
            EXPECT_TRUE(fund.isNull()) << fund.toString().toStdString();
        }
        EXPECT_EQ(scalar(u"SELECT TEXTO FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {saved}).toString(), u"Total"_qs);
    }
}

} // namespace ProvCbteNFTests
