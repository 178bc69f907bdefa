#include "qntrcli/vouchers/uCustomCbteView.h"

#include "AnnulmentFixture.h"
#include "common/CliError.h"
#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCbteAnulExcept.h"
#include "qntrcli/vouchers/uCbteMotivo.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>
#include <QToolButton>

#include <functional>

namespace CustomCbteViewTests {

// The viewer over vouchers of March 2026.
class CustomCbteViewTest : public AnnulmentFixture
{
protected:
    // Opens the viewer of the voucher, lets look() read it, and closes it
    // with Esc as a clerk does.
    void view(int cbteId, const std::function<void(TdlgCustomCbteView&)>& look,
              const std::function<void(TdlgCustomCbteView&)>& prepare = {})
    {
        bool shown = false;
        DriveModal(
            [&] {
                auto viewer = CreateUnownedForm<TdlgCustomCbteView>();
                if (prepare)
                    prepare(*viewer);
                viewer->ShowWithParamsNoResult({cbteId});
            },
            [](QWidget* w) { return qobject_cast<TdlgCustomCbteView*>(w) != nullptr; },
            [&](QWidget* w) {
                shown = true;
                auto& viewer = *qobject_cast<TdlgCustomCbteView*>(w);
                look(viewer);
                QTest::keyClick(&viewer, Qt::Key_Escape);
            });
        EXPECT_TRUE(shown);
    }

    static QList<std::pair<int, QString>> footer(TdlgCustomCbteView& viewer)
    {
        QList<std::pair<int, QString>> rows;
        TFBClientDataSet& pie = *viewer.tbCbtePie;
        for (pie.First(); !pie.Eof(); pie.Next())
            rows.append({pie.FieldByName(u"NRO_ORDEN"_qs)->AsInteger(),
                         pie.FieldByName(u"Total"_qs)->AsCurrency().toString()});
        return rows;
    }

};

// The caption is the description (and the class when it is not the common
// one), then the key and the first web row's id in brackets.
TEST_F(CustomCbteViewTest, TheCaptionNamesTheVoucherAndItsWebId)
{
    const int invoice = insert(1, 801);
    const QString description = scalar(u"SELECT CBTE_DSCR FROM CBTE_DEF WHERE CBTEDEF_ID = 1"_qs).toString();
    exec(u"UPDATE CBTE_DEF SET CBTECLASIF_ID = 1 WHERE CBTEDEF_ID = 1"_qs);
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.windowTitle(), u"%1 [%2]"_qs.arg(description).arg(invoice));
        EXPECT_EQ(viewer.edNumero->text(), u"FC  Nº 5-801-A"_qs);
        EXPECT_TRUE(viewer.pcCbtePie->ActivePage()->Caption().startsWith(u"&1. Totales"_qs));
        EXPECT_TRUE(viewer.edCuenta->isHidden());
    });
    exec(u"UPDATE CBTES SET CTA_ID = (SELECT MIN(CTA_ID) FROM CUENTAS) WHERE CBTE_ID = ?"_qs, {invoice});
    const QString account = scalar(u"SELECT CUENTA FROM CUENTAS WHERE CTA_ID = (SELECT MIN(CTA_ID) FROM CUENTAS)"_qs)
                                .toString();
    exec(u"UPDATE CBTE_DEF SET CBTECLASIF_ID = 2 WHERE CBTEDEF_ID = 1"_qs);
    exec(u"INSERT INTO BZO_SYNC (BZO_ID, ID_QNTR, ID_WEB, FEC_PAGO) VALUES (15, ?, 88, '1')"_qs, {invoice});
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.windowTitle(), u"%1 - Mostrador [%2 - 88]"_qs.arg(description).arg(invoice));
        EXPECT_EQ(viewer.tbCbteWeb->FieldByName(u"FEC_PAGO"_qs)->DisplayText(), u"S"_qs);
        EXPECT_FALSE(viewer.edCuenta->isHidden());
        EXPECT_TRUE(viewer.edCuenta->text().endsWith(account)) << viewer.edCuenta->text().toStdString();
    });
}

