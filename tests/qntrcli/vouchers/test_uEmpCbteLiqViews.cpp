/*
 * Opens settlement, withholding and cash vouchers and checks which viewer class each one gets and
 * what it derives from the voucher's data. Each test makes a definition, inserts a voucher of it,
 * adds the related rows by SQL and then calls view(), which hands the open viewer to a lambda and
 * answers its class name. Where the voucher brings no detail rows, loadPacket puts rows straight
 * into the viewer's dataset, so the calculated fields can be read without building the full
 * liquidation. The related rows have to exist before view() opens the voucher, since the viewer
 * reads them on opening.
 */
#include "ClientViewerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>

namespace EmpCbteLiqViewsTests {

class EmpCbteLiqViewsTest : public ClientViewerFixture
{
protected:
    // A voucher of definition 330 (class 1) or 331 (class 4), issued that day.
    int settled(int number, bool firstClass, const char* date)
    {
        // Both definitions are requested on every call, whichever one is used, so definition() has
        // to accept an id it has already made.
        definition(330, 2, 1);
        definition(331, 2, 1);
        exec(u"UPDATE CBTE_DEF SET CBTECLASIF_ID = 4 WHERE CBTEDEF_ID = 331"_qs);
        const int voucher = insert(firstClass ? 330 : 331, number);
        // The issue date is set afterwards because insert() takes none here, and the petty-cash
        // list is sorted by it.
        exec(u"UPDATE CBTES SET FEC_EMISION = ? WHERE CBTE_ID = ?"_qs, {QString::fromLatin1(date), voucher});
        return voucher;
    }
    static QStringList descriptions(TClientDataSet& list)
    {
        QStringList shown;
        for (list.First(); !list.Eof(); list.Next())
            shown.append(list.FieldByName(u"CbteDscr"_qs)->AsString());
        return shown;
    }
};

// A petty-cash settlement lists what it paid by date and names the fund's
// account; a company settlement lists the same in the order imputed. Both
// describe a voucher of the first class without its class.
TEST_F(EmpCbteLiqViewsTest, SettlementsDescribeWhatTheySettledInTheirOrder)
{
    definition(90, 5, 11);
    definition(321, 5, 21);
    // The dates run against the order of imputation: 801 is imputed first but issued on 8 March,
    // 802 second but issued on 1 March. With dates in the same order, the two viewers would list
    // alike and the test could not tell their sorting apart.
    const int first = settled(801, true, "2026-03-08");
    const int second = settled(802, false, "2026-03-01");
    const int fund = insert(90, 803);
    const int reimbursement = insert(321, 804);
    for (int settlement : {fund, reimbursement}) {
        imputation(settlement, first, settlement, 121);
        imputation(settlement, second, settlement, 121);
    }
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 242)"_qs);
    // This movement links the fund's voucher to an account, which is where the viewer gets the
    // account it names. The same MIN(CTA_ID) query builds the expected text below, so both must
    // pick the same account.
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "VALUES ((SELECT MIN(CTA_ID) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1), ?, (SELECT MAX(VAL_ID) FROM VALORES), 2, '2026-03-10', 242)"_qs,
         {fund});
    const QString account = scalar(u"SELECT NRO_CTA || '-' || CUENTA FROM VW_CTAS WHERE CTA_ID = "
                                   "(SELECT MIN(CTA_ID) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1)"_qs)
                                .toString();
    ASSERT_FALSE(account.isEmpty());
    // The class name stands between the description and the number for 802, whose definition has
    // class 4; 801 has class 1 and goes without it.
    const QString byClass = u"Def 331 Refinanciación 5-802/A"_qs;
    const QString plain = u"Def 330 5-801/A"_qs;
    view(fund, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCajaCbteFFView>(viewer);
        EXPECT_EQ(descriptions(*shown.tbCbteLiqReintView), (QStringList{byClass, plain}));
        EXPECT_TRUE(shown.edCuenta->isVisibleTo(&shown));
        EXPECT_EQ(shown.edCuenta->text(), account);
    });
    view(reimbursement, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteLiqView>(viewer);
        EXPECT_EQ(descriptions(*shown.tbCbteLiqReintView), (QStringList{plain, byClass}));
    });
}

