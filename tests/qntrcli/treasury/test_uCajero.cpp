#include "qntrcli/treasury/uCajero.h"

#include "BankFixture.h"
#include "common/CliError.h"
#include "qntrcli/treasury/TransferFileGroup.h"
#include "qntrcli/treasury/uFrameValTiposSaldos.h"
#include "qntrcli/treasury/uValChqEdit.h"
#include "qntrcli/treasury/uValTrfEdit.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace CajeroTests {

constexpr int OrderDefinition = 9001;
constexpr int CashierDefinition = 9003;

// The cashier's desk of the demo administrator: a payment of his on
// 3 December 2026 that paid a payment order by a transfer, already sent in a
// bank file; the bank account "1234/5" with its deposited cheques.
class CajeroTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        const int admin = scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        const int order = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {OrderDefinition}).toInt();
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, "
             "SALDO, USR_ID, FEC_ALTA) VALUES (?, 1, 1, '2026-12-03', 7, 9250, 'X', 30000, 0, ?, "
             "'2026-12-03 12:00:00.000')"_qs,
             {CashierDefinition, admin});
        payment = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {payment, order});
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (7, 30000, 3)"_qs);
        value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
        exec(u"INSERT INTO VAL_TRANSFERENCIAS (VAL_ID, CBU_NRO, CONCEPTO, MOTIVO, REFERENCIA, TIPO_EXPORT, FEC_EXPORT) "
             "VALUES (?, '0110599520000001234567', 'Pago de ayuda', 'CUO', 'CAJ9250', 1, '2026-12-03 15:00:00.000')"_qs,
             {value});
        exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) VALUES (?, ?, ?, 2, "
             "'2026-12-03', 30000)"_qs,
             {bank, payment, value});
        window = CreateUnownedForm<TwndCajero>();
    }

    void TearDown() override
    {
        window.reset();
        BankFixture::TearDown();
    }

    void queryTransfers(bool onlyExported)
    {
        window->pcData()->setCurrentWidget(window->tsCajeroTrf);
        window->edDesde->setText(u"03/12/2026"_qs);
        window->edHasta->setText(u"03/12/2026"_qs);
        window->rgBuscarPor->setCurrentIndex(0);
        window->chkSoloExportados->setChecked(onlyExported);
        window->acConsultar->Execute();
    }

    QString transferText(const char* field) const
    {
        const TField* shown = window->tbCajeroTrfs->FieldByName(QString::fromLatin1(field));
        return shown->IsNull() ? QString() : shown->AsString();
    }

    bool exported() const
    {
        return !scalar(u"SELECT FEC_EXPORT FROM VAL_TRANSFERENCIAS WHERE VAL_ID = ?"_qs, {value}).isNull();
    }

    int payment = 0;
    int value = 0;
    TFormPtr<TwndCajero> window;
};

// The transfers tab lists the payment's transfer with the voucher and the
// order it paid; its actions act only there, and "Exportable" sends the
// transfer again only for the annulment group.
TEST_F(CajeroTest, TheTransfersTabEditsAndReenablesItsTransfers)
{
    window->UpdateActions();
    EXPECT_FALSE(window->acExportable->Enabled());
    EXPECT_FALSE(window->acEditTransf->Enabled());
    queryTransfers(true);
    ASSERT_EQ(window->tbCajeroTrfs->RecordCount(), 1);
    EXPECT_EQ(transferText("VAL_ID"), QString::number(value));
    EXPECT_TRUE(transferText("CbteCajeroStr").endsWith(u" 7-9250-X"_qs)) << transferText("CbteCajeroStr").toStdString();
    EXPECT_FALSE(transferText("OrdenPagoStr").isEmpty());
    EXPECT_FALSE(transferText("FEC_EXPORT").isEmpty());
    window->UpdateActions();
    EXPECT_TRUE(window->acExportable->Enabled());
    EXPECT_TRUE(window->acEditTransf->Enabled());

    // The edit dialog opens on the row's value; on OK the row is read again.
    driveModal<TdlgValTrfEdit>([&] { window->acEditTransf->trigger(); },
                               [&](TdlgValTrfEdit& dialog) {
                                   EXPECT_EQ(dialog.ValID, value);
                                   typeInto(dialog.edCtaNro, u"4455"_qs);
                                   dialog.acOk()->trigger();
                               });
    EXPECT_EQ(scalar(u"SELECT BCO_CTA_NRO FROM VAL_TRANSFERENCIAS WHERE VAL_ID = ?"_qs, {value}).toString(), u"4455"_qs);
    EXPECT_EQ(transferText("BCO_CTA_NRO"), u"4455"_qs) << boxTexts().join(u" | "_qs).toStdString();

    window->tvCajeroTrfs->SelectAllRows();
    window->acExportable->trigger();
    EXPECT_TRUE(exported());
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_TRUE(boxes.boxes.last().text.contains(u"grupo de anulaciones"_qs));

    loginWithGroups({1, 2, 8});
    window = CreateUnownedForm<TwndCajero>();
    queryTransfers(false);
    window->tvCajeroTrfs->SelectAllRows();
    window->UpdateActions();
    window->acExportable->trigger();
    EXPECT_FALSE(exported());
    queryTransfers(true);
    EXPECT_EQ(window->tbCajeroTrfs->RecordCount(), 0);
}

