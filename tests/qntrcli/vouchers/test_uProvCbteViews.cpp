/*
 * Opens the read-only viewers of provider, bank and company vouchers and checks what they show.
 * Each test first creates the definitions, then the vouchers that use them, then the links between
 * vouchers, since each step needs the ids of the one before. The view helper opens the viewer of a
 * voucher id, runs the callback while it is open and returns the viewer's class name. One
 * table-driven test covers the choice of class, and the others look at the rows and actions of a
 * single viewer.
 */
#include "ClientViewerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QLabel>

namespace ProvCbteViewsTests {

// Adds provider vouchers to the client viewer fixture, whose definition, insert, imputation and
// view helpers do the rest.
class ProvCbteViewsTest : public ClientViewerFixture
{
protected:
    // A provider invoice of definition 304 issued that day for that amount.
    int providerInvoice(int number, const char* date, double amount)
    {
        // The definition has to be there before a voucher can use it. It is set on each call, so a
        // test may ask for several invoices.
        definition(304, 2, 1);
        const int invoice = insert(304, number);
        // Date and amount are written afterwards, over what insert stored. The balance of 0 makes
        // the invoice fully settled.
        exec(u"UPDATE CBTES SET FEC_EMISION = ?, IMPORTE = ?, SALDO = 0 WHERE CBTE_ID = ?"_qs,
             {QString::fromLatin1(date), amount, invoice});
        return invoice;
    }
};

// Every kind of the providers', the banks' and the company's own opens its
// class, with its counterparty caption and the pages it shows.
TEST_F(ProvCbteViewsTest, EveryProviderBankAndCompanyKindOpensItsViewer)
{
    // The type alone does not decide the viewer. Definitions 82 and 70 share counterparty kind 4
    // and type 21 yet open different classes, and so do 29 and 54 with type 16, so each definition
    // needs its own row.
    struct Kind
    {
        int definition, bzo, type;
        const char* viewer;
        const char16_t* counterparty;
        QStringList pages;
    };
    // Captions are compared exactly as each viewer writes them, with or without a colon and the
    // space before it. The pages are the visible ones in tab order, so moving or hiding a tab in a
    // viewer changes its row here.
    const Kind kinds[] = {
        {58, 2, 1, "TdlgProvFactComisionView", u"Proveedor", {u"Imputaciones"_qs, u"Conceptos"_qs}},
        {302, 2, 7, "TdlgProvOrdenDePagoView", u"Proveedor :", {u"Imputaciones"_qs, u"Detalle"_qs, u"Conceptos"_qs}},
        {303, 2, 21, "TdlgProvCbteLiqView", u"Proveedor :", {u"Detalle Liquidación"_qs, u"Conceptos"_qs}},
        {82, 4, 21, "TdlgBcoCbteLiqView", u"Banco :", {u"Liquidación"_qs, u"Conceptos"_qs}},
        {70, 4, 21, "TdlgBcoCbteLiqCuponesView", u"Banco :", {u"Cupones"_qs, u"Detalle"_qs}},
        {310, 4, 10, "TdlgBcoCbteGestValView", u"Banco :", {u"Valores"_qs, u"Detalle"_qs}},
        {312, 4, 12, "TdlgBcoChqView", u"Banco :", {u"Valores"_qs, u"Detalle"_qs}},
        {29, 4, 16, "TdlgBcoCbteResCtaView", u"Banco :", {u"Movimientos"_qs}},
        {54, 4, 16, "TdlgBcoCbteConcilView", u"Banco :", {u"Movimientos"_qs}},
        {324, 4, 24, "TdlgBcoTransfInterCtasView", u"Banco :", {u"Movimientos"_qs}},
        {55, 5, 11, "TdlgEmpCbteCajaView", u"Empresa :", {u"Conceptos"_qs}},
        {90, 5, 11, "TdlgCajaCbteFFView", u"Empresa :", {u"Comprobantes"_qs, u"Conceptos"_qs}},
        {321, 5, 21, "TdlgEmpCbteLiqView", u"Empresa :", {u"Comprobantes"_qs, u"Conceptos"_qs}},
        {78, 5, 21, "TdlgEmpCbteLiqAlqView", u"Empresa :",
         {u"Liquidación"_qs, u"Facturación"_qs, u"Log de facturación"_qs}},
        {94, 5, 21, "TdlgEmpCbteLiqSrvView", u"Empresa :", {u"Liquidación"_qs}},
        {329, 5, 29, "TdlgEmpCbteRetView", u"Razón Soc.:", {u"Retenciones"_qs}},
    };
    // Raised before each insert, so the vouchers get distinct numbers from 601 on.
    int number = 600;
    for (const Kind& kind : kinds) {
        definition(kind.definition, kind.bzo, kind.type);
        QString counterparty;
        QStringList pages;
        // Caption and pages are copied out while the viewer is open and compared once it has
        // closed, with the class name in the failure message.
        EXPECT_EQ(view(insert(kind.definition, ++number),
                       [&](TdlgCustomCbteView& viewer) {
                           counterparty = viewer.BizObjCaption();
                           pages = visiblePages(as<TdlgCliCbteView>(viewer).pcCbteDet);
                       }),
                  QString::fromLatin1(kind.viewer))
            << kind.definition;
        EXPECT_EQ(counterparty, QString::fromUtf16(kind.counterparty)) << kind.viewer;
        EXPECT_EQ(pages, kind.pages) << kind.viewer;
    }
}

// A provider settlement lists what it settled by date, described with its
// class and number, and opens each as a provider voucher.
TEST_F(ProvCbteViewsTest, AProviderSettlementListsWhatItSettledByDate)
{
    definition(303, 2, 21);
    // The later invoice is inserted first on purpose: listing by id would show number 611 on top,
    // listing by date shows 612, of 2 March.
    const int later = providerInvoice(611, "2026-03-09", 80);
    const int earlier = providerInvoice(612, "2026-03-02", 41);
    // Gives the definition the class whose name stands between "Def 304" and the number in the
    // description expected below.
    exec(u"UPDATE CBTE_DEF SET CBTECLASIF_ID = 4 WHERE CBTEDEF_ID = 304"_qs);
    const int settlement = insert(303, 613);
    imputation(settlement, later, settlement, 80);
    imputation(settlement, earlier, settlement, 41);
    QStringList opened;
    // Takes the place of the provider voucher viewer and notes the id it is asked to open, so no
    // second window appears.
    RegisterCbteView(u"TdlgProvCbteView"_qs, [&](int cbteId) { opened.append(QString::number(cbteId)); });
    view(settlement, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgProvCbteLiqView>(viewer);
        auto& list = *shown.tbProvCbteLiqView;
        ASSERT_EQ(list.RecordCount(), 2);
        list.First();
        EXPECT_EQ(list.FieldByName(u"CBTE_CANCEL_ID"_qs)->AsInteger(), earlier);
        EXPECT_EQ(list.FieldByName(u"CbteDscr"_qs)->AsString(), u"Def 304 Refinanciación 612-A"_qs);
        EXPECT_EQ(list.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), Currency::fromInt(41));
        // Passes the row's own type and definition with counterparty kind 2; these choose the
        // registered viewer, so a wrong field in the list would leave opened empty.
        ShowCbte(list.FieldByName(u"CBTE_CANCEL_ID"_qs)->AsInteger(), 2,
                 list.FieldByName(u"CBTETIPO_ID"_qs)->AsInteger(), list.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger());
    });
    EXPECT_EQ(opened, QStringList{QString::number(earlier)});
}

