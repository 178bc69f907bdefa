/*
 * Checks the tray where loan requests are approved, rejected or annulled. Requests are picked by
 * their place in due-date order through requests(), and listed() tells which of them the tray
 * shows. Approving passes through the aid dialog, whose save changes the request's state, while
 * reject and annul go to the server, which may refuse them. The outcome is read from CBTES, where
 * 7 is pending and 8 approved.
 */
#include "AyudaEconFixture.h"

#include "midas/Field.h"
#include "qntrcli/core/uExceptMsg.h"
#include "qntrcli/credit/uCbtesSolicAprobMng.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/vouchers/uCbteMotivo.h"
#include "vcl/Memos.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace CbtesSolicAprobMngTests {

// The demo's requests: due in 8 days, due today and expired 5 days ago.
class CbtesSolicAprobMngTest : public AyudaEconFixture
{
protected:
    // Returns every id in the tray in ascending order and leaves the cursor on the last row, so a
    // test must locate its request again before acting on it.
    QList<int> listed(TwndCbtesSolicAprobMng& tray)
    {
        QList<int> ids;
        TFBClientDataSet& rows = *tray.tbCbtes;
        for (rows.First(); !rows.Eof(); rows.Next())
            ids.append(rows.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The argument is put into the ORDER BY as it stands, so it must be a column of CBTES with an
    // optional direction. The ids come back as one comma-separated text and are split in that
    // order.
    QList<int> requests(const char* order)
    {
        QList<int> ids;
        for (const QString& id :
             scalar(u"SELECT GROUP_CONCAT(CBTE_ID) FROM (SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 110 ORDER BY %1) q"_qs
                        .arg(QString::fromLatin1(order)))
                 .toString()
                 .split(u','))
            ids.append(id.toInt());
        return ids;
    }
};

// The pending tray holds the requests due today or later, the expired one
// the rest; each row's average instalment is its amount over its count.
TEST_F(CbtesSolicAprobMngTest, RequestsDueTodayArePendingAndEarlierOnesExpired)
{
    // Latest due date first: index 0 is due in 8 days, 1 is due today and 2 has expired.
    const QList<int> byDue = requests("FEC_VENC DESC");
    auto tray = CreateUnownedForm<TwndCbtesSolicAprobMng>();
    EXPECT_EQ(tray->windowTitle(), u"Bandeja de gestión de solicitudes de préstamos"_qs);
    EXPECT_EQ(tray->BandejaActual(), TwndCbtesSolicAprobMng::Pendientes);
    // listed() sorts by id, so this comparison also relies on the request due last having the
    // lower id of the two.
    EXPECT_EQ(listed(*tray), (QList<int>{byDue[0], byDue[1]}));
    EXPECT_EQ(tray->tbCbtes->FieldByName(u"CuotaPromedio"_qs)->AsCurrency(), Currency::parse(u"10333.33"));
    tray->acSolicVencidas->Execute();
    EXPECT_EQ(tray->lbBandeja->text(), u" Solicitudes Vencidas"_qs);
    EXPECT_EQ(listed(*tray), QList<int>{byDue[2]});
    // An expired request can no longer be approved but can still be rejected.
    tray->UpdateActions();
    EXPECT_FALSE(tray->acAprobar->Enabled());
    EXPECT_TRUE(tray->acRechazar->Enabled());
}

// Approving opens the aid from the request; its save approves the request,
// which leaves the pending tray for the approved one.
TEST_F(CbtesSolicAprobMngTest, ApprovingIssuesTheAidFromTheRequest)
{
    const int request = requests("FEC_VENC DESC")[0];
    auto tray = CreateUnownedForm<TwndCbtesSolicAprobMng>();
    ASSERT_TRUE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
    // Approving asks its question first and then opens the aid dialog, which the last callback
    // operates while Execute is still running.
    DriveModal([&] { tray->acAprobar->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgCliCbteAyudaEcon*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& aid = *qobject_cast<TdlgCliCbteAyudaEcon*>(window);
                   EXPECT_EQ(aid.SolicID(), request);
                   // Nothing is typed in before OK: the data the aid needs to be saved comes from
                   // the request.
                   aid.acOk()->Execute();
               });
    // value(0) yields an empty entry when no box was shown, so a missing question fails the check
    // without reading past the list.
    EXPECT_TRUE(boxes.boxes.value(0).text.startsWith(u"¿ Aprueba el comprobante:"_qs));
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {request}).toInt(), 8);
    EXPECT_FALSE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
    tray->acSolicAprobadas->Execute();
    EXPECT_TRUE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
}

// A clerk outside the annulment group reaches reject and annul in the tray,
// and the server refuses both: the request stays pending.
TEST_F(CbtesSolicAprobMngTest, OnlyTheAnnulmentGroupRejectsOrAnnuls)
{
    std::unique_ptr<TMDN> mdn(CreateDataModule<TMDN>(nullptr));
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    const Variant session = md->CallLogin(u"cajero"_qs, AdminPassword, info);
    // The new session id and user replace the ones in the shared session and are then handed to
    // the modules. This comes before the tray is created, so its calls reach the server as cajero.
    UserSession().SID = session[0].toString();
    UserSession().UsrID = session[1].toInt();
    md->SetSessionOnModules();

    const int request = requests("FEC_VENC DESC")[0];
    auto tray = CreateUnownedForm<TwndCbtesSolicAprobMng>();
    ASSERT_TRUE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
    tray->UpdateActions();
    // The server's refusal, as the error window shows it.
    const auto refusal = [](const std::function<void()>& run) {
        QString shown;
        DriveModal(run, [](QWidget* window) { return qobject_cast<TdlgExceptMsg*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& error = *qobject_cast<TdlgExceptMsg*>(window);
                       shown = error.Message();
                       error.acAceptar()->Execute();
                   });
        return shown;
    };
    const QString refused = u"El usuario cajero no tiene permiso para modificar estos datos."_qs;
    // Two modal windows are nested here: the inner callback fills in the reason and presses OK,
    // the server refuses, and the outer one closes the error window that follows.
    const QString reject = refusal([&] {
        DriveModal([&] { tray->acRechazar->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteMotivo*>(window) != nullptr; },
                   [](QWidget* window) {
                       auto& reason = *qobject_cast<TdlgCbteMotivo*>(window);
                       reason.meMotivo->setPlainText(u"Ingresos insuficientes"_qs);
                       reason.acOk()->Execute();
                   });
    });
    EXPECT_EQ(reject, refused);
    // The refused rejection must leave the request in the tray, and annulling needs it as the
    // current row.
    ASSERT_TRUE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
    // Annulling asks for no reason, so the error window is the only one to operate.
    EXPECT_EQ(refusal([&] { tray->acAnular->Execute(); }), refused);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {request}).toInt(), 7);
}

} // namespace CbtesSolicAprobMngTests
