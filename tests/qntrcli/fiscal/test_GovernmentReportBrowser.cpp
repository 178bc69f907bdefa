#include "qntrcli/fiscal/GovernmentReportBrowser.h"

#include "GovernmentReportsFixture.h"
#include "common/Conversions.h"
#include "common/ToolBox.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/fiscal/FiscalVoucherViewer.h"
#include "qntrcli/fiscal/uAfipOper.h"
#include "qntrcli/fiscal/uRegVentas.h"
#include "qntrcli/fiscal/uUifConsultaROS.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace GovernmentReportBrowserTests {

class GovernmentReportBrowserTest : public GovernmentReportsFixture
{
protected:
    // Two invoices of May 2031 to clients, the first of class A with VAT at
    // 21% and 10.5%, the second of class B with VAT at 21%.
    void seedInvoices()
    {
        const QString invoice = u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                                "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) "
                                "SELECT (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1), 1, 1, MIN(CLI_ID), ?, ?, "
                                "3, ?, ?, ?, 1 FROM CLIENTES"_qs;
        exec(invoice, {u"2031-05-06"_qs, u"2031-05-06"_qs, 125, u"A"_qs, 1762.5});
        const QVariant a = stored(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs);
        exec(invoice, {u"2031-05-20"_qs, u"2031-05-20"_qs, 126, u"B"_qs, 363});
        const QVariant b = stored(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs);
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'Cooperativa La Unión Ltda.', "
             "'30712345679')"_qs,
             {a});
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, NRO_DOC) VALUES (?, 'María Pérez', 28765432)"_qs, {b});
        const QString vat = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                            "IMPORTE) SELECT ?, ?, 17, IMPTO_ID, ?, ?, ?, ? FROM IMPUESTOS WHERE IMPUESTO = ?"_qs;
        exec(vat, {a, 1, 21, 1000, 210, 210, u"IVA 21%"_qs});
        exec(vat, {a, 2, 10.5, 500, 52.5, 52.5, u"IVA 10,5%"_qs});
        exec(vat, {b, 1, 21, 300, 63, 63, u"IVA 21%"_qs});
    }

    static void setRange(TDateEdit* from, TDateEdit* to, const QString& first, const QString& last)
    {
        from->setText(first);
        to->setText(last);
    }

    static void choose(TLookupComboBox* combo, const QString& caption)
    {
        const int index = combo->findText(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        combo->setCurrentIndex(index);
    }

    QByteArray written(TGovernmentReportBrowser& window, const QString& format)
    {
        choose(window.cbArchivos, format);
        window.UpdateActions();
        EXPECT_TRUE(window.acGenerar->isEnabled());
        QString proposed;
        const QByteArray bytes = saveThrough([&] { window.acGenerar->trigger(); }, &proposed);
        EXPECT_EQ(proposed, u"Registros Ventas"_qs);
        return bytes;
    }

    // A report of process for the window to offer.
    void offerReport(int id, int process)
    {
        exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (?, 'Prueba')"_qs, {id});
        exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (?, ?)"_qs, {id, process});
    }

    static QString date(const Variant& value) { return DateToStr(value.toDateTime()); }
};