// A payment order lets F2 edit the paid voucher only from its page, lists
// the lines each payment covered and shows the number the provider printed.
TEST_F(ProvCbteViewsTest, APaymentOrderEditsFromItsImputationsOnly)
{
    definition(302, 2, 7);
    const int invoice = providerInvoice(620, "2026-03-03", 121);
    // The text of this line is what the detail page must show for the payment.
    line(invoice, u"Servicio de limpieza"_qs, 121);
    const int order = insert(302, 621);
    // The viewer must show this stored number as it is, in place of one built from the order's own
    // number 621.
    exec(u"UPDATE CBTES SET NRO_CBTE = '0003-00000621' WHERE CBTE_ID = ?"_qs, {order});
    imputation(order, invoice, order, 121);
    // Links the newest imputation with the newest voucher line. It has to follow both line and
    // imputation, because MAX picks whatever was inserted last.
    exec(u"INSERT INTO CBTE_IMPUT_DET (CBTEIMPUT_ID, CBTEDET_ID, SALDO, MONTO_IMPUT) "
         "VALUES ((SELECT MAX(CBTEIMPUT_ID) FROM CBTE_IMPUT), (SELECT MAX(CBTEDET_ID) FROM CBTE_DET), 121, 121)"_qs);
    view(order, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgProvOrdenDePagoView>(viewer);
        EXPECT_EQ(shown.edNumero->text(), u"0003-00000621"_qs);
        EXPECT_EQ(shown.pcCbteDet->ActivePage(), shown.tsImputaciones);
        EXPECT_EQ(shown.acEditarImput->ShortCut(), QKeySequence(Qt::Key_F2));
        EXPECT_EQ(shown.tbCbteImput->RecordCount(), 1);
        // F2 belongs to the imputations page, where the viewer opens. Leaving that page empties
        // the shortcut, so the key cannot edit a voucher from a page that does not list it.
        shown.pcCbteDet->SetActivePage(shown.tsImputDet);
        EXPECT_TRUE(shown.acEditarImput->ShortCut().isEmpty());
        ASSERT_TRUE(shown.tbCbteImputDet->Active());
        EXPECT_EQ(shown.tbCbteImputDet->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Servicio de limpieza"_qs);
    });
}