// Amounts of the header and the footer read as money; numbers that are no
// amounts read as stored.
TEST_F(CustomCbteViewTest, AmountsReadAsMoney)
{
    const int invoice = insert(1, 1804);
    exec(u"UPDATE CBTES SET IMPORTE = 1234.5 WHERE CBTE_ID = ?"_qs, {invoice});
    footerRow(invoice, -100, 1234.5, 1000);
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        const auto shown = [](TFBClientDataSet* list, const char* name) {
            return list->FieldByName(QString::fromLatin1(name))->DisplayText();
        };
        EXPECT_EQ(shown(viewer.tbCbte, "IMPORTE"), u"1.234,50"_qs);
        EXPECT_EQ(shown(viewer.tbCbte, "SALDO"), u"121,00"_qs);
        EXPECT_EQ(shown(viewer.tbCbte, "CBTE_NRO"), u"1804"_qs);
        EXPECT_EQ(shown(viewer.tbCbtePie, "IMPORTE"), u"1.234,50"_qs);
        EXPECT_EQ(shown(viewer.tbCbtePie, "Total"), u"1.000,00"_qs) << "the taxable base, VAT itemised";
    });
}

// A voucher without values, due dates or electronic data hides their tabs
// after the footer was numbered: the tabs left read 1, 2, 3... in order, so
// each Alt+digit reaches the tab it names.
TEST_F(CustomCbteViewTest, TheTabsLeftAfterHidingSomeAreNumberedInOrder)
{
    const int invoice = insert(1, 803);
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        EXPECT_FALSE(viewer.tsValores->TabVisible());
        QStringList marks;
        QStringList expected;
        for (TTabSheet* page : viewer.pcCbtePie->Pages())
            if (page->TabVisible()) {
                marks.append(page->Caption().section(u' ', 0, 0));
                expected.append(u"&%1."_qs.arg(expected.size() + 1));
            }
        EXPECT_GT(marks.size(), 3);
        EXPECT_EQ(marks, expected);
        EXPECT_EQ(viewer.pcCbtePie->ActivePage()->Caption(), u"&1. Totales"_qs);
    });
}

// Without itemised VAT the tax rows stay out and the total equal to the
// subtotal is dropped from the viewer's copy; with MostrarImptos every row
// shows, taxes their tax and the rest their taxable base. The server's
// footer keeps its rows.
TEST_F(CustomCbteViewTest, TheFooterFollowsTheVoucherAndKeepsTheServerRows)
{
    const int invoice = insert(1, 802, 1, u"N"_qs);
    footerRow(invoice, -100, 121, 100);
    footerRow(invoice, 0, 121, 100);
    footerRow(invoice, 101, 21, 100, 17, 21);
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(footer(viewer), (QList<std::pair<int, QString>>{{-100, u"121"_qs}}));
    });
    view(
        invoice,
        [&](TdlgCustomCbteView& viewer) {
            EXPECT_EQ(footer(viewer), (QList<std::pair<int, QString>>{{-100, u"100"_qs}, {101, u"21"_qs}}));
        },
        [](TdlgCustomCbteView& viewer) { viewer.MostrarImptos = true; });
    exec(u"UPDATE CBTE_PIE SET IMPORTE = 100 WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {invoice});
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(footer(viewer), (QList<std::pair<int, QString>>{{-100, u"121"_qs}, {0, u"100"_qs}}));
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {invoice}).toInt(), 3);
}

