#include "ClientViewerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>

namespace CliCbteViewsTests {

class CliCbteViewsTest : public ClientViewerFixture
{};

// Each client kind opens its own class, with the client as counterparty.
TEST_F(CliCbteViewsTest, EveryClientKindOpensItsViewer)
{
    struct Kind
    {
        int definition, type;
        const char* viewer;
    };
    const Kind kinds[] = {
        {1, 1, "TdlgCliCbteGestView"},     {2, 2, "TdlgCliCbteView"},         {72, 2, "TdlgCliCbteReverView"},
        {106, 2, "TdlgCliCbteValView"},    {13, 3, "TdlgCliCbteGestView"},    {4, 4, "TdlgCliRecView"},
        {93, 7, "TdlgCliRecView"},         {207, 7, "TdlgCliOrdenDePagoView"}, {208, 8, "TdlgCbteBoletasView"},
        {24, 9, "TdlgCliBoletaExtraccView"}, {209, 9, "TdlgCbteBoletasView"},  {232, 32, "TdlgCliCbteLegView"},
    };
    int number = 900;
    for (const Kind& kind : kinds) {
        definition(kind.definition, 1, kind.type);
        const int voucher = insert(kind.definition, ++number);
        QString counterparty;
        EXPECT_EQ(view(voucher, [&](TdlgCustomCbteView& viewer) { counterparty = viewer.BizObjCaption(); }),
                  QString::fromLatin1(kind.viewer))
            << kind.definition;
        EXPECT_EQ(counterparty, u"Cliente :"_qs) << kind.viewer;
    }
}

// Without reversions only the lines show, without tab headers; a credit
// note that reverted the voucher brings its page and the headers.
TEST_F(CliCbteViewsTest, TheReversionsPageShowsOnlyWithReversions)
{
    const int debit = insert(2, 950);
    view(debit, [](TdlgCustomCbteView& viewer) {
        auto& client = as<TdlgCliCbteView>(viewer);
        EXPECT_EQ(visiblePages(client.pcCbteDet), QStringList{u"Detalle"_qs});
        EXPECT_FALSE(client.pcCbteDet->tabBar()->isVisibleTo(&viewer));
    });
    const int credit = insert(3, 951);
    imputation(credit, debit, credit, 121);
    view(debit, [&](TdlgCustomCbteView& viewer) {
        auto& client = as<TdlgCliCbteView>(viewer);
        EXPECT_EQ(visiblePages(client.pcCbteDet), (QStringList{u"Detalle"_qs, u"Reversiones"_qs}));
        EXPECT_TRUE(client.pcCbteDet->tabBar()->isVisibleTo(&viewer));
        EXPECT_TRUE(client.tbCbteRever->Locate(u"CBTE_ID"_qs, credit));
    });
}

// A receipt without imputations opens on its lines; with one, on the
// imputations, and "Detalle" lists the lines that imputation paid.
TEST_F(CliCbteViewsTest, AReceiptOpensOnWhatItImputed)
{
    const int bare = insert(4, 960);
    view(bare, [](TdlgCustomCbteView& viewer) {
        auto& receipt = as<TdlgCliRecView>(viewer);
        EXPECT_EQ(receipt.pcCbteDet->ActivePage(), receipt.tsDetalle);
        EXPECT_EQ(receipt.tsDetalle->Caption(), u"Conceptos"_qs);
    });
    const int invoice = insert(1, 961);
    line(invoice, u"Cuota social"_qs, 121);
    const int receipt = insert(4, 962);
    imputation(receipt, invoice, receipt, 121);
    exec(u"INSERT INTO CBTE_IMPUT_DET (CBTEIMPUT_ID, CBTEDET_ID, SALDO, MONTO_IMPUT) "
         "VALUES ((SELECT MAX(CBTEIMPUT_ID) FROM CBTE_IMPUT), (SELECT MAX(CBTEDET_ID) FROM CBTE_DET), 121, 121)"_qs);
    view(receipt, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliRecView>(viewer);
        EXPECT_EQ(shown.pcCbteDet->ActivePage(), shown.tsImputaciones);
        EXPECT_EQ(shown.tbCbteImputDetAll->RecordCount(), 1);
        shown.pcCbteDet->SetActivePage(shown.tsImputDet);
        ASSERT_TRUE(shown.tbCbteImputDet->Active());
        EXPECT_EQ(shown.tbCbteImputDet->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Cuota social"_qs);
    });
}

// The origin deposit shows for an invoice only when stock left a deposit.
TEST_F(CliCbteViewsTest, AnInvoiceShowsTheDepositItsStockLeft)
{
    const int invoice = insert(1, 970);
    view(invoice, [](TdlgCustomCbteView& viewer) {
        EXPECT_TRUE(as<TdlgCliCbteGestView>(viewer).pnlDepOrg->isHidden());
    });
    line(invoice, u"Artículo"_qs, 121);
    exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV) SELECT (SELECT MIN(ART_ID) FROM "
         "ARTICULOS), MIN(DEP_ID), (SELECT MAX(CBTEDET_ID) FROM CBTE_DET), '2026-03-10', -1 FROM DEPOSITOS"_qs);
    const QString deposit =
        scalar(u"SELECT DEP_DSCR FROM DEPOSITOS WHERE DEP_ID = (SELECT MIN(DEP_ID) FROM DEPOSITOS)"_qs).toString();
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCbteGestView>(viewer);
        EXPECT_FALSE(shown.pnlDepOrg->isHidden());
        EXPECT_EQ(shown.edDepOrg->text(), deposit);
        EXPECT_TRUE(shown.tsMovimientos->TabVisible());
    });
}