// The digital VAT book's sales files, record by record as the tax agency
// publishes them, in Windows-1252 with CR LF.
TEST_F(GovernmentReportBrowserTest, TheSalesBookFilesFollowThePublishedLayout)
{
    seedInvoices();
    TwndRegVentas* window = ShowMDIChild<TwndRegVentas>();
    ASSERT_NE(window, nullptr);
    setRange(window->edFileDesde, window->edFileHasta, u"01/05/2031"_qs, u"31/05/2031"_qs);

    const QByteArray invoiceA = QByteArray()
                                + "20310506"             //   1-8   date, yyyymmdd
                                + "001"                  //   9-11  voucher type (invoice A), zeros left
                                + "00003"                //  12-16  point of sale, zeros left
                                + "00000000000000000125" //  17-36  number, zeros left
                                + "00000000000000000125" //  37-56  number up to, zeros left
                                + "80"                   //  57-58  document code (CUIT)
                                + "00000000030712345679" //  59-78  document number, zeros left
                                + "Cooperativa La Uni\xf3n Ltda.    " // 79-108 name, spaces right
                                + "000000000176250"      // 109-123 total, 2 implied decimals
                                + "000000000000000"      // 124-138 not in the taxed net
                                + "000000000000000"      // 139-153 perception on the uncategorised
                                + "000000000000000"      // 154-168 exempt operations
                                + "000000000000000"      // 169-183 national perceptions
                                + "000000000000000"      // 184-198 gross-income perceptions
                                + "000000000000000"      // 199-213 municipal perceptions
                                + "000000000000000"      // 214-228 internal taxes
                                + "PES"                  // 229-231 currency
                                + "0001000000"           // 232-241 exchange rate, 6 implied decimals
                                + "2"                    // 242     VAT rates
                                + "0"                    // 243     operation code
                                + "000000000000000"      // 244-258 other taxes
                                + "00000000"             // 259-266 payment due date
                                + "\r\n";
    const QByteArray invoiceB = QByteArray() + "20310520" + "006" + "00003" + "00000000000000000126"
                                + "00000000000000000126"
                                + "96"                   //  57-58  document code (DNI)
                                + "00000000000028765432" //  59-78
                                + "Mar\xed" "a P\xe9rez                   " // 79-108
                                + "000000000036300" + QByteArray(7 * 15, '0') + "PES" + "0001000000"
                                + "1" + "0" + "000000000000000" + "00000000" + "\r\n";
    ASSERT_EQ(invoiceA.size(), 268);
    ASSERT_EQ(invoiceB.size(), 268);
    EXPECT_EQ(written(*window, u"Libro IVA Digital - Ventas comprobantes"_qs), invoiceA + invoiceB);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();

    const QByteArray rates = QByteArray()
                             + "001" + "00003" + "00000000000000000125" // 1-3 type, 4-8 point, 9-28 number
                             + "000000000100000"                        // 29-43 taxed net, 2 implied decimals
                             + "0005"                                   // 44-47 rate code (21%)
                             + "000000000021000"                        // 48-62 tax, 2 implied decimals
                             + "\r\n"
                             + "001" + "00003" + "00000000000000000125" + "000000000050000"
                             + "0004"                                   // 10.5%
                             + "000000000005250" + "\r\n"
                             + "006" + "00003" + "00000000000000000126" + "000000000030000" + "0005"
                             + "000000000006300" + "\r\n";
    EXPECT_EQ(written(*window, u"Libro IVA Digital - Ventas alícuotas"_qs), rates);
}

