#include "server/reports/SystemReportTemplatesDemo.h"

#include "reports/ReportProvidersTest.h"

namespace SystemReportTemplatesDemoTests {

using SystemReportTemplatesDemoTest = ReportProvidersTest;

// Each window's "Listados" offers the reports of its process, each with a
// default template to print with.
TEST_P(SystemReportTemplatesDemoTest, EachProcessListsItsReportsWithADefaultTemplate)
{
    const struct
    {
        int process;
        QStringList reports;
    } cases[] = {
        {43, {u"40"_qs, u"41"_qs, u"42"_qs, u"75"_qs}},
        {73, {u"67"_qs, u"108"_qs}},
        {89, {u"82"_qs}},
        {90, {u"83"_qs}},
        {136, {u"84"_qs}},
        {137, {u"85"_qs}},
        {139, {u"110"_qs}},
        {141, {u"112"_qs}},
        {8, {u"22"_qs, u"23"_qs, u"25"_qs, u"26"_qs, u"27"_qs, u"28"_qs, u"86"_qs, u"102"_qs, u"107"_qs}},
        {27, {u"22"_qs, u"23"_qs, u"25"_qs, u"27"_qs, u"28"_qs, u"86"_qs, u"102"_qs}},
        {26, {u"29"_qs}},
        {36, {u"37"_qs, u"38"_qs, u"44"_qs}},
        {115, {u"104"_qs}},
        {12, {u"12"_qs, u"13"_qs, u"14"_qs, u"15"_qs, u"17"_qs, u"18"_qs, u"19"_qs, u"30"_qs, u"32"_qs, u"39"_qs,
              u"43"_qs, u"45"_qs, u"65"_qs, u"87"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process);
        QStringList listed = ColumnTexts(read(u"rdmMDR"_qs, u"prReportes"_qs, {{"PRC_ID", c.process}}), u"REP_SYS_ID"_qs);
        std::sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(listed, c.reports);
    }
    for (const int report : {12, 13, 14, 15, 17, 18, 19, 22, 23, 25, 26, 27, 28, 29, 30, 32, 37, 38, 39, 40, 41, 42, 43,
                             44, 45, 49, 64, 65, 67, 75, 82, 83, 84, 85, 86, 87, 102, 103, 104, 105, 107, 108, 110, 111,
                             112}) {
        SCOPED_TRACE(report);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM REP_SYS_TPL s JOIN REP_TPL t ON t.REP_TPL_ID = s.REP_TPL_ID "
                              "WHERE s.REP_SYS_ID = ? AND s.DEFECTO = 'S' AND t.REP_TPL IS NOT NULL"_qs,
                              {report})
                      .toInt(),
                  1);
    }
}

// A database made before the treasury lists offered reports gets them, but
// a list someone set up by hand stays as it is.
TEST_P(SystemReportTemplatesDemoTest, ADatabaseMadeBeforeOffersTheTreasuryReportsUnlessSetUpByHand)
{
    db().exec(u"DELETE FROM REP_SYS_PRC WHERE PRC_ID IN (8, 27)"_qs);
    db().exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) VALUES (27, 8)"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 15 WHERE MODULE = 'system_report_templates'"_qs);
    AppServerTestSupport::MigrateCore(db());
    const auto offered = [&](int process) {
        return db().scalar(u"SELECT COUNT(*) FROM REP_SYS_PRC WHERE PRC_ID = ?"_qs, {process}).toInt();
    };
    EXPECT_EQ(offered(8), 1);
    EXPECT_EQ(offered(27), 7);
}

// A database made before the loan windows offered reports gets them.
TEST_P(SystemReportTemplatesDemoTest, ADatabaseMadeBeforeOffersTheLoanReports)
{
    db().exec(u"DELETE FROM REP_SYS_PRC WHERE PRC_ID = 12"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 16 WHERE MODULE = 'system_report_templates'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM REP_SYS_PRC WHERE PRC_ID = 12"_qs).toInt(), 14);
}

// A member's savings deposit or withdrawal, fixed-term certificate or its
// payment previews the voucher with its lines and values once saved: every
// assignment of their books has the voucher's report.
TEST_P(SystemReportTemplatesDemoTest, TheMembersAccountVouchersPrintFromTheirBooks)
{
    for (const int process : {20, 21, 23, 24}) {
        SCOPED_TRACE(process);
        const QString assignments = u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN TALONARIO_CBTEDEF tc ON tc.TAL_ID = a.TAL_ID "
                                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = tc.CBTEDEF_ID WHERE d.PRC_ID = ?"_qs;
        const int books = db().scalar(assignments, {process}).toInt();
        ASSERT_GT(books, 0);
        EXPECT_EQ(db().scalar(assignments + u" AND EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS r WHERE r.PC_USR_TAL_ID = "
                                            "a.PC_USR_TAL_ID AND r.REP_SYS_ID = 69 AND r.OPC_IMP_ID = 4)"_qs,
                              {process})
                      .toInt(),
                  books);
    }
}

// The print options say what their codes do: 1 prints at once (the
// statements print so), 2 asks, 3 prints nothing, 4 previews.
TEST_P(SystemReportTemplatesDemoTest, ThePrintOptionsSayWhatTheirCodesDo)
{
    QStringList texts;
    for (int option = 1; option <= 4; ++option)
        texts.append(db().scalar(u"SELECT OPCION FROM OPC_IMPR WHERE OPC_IMP_ID = ?"_qs, {option}).toString());
    EXPECT_EQ(texts, (QStringList{u"Imprimir sin preguntar"_qs, u"Preguntar antes de imprimir"_qs, u"No imprimir"_qs,
                                  u"Vista previa en pantalla"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SystemReportTemplatesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SystemReportTemplatesDemoTests
