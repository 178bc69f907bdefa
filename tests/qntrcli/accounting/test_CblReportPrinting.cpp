/*
 * Prints reports from three accounting windows and reads the result back as text. The fixture
 * replaces the reports module's output with a handler that prepares the report, turns its PDF into
 * text and leaves it in a shared string, which the tests search after running a window's preview
 * action. A report has to be chosen in the window's list first; without one the handler is not
 * reached and the string stays empty.
 */
#include "AccountingFixture.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "qntrcli/accounting/CblReportList.h"
#include "qntrcli/accounting/uCblBalanceSS.h"
#include "qntrcli/accounting/uCblLibroDiario.h"
#include "qntrcli/accounting/uCblMayores.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/ReportFixture.h"
#include "report/uDBReport.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"

#include <QRegularExpression>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace CblReportPrintingTests {

// What the accounting windows print goes to the test as the PDF's text.
class CblReportPrintingTest : public AccountingReportsFixture
{
protected:
    void SetUp() override
    {
        AccountingReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr->ReportOutput = [this](TDBReport& report) {
            // The variables are handed over before PrepareReport, since the report is built with
            // the values it finds then. Each goes as a quoted string, whatever its type.
            for (int i = 0; i < report.GetVariables().Count(); ++i) {
                const TVariable& variable = report.GetVariables().GetItem(i);
                report.Report().SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
            }
            report.Report().PrepareReport();
            // Runs of blanks and line breaks become one space, so an expected text can span the
            // columns of a printed row.
            printed = ReportFixture::PdfText(report.Report().PdfBytes()).simplified();
        };
    }

    // Text of the last report printed; it keeps its value until the next one or a clear.
    QString printed;
};

// Each window's report list offers its books, and "Vista Previa" prints the
// chosen one over the window's year and dates with the demo's opening entry.
TEST_F(CblReportPrintingTest, EachWindowPrintsTheBooksOfItsList)
{
    const struct
    {
        const char* window;
        std::function<std::pair<TCblReportList*, TAction*>()> open;
        int report;
        // Looked for one by one, in no set order. In the trial balance's row for Activo, debits of
        // 519.325,00 less credits of 6.499,00 leave the debit balance of 512.826,00, so its credit
        // balance is 0,00.
        QStringList texts;
    } cases[] = {
        {"Libro Diario",
         [] {
             auto* window = ShowMDIChild<TwndCblLibroDiario>();
             return std::pair{window->frReportes, window->acVistaPrevia};
         },
         67,
         {u"Libro diario"_qs, u"Período: 01/01/2026 al 31/12/2026"_qs,
          u"Asiento N° 1 01/01/2026 Asiento de apertura"_qs, u"Caja"_qs, u"150.000,00"_qs,
          u"Totales 525.025,50 525.025,50"_qs}},
        {"Mayores",
         [] {
             auto* window = ShowMDIChild<TwndCblMayores>();
             return std::pair{window->frReportes, window->acVistaPrevia};
         },
         110,
         {u"Libro diario borrador"_qs, u"Período: 01/01/2026 al 31/12/2026"_qs,
          u"Asiento N° 1 01/01/2026 Asiento de apertura"_qs, u"Capital suscripto"_qs, u"500.000,00"_qs}},
        {"Balance de Sumas y Saldos",
         [] {
             auto* window = ShowMDIChild<TwndCblBalanceSS>();
             return std::pair{window->frReportes, window->acVistaPrevia};
         },
         112,
         {u"Balance de sumas y saldos"_qs, u"Ejercicio 2026"_qs, u"Saldo Deudor Saldo Acreedor"_qs,
          u"Activo 519.325,00 6.499,00 512.826,00 0,00"_qs}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.window);
        const auto [list, preview] = item.open();
        ASSERT_TRUE(list->tbReportes->Active());
        // Moves the list's cursor to the report but does not choose it, which is why the first
        // preview prints nothing.
        ASSERT_TRUE(list->tbReportes->Locate(u"REP_SYS_ID"_qs, item.report));
        // The previous case's text would otherwise make the emptiness check fail.
        printed.clear();
        preview->Execute();
        EXPECT_TRUE(printed.isEmpty()) << "nothing runs without a chosen report";
        list->cbReportes->SetEditValue(item.report);
        preview->Execute();
        for (const QString& text : item.texts)
            EXPECT_TRUE(printed.contains(text)) << text.toStdString() << "\n" << printed.toStdString();
    }
}

// The trial balance's totals add up: its debits equal its credits, and so do
// its debit and credit balances, each account counted once.
TEST_F(CblReportPrintingTest, TheTrialBalancesTotalsAddUp)
{
    auto* window = ShowMDIChild<TwndCblBalanceSS>();
    window->frReportes->cbReportes->SetEditValue(112);
    window->acVistaPrevia->Execute();
    // The four captures are debits, credits, debit balances and credit balances, in printed order.
    static const QRegularExpression totals(u"Totales ([\\d.,]+) ([\\d.,]+) ([\\d.,]+) ([\\d.,]+)"_qs);
    const QRegularExpressionMatch found = totals.match(printed);
    ASSERT_TRUE(found.hasMatch()) << printed.toStdString();
    // The same total the journal prints. Adding the parent accounts on top of their children would
    // give a larger one.
    EXPECT_EQ(found.captured(1), u"525.025,50"_qs);
    EXPECT_EQ(found.captured(2), found.captured(1));
    EXPECT_EQ(found.captured(3), found.captured(4));
    // Two zero balances would be equal as well, so the comparison above needs this one.
    EXPECT_NE(found.captured(3), u"0,00"_qs);
}

} // namespace CblReportPrintingTests
