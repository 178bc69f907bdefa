#include "qntrcli/vouchers/uCliCbtesCAE.h"

#include "AnnulmentFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uExceptMsg.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"
#include "FactElecResult.h"
#include "qntrcli/vouchers/VouchersMenuActions.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "vcl/grid/GridTableView.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QLabel>
#include <QTabBar>

namespace CliCbtesCAETests {

constexpr int ElectronicInvoice = 8; // the demo's definition on the books of point of sale 8
constexpr int ClientReceipt = 4;

// The desk on the demo database with vouchers of the session's user on the
// electronic books of point of sale 8; the authority refuses what a test asks.
class CliCbtesCAETest : public AnnulmentFixture
{
protected:
    void SetUp() override
    {
        AnnulmentFixture::SetUp();
        if (HasFatalFailure())
            return;
        electronicBook = scalar(u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE WEB_SERV_ID IS NOT NULL AND LETRA_CBTE = 'A'"_qs)
                             .toInt();
        plainBook = scalar(u"SELECT MIN(t.TAL_ID) FROM TALONARIOS t JOIN PC_USR_TAL a ON a.TAL_ID = t.TAL_ID "
                           "JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC' AND t.WEB_SERV_ID IS NULL"_qs)
                        .toInt();
    }
    void TearDown() override
    {
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        AnnulmentFixture::TearDown();
    }

    struct Voucher
    {
        int definition = ElectronicInvoice;
        int book = 0;
        int pointOfSale = 8;
        int number = 0;
        QVariant cae = QVariant();
        QString issued = u"2026-03-10"_qs;
    };

    int add(const Voucher& v)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, CAE, USR_ID) VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF "
             "WHERE CBTEDEF_ID = ?), 1, ?, ?, ?, ?, 'A', ?, 121, 121, ?, ?)"_qs,
             {v.definition, v.definition, client, v.issued, v.pointOfSale, v.number,
              v.book ? QVariant(v.book) : QVariant(electronicBook), v.cae, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    std::unique_ptr<TwndCliCbtesCAE, TFormDeleter> open()
    {
        auto window = CreateUnownedForm<TwndCliCbtesCAE>();
        window->edDesde->setText(u"01/03/2026"_qs);
        window->edHasta->setText(u"31/03/2026"_qs);
        return window;
    }

    static void select(TwndCliCbtesCAE& window, TFBClientDataSet& list, TTabSheet* page, int cbteId)
    {
        window.pcData()->SetActivePage(page);
        ASSERT_TRUE(list.Locate(u"CBTE_ID"_qs, cbteId));
        window.UpdateActions();
    }

    static QStringList resultOf(const std::function<void()>& action) { return FactElecResultOf(action); }

    int electronicBook = 0;
    int plainBook = 0;
};

// Each list holds what its query asks: the authorised vouchers of the range
// (both dates cleared: every year), their lines, and every pending voucher
// of a book with a web service, whatever its date.
TEST_F(CliCbtesCAETest, EachListHoldsItsOwnVouchers)
{
    const int authorised = add({.number = 1, .cae = u"71234567890123"_qs});
    const int oldAuthorised = add({.number = 2, .cae = u"71234567890124"_qs, .issued = u"1995-06-01"_qs});
    const int pending = add({.number = 3, .issued = u"2001-01-01"_qs});
    const int bookless = add({.book = plainBook, .pointOfSale = 3, .number = 4});
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
         "VALUES (?, 1, 'ART1', 'Cuota social', 1, 121, 1)"_qs,
         {authorised});

    auto window = open();
    EXPECT_EQ(window->windowTitle(), u"Comprobantes electrónicos"_qs);
    EXPECT_FALSE(window->pcData()->tabBar()->isHidden()) << "the clerk reaches each list by its tab";
    EXPECT_EQ(window->pcData()->count(), 3);
    EXPECT_FALSE(window->tbCliCbtesCAE->Active());
    window->acConsultar->trigger();
    EXPECT_EQ(listedKeys(*window->tbCliCbtesCAE), QList<int>{authorised});
    EXPECT_EQ(window->tbCliCbtesCAE->FieldByName(u"CbteDscrNro"_qs)->AsString(),
              u"Factura electrónica 8-1-A [%1]"_qs.arg(authorised));
    window->edDesde->clear();
    window->edHasta->clear();
    window->Consultar();
    EXPECT_TRUE(listedKeys(*window->tbCliCbtesCAE).contains(oldAuthorised));
    EXPECT_FALSE(listedKeys(*window->tbCliCbtesCAE).contains(pending));

