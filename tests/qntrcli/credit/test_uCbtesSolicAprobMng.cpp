#include "AyudaEconFixture.h"

#include "midas/Field.h"
#include "qntrcli/credit/uCbtesSolicAprobMng.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace CbtesSolicAprobMngTests {

// The demo's requests: due in 8 days, due today and expired 5 days ago.
class CbtesSolicAprobMngTest : public AyudaEconFixture
{
protected:
    QList<int> listed(TwndCbtesSolicAprobMng& tray)
    {
        QList<int> ids;
        TFBClientDataSet& rows = *tray.tbCbtes;
        for (rows.First(); !rows.Eof(); rows.Next())
            ids.append(rows.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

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
    const QList<int> byDue = requests("FEC_VENC DESC");
    auto tray = CreateUnownedForm<TwndCbtesSolicAprobMng>();
    EXPECT_EQ(tray->windowTitle(), u"Bandeja de gestión de solicitudes de préstamos"_qs);
    EXPECT_EQ(tray->BandejaActual(), TwndCbtesSolicAprobMng::Pendientes);
    EXPECT_EQ(listed(*tray), (QList<int>{byDue[0], byDue[1]}));
    EXPECT_EQ(tray->tbCbtes->FieldByName(u"CuotaPromedio"_qs)->AsCurrency(), Currency::parse(u"10333.33"));
    tray->acSolicVencidas->Execute();
    EXPECT_EQ(tray->lbBandeja->text(), u" Solicitudes Vencidas"_qs);
    EXPECT_EQ(listed(*tray), QList<int>{byDue[2]});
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
    DriveModal([&] { tray->acAprobar->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgCliCbteAyudaEcon*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& aid = *qobject_cast<TdlgCliCbteAyudaEcon*>(window);
                   EXPECT_EQ(aid.SolicID(), request);
                   aid.acOk()->Execute();
               });
    EXPECT_TRUE(boxes.boxes.value(0).text.startsWith(u"¿ Aprueba el comprobante:"_qs));
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {request}).toInt(), 8);
    EXPECT_FALSE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
    tray->acSolicAprobadas->Execute();
    EXPECT_TRUE(tray->tbCbtes->Locate(u"CBTE_ID"_qs, request));
}

} // namespace CbtesSolicAprobMngTests