// An invoice reads by its type's code and number; its lines read their
// amounts as money, the quantity as it is.
TEST_F(CliCbteViewsTest, AnInvoiceShowsItsCodeAndItsLinesAmountsAsMoney)
{
    const int invoice = insert(1, 970);
    line(invoice, u"Artículo"_qs, 13923);
    view(invoice, [&](TdlgCustomCbteView& viewer) {
        EXPECT_EQ(viewer.edNumero->text(), u"FC  Nº 5-970-A"_qs);
        GridTableView& lines = *as<TdlgCliCbteView>(viewer).grdDetalle;
        const auto cell = [&](const char* field) {
            return lines.DataController()
                ->index(0, lines.ColumnByFieldName(QString::fromLatin1(field)))
                .data()
                .toString();
        };
        EXPECT_EQ(cell("IMPORTE"), u"13.923,00"_qs);
        EXPECT_EQ(cell("SALDO"), u"0,00"_qs);
        EXPECT_EQ(cell("CANT"), u"1"_qs);
    });
}

// A payment order opens on the vouchers it paid, read from the server; a
// row's subtotal is its capital less refinancing and withholdings.
TEST_F(CliCbteViewsTest, APaymentOrderShowsTheSubtotalOfEachVoucher)
{
    definition(207, 1, 7);
    const int order = insert(207, 980);
    view(order, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliOrdenDePagoView>(viewer);
        EXPECT_EQ(shown.pcCbteDet->ActivePage(), shown.tsComprobantes);
        EXPECT_FALSE(shown.tsCbteCancel->TabVisible());
        ASSERT_TRUE(shown.tbCbteRetenc->Active());
        EXPECT_EQ(shown.tbCbteRetenc->RecordCount(), 0);
        loadPacket(*shown.tbCbteRetenc, 1, [](TClientDataSet& row, int) {
            row.FieldByName(u"IMP_CBTE"_qs)->SetAsCurrency(Currency::parse(u"1000.00"));
            row.FieldByName(u"IMP_REFINANC"_qs)->SetAsCurrency(Currency::parse(u"200.00"));
            row.FieldByName(u"IMP_RETENC"_qs)->SetAsCurrency(Currency::parse(u"50.00"));
        });
        EXPECT_EQ(shown.tbCbteRetenc->FieldByName(u"Subtotal"_qs)->AsCurrency(), Currency::parse(u"750.00"));
    });
}

// A legalisation whose row is not served prints nothing and its invoice
// link opens nothing.
TEST_F(CliCbteViewsTest, ALegalisationWithoutItsRowDoesNothing)
{
    definition(232, 1, 32);
    const int legal = insert(232, 990);
    view(legal, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCbteLegView>(viewer);
        EXPECT_EQ(shown.pcCbtePie->ActivePage(), shown.tsCFNA);
        shown.PrintLegalizacion();
        shown.OpenFactura();
        EXPECT_TRUE(shown.lbFactura->text().isEmpty());
    });
}

} // namespace CliCbteViewsTests