    window->edDetDesde->setText(u"01/03/2026"_qs);
    window->edDetHasta->setText(u"31/03/2026"_qs);
    window->acCliCbtesDet->trigger();
    ASSERT_EQ(listedKeys(*window->tbCliCbtesDetCAE), QList<int>{authorised});
    EXPECT_EQ(window->tbCliCbtesDetCAE->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Cuota social"_qs);

    window->acConsultarPend->trigger();
    const QList<int> waiting = listedKeys(*window->tbCliCbtesCAEPend);
    EXPECT_TRUE(waiting.contains(pending));
    EXPECT_FALSE(waiting.contains(bookless));
    EXPECT_FALSE(waiting.contains(authorised));
}

// The request checks the stored voucher in order and stops before any
// question: a type the desk does not authorise, a code given meanwhile, a
// book the user lacks here, a book whose web service is 0.
TEST_F(CliCbtesCAETest, TheRequestChecksTheStoredVoucherBeforeAskingAnything)
{
    const int otherElectronicBook = scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS WHERE WEB_SERV_ID IS NOT NULL"_qs).toInt();
    exec(u"DELETE FROM PC_USR_TAL WHERE TAL_ID = ? AND PC_ID = (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC')"_qs,
         {otherElectronicBook});
    exec(u"UPDATE TALONARIOS SET WEB_SERV_ID = 0 WHERE TAL_ID = ?"_qs, {plainBook});
    const struct
    {
        const char* what;
        Voucher voucher;
        QString refusal;
    } cases[] = {
        {"a receipt", {.definition = ClientReceipt, .number = 40},
         u"Este tipo de comprobante [%1] no está habilitado para facturación electrónica."_qs.arg(
             scalar(u"SELECT CBTE_DSCR FROM CBTE_DEF WHERE CBTEDEF_ID = 4"_qs).toString())},
        {"authorised meanwhile", {.number = 41}, u"Este comprobante ya tiene un C.A.E. asignado [71234567890123]."_qs},
        {"a book not the user's here", {.book = otherElectronicBook, .number = 42},
         u"El usuario no tiene permiso para operar con este Talonario."_qs},
        {"a web service 0", {.book = plainBook, .pointOfSale = 3, .number = 43},
         u"Este punto de venta [3] no está habilitado para facturación electrónica."_qs},
    };
    QList<int> keys;
    for (const auto& c : cases)
        keys.append(add(c.voucher));
    auto window = open();
    window->OpenPendientes();
    exec(u"UPDATE CBTES SET CAE = '71234567890123' WHERE CBTE_ID = ?"_qs, {keys[1]});
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        select(*window, *window->tbCliCbtesCAEPend, window->tsPendientes, keys[i]);
        EXPECT_TRUE(window->acFE_CbteSolicCAE->Enabled());
        boxes.boxes.clear();
        EXPECT_EQ(errorOf([&] { window->SolicitarCAE(); }), cases[i].refusal);
        EXPECT_TRUE(boxes.boxes.isEmpty());
        EXPECT_FALSE(mdo->tbCbte->Active());
    }
    // The request belongs to the pending tab.
    window->pcData()->SetActivePage(window->tsData());
    window->UpdateActions();
    EXPECT_FALSE(window->acFE_CbteSolicCAE->Enabled());
}

// A refused point of sale shows the authority's reason and leaves the
// pending list as it was; the code obtained is in the title, the voucher
// leaves the pending list and the authorised query lists it with its code.
TEST_F(CliCbtesCAETest, AnAuthorisationMovesTheVoucherToTheAuthorisedList)
{
    const int voucher = add({.number = 50});
    auto window = open();
    window->OpenPendientes();
    const QList<int> before = listedKeys(*window->tbCliCbtesCAEPend);
    select(*window, *window->tbCliCbtesCAEPend, window->tsPendientes, voucher);

    SimulatedTaxAuthority::SetRefusedPointsOfSale({8});
    const QStringList refused = resultOf([&] { window->acFE_CbteSolicCAE->trigger(); });
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0], u" No se pudo obtener el C.A.E."_qs);
    EXPECT_FALSE(refused[1].isEmpty());
    EXPECT_EQ(listedKeys(*window->tbCliCbtesCAEPend), before);
    EXPECT_TRUE(scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).isNull());

    SimulatedTaxAuthority::SetRefusedPointsOfSale({});
    // The refreshed list stands on its first row, one of the demo's own.
    select(*window, *window->tbCliCbtesCAEPend, window->tsPendientes, voucher);
    boxes.boxes.clear();
    const QStringList obtained = resultOf([&] { window->acFE_CbteSolicCAE->trigger(); });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text,
              u"¿ Solicita C.A.E. para el comprobante: Factura electrónica 8-50-A [%1] ?"_qs.arg(voucher));
    const QString cae = scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toString();
    ASSERT_EQ(cae.size(), 14);
    ASSERT_EQ(obtained.size(), 2);
    EXPECT_EQ(obtained[0], u" El C.A.E. fue obtenido: "_qs + cae);
    EXPECT_FALSE(listedKeys(*window->tbCliCbtesCAEPend).contains(voucher));
    window->Consultar();
    ASSERT_TRUE(window->tbCliCbtesCAE->Locate(u"CBTE_ID"_qs, voucher));
    EXPECT_EQ(window->tbCliCbtesCAE->FieldByName(u"CAE"_qs)->AsString(), cae);
}

