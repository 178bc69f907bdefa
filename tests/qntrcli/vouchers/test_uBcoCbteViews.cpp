#include "ClientViewerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/TextEdits.h"

#include <QLabel>

namespace BcoCbteViewsTests {

class BcoCbteViewsTest : public ClientViewerFixture
{};

// An account summary shows a negative line as a debit and any other as a
// credit, each by its amount, on the summary's date.
TEST_F(BcoCbteViewsTest, AnAccountSummaryShowsItsLinesAsDebitsAndCredits)
{
    definition(29, 4, 16);
    const int summary = insert(29, 700);
    line(summary, u"Depósito"_qs, 250);
    line(summary, u"Comisión"_qs, -40);
    view(summary, [](TdlgCustomCbteView& viewer) {
        auto& moves = *as<TdlgBcoCbteResCtaView>(viewer).tbCbteDetMov;
        ASSERT_EQ(moves.RecordCount(), 2);
        QStringList shown;
        for (moves.First(); !moves.Eof(); moves.Next())
            shown.append(u"%1 %2 %3 %4"_qs.arg(moves.FieldByName(u"DESCRIPCION"_qs)->AsString(),
                                              moves.FieldByName(u"FEC_CD"_qs)->DisplayText(),
                                              moves.FieldByName(u"ImpDebito"_qs)->DisplayText(),
                                              moves.FieldByName(u"ImpCredito"_qs)->DisplayText()));
        EXPECT_EQ(shown, (QStringList{u"Depósito 10/03/2026  250,00"_qs, u"Comisión 10/03/2026 40,00 "_qs}));
    });
}

// A card settlement names the card and the cash box of its first coupon;
// a reconciliation shows its period and both balances. A settlement or a
// reconciliation that took nothing lists nothing.
TEST_F(BcoCbteViewsTest, CardSettlementsAndReconciliationsReadWhatTheirListsHold)
{
    definition(70, 4, 21);
    view(insert(70, 710), [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgBcoCbteLiqCuponesView>(viewer);
        EXPECT_TRUE(shown.tbCbteLiqTrjView->Active() && shown.tbCbteLiqTrjView->IsEmpty());
        EXPECT_TRUE(shown.MostrarImptos);
        loadPacket(*shown.tbCbteLiqTrjView, 2, [](TClientDataSet& row, int index) {
            row.FieldByName(u"TRJ_DESCRIPCION"_qs)->SetAsString(index == 0 ? u"Visa"_qs : u"Cabal"_qs);
            row.FieldByName(u"TARJETA_TIPO"_qs)->SetAsString(u"Crédito"_qs);
            row.FieldByName(u"IMPORTE"_qs)->SetAsFloat(150);
        });
        shown.tbCbteLiqTrjView->First();
        EXPECT_EQ(shown.tbCbteLiqTrjView->FieldByName(u"TrjDscrFull"_qs)->AsString(), u"Visa - Crédito"_qs);
    });
    definition(54, 4, 16);
    const int reconciliation = insert(54, 711);
    exec(u"UPDATE CBTES SET FEC_IMPUT = '2026-02-01', FEC_VENC = '2026-02-28', IMP_DOCUMENTADO = 900 "
         "WHERE CBTE_ID = ?"_qs,
         {reconciliation});
    view(reconciliation, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgBcoCbteConcilView>(viewer);
        EXPECT_TRUE(shown.tbCtasMovConcilView->Active());
        EXPECT_EQ(shown.tbCtasMovConcilView->RecordCount(), 0);
        const auto header = [&](const char* field) {
            return shown.findChild<QLineEdit*>(u"edHdr"_qs + QLatin1String(field))->text();
        };
        EXPECT_EQ(header("FEC_IMPUT"), u"01/02/2026"_qs);
        EXPECT_EQ(header("IMP_DOCUMENTADO"), u"900,00"_qs);
        EXPECT_EQ(header("IMPORTE"), u"121,00"_qs);
        bool fin = false;
        for (QLabel* label : shown.findChildren<QLabel*>())
            fin = fin || label->text() == u"Fec. Fin :"_qs;
        EXPECT_TRUE(fin);
    });
}

// A bank's value management lists the values it moved on its own page, not
// on the footer's.
TEST_F(BcoCbteViewsTest, ValueManagementListsItsValuesOnItsOwnPage)
{
    definition(310, 4, 10);
    const int management = insert(310, 720);
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 75)"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "VALUES ((SELECT MIN(CTA_ID) FROM CUENTAS), ?, (SELECT MAX(VAL_ID) FROM VALORES), 1, '2026-03-10', 75)"_qs,
         {management});
    view(management, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgBcoCbteGestValView>(viewer);
        EXPECT_EQ(shown.tbCbte_Val->RecordCount(), 1);
        EXPECT_FALSE(shown.tsValores->TabVisible());
        EXPECT_EQ(shown.pcCbteDet->ActivePage(), shown.tsCbteValores);
    });
}

} // namespace BcoCbteViewsTests
