#include "qntrcli/datamodules/uMDR.h"

#include "ReportsFixture.h"
#include "common/Variables.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCbteSaldosService.h"
#include "qntrcli/vouchers/uCbteSaldosRunner.h"
#include "qntrcli/datamodules/uMDC.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/ReportFixture.h"
#include "report/ReportPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>

namespace MDRSystemReportPdfsTest {

// Where a prepared text really prints: its box narrowed to the lines it lays
// out, aligned as the painter aligns them, measured on the painter's grid.
QRectF inkRect(const TPreparedItem& item)
{
    constexpr double dotsPerMm = 1200 / 25.4;
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
        image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
        return image;
    }();
    int flags = item.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= item.hAlign == TReportHAlign::Right    ? Qt::AlignRight
             : item.hAlign == TReportHAlign::Center ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    const QFontMetricsF metrics(ReportQFont(item.font), &device);
    const QRectF box(item.rect.topLeft() * dotsPerMm, item.rect.size() * dotsPerMm);
    const QRectF ink = metrics.boundingRect(box, flags, PreparedItemText(item.text, 99, 99));
    return {ink.topLeft() / dotsPerMm, ink.size() / dotsPerMm};
}

double lineHeight(const TPreparedItem& item)
{
    TPreparedItem one = item;
    one.text = u"X"_qs;
    return inkRect(one).height();
}

// The faults a reader sees on a printed page: two texts of one line closer
// than a millimetre, a text past the page's printable width, a figure of one
// line wrapped onto more, a text wrapped onto more than two lines.
QStringList layoutFaults(const TPreparedReport& report)
{
    static const QRegularExpression figure(u"^[-$\\d.,/ %]+$"_qs);
    constexpr double gap = 1.0;
    constexpr double margin = 5.0;
    QStringList faults;
    for (int p = 0; p < report.PageCount(); ++p) {
        const TPreparedPage& page = report.pages[size_t(p)];
        QList<std::pair<QRectF, QString>> texts;
        for (const TPreparedItem& item : page.items) {
            if (item.kind != TPreparedItem::Text || item.text.trimmed().isEmpty())
                continue;
            const QString text = PreparedItemText(item.text, p + 1, report.PageCount());
            const QRectF ink = inkRect(item);
            const int lines = qRound(ink.height() / lineHeight(item));
            if (lines > 2 || (lines > 1 && text.contains(figure)))
                faults.append(u"página %1: «%2» ocupa %3 renglones"_qs.arg(p + 1).arg(text).arg(lines));
            texts.append({ink, text});
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const auto& [a, aText] = texts[i];
            if (a.right() > page.width - margin)
                faults.append(u"página %1: «%2» pasa el ancho de la hoja"_qs.arg(p + 1).arg(aText));
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const auto& [b, bText] = texts[j];
                const bool sameLine = a.top() < b.bottom() - 0.5 && b.top() < a.bottom() - 0.5;
                if (sameLine && a.left() < b.right() + gap && b.left() < a.right() + gap)
                    faults.append(u"página %1: «%2» toca «%3»"_qs.arg(p + 1).arg(aText, bText));
            }
        }
    }
    return faults;
}

// The loan, account and value reports printed to PDF from the demo's
// templates, read back with pdftotext.
class MDRSystemReportPdfs : public ReportsFixture
{
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The program makes the report module after the voucher module, whose
        // balances it links; made before it, it would print none of them.
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        UserSession().UsrName = u"admin"_qs;
        mdr->ReportOutput = [this](TDBReport& report) {
            for (int i = 0; i < report.GetVariables().Count(); ++i) {
                const TVariable& variable = report.GetVariables().GetItem(i);
                report.Report().SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
            }
            report.Report().PrepareReport();
            text = ReportFixture::PdfText(report.Report().PdfBytes());
            warnings = report.Report().PreparedPages().warnings;
            faults = layoutFaults(report.Report().PreparedPages());
        };
    }
    void TearDown() override
    {
        // The report module goes first: it holds links to the voucher module's balances.
        mdr.reset();
        mdc.reset();
        ReportsFixture::TearDown();
    }

    void run(int report, const QList<std::pair<QString, Variant>>& values)
    {
        TVariables bag;
        for (const auto& [name, value] : values)
            bag.SetValue(name, value);
        text.clear();
        mdr->RunSysReport(report, bag);
    }
    int voucher(const QString& insert)
    {
        exec(insert);
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }
    void lines(int id, const QString& values)
    {
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) VALUES "_qs
             + QString(values).replace(u"?"_qs, QString::number(id)));
    }

    std::unique_ptr<TMDC> mdc;
    QString text;
    QStringList warnings;
    QStringList faults;
};