// "Editar Cheque" acts on the movements' data page for a cheque that may still
// be corrected; "Totales" shows what the account holds per value type.
TEST_F(CajeroTest, TheMovementsTabEditsChequesAndShowsTotals)
{
    window->SetCuenta(bank, u"1234/5"_qs);
    window->edMovDesde->setText(u"01/11/2026"_qs);
    window->edMovHasta->setText(u"31/12/2026"_qs);
    window->acQryExec->Execute();
    ASSERT_GT(window->tbCtasMov->RecordCount(), 0);
    bool chequeSeen = false;
    for (window->tbCtasMov->First(); !window->tbCtasMov->Eof(); window->tbCtasMov->Next()) {
        const int kind = window->tbCtasMov->FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger();
        const int state = window->tbCtasMov->FieldByName(u"VAL_EST_ID"_qs)->AsInteger();
        window->UpdateActions();
        EXPECT_EQ(window->acEditChq->Enabled(), (state >= 2 && state <= 6) || state == 20) << kind << " " << state;
        if (window->acEditChq->Enabled() && kind == 2 && !chequeSeen) {
            chequeSeen = true;
            driveModal<TdlgValChqEdit>([&] { window->acEditChq->trigger(); },
                                       [&](TdlgValChqEdit& dialog) {
                                           EXPECT_EQ(dialog.ValTipoID, 2);
                                           dialog.acCancel()->trigger();
                                       });
        }
    }
    EXPECT_TRUE(chequeSeen) << "the account's deposited cheques";

    window->pcCtasMov->setCurrentWidget(window->tsCtasMovTotales);
    EXPECT_TRUE(window->frmValTiposSaldos->tbCtasMovByTipo->Active());
    EXPECT_EQ(window->frmValTiposSaldos->CtaID, bank);
    window->UpdateActions();
    EXPECT_FALSE(window->acEditChq->Enabled());
    EXPECT_FALSE(window->acCbteAnular->Enabled());
}

// "Anular Comprobante" asks for the cashier's own payments alone; any other
// movement of the account is refused before any question.
TEST_F(CajeroTest, OnlyTheCashiersPaymentsAreAnnulledFromTheMovements)
{
    loginWithGroups({1, 2, 8});
    window = CreateUnownedForm<TwndCajero>();
    window->SetCuenta(bank, u"1234/5"_qs);
    window->edMovDesde->setText(u"01/11/2026"_qs);
    window->edMovHasta->setText(u"31/12/2026"_qs);
    window->acQryExec->Execute();
    bool otherSeen = false;
    for (window->tbCtasMov->First(); !window->tbCtasMov->Eof(); window->tbCtasMov->Next()) {
        if (window->tbCtasMov->FieldByName(u"CBTE_ID"_qs)->AsInteger() == payment)
            continue;
        otherSeen = true;
        window->UpdateActions();
        ASSERT_TRUE(window->acCbteAnular->Enabled());
        try {
            window->AnularCbte();
            ADD_FAILURE() << "a movement of another voucher was offered";
        } catch (const ECliError& e) {
            EXPECT_EQ(e.message(), u"No se puede anular este tipo de comprobante."_qs);
        }
        break;
    }
    EXPECT_TRUE(otherSeen) << "the account's deposited cheques";
    EXPECT_TRUE(boxes.boxes.isEmpty());

    ASSERT_TRUE(window->tbCtasMov->Locate(u"CBTE_ID"_qs, payment));
    const QString movement = window->tbCtasMov->FieldByName(u"Concepto"_qs)->AsString();
    window->UpdateActions();
    boxes.answers = {mrNo};
    window->acCbteAnular->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Anula el comprobante: %1 ?"_qs.arg(movement));
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {payment}).toInt(), 1);
}

// The desk writes the bank's transfer file as the transfers browser does,
// from the user's bank account and its one transfer file.
TEST_F(CajeroTest, TheTransferFileGroupStartsOnTheBankAccountsOneFile)
{
    window->Archivo->frmCtaBanco->SetCtaID(bank);
    EXPECT_FALSE(window->Archivo->cbArchivos->EditValue().isEmptyOrNull());
    window->Archivo->frmCtaBanco->SetCtaID(secondBank);
    EXPECT_TRUE(window->Archivo->cbArchivos->EditValue().isEmptyOrNull());
    try {
        window->Archivo->Generar();
        ADD_FAILURE() << "generated";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"No se encontraron archivos de salida asociados a la cuenta banco seleccionada."_qs);
    }
}

// The tabs show, and Enter in the search box searches among the orders the
// cashier pays, not every voucher of the database.
TEST_F(CajeroTest, ItsTabsShowAndItsSearchKeepsToThePayableOrders)
{
    const auto listedIds = [&] {
        QList<int> ids;
        TFBClientDataSet& orders = *window->tbComprobantes;
        for (orders.First(); orders.Active() && !orders.Eof(); orders.Next())
            ids.append(orders.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        return ids;
    };
    const QList<int> payable = listedIds();
    // The other tabs are within the clerk's reach.
    QTabBar* tabs = window->pcData()->tabBar();
    EXPECT_TRUE(tabs->isVisibleTo(window.get()));
    QStringList captions;
    for (int index = 0; index < tabs->count(); ++index)
        captions.append(tabs->tabText(index));
    EXPECT_TRUE(captions.join(u"|"_qs).contains(u"Transferencias"_qs)) << captions.join(u"|"_qs).toStdString();

    window->edSearch()->setFocus();
    window->edSearch()->setText(QString());
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    EXPECT_EQ(listedIds(), payable);
}

// On a 1366x768 screen the desk is shorter than its side panel: the panel
// scrolls down to the transfer file's controls at its foot.
TEST_F(CajeroTest, ItsSidePanelScrollsDownToItsLastGroup)
{
    window->resize(1366, 560);
    window->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollArea* panel = window->sbNavBar();
    ASSERT_GT(panel->verticalScrollBar()->maximum(), 0);
    QWidget* files = window->Archivo->cbArchivos;
    EXPECT_TRUE(files->visibleRegion().isEmpty());
    panel->ensureWidgetVisible(files);
    EXPECT_FALSE(files->visibleRegion().isEmpty());
}

} // namespace CajeroTests
