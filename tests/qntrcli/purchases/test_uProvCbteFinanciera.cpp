#include "ProvFacturaFixture.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uProvCbteNDFinanciera.h"
#include "vcl/ComboBoxes.h"

#include <gtest/gtest.h>

namespace ProvCbteFinancieraTests {

using OpenNDFinanciera = OpenProvCbte<TdlgProvCbteNDFinanciera>;

class ProvCbteFinancieraTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        debitNote = CreateUnownedForm<OpenNDFinanciera>();
    }
    void TearDown() override
    {
        debitNote.reset();
        ProvFacturaFixture::TearDown();
    }

    void runDebitNote(const std::function<void(OpenNDFinanciera&)>& act)
    {
        debitNote->open(61);
        act(*debitNote);
        debitNote->finish();
    }
    // The provider, the account condition and the provider's number.
    static void header(TdlgProvFactura& shown, int number)
    {
        shown.frmProveedor->SetProvID(Distribuidora);
        field(MDC().tbCbte, "COND_VTA_ID")->SetAsInteger(2);
        field(MDC().tbCbte, "REGISTRO_FISCAL")->SetAsString(u"N"_qs);
        field(MDC().tbCbte, "CBTE_PTOVTA")->SetAsInteger(8);
        field(MDC().tbCbte, "CBTE_NRO")->SetAsInteger(number);
    }
    static QStringList offeredConditions(TdlgProvFactura& shown)
    {
        QStringList offered;
        for (int i = 0; i < shown.cbCondVta->count(); ++i)
            offered << shown.cbCondVta->itemText(i);
        return offered;
    }

    TFormPtr<OpenNDFinanciera> debitNote;
};

TEST_F(ProvCbteFinancieraTest, TheMenuOpensTheDebitNoteWithoutDepositDiscountOrCash)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TdlgProvCbteNDFinanciera"_qs), nullptr);
    int modal = -1;
    DriveModal([&] { modal = TdlgProvCbteNDFinanciera::NewCbte(61); },
               [](QWidget* window) { return qobject_cast<TdlgProvCbteNDFinanciera*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgProvCbteNDFinanciera*>(window);
                   EXPECT_EQ(shown.PrcID, 61);
                   EXPECT_FALSE(shown.cbDepositos->isVisibleTo(&shown));
                   EXPECT_FALSE(shown.pnlDtoRgo->isVisibleTo(&shown));
                   const QStringList offered = offeredConditions(shown);
                   EXPECT_FALSE(offered.isEmpty());
                   EXPECT_FALSE(offered.join(u'|').contains(u"Contado"_qs)) << offered.join(u'|').toStdString();
                   shown.acClose()->Execute();
               });
    EXPECT_EQ(modal, mrCancel);
    run(16, [&](OpenProvFactura& invoice) {
        EXPECT_TRUE(offeredConditions(invoice).join(u'|').contains(u"Contado"_qs)) << "the invoice still offers cash";
    });
}

// A hand-typed perception stays through a later line change, and the note
// is owed whole on the provider's account, moving no stock.
TEST_F(ProvCbteFinancieraTest, ADebitNoteKeepsItsTypedPerceptionAndIsOwedWhole)
{
    const double stock = scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ?"_qs, {Mate}).toDouble();
    runDebitNote([&](OpenNDFinanciera& shown) {
        header(shown, 501);
        addLine(shown, Mate, "100");
        typedRow(shown, 1, 3, "3");
        addLine(shown, Mate, "50");
        EXPECT_TRUE(footerRows().join(u' ').contains(u"*1:"_qs)) << footerRows().join(u' ').toStdString();
        EXPECT_EQ(importe(), money("184.50")) << "150 plus VAT and the perception";
        EXPECT_TRUE(pressOk(shown).startsWith(u"Confirma la emisión de: Nota de débito financiera"_qs));
    });
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 161"_qs).toInt();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 501);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 184.5);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 184.5);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND DEL = 'S'"_qs, {saved}).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ?"_qs, {Mate}).toDouble(),
                     stock);
}

// A note without concepts is refused before anything is sent; one the
// server refuses keeps the clerk's note whole.
TEST_F(ProvCbteFinancieraTest, ARefusedDebitNoteKeepsTheDialogAndItsData)
{
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    runDebitNote([&](OpenNDFinanciera& shown) {
        header(shown, 502);
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un concepto para generar el comprobante."_qs);
        EXPECT_TRUE(shown.isVisible());
        addLine(shown, Mate, "100");
        typedRow(shown, 1, 9999, "3");
        const QStringList footer = footerRows();
        const QString refusal = pressOk(shown);
        EXPECT_TRUE(refusal.contains(u"no existe"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(footerRows(), footer);
        EXPECT_EQ(field(MDC().tbCbte, "CBTE_NRO")->AsInteger(), 502);
        EXPECT_EQ(shown.frmProveedor->ProvID(), Distribuidora);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
}

} // namespace ProvCbteFinancieraTests