// A rent settlement lists its invoicing's log, draws a unit without invoice
// in bold and opens nothing for it; an invoiced one names its invoice and
// opens it. A service
// settlement totals each service and names its period.
TEST_F(EmpCbteLiqViewsTest, RentAndServiceSettlementsReadTheirUnitsAndServices)
{
    definition(78, 5, 21);
    const int rent = insert(78, 810);
    exec(u"UPDATE CBTES SET FEC_IMPUT = '2024-03-01' WHERE CBTE_ID = ?"_qs, {rent});
    // The two log rows differ in their process, so finding just one in the viewer shows that it
    // filters by process and not by voucher alone.
    for (int process : {100, 3})
        exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, USR_ID) VALUES (?, 15, ?, ?, ?)"_qs,
             {process, rent, u"Proceso %1"_qs.arg(process), ::UserSession().UsrID});
    QStringList opened;
    // The handler stands in for the real client viewer and records the id it is asked to open, so
    // 4321 needs no voucher behind it.
    RegisterCbteView(u"TdlgCliCbteGestView"_qs, [&](int cbteId) { opened.append(QString::number(cbteId)); });
    view(rent, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteLiqAlqView>(viewer);
        ASSERT_TRUE(shown.tbCbteLiqAlq->Active());
        EXPECT_EQ(shown.tbCbteLiqAlq->RecordCount(), 0);
        EXPECT_EQ(shown.edPeriodo->text(), u"marzo de 2024"_qs);
        ASSERT_EQ(shown.tbPrcLogs->RecordCount(), 1);
        EXPECT_EQ(shown.tbPrcLogs->FieldByName(u"LOG_DESCRIPCION"_qs)->AsString(), u"Proceso 100"_qs);
        // The voucher has no units of its own, so two are loaded here: row 0 without an invoice
        // and row 1 with one.
        loadPacket(*shown.tbCbteLiqAlq, 2, [](TClientDataSet& row, int index) {
            row.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Inquilino %1"_qs.arg(index));
            row.FieldByName(u"DOMICILIO"_qs)->SetAsString(u"San Martín 120"_qs);
            row.FieldByName(u"PISO"_qs)->SetAsString(u"2"_qs);
            row.FieldByName(u"LOCALIDAD"_qs)->SetAsString(u"Paraná"_qs);
            if (index == 1) {
                row.FieldByName(u"CBTE_FACT_ID"_qs)->SetAsInteger(4321);
                row.FieldByName(u"BZO_ID"_qs)->SetAsInteger(1);
                row.FieldByName(u"CBTETIPO_ID"_qs)->SetAsInteger(1);
                row.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(1);
                row.FieldByName(u"CBTE_DSCR"_qs)->SetAsString(u"Factura"_qs);
                row.FieldByName(u"CBTE_PTOVTA"_qs)->SetAsInteger(3);
                row.FieldByName(u"CBTE_NRO"_qs)->SetAsInteger(77);
                row.FieldByName(u"CBTE_LETRA"_qs)->SetAsString(u"B"_qs);
            }
        });
        auto* grid = shown.tsLiquidacion->findChild<GridTableView*>();
        const auto bold = [&](int row) {
            // A row that answers no font yields a default QFont, which is not bold, so the check
            // also works for plain rows.
            return grid->DataController()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
        };
        EXPECT_TRUE(bold(0));
        EXPECT_FALSE(bold(1));
        auto& units = *shown.tbCbteLiqAlq;
        units.First();
        EXPECT_EQ(units.FieldByName(u"Alquiler"_qs)->AsString(), u"Inquilino 0 | San Martín 120 Piso 2 [Paraná]"_qs);
        EXPECT_TRUE(units.FieldByName(u"CbteDscrNro"_qs)->AsString().isEmpty());
        // The cursor is on the unit without an invoice, so this call must leave the list of opened
        // ids empty; the call after Next() adds the one entry expected.
        shown.OpenUnitInvoice();
        units.Next();
        EXPECT_EQ(units.FieldByName(u"CbteDscrNro"_qs)->AsString(), u"Factura [3-77-B]"_qs);
        shown.OpenUnitInvoice();
    });
    EXPECT_EQ(opened, QStringList{u"4321"_qs});

    definition(94, 5, 21);
    const int services = insert(94, 811);
    exec(u"UPDATE CBTES SET FEC_IMPUT = '2024-03-15' WHERE CBTE_ID = ?"_qs, {services});
    view(services, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteLiqSrvView>(viewer);
        EXPECT_EQ(shown.edPeriodo->text(), u"marzo de 2024"_qs);
        loadPacket(*shown.tbCbteLiqSrv, 1, [](TClientDataSet& row, int) {
            row.FieldByName(u"IMPORTE"_qs)->SetAsFloat(100);
            row.FieldByName(u"MONTO_IMPTOS"_qs)->SetAsFloat(21.5);
        });
        // The total is the amount plus its taxes, 100 + 21.5.
        EXPECT_EQ(shown.tbCbteLiqSrv->FieldByName(u"ImporteTotal"_qs)->AsCurrency(), Currency::parse(u"121.5"));
    });
}

