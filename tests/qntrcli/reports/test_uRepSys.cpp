/*
 * Runs system reports through mdr->RunSysReport and checks the text of the PDFs that come out. The
 * fixture hooks ReportOutput with a callback that copies the run's variables into the report,
 * prepares it and appends the extracted PDF text to a list, so a test reads its result from that
 * list after the call. The names, counts and titles expected come from separate SQL on the same
 * SQLite file, not from the report's own datasets.
 */
#include "qntrcli/datamodules/uRepSys.h"

#include "ReportsFixture.h"
#include "common/Variables.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/ReportFixture.h"

#include <QSqlQuery>

namespace RepSysTest {

// The system reports printed to PDF from the demo's templates, read back
// with pdftotext.
class RepSysTest : public ReportsFixture
{
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The demo's members are numbered in the second plan book.
        ParamSys().AfiPlanTalID = 2;
        UserSession().UsrName = u"admin"_qs;
        mdr->ReportOutput = [this](TDBReport& report) {
            for (int i = 0; i < report.GetVariables().Count(); ++i) {
                const TVariable& variable = report.GetVariables().GetItem(i);
                // Each value goes in as a quoted literal of its text, numbers and dates included,
                // so CLI_TIPO_ID 2 reaches the report as a string.
                report.Report().SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
            }
            report.Report().PrepareReport();
            texts.append(ReportFixture::PdfText(report.Report().PdfBytes()));
        };
    }

    QStringList names(const QString& where) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile));
        QStringList found;
        // The condition is appended as it stands and may use the aliases c, p and l. The left join
        // keeps clients without a plan, but a condition on l.PLANTAL_ID drops them again, as NULL
        // equals nothing.
        database.select(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                        "LEFT JOIN PLANES l ON l.PLAN_ID = c.PLAN_ID WHERE "_qs + where,
                        {}, [&found](const QSqlQuery& row) { found.append(row.value(0).toString()); });
        return found;
    }

    QStringList texts;
};

TEST_F(RepSysTest, TheActiveMembersListShowsEveryActiveMemberAndNoWithdrawnOne)
{
    // The member withdrawn has the type and plan book the report asks for, so only the withdrawal
    // date can explain its absence.
    exec(u"UPDATE CLIENTES SET FEC_BAJA = '2025-01-31' WHERE CLI_ID = (SELECT MIN(c.CLI_ID) FROM CLIENTES c JOIN "
         "PLANES l ON l.PLAN_ID = c.PLAN_ID WHERE c.CLI_TIPO_ID = 2 AND l.PLANTAL_ID = 2)"_qs);
    const QStringList active = names(u"c.CLI_TIPO_ID = 2 AND l.PLANTAL_ID = 2 AND c.FEC_BAJA IS NULL"_qs);
    const QStringList withdrawn = names(u"c.FEC_BAJA = '2025-01-31'"_qs);
    ASSERT_FALSE(active.isEmpty());
    ASSERT_FALSE(withdrawn.isEmpty());
    TVariables bag;
    bag.SetValue(u"CLI_TIPO_ID"_qs, 2);
    bag.SetValue(u"FEC_DESDE"_qs, TDateTime::encodeDate(2025, 1, 1));
    bag.SetValue(u"FIELD_ORDER"_qs, u"PER.RZ_SOC"_qs);
    mdr->RunSysReport(2, bag);
    ASSERT_EQ(texts.size(), 1);
    const QString& pdf = texts[0];
    EXPECT_TRUE(pdf.contains(u"Socios activos"_qs)) << pdf.toStdString();
    for (const QString& name : active)
        EXPECT_TRUE(pdf.contains(name)) << name.toStdString();
    for (const QString& name : withdrawn)
        EXPECT_FALSE(pdf.contains(name)) << name.toStdString() << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(u"Cantidad: %1"_qs.arg(active.size()))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(u"Emitido por admin"_qs));
    EXPECT_FALSE(mdr->tbClientes->Active());
    EXPECT_FALSE(mdr->tbRepSysTpl->Active());
}

// Every demo report prepares from its template over its routine's data.
TEST_F(RepSysTest, EveryDemoReportPrintsFromItsTemplate)
{
    const VariantArray members{scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt()};
    for (int report : {1, 2, 4, 5, 6, 7, 8, 9, 10, 20, 21, 77}) {
        SCOPED_TRACE(report);
        // Texts of the previous report would otherwise make the size 2 and fail the assertion
        // below.
        texts.clear();
        TVariables bag;
        bag.SetValue(u"CLI_TIPO_ID"_qs, 2);
        bag.SetValue(u"FEC_DESDE"_qs, TDateTime::encodeDate(2020, 1, 1));
        bag.SetValue(u"FEC_HASTA"_qs, TDateTime::encodeDate(2030, 12, 31));
        bag.SetValue(u"CLIENTES"_qs, Variant(members));
        try {
            mdr->RunSysReport(report, bag);
        } catch (const Exception& error) {
            // The error is recorded first; if no text was added, the fatal size check below then
            // ends the whole loop.
            ADD_FAILURE() << error.message().toStdString();
        }
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(scalar(u"SELECT REP_SYS FROM REP_SYS WHERE REP_SYS_ID = ?"_qs, {report})
                                          .toString()))
            << texts[0].toStdString();
    }
}

} // namespace RepSysTest