// The book opens on the working month; empty dates ask for the open range;
// its columns are the query's, the amounts of two decimals as money.
TEST_F(GovernmentReportBrowserTest, TheBookShowsTheQuerysColumnsWithItsAmountsAsMoney)
{
    seedInvoices();
    TwndRegVentas* window = ShowMDIChild<TwndRegVentas>();
    ASSERT_NE(window, nullptr);
    const TDateTime workDate = UserSession().WorkDate;
    EXPECT_EQ(window->edDesde->text(), DateToStr(FirstDayOfMonth(workDate)));
    EXPECT_EQ(window->edFileHasta->text(), DateToStr(LastDayOfMonth(workDate)));

    setRange(window->edDesde, window->edHasta, QString(), QString());
    window->acConsultar->trigger();
    EXPECT_EQ(date(window->tbList->Params().ParamByName(u"FEC_INI"_qs).Value()), u"01/01/1990"_qs);
    EXPECT_EQ(date(window->tbList->Params().ParamByName(u"FEC_FIN"_qs).Value()), u"01/01/2050"_qs);
    EXPECT_EQ(window->tbList->Params().ParamByName(u"PRC_ID"_qs).Value().toInt(), 101);

    setRange(window->edDesde, window->edHasta, u"01/05/2031"_qs, u"31/05/2031"_qs);
    window->acConsultar->trigger();
    ASSERT_EQ(window->tbList->RecordCount(), 3);
    GridTableView& grid = *window->grdBrowser();
    EXPECT_EQ(grid.Columns().size(), window->tbList->FieldCount());
    const auto cell = [&](const char* field) {
        return grid.DataController()->index(0, grid.ColumnByFieldName(QString::fromLatin1(field))).data().toString();
    };
    QStringList headers;
    for (int c = 0; c < grid.Columns().size(); ++c)
        headers << grid.DataController()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{u"CID"_qs, u"Def. Cbte."_qs, u"Tipo Cbte."_qs, u"Fecha"_qs, u"Fec. Imput."_qs,
                                    u"Pto. Vta."_qs, u"Número"_qs, u"Letra"_qs, u"Proceso"_qs, u"Renglón Pie"_qs,
                                    u"Entidad"_qs, u"Comprobante"_qs, u"Razón Social"_qs, u"CUIT"_qs,
                                    u"Condición de IVA"_qs, u"Importe"_qs, u"Cód. Impuesto"_qs, u"Impuesto"_qs,
                                    u"Alícuota"_qs, u"Base Imponible"_qs, u"Monto Impuesto"_qs,
                                    u"Neto Gravado"_qs, u"IVA"_qs, u"Otros Tributos"_qs,
                                    u"No Gravado / Exento"_qs}));
    EXPECT_EQ(cell("BASE_IMPONIBLE"), u"$ 1.000,00"_qs);
    EXPECT_EQ(cell("NETO_GRAVADO"), u"$ 1.000,00"_qs);
    EXPECT_EQ(cell("IMPORTE"), u"$ 1.762,50"_qs);
    EXPECT_FALSE(cell("ALICUOTA").startsWith(u'$'));

    // A row opens its voucher, which the viewer finds by its kind.
    QList<int> opened;
    SetFiscalVoucherViewer([&](const TClientDataSet& row) {
        for (const char* field : {"CBTE_ID", "BZO_ID", "CBTETIPO_ID"})
            opened << row.FieldByName(QString::fromLatin1(field))->AsInteger();
    });
    const auto lent = qScopeGuard([] { SetFiscalVoucherViewer({}); });
    window->acView()->trigger();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_GT(opened[0], 0);
    EXPECT_EQ(opened.mid(1), (QList<int>{1, 1}));
}

// The bags the system reports get: the book's with its report process.
TEST_F(GovernmentReportBrowserTest, EachWindowPrintsItsDatesAndABookItsProcess)
{
    offerReport(984, 136);
    offerReport(982, 89);
    TwndRegVentas* book = ShowMDIChild<TwndRegVentas>();
    ASSERT_NE(book, nullptr);
    book->UpdateActions();
    EXPECT_FALSE(book->acImprimir->isEnabled());
    choose(book->cbReportes, u"Prueba"_qs);
    setRange(book->edRepDesde, book->edRepHasta, u"01/03/2026"_qs, QString());
    book->UpdateActions();
    book->acImprimir->trigger();
    TwndAfipOper* operations = ShowMDIChild<TwndAfipOper>();
    ASSERT_NE(operations, nullptr);
    EXPECT_EQ(operations->acImprimir->text(), u"Imprimir"_qs);
    choose(operations->cbReportes, u"Prueba"_qs);
    setRange(operations->edRepDesde, operations->edRepHasta, u"01/03/2026"_qs, u"31/03/2026"_qs);
    operations->UpdateActions();
    operations->acImprimir->trigger();

    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].report, 984);
    EXPECT_EQ(date(runs[0].variables.value(u"FEC_DESDE"_qs)), u"01/03/2026"_qs);
    EXPECT_EQ(date(runs[0].variables.value(u"FEC_HASTA"_qs)), u"01/01/2050"_qs);
    EXPECT_EQ(runs[0].variables.value(u"PRC_ID"_qs).toInt(), 136);
    EXPECT_EQ(runs[1].report, 982);
    EXPECT_EQ(date(runs[1].variables.value(u"FEC_HASTA"_qs)), u"31/03/2026"_qs);
    EXPECT_FALSE(runs[1].variables.contains(u"PRC_ID"_qs));
}