// A liquidation is read in its lines: on a 1366x768 screen its viewer shows
// several of them, and the footer still shows the totals whole.
TEST_F(EmpCbteLiqViewsTest, ALiquidationsLinesTakeTheViewersRoom)
{
    const struct
    {
        int definition, bzo, type;
    } liquidations[] = {{78, 5, 21}, {94, 5, 21}, {221, 1, 21}};
    for (const auto& liquidation : liquidations) {
        definition(liquidation.definition, liquidation.bzo, liquidation.type);
        // Adding the definition to 820 gives each voucher its own number, such as 898 for
        // definition 78.
        const int voucher = insert(liquidation.definition, 820 + liquidation.definition);
        const QString opened = view(voucher, [&](TdlgCustomCbteView& viewer) {
            auto& shown = as<TdlgCliCbteView>(viewer);
            // The grid is looked up in the page on show, so one in a hidden tab cannot satisfy the
            // test.
            const auto* lines = shown.pcCbteDet->currentWidget()->findChild<GridTableView*>();
            // A failed assertion leaves just the lambda; view() still returns and the class name
            // is checked below.
            ASSERT_NE(lines, nullptr);
            EXPECT_LE(shown.frameGeometry().height(), 768);
            // The default section size is the height of one line, so the visible area must hold at
            // least six.
            EXPECT_GE(lines->viewport()->height(), 6 * lines->verticalHeader()->defaultSectionSize())
                << lines->viewport()->height();
            for (const QWidget* total : {static_cast<QWidget*>(shown.edSaldo), static_cast<QWidget*>(shown.edImporte)})
                EXPECT_EQ(total->visibleRegion().boundingRect().height(), total->height());
        });
        EXPECT_TRUE(opened.contains(u"Liq"_qs)) << opened.toStdString();
    }
}

// A liquidation is told by its definition's process, whatever the number:
// the demo's rental liquidation opens the rent viewer, and a definition of
// the service liquidations' process the service viewer.
TEST_F(EmpCbteLiqViewsTest, LiquidationsOpenTheViewerOfTheirDefinitionsProcess)
{
    // Definition 8401 is part of the demo data, so it is not created first as the other two are.
    EXPECT_EQ(view(insert(8401, 812)), u"TdlgEmpCbteLiqAlqView"_qs);
    definition(322, 5, 21);
    exec(u"UPDATE CBTE_DEF SET PRC_ID = 120 WHERE CBTEDEF_ID = 322"_qs);
    EXPECT_EQ(view(insert(322, 813)), u"TdlgEmpCbteLiqSrvView"_qs);
    // Definition 323 gets no process of its own here and falls to the general settlement viewer,
    // although its other arguments equal those of 322.
    definition(323, 5, 21);
    EXPECT_EQ(view(insert(323, 814)), u"TdlgEmpCbteLiqView"_qs);
}

// A withholding names the voucher it was made on, with its class when that
// is not the first; a company cash movement names the account it moved.
TEST_F(EmpCbteLiqViewsTest, WithholdingsAndCashMovementsNameWhatTheyTouched)
{
    definition(329, 5, 29);
    view(insert(329, 820), [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteRetView>(viewer);
        // The list must be open even when empty, since the rows below are loaded into it.
        EXPECT_TRUE(shown.tbCbteRet->Active() && shown.tbCbteRet->IsEmpty());
        EXPECT_EQ(shown.pcCbtePie->ActivePage(), shown.tsCbteDst);
        loadPacket(*shown.tbCbteRet, 2, [](TClientDataSet& row, int index) {
            // Row 0 has class 1 and row 1 class 4, while both carry the same class name, so the
            // class id alone decides whether the name is shown.
            row.FieldByName(u"CBTECLASIF_ID"_qs)->SetAsInteger(index == 0 ? 1 : 4);
            row.FieldByName(u"CBTE_DSCR"_qs)->SetAsString(u"Orden de Pago"_qs);
            row.FieldByName(u"CBTE_CLASIF"_qs)->SetAsString(u"Refinanciación"_qs);
            row.FieldByName(u"CBTE_PTOVTA"_qs)->SetAsInteger(1);
            row.FieldByName(u"CBTE_NRO"_qs)->SetAsInteger(45);
            row.FieldByName(u"CBTE_LETRA"_qs)->SetAsString(u"X"_qs);
        });
        auto& list = *shown.tbCbteRet;
        list.First();
        EXPECT_EQ(list.FieldByName(u"CbteOrgDscr"_qs)->AsString(), u"Orden de Pago [1-45-X]"_qs);
        list.Next();
        EXPECT_EQ(list.FieldByName(u"CbteOrgDscr"_qs)->AsString(), u"Orden de Pago - Refinanciación [1-45-X]"_qs);
    });
    definition(55, 5, 11);
    const int cash = insert(55, 821);
    // Without a movement there is no account to name, so the field stays hidden; the same voucher
    // is opened again once it has one.
    view(cash, [](TdlgCustomCbteView& viewer) { EXPECT_FALSE(viewer.edCuenta->isVisibleTo(&viewer)); });
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 30)"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "VALUES ((SELECT MAX(CTA_ID) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1), ?, (SELECT MAX(VAL_ID) FROM VALORES), 1, '2026-03-10', 30)"_qs,
         {cash});
    view(cash, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.edCuenta->text(),
                  scalar(u"SELECT NRO_CTA || '-' || CUENTA FROM VW_CTAS WHERE CTA_ID = (SELECT MAX(CTA_ID) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1)"_qs)
                      .toString());
        EXPECT_EQ(viewer.pcCbtePie->ActivePage(), viewer.tsValores);
    });
}

} // namespace EmpCbteLiqViewsTests
