#include "ClientViewerFixture.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QComboBox>
#include <QLabel>

namespace EmpCbteViewsTests {

class EmpCbteViewsTest : public ClientViewerFixture
{
protected:
    // A cash transfer of 100 from one cash box to another, waiting at its
    // destination; the session's user may operate the destination.
    int cashTransfer(int number)
    {
        definition(211, 5, 11);
        const int transfer = insert(211, number, 2);
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 100)"_qs);
        const int value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
        for (const auto& [account, operation] : {std::pair{origin(), 2}, std::pair{destination(), 1}})
            exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
                 "VALUES (?, ?, ?, ?, '2026-03-10', 100)"_qs,
                 {account, transfer, value, operation});
        permit();
        return transfer;
    }
    void permit()
    {
        exec(u"INSERT INTO PC_USR_CTA (CTA_ID, USR_ID, CTA_TIPO_RAIZ_ID) SELECT ?, ?, 1 WHERE NOT EXISTS "
             "(SELECT 1 FROM PC_USR_CTA WHERE CTA_ID = ? AND USR_ID = ?)"_qs,
             {destination(), ::UserSession().UsrID, destination(), ::UserSession().UsrID});
    }
    int origin() { return scalar(u"SELECT MIN(CTA_ID) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1"_qs).toInt(); }
    int destination() { return scalar(u"SELECT MAX(CTA_ID) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1"_qs).toInt(); }
    int liveMovements(int cbteId)
    {
        return scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTAMOV_EST_ID <> 0"_qs, {cbteId}).toInt();
    }

    // Opens the cash voucher, chooses the action and presses OK; answers the
    // refusal's text, if any, and whether the viewer stayed open.
    std::pair<QString, bool> answer(int transfer, const QString& action)
    {
        QString refusal;
        bool open = false;
        view(transfer, [&](TdlgCustomCbteView& viewer) {
            auto& cash = as<TdlgCajaCbteView>(viewer);
            EXPECT_TRUE(cash.acOk()->Visible());
            EXPECT_EQ(cash.cbAccion->currentText(), u"Confirmar"_qs);
            cash.cbAccion->setCurrentText(action);
            try {
                cash.acOk()->Execute();
            } catch (const Exception& e) {
                refusal = e.message();
            }
            open = cash.isVisible();
            EXPECT_EQ(cash.cbAccion->currentText(), action);
        });
        return {refusal, open};
    }
};

// A transfer waiting at its destination is confirmed (state 1, its
// movements kept) or annulled (state 0, its movements annulled with it).
TEST_F(EmpCbteViewsTest, ACashTransferWaitingIsConfirmedOrAnnulled)
{
    const int confirmed = cashTransfer(501);
    view(confirmed, [&](TdlgCustomCbteView& viewer) {
        auto& cash = as<TdlgCajaCbteView>(viewer);
        EXPECT_EQ(cash.CtaDstID, destination());
        EXPECT_EQ(cash.CtaOrgID, origin());
        EXPECT_FALSE(cash.pnlAccion->isHidden());
    });
    EXPECT_EQ(answer(confirmed, u"Confirmar"_qs).first, QString());
    EXPECT_EQ(state(confirmed), 1);
    EXPECT_EQ(liveMovements(confirmed), 2);

    const int annulled = cashTransfer(502);
    EXPECT_EQ(answer(annulled, u"Anular"_qs).first, QString());
    EXPECT_EQ(state(annulled), 0);
    EXPECT_EQ(liveMovements(annulled), 0);
}

// Without permission on the destination, or once another clerk answered,
// the viewer stays open with the clerk's choice and nothing changes; any
// other state only closes.
TEST_F(EmpCbteViewsTest, ARefusedConfirmationLeavesTheViewerOpen)
{
    const int transfer = cashTransfer(503);
    exec(u"DELETE FROM PC_USR_CTA WHERE CTA_ID = ?"_qs, {destination()});
    const auto refused = answer(transfer, u"Anular"_qs);
    EXPECT_TRUE(refused.first.startsWith(u"No tiene permiso para operar sobre la cuenta: "_qs)) << refused.first.toStdString();
    EXPECT_TRUE(refused.second);
    EXPECT_EQ(state(transfer), 2);
    EXPECT_EQ(liveMovements(transfer), 2);

    permit();
    view(transfer, [&](TdlgCustomCbteView& viewer) {
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 1 WHERE CBTE_ID = ?"_qs, {transfer});
        QString refusal;
        try {
            as<TdlgCajaCbteView>(viewer).acOk()->Execute();
        } catch (const Exception& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, u"El comprobante ya no está pendiente de confirmación."_qs);
        EXPECT_TRUE(viewer.isVisible());
    });
    view(transfer, [](TdlgCustomCbteView& viewer) {
        auto& cash = as<TdlgCajaCbteView>(viewer);
        EXPECT_FALSE(cash.acOk()->Visible());
        EXPECT_TRUE(cash.pnlAccion->isHidden());
    });
}