// A withholding certificate lists what it certifies, each row described by
// the voucher the withholding was made on.
TEST_F(ProvCbteViewsTest, ACertificateListsItsWithholdingsWithTheirOriginVoucher)
{
    definition(302, 2, 7);
    definition(329, 5, 29);
    const int invoice = providerInvoice(630, "2026-03-04", 1000);
    const int order = insert(302, 631);
    const int certificate = insert(329, 632);
    // One withholding joins three vouchers: the order it was made in, the invoice it comes from
    // and the certificate that lists it. The sums agree, 2 % of 1000 being 20. Kind and type are
    // copied from an existing RETENCIONES row, so they always match each other.
    exec(u"INSERT INTO CBTE_RETENCIONES (CBTE_RETENCION_ID, CBTE_ID, CBTE_ORG_ID, CBTE_RET_ID, RET_ID, RET_TIPO_ID, "
         "BZO_ID, ID, RZ_SOC, BASE_IMPONIBLE, ALICUOTA, IMPORTE_CALC, IMPORTE_RET) "
         "SELECT 9901, ?, ?, ?, RET_ID, RET_TIPO_ID, 2, 1, 'Proveedor retenido', 1000, 2, 20, 20 "
         "FROM RETENCIONES WHERE RET_ID = (SELECT MIN(RET_ID) FROM RETENCIONES)"_qs,
         {order, invoice, certificate});
    view(certificate, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgEmpCbteRetView>(viewer);
        ASSERT_TRUE(shown.tbCbteRet->Active());
        ASSERT_EQ(shown.tbCbteRet->RecordCount(), 1);
        EXPECT_EQ(shown.tbCbteRet->FieldByName(u"CBTE_ORG_ID"_qs)->AsInteger(), invoice);
        EXPECT_EQ(shown.tbCbteRet->FieldByName(u"IMPORTE_RET"_qs)->AsFloat(), 20.0);
        // 630 is the invoice's number; the order is 631 and the certificate 632, so describing the
        // row by the wrong voucher would fail here.
        EXPECT_TRUE(shown.tbCbteRet->FieldByName(u"CbteOrgDscr"_qs)->AsString().contains(u"630"_qs))
            << shown.tbCbteRet->FieldByName(u"CbteOrgDscr"_qs)->AsString().toStdString();
    });
}

} // namespace ProvCbteViewsTests