// What the actions menu offers by state and group; approval writes 8.
TEST_F(CustomCbteViewTest, TheActionsMenuFollowsStateAndGroups)
{
    const int annulled = insert(1, 803, 0);
    const int waiting = insert(1, 804, 7);
    view(annulled, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.ActionItems(), QStringList{u"Imprimir"_qs});
        EXPECT_TRUE(viewer.edEstado->font().bold());
    });
    ParamSys().UsaCbteAprobacion = true;
    view(waiting, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.ActionItems(), (QStringList{u"Imprimir"_qs, u"Anular"_qs}));
    });
    ParamSys().UsaCbteAprobacion = false;
    view(waiting, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.ActionItems(), (QStringList{u"Imprimir"_qs, u"Aprobar"_qs, u"Rechazar"_qs, u"Anular"_qs}));
        viewer.ChooseAction(u"Aprobar"_qs);
        EXPECT_EQ(viewer.ButtonAction(), viewer.acCbteAprobar);
        QTest::mouseClick(viewer.btnAcciones, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, 8));
        EXPECT_EQ(viewer.edEstado->text(), u"Aprobado"_qs);
    });
    EXPECT_EQ(state(waiting), 8);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text, u"¿ Aprueba el comprobante: FC  Nº 5-804-A ?"_qs);

    loginWithGroups({1, 2});
    view(waiting, [&](TdlgCustomCbteView& viewer) { EXPECT_EQ(viewer.ActionItems(), QStringList{u"Imprimir"_qs}); });
}

// A receipt that imputes the invoice blocks its annulment: the items show,
// and the viewer reads the voucher again all the same.
TEST_F(CustomCbteViewTest, ARefusedAnnulmentShowsTheBlockingItemsAndRefreshes)
{
    const int invoice = insert(1, 805);
    const int receipt = insert(4, 806);
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
         "VALUES (?, ?, ?, 121, 1, ?, '2026-03-11')"_qs,
         {receipt, invoice, receipt, client});
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        viewer.ChooseAction(u"Anular"_qs);
        exec(u"UPDATE CBTES SET NOTA = 'leída de nuevo' WHERE CBTE_ID = ?"_qs, {invoice});
        bool listed = false;
        DriveModal([&] { viewer.ButtonAction()->Execute(); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteAnulExcept*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& dialog = *qobject_cast<TdlgCbteAnulExcept*>(w);
                       listed = dialog.tbCbteMsg->Locate(u"CBTE_ID"_qs, receipt);
                       dialog.acAceptar->trigger();
                   });
        EXPECT_TRUE(listed);
        EXPECT_EQ(viewer.tbCbte->FieldByName(u"NOTA"_qs)->AsString(), u"leída de nuevo"_qs);
    });
    EXPECT_EQ(state(invoice), 1);
}

// A rejection asks, takes a reason that is not blank, and leaves state 9
// with the reason among the voucher's notes.
TEST_F(CustomCbteViewTest, ARejectionWritesItsStateAndReason)
{
    const int waiting = insert(1, 807, 7);
    view(waiting, [&](TdlgCustomCbteView& viewer) {
        viewer.ChooseAction(u"Rechazar"_qs);
        QString refusal;
        DriveModal([&] { viewer.ButtonAction()->Execute(); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteMotivo*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& dialog = *qobject_cast<TdlgCbteMotivo*>(w);
                       EXPECT_EQ(dialog.windowTitle(), u"Ingrese el motivo del rechazo:"_qs);
                       dialog.meMotivo->setPlainText(u"   "_qs);
                       try {
                           dialog.acOk()->Execute();
                       } catch (const ECliError& e) {
                           refusal = e.message();
                       }
                       EXPECT_TRUE(dialog.isVisible());
                       dialog.meMotivo->setPlainText(u"Importe mal calculado"_qs);
                       dialog.acOk()->Execute();
                   });
        EXPECT_EQ(refusal, u"Antes debe completar el motivo."_qs);
        EXPECT_EQ(viewer.GetCbteEstId(), 9);
    });
    EXPECT_EQ(state(waiting), 9);
    EXPECT_TRUE(scalar(u"SELECT NOTA FROM CBTE_NOTAS WHERE CBTE_ID = ?"_qs, {waiting})
                    .toString()
                    .contains(u"Importe mal calculado"_qs));
}

// Annulling from the list of legal vouchers: an empty reason never comes back.
TEST_F(CustomCbteViewTest, AnularCbteLegAnnulsOrSaysWhy)
{
    const int invoice = insert(1, 808);
    QString message = u"antes"_qs;
    AnularCbteLeg(invoice, message);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(state(invoice), 0);
    AnularCbteLeg(invoice, message);
    EXPECT_TRUE(message.startsWith(u"La anulación falló: "_qs)) << message.toStdString();
}

} // namespace CustomCbteViewTests