// A provider voucher of process 60 shows every footer row with its base;
// one printed on a pad names its code CAI.
TEST_F(EmpCbteViewsTest, AProviderVoucherFollowsItsProcessAndItsCode)
{
    exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT 60, 'Compras', 2 "
         "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = 60)"_qs);
    definition(202, 2, 1);
    exec(u"UPDATE CBTE_DEF SET PRC_ID = 60 WHERE CBTEDEF_ID = 202"_qs);
    const int invoice = insert(202, 510, 1, u"N"_qs);
    footerRow(invoice, -100, 121, 100);
    footerRow(invoice, 101, 21, 100, 17, 21);
    exec(u"UPDATE CBTES SET CBTE_ELECTR = 'N' WHERE CBTE_ID = ?"_qs, {invoice});
    view(invoice, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgProvCbteView>(viewer);
        EXPECT_EQ(shown.BizObjCaption(), u"Proveedor"_qs);
        EXPECT_EQ(shown.tbCbtePie->RecordCount(), 2);
        EXPECT_EQ(shown.lbCAE->text(), u"CAI : "_qs);
        EXPECT_EQ(shown.lbCAEFecVenc->text(), u"Fec. Venc. CAI : "_qs);
        EXPECT_TRUE(shown.tsDetalle->Caption().startsWith(u"&A. "_qs));
    });
}

// A transfer between deposits names where the stock left and where it
// arrived; another stock voucher shows no deposits.
TEST_F(EmpCbteViewsTest, AStockTransferNamesBothDeposits)
{
    definition(71, 5, 17);
    definition(217, 5, 17);
    const int transfer = insert(71, 520);
    line(transfer, u"Artículo"_qs, 0);
    const auto deposit = [&](const char* order) {
        return scalar(u"SELECT DEP_ID FROM DEPOSITOS ORDER BY DEP_ID %1 LIMIT 1"_qs.arg(QLatin1String(order))).toInt();
    };
    const auto name = [&](int id) { return scalar(u"SELECT DEP_DSCR FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {id}).toString(); };
    for (const auto& [dep, quantity] : {std::pair{deposit("ASC"), -2}, std::pair{deposit("DESC"), 2}})
        exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV) SELECT ART_ID, ?, CBTEDET_ID, "
             "'2026-03-10', ? FROM CBTE_DET WHERE CBTE_ID = ?"_qs,
             {dep, quantity, transfer});
    view(transfer, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgStockCbteView>(viewer);
        EXPECT_FALSE(shown.pnlDepositos->isHidden());
        EXPECT_EQ(shown.edDepOrigen->text(), name(deposit("ASC")));
        EXPECT_EQ(shown.edDepDestino->text(), name(deposit("DESC")));
        EXPECT_EQ(shown.BizObjCaption(), u"Empresa :"_qs);
    });
    view(insert(217, 521), [](TdlgCustomCbteView& viewer) {
        EXPECT_TRUE(as<TdlgStockCbteView>(viewer).pnlDepositos->isHidden());
    });
}

// The demo's stock adjustment names the company it was made by and shows
// its articles' quantities and amounts whole, in the viewer's fixed size.
TEST_F(EmpCbteViewsTest, AStockVoucherShowsTheCompanyAndItsArticlesWhole)
{
    const int adjustment = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 7402"_qs).toInt();
    ASSERT_GT(adjustment, 0);
    const QString company = scalar(u"SELECT p.RZ_SOC FROM SISTEMA s JOIN PERSONAS p ON p.PER_ID = s.PER_ID"_qs).toString();
    view(adjustment, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgStockCbteView>(viewer);
        EXPECT_EQ(shown.BizObjCaption(), u"Empresa :"_qs);
        EXPECT_FALSE(company.isEmpty());
        EXPECT_TRUE(shown.edCodRzSoc->text().contains(company)) << shown.edCodRzSoc->text().toStdString();
        EXPECT_EQ(shown.pcCbteDet->ActivePage(), shown.tsDetalle);
        EXPECT_EQ(shown.tsDetalle->Caption(), u"Artículos"_qs);
        QStringList captions;
        for (const GridColumn& column : shown.grdDetalle->Columns())
            if (column.visible)
                captions.append(column.caption);
        EXPECT_EQ(captions, (QStringList{u"Cód."_qs, u"Descripción"_qs, u"Cant."_qs, u"SubTotal"_qs, u"Saldo"_qs}));
        // The viewer keeps its size on any screen; a laptop's larger font
        // must not push the amounts out of it either.
        for (const int points : {shown.font().pointSize(), 11}) {
            QFont font = shown.font();
            font.setPointSize(points);
            shown.setFont(font);
            GridTableView& grid = *shown.grdDetalle;
            QCoreApplication::processEvents();
            for (const char* field : {"CANT", "PR_NETO", "SALDO"}) {
                const int column = grid.ColumnByFieldName(QString::fromLatin1(field));
                EXPECT_LE(grid.columnViewportPosition(column) + grid.columnWidth(column), grid.viewport()->width())
                    << field << " at " << points << " points";
            }
        }
    });
}

// An approval of definition 45 lists only what it covers.
TEST_F(EmpCbteViewsTest, AnApprovalOfDefinition45HasNoLines)
{
    definition(45, 5, 20);
    definition(220, 5, 20);
    view(insert(45, 530), [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteAprobView>(viewer);
        EXPECT_EQ(visiblePages(shown.pcCbteDet), QStringList{u"Comprobantes"_qs});
    });
    view(insert(220, 531), [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteAprobView>(viewer);
        EXPECT_EQ(visiblePages(shown.pcCbteDet), (QStringList{u"Comprobantes"_qs, u"Detalle"_qs}));
    });
}

} // namespace EmpCbteViewsTests