// A process without formats offers none; a reversed range is refused and
// what was listed stays; a failing query shows the server's words and the
// window queries again once the server can answer.
TEST_F(GovernmentReportBrowserTest, TheOperationsWindowsRefuseWhatTheyCannotAsk)
{
    TwndUifConsultaROS* window = ShowMDIChild<TwndUifConsultaROS>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cbArchivos->ItemCount(), 0);
    window->UpdateActions();
    EXPECT_FALSE(window->acGenerar->isEnabled());

    setRange(window->edDesde, window->edHasta, QString(), QString());
    window->acConsultar->trigger();
    ASSERT_TRUE(window->tbList->Active());
    setRange(window->edDesde, window->edHasta, u"01/04/2026"_qs, u"01/03/2026"_qs);
    window->acConsultar->trigger();
    EXPECT_EQ(boxTexts(), QStringList{u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs});
    EXPECT_TRUE(window->tbList->Active());
    // A mistyped day is no open end: the clerk is told, nothing is asked.
    setRange(window->edDesde, window->edHasta, u"01/02/2026"_qs, u"31/02/2026"_qs);
    window->acConsultar->trigger();
    EXPECT_EQ(boxTexts().value(1), u"'31/02/2026' no es una fecha válida"_qs);
    EXPECT_TRUE(window->tbList->Active());
    boxes.boxes.removeLast();

    // The server logs what the database said and tells the client its own words.
    WidgetTestSupport::toleratedWarnings() << u"no such table: PERSONAS_PERFILES"_qs;
    const auto tolerated = qScopeGuard([] { WidgetTestSupport::toleratedWarnings().removeLast(); });
    exec(u"ALTER TABLE PERSONAS_PERFILES RENAME TO PERSONAS_PERFILES_X"_qs);
    setRange(window->edDesde, window->edHasta, QString(), QString());
    window->acConsultar->trigger();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes.last().text, u"La base de datos rechazó la operación."_qs);
    exec(u"ALTER TABLE PERSONAS_PERFILES_X RENAME TO PERSONAS_PERFILES"_qs);
    window->acConsultar->trigger();
    EXPECT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(window->tbList->Active());
}

// A clerk opens a list and types its period at once: the focus starts on
// the query's first date, Enter moves on to the second and to "Consultar",
// and Enter there queries.
TEST_F(GovernmentReportBrowserTest, AListIsQueriedFromItsFirstDateByEnterAlone)
{
    TwndAfipOper* window = ShowMDIChild<TwndAfipOper>();
    ASSERT_NE(window, nullptr);
    QWidget* shown = window->window();
    shown->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    ASSERT_EQ(QApplication::focusWidget(), window->edDesde);

    QTest::keyClicks(window->edDesde, u"01/03/2026"_qs);
    QTest::keyClick(window->edDesde, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), window->edHasta);
    window->edHasta->selectAll();
    QTest::keyClicks(window->edHasta, u"31/03/2026"_qs);
    QTest::keyClick(window->edHasta, Qt::Key_Return);
    QWidget* link = QApplication::focusWidget();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(window->nbNavBar()->isAncestorOf(link));
    EXPECT_FALSE(window->tbList->Active());
    QTest::keyClick(link, Qt::Key_Return);
    ASSERT_TRUE(window->tbList->Active());
    EXPECT_EQ(date(window->tbList->Params().ParamByName(u"FEC_INI"_qs).Value()), u"01/03/2026"_qs);
    EXPECT_EQ(date(window->tbList->Params().ParamByName(u"FEC_FIN"_qs).Value()), u"31/03/2026"_qs);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

} // namespace GovernmentReportBrowserTests
