#include "qntrcli/vouchers/uCbtesLib.h"

#include "AnnulmentFixture.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/TextEdits.h"

#include <QTest>

#include <functional>

namespace CbtesLibTests {

constexpr int PaymentOrder = 9134;

// Payment orders of March 2026 of the process's definition, and an invoice
// the process does not list.
class CbtesLibTest : public AnnulmentFixture
{
protected:
    void SetUp() override
    {
        AnnulmentFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) SELECT 7, 'Orden de Pago', -1 "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTE_TIPOS WHERE CBTETIPO_ID = 7)"_qs);
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
             "VALUES (?, 2, 7, 1, 'Orden de pago de prueba')"_qs,
             {PaymentOrder});
        exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID = 134 AND LIST_KIND = 9"_qs);
        exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (134, 9, ?)"_qs, {PaymentOrder});
        order = insert(PaymentOrder, 501);
        annulledOrder = insert(PaymentOrder, 502, 0);
        invoice = insert(1, 503);
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, NOM_FANTASIA) VALUES (?, 'Proveedora SA', 'La Proveedora')"_qs,
             {order});
    }
    void TearDown() override
    {
        mdr.reset();
        AnnulmentFixture::TearDown();
    }

    std::unique_ptr<TwndCbtesLib, TFormDeleter> open()
    {
        auto window = CreateUnownedForm<TwndCbtesLib>();
        window->edDesde->setText(u"01/03/2026"_qs);
        window->edHasta->setText(u"31/03/2026"_qs);
        return window;
    }

    static QList<int> listed(TwndCbtesLib& window) { return listedKeys(*window.tbCbtesLib); }

    std::unique_ptr<TMDR> mdr;
    int order = 0, annulledOrder = 0, invoice = 0;
};

// Only the process's definitions; annulled ones only when asked for; a
// reversed range leaves the list as it was.
TEST_F(CbtesLibTest, TheConsultListsTheProcessVouchersOfTheRange)
{
    auto window = open();
    EXPECT_EQ(window->windowTitle(), u"Comprobantes - Órdenes de pago"_qs);
    EXPECT_FALSE(window->tbCbtesLib->Active());
    window->acConsultar->trigger();
    EXPECT_EQ(listed(*window), QList<int>{order});
    window->chkAnulados->setChecked(true);
    window->Consultar();
    EXPECT_EQ(listed(*window), (QList<int>{order, annulledOrder}));

    // However the clerk types the start, even as its digits alone.
    for (const QString& typed : {u"01/04/2026"_qs, u"010426"_qs, u"01042026"_qs}) {
        SCOPED_TRACE(typed.toStdString());
        window->edDesde->clear();
        QTest::keyClicks(window->edDesde, typed);
        EXPECT_EQ(errorOf([&] { window->Consultar(); }),
                  u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs);
        EXPECT_EQ(listed(*window), (QList<int>{order, annulledOrder}));
    }
    ASSERT_TRUE(window->tbCbtesLib->Locate(u"CBTE_ID"_qs, order));
    EXPECT_EQ(window->tbCbtesLib->FieldByName(u"CbteDscrNro"_qs)->AsString(), u"Orden de pago de prueba 5-501-A"_qs);
}

// Annulling is group 8's: without it the action stays disabled and the
// server refuses the call itself; with it the question names the trade name.
TEST_F(CbtesLibTest, AnnulIsOnlyTheAnnulmentGroupsAndTheServerChecksIt)
{
    loginWithGroups({1, 2});
    auto window = open();
    window->Consultar();
    window->UpdateActions();
    EXPECT_FALSE(window->acCbteAnular->Enabled());
    EXPECT_FALSE(errorOf([&] { mdn->AnnulCbte(order); }).isEmpty());
    EXPECT_EQ(state(order), 1);

    loginWithGroups({1, 2, 8});
    window->UpdateActions();
    EXPECT_TRUE(window->acCbteAnular->Enabled());
    // The voucher has no book: nothing to reprint.
    EXPECT_FALSE(window->acReimprimir->Enabled());
    boxes.answers = {mrNo};
    window->acCbteAnular->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Anula el comprobante: Orden de pago de prueba 5-501-A  de La Proveedora ?"_qs);
    EXPECT_EQ(state(order), 1);
}

// The header editor serves some types only; the type is refused before
// anything else.
TEST_F(CbtesLibTest, EditingAnotherTypeIsRefusedFirst)
{
    auto window = open();
    window->Consultar();
    ASSERT_TRUE(window->tbCbtesLib->Locate(u"CBTE_ID"_qs, order));
    window->UpdateActions();
    window->acEdit()->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No es posible editar el tipo de comprobante seleccionado."_qs);
}

} // namespace CbtesLibTests