// Two loans paid in full by cheque of one member and day: the member, then
// the cheques under their headings, then the four totals in figures and in
// words.
TEST_F(MDRSystemReportPdfs, TheProofOfLoansPaidInFullShowsItsTotalsInWords)
{
    VariantArray selected;
    for (int i = 0; i < 2; ++i) {
        const int id = voucher(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                               "IMP_SOLICITADO, USR_ID) VALUES (7101, 6, 1, (SELECT MIN(CLI_ID) FROM CLIENTES WHERE "
                               "CLI_TIPO_ID = 2), '2026-05-04', 1000, 800, 1)"_qs);
        lines(id, u"(?, 5, '5', 'Capital', 1, 800, 1), (?, 8, '8', 'Interés', 1, 150, 2), "
                  "(?, 60, '60', 'Sellado', 1, 50, 3)"_qs);
        selected.append(id);
    }
    run(87, {{u"CBTES"_qs, Variant(selected)}});
    for (const char* line : {"Constancia de pago íntegro con cheque", "Total: $ 2.000,00 (dos mil con 00/100 ctvos.-)",
                             "Capital: $ 1.600,00 (mil seiscientos con 00/100 ctvos.-)",
                             "Interés: $ 300,00 (trescientos con 00/100 ctvos.-)",
                             "Gastos: $ 100,00 (cien con 00/100 ctvos.-)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    const qsizetype member = text.indexOf(u"Socio:"_qs);
    const qsizetype heading = text.indexOf(u"Acreditación"_qs);
    EXPECT_GE(member, 0);
    EXPECT_LT(member, heading) << text.toStdString();
}

// The demo's first loan: who took it and for how much, then its instalments
// under their column headings, as the member reads a schedule.
TEST_F(MDRSystemReportPdfs, ALoansScheduleHeadsItsInstalmentsAfterTheLoan)
{
    run(15, {{u"CBTES"_qs, Variant::arrayOf({1})}});
    const qsizetype member = text.indexOf(u"Socio:"_qs);
    const qsizetype words = text.indexOf(u"tres mil con 00/100"_qs);
    const qsizetype heading = text.indexOf(u"Vencimiento"_qs);
    const qsizetype first = text.indexOf(u"10/03/2024"_qs);
    EXPECT_TRUE(member >= 0 && words > member && heading > words && first > heading) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Cantidad: 3"_qs)) << text.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The main cash box in February 2026: 150,000 before, a cheque of 25,000 in
// and 40,000 out.
TEST_F(MDRSystemReportPdfs, TheAccountMovementsShowTheirRunningBalance)
{
    const int box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
    run(22, {{u"CTA_ID"_qs, box},
             {u"CTA_TIPO_ID"_qs, 101},
             {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 2, 5)},
             {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 2, 28)}});
    // pdftotext reads "fi" as its ligature; the lines checked avoid it.
    for (const char* line : {"Movimientos de la cuenta", "Saldo inicial: $ 150.000,00", "nal: $ 135.000,00",
                             "175.000,00", "Emitido por admin"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

// A certificate of 10,000 for 30 days earning 300 lists its days and rate.
TEST_F(MDRSystemReportPdfs, TheCertificatesShowTheirDaysAndRate)
{
    const int id = voucher(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, IMPORTE, "
                           "SALDO, CBTE_NRO, USR_ID) VALUES (59, 4, 1, (SELECT MIN(CLI_ID) FROM CLIENTES), "
                           "'2026-03-01', '2026-03-31', 10300, 10300, 4242, 1)"_qs);
    lines(id, u"(?, 5, '5', 'Capital', 1, 10000, 1), (?, 8, '8', 'Interés', 1, 300, 2)"_qs);
    run(29, {{u"FEC_INI"_qs, TDateTime::encodeDate(2026, 3, 1)},
             {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 3, 31)},
             {u"CBTE_EST_ID"_qs, 5}});
    for (const char* line : {"de plazo", "VIGENTES", "4242", "36,500", "10.000,00", "300,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

// The stock valuation's total reads as an amount: thousands and two decimals.
TEST_F(MDRSystemReportPdfs, TheStockValuationTotalsItsValueAsAnAmount)
{
    run(42, {{u"FEC_HASTA"_qs, TDateTime::encodeDate(2026, 12, 31)}});
    static const QRegularExpression total(u"Valor total: \\d{1,3}(\\.\\d{3})*,\\d{2}\\s"_qs);
    EXPECT_TRUE(text.contains(total)) << text.toStdString();
}

// The valued stock movements name each movement's deposit and total their
// value: the total is the sum of the values listed.
TEST_F(MDRSystemReportPdfs, TheValuedStockMovementsNameTheirDepositAndTotalTheirValue)
{
    run(40, {{u"FEC_DESDE"_qs, TDateTime::encodeDate(2026, 1, 1)}, {u"FEC_HASTA"_qs, TDateTime::encodeDate(2026, 12, 31)}});
    EXPECT_TRUE(text.contains(u"Depósito"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Depósito Central"_qs)) << text.toStdString();
    static const QRegularExpression value(u"(-?[\\d.]+,\\d{2})\\s*$"_qs, QRegularExpression::MultilineOption);
    static const QRegularExpression total(u"Total\\s+(-?[\\d.]+,\\d{2})"_qs);
    const QRegularExpressionMatch printedTotal = total.match(text);
    ASSERT_TRUE(printedTotal.hasMatch()) << text.toStdString();
    const auto amount = [](QString figure) { return Currency::parse(figure.remove(u'.').replace(u',', u'.')); };
    Currency listed;
    for (const QRegularExpressionMatch& row : value.globalMatch(text.left(printedTotal.capturedStart())))
        listed = listed + amount(row.captured(1));
    EXPECT_FALSE(listed.isZero()) << text.toStdString();
    EXPECT_EQ(amount(printedTotal.captured(1)), listed) << text.toStdString();
}

// The VAT sales book of a month with an invoice of two VAT rates and a
// gross income perception and one of one rate: each voucher counted and
// summed once, its letter, its number with its point of sale, its CUIT with
// its dashes and totals whole, nothing left out of the net, VAT and taxes;
// the perception among the other taxes, neither in the net taxed nor the VAT,
// and the totals of each VAT rate after the book's.
TEST_F(MDRSystemReportPdfs, TheVatBookCountsAndSumsEachVoucherOnce)
{
    const QString invoice = u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                            "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) SELECT (SELECT MIN(CBTEDEF_ID) FROM "
                            "CBTE_DEF WHERE BZO_ID = 1), 1, 1, MIN(CLI_ID), '2031-05-%1', '2031-05-%1', 3, %2, 'A', "
                            "%3, 1 FROM CLIENTES"_qs;
    const int a = voucher(invoice.arg(u"06"_qs).arg(125).arg(1807.5));
    const int b = voucher(invoice.arg(u"20"_qs).arg(126).arg(363));
    exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (%1, 'Cooperativa La Unión', '30712345679')"_qs.arg(a));
    const QString tax = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                        "IMPORTE) SELECT %1, %2, 17, MIN(IMPTO_ID), %3, %4, %5, %5 FROM IMPUESTOS WHERE IMPUESTO = '%6'"_qs;
    exec(tax.arg(a).arg(1).arg(3).arg(1500).arg(45).arg(u"Percepción IIBB"_qs));
    exec(tax.arg(a).arg(100).arg(21).arg(1000).arg(210).arg(u"IVA 21%"_qs));
    exec(tax.arg(a).arg(101).arg(10.5).arg(500).arg(52.5).arg(u"IVA 10,5%"_qs));
    exec(tax.arg(b).arg(100).arg(21).arg(300).arg(63).arg(u"IVA 21%"_qs));

    run(84, {{u"FEC_DESDE"_qs, TDateTime::encodeDate(2031, 5, 1)},
             {u"FEC_HASTA"_qs, TDateTime::encodeDate(2031, 5, 31)},
             {u"PRC_ID"_qs, 136}});
    const QString flat = text.simplified();
    for (const char* expected : {"30-71234567-9", "Factura A", "0003-00000125", "Cantidad: 2",
                                 "1.800,00 325,50 45,00 0,00 2.170,50",
                                 "IVA 21% 21,00 % 1.300,00 273,00", "IVA 10,5% 10,50 % 500,00 52,50"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(flat.contains(u"Percepción"_qs)) << "a perception has no VAT rate";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The VAT purchases book of a month with a provider's invoice of two VAT
// rates and a perception: the perception among the other taxes, the net
// taxed once, and the totals of each VAT rate after the book's.
TEST_F(MDRSystemReportPdfs, TheVatPurchasesBookKeepsAPerceptionOutOfTheNetAndVat)
{
    const int invoice = voucher(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CBTE_LETRA, REGISTRO_FISCAL, FEC_EMISION, "
        "FEC_IMPUT, CBTE_PTOVTA, CBTE_NRO, IMPORTE, USR_ID) SELECT 116, 1, 1, MIN(PROV_ID), 'A', 'S', '2031-05-06', "
        "'2031-05-06', 4, 77, 1807.5, 1 FROM PROVEEDORES"_qs);
    const QString tax = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                        "IMPORTE) SELECT %1, %2, 17, MIN(IMPTO_ID), %3, %4, %5, %5 FROM IMPUESTOS WHERE IMPUESTO = '%6'"_qs;
    exec(tax.arg(invoice).arg(1).arg(3).arg(1500).arg(45).arg(u"Percepción IIBB"_qs));
    exec(tax.arg(invoice).arg(100).arg(21).arg(1000).arg(210).arg(u"IVA 21%"_qs));
    exec(tax.arg(invoice).arg(101).arg(10.5).arg(500).arg(52.5).arg(u"IVA 10,5%"_qs));

    run(85, {{u"FEC_DESDE"_qs, TDateTime::encodeDate(2031, 5, 1)},
             {u"FEC_HASTA"_qs, TDateTime::encodeDate(2031, 5, 31)},
             {u"PRC_ID"_qs, 102}});
    const QString flat = text.simplified();
    for (const char* expected : {"Libro IVA Compras", "Factura de proveedor A", "0004-00000077", "30-71234567-1",
                                 "Cantidad: 1", "1.500,00 262,50 45,00 1.807,50",
                                 "IVA 21% 21,00 % 1.000,00 210,00", "IVA 10,5% 10,50 % 500,00 52,50"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(flat.contains(u"Percepción"_qs)) << "a perception has no VAT rate";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The grouped entries of the demo's August and September 2026, by day: the
// savings deposits and certificates and the fixed-term vouchers book
// against the members' account, and the report balances.
TEST_F(MDRSystemReportPdfs, TheDemosGroupedEntriesPrint)
{
    run(108, {{u"CBL_EJER_ID"_qs, 2},
              {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 8, 1)},
              {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 9, 30)},
              {u"CBL_ASI_GRP_TYPE_ID"_qs, 0}});
    const QString flat = text.simplified();
    for (const char* line : {"Asientos agrupados", "1.1.02.001", "Deudores por ventas", "03/08/2026", "3.000,00"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    static const QRegularExpression totals(u"Debe: ([\\d.,]+) Haber: ([\\d.,]+)"_qs);
    const QRegularExpressionMatch match = totals.match(flat);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1), match.captured(2));
}

// The demo year's listings with six-figure amounts, long names and long
// headings print every figure and heading whole in its column, each text
// clear of its neighbours and within the page.
TEST_F(MDRSystemReportPdfs, TheListingsPrintEachTextWholeAndClearOfTheNext)
{
    VariantArray members;
    for (const int id : {1, 2})
        members.append(id);
    const Variant from = TDateTime::encodeDate(2026, 1, 1);
    const Variant to = TDateTime::encodeDate(2026, 12, 31);
    const QList<std::pair<QString, Variant>> period{{u"FEC_DESDE"_qs, from},
                                                    {u"FEC_HASTA"_qs, to},
                                                    {u"FEC_INI"_qs, from},
                                                    {u"FEC_FIN"_qs, to},
                                                    {u"CTA_TIPO_ID"_qs, 101},
                                                    {u"CLIENTES"_qs, Variant(members)},
                                                    {u"CBL_EJER_ID"_qs, 2},
                                                    {u"CBL_ASI_GRP_TYPE_ID"_qs, 0},
                                                    {u"NRO_NIVEL"_qs, 9},
                                                    {u"FEC_INI_PER"_qs, TDateTime::encodeDate(2026, 11, 1)},
                                                    {u"FEC_FIN_PER"_qs, TDateTime::encodeDate(2026, 11, 30)},
                                                    {u"PERIODO"_qs, u"noviembre de 2026"_qs}};
    for (const int report : {1,  2,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 17, 18,  19,  20,  21,  22,  23,  25,
                             26, 27, 28, 29, 30, 33, 34, 37, 38, 39, 40, 41, 42, 43,  44,  45,  47,  48,  62,  64,
                             65, 67, 75, 77, 81, 82, 83, 84, 85, 86, 88, 102, 103, 104, 105, 107, 108, 110, 111, 112}) {
        SCOPED_TRACE(report);
        run(report, period);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// The debt statement's headings and figures each read whole in their
// column: "Vencimiento" no longer runs into "Comprobante".
TEST_F(MDRSystemReportPdfs, TheDebtStatementPrintsEveryHeadingAndFigureWhole)
{
    const TCbteSaldosRunner kept = SetCbteSaldosRunner(nullptr);
    const auto restore = qScopeGuard([&] { SetCbteSaldosRunner(kept); });
    RegisterCbteSaldosRunner();
    const int invoice = voucher(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, "
                                "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (1, 1, 1, '2026-10-28', "
                                "'2026-11-28', 3, 12345678, 'A', 245678.90, 245678.90, 1)"_qs);
    lines(invoice, u"(?, 1, 'YER1', 'Yerba mate 1 kg', 1, 245678.90, 1)"_qs);
    run(49, {{u"PERIODO"_qs, TDateTime::encodeDate(2026, 12, 10)}, {u"CLI_ID"_qs, 1}});
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(u"Vencimiento"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"245.678,90"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Proveedor:"_qs)) << "a client's statement names no provider";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace MDRSystemReportPdfsTest