// Reverting wants a C.A.E. on the row and an invoice or debit note (or one
// of the definitions named for it), not a delivery note;
// annulling a pending voucher is the annulment group's, judged by the server.
TEST_F(CliCbtesCAETest, RevertWantsACodeAndAnnulTheServersGroup)
{
    const int withCode = add({.number = 60, .cae = u"71234567890123"_qs});
    const int deliveryNote = add({.definition = 5, .number = 61, .cae = u"71234567890124"_qs});
    const int withoutCode = add({.number = 62});
    auto window = open();
    window->Consultar();
    select(*window, *window->tbCliCbtesCAE, window->tsData(), withCode);
    EXPECT_TRUE(window->acFE_CbteAnular->Enabled());
    select(*window, *window->tbCliCbtesCAE, window->tsData(), deliveryNote);
    EXPECT_EQ(errorOf([&] { window->RevertirCbte(); }),
              u"Por el momento, esta opción solo permite revertir facturas de crédito electrónicas, notas de débito, "
              "recibos y facturas fiscales."_qs);
    // A row whose code is empty offers no reversal.
    exec(u"UPDATE CBTES SET CAE = '' WHERE CBTE_ID = ?"_qs, {withCode});
    window->Consultar();
    select(*window, *window->tbCliCbtesCAE, window->tsData(), withCode);
    EXPECT_FALSE(window->acFE_CbteAnular->Enabled());

    loginWithGroups({1, 2});
    window = open();
    window->OpenPendientes();
    select(*window, *window->tbCliCbtesCAEPend, window->tsPendientes, withoutCode);
    EXPECT_TRUE(window->acCbteAnular->Enabled());
    boxes.boxes.clear();
    QString refusal;
    DriveModal([&] { window->acCbteAnular->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgExceptMsg*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto* dialog = static_cast<TdlgExceptMsg*>(w);
                   refusal = dialog->meMsj()->toPlainText();
                   dialog->close();
               });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Anula el comprobante: Factura electrónica 8-62-A [%1] ?"_qs.arg(withoutCode));
    EXPECT_TRUE(refusal.contains(u"grupo de anulaciones"_qs)) << refusal.toStdString();
    EXPECT_EQ(state(withoutCode), 1);
}

} // namespace CliCbtesCAETests

namespace CliCbtesCAETests {

// The PDF action hands the selected authorised vouchers to the PDF dialog;
// the voucher viewer's "Enviar Email" opens the mail dialog of the desk.
TEST_F(CliCbtesCAETest, ThePdfActionTakesTheSelectedAuthorisedVouchers)
{
    std::unique_ptr<TMDR> mdr(CreateDataModule<TMDR>(nullptr));
    md->SetSessionOnModules();
    const int first = add({.number = 80, .cae = u"71234567890123"_qs});
    const int second = add({.number = 81, .cae = u"71234567890124"_qs});
    auto window = open();
    window->Consultar();
    window->UpdateActions();
    ASSERT_TRUE(window->acGenPDF->Enabled());
    window->grdBrowser()->SelectAllRows();
    Variant handed;
    DriveModal([&] { window->acGenPDF->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgCliCbteCAEGenPDF*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto* dialog = static_cast<TdlgCliCbteCAEGenPDF*>(w);
                   handed = dialog->CbteIDs;
                   dialog->acCancel()->Execute();
               });
    QList<int> ids;
    for (const Variant& id : handed.array())
        ids.append(id.toInt());
    EXPECT_TRUE(ids.contains(first) && ids.contains(second));
    window->pcData()->SetActivePage(window->tsPendientes);
    window->UpdateActions();
    EXPECT_FALSE(window->acGenPDF->Enabled());
    EXPECT_FALSE(window->acSendEmail->Enabled());

    RegisterVouchersMenuActions();
    EXPECT_TRUE(bool(CbteViewServices().SendMailCbte));
}

} // namespace CliCbtesCAETests
