/*
 * Drives the loan request dialog as a clerk would and checks what reaches the database and the
 * printer: the book, the number, the point of sale, the instalment rows and the text of the
 * printed form. The fixture replaces the report module's output with a callback that collects each
 * report's text, so a test saves a request first and then inspects both the stored voucher and
 * that text. One test works on the database as created; the other strips the book's data, runs the
 * migration again and expects the same result with a new number series.
 */
#include "AyudaEconFixture.h"
#include "qntrcli/reports/VoucherPrintFixture.h"

#include "qntrcli/credit/uCliSolicPrestamo.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/Report.h"
#include "report/uDBReport.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace LoanRequestBookTests {

// The using declaration makes pdfText public here, so the fixture can call it without deriving
// from VoucherPrintFixture.
struct PdfReader : VoucherPrintFixture
{
    using VoucherPrintFixture::pdfText;
};

// A request saved by the clerk on the demo, with the report module printing
// to text.
class LoanRequestBookTest : public AyudaEconFixture
{
protected:
    void SetUp() override
    {
        AyudaEconFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        // The request book prints here as it does at the cash desk.
        exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID) "
             "SELECT r.REP_SYS_ID, b.PC_USR_TAL_ID, r.NRO_ORDEN, r.OPC_IMP_ID, r.CANT_COPIAS, r.MAIL_OPC_ID "
             "FROM PC_USR_TAL b JOIN PCS pb ON pb.PC_ID = b.PC_ID AND pb.PC_NOMBRE = 'PC' "
             "JOIN PC_USR_TAL a ON a.USR_ID = b.USR_ID AND a.TAL_ID = b.TAL_ID AND a.CBTEDEF_ID = b.CBTEDEF_ID "
             "JOIN PCS pa ON pa.PC_ID = a.PC_ID AND pa.PC_NOMBRE = 'PC-CAJA-1' "
             "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE b.CBTEDEF_ID = 110"_qs);
        // Must be in place before a request is issued, since the checks read only what this
        // callback collects. It captures the fixture, whose printed list outlives the module
        // because TearDown resets mdr.
        mdr->TemplateOutput = [this](TDBReport& report, int, bool) {
            printed.append(PdfReader::pdfText(report.Report().PdfBytes()));
        };
    }
    void TearDown() override
    {
        // The report module goes before the base fixture takes down the environment it was created
        // in.
        mdr.reset();
        AyudaEconFixture::TearDown();
    }

    // 50,000 in 6 instalments on the demo line, typed and saved with Enter.
    int saveRequest()
    {
        auto request = CreateUnownedForm<OpenAid<TdlgCliSolicPrestamo>>();
        request->open(147);
        request->frmCliente->SetCliID(member);
        pick(request->cbLineas, Line);
        typeInto(request->edImporte, u"50000"_qs);
        QTest::keyClick(request->edImporte, Qt::Key_Tab);
        typeInto(request->edCuotas, u"6"_qs);
        QTest::keyClick(request->edCuotas, Qt::Key_Return);
        // The book asks to confirm the issue; nothing else is shown.
        const qsizetype before = boxes.boxes.size();
        request->ok();
        QStringList shown;
        for (qsizetype i = before; i < boxes.boxes.size(); ++i)
            shown << boxes.boxes[i].text;
        EXPECT_EQ(shown.size(), 1) << shown.join(u"\n"_qs).toStdString();
        request->finish();
        return lastOf(110);
    }

    // number: the book's next, after the demo's requests it holds.
    void expectNumberedAndPrinted(int saved, int number)
    {
        // MIN over no rows is NULL, which toInt turns into 0, so the assertion below stops the
        // check when the definition has no book.
        const int book = scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 110"_qs).toInt();
        ASSERT_GT(book, 0);
        EXPECT_EQ(scalar(u"SELECT TAL_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), book);
        EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), number);
        EXPECT_EQ(scalar(u"SELECT CBTE_PTOVTA FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 147);
        // Exactly one report must have been printed; being an ASSERT, it also keeps first() from
        // running on an empty list.
        ASSERT_EQ(printed.size(), 1);
        const QString text = printed.first();
        const QString name =
            scalar(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = ?"_qs,
                   {member})
                .toString();
        const QString line =
            scalar(u"SELECT LN_DESCRIPCION FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {Line}).toString();
        // The number is padded to eight digits after the point of sale: 9104 must print as
        // 0147-00009104 and 1 as 0147-00000001.
        for (const QString& expected : {u"Solicitud de préstamo"_qs, u"0147-%1"_qs.arg(number, 8, 10, QLatin1Char('0')), name, line, u"50.000,00"_qs})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        // One schedule row per instalment, their capital adding up to the request's.
        const QString total = scalar(u"SELECT ROUND(SUM(CAPITAL), 2) FROM CBTE_CUOTA WHERE CBTE_ID = ?"_qs, {saved})
                                  .toString();
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CUOTA WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 6) << total.toStdString();
        // Looks for a line of the printed text that starts with the instalment number followed by
        // a date, so a number elsewhere in the form does not count.
        for (int instalment = 1; instalment <= 6; ++instalment)
            EXPECT_TRUE(QRegularExpression(u"(?m)^\\s*%1\\s+\\d\\d/\\d\\d/\\d{4}"_qs.arg(instalment)).match(text).hasMatch())
                << instalment << "\n" << text.toStdString();
    }

    std::unique_ptr<TMDR> mdr;
    QStringList printed;
};

TEST_F(LoanRequestBookTest, ANewDatabaseNumbersTheRequestInItsBookAndPrintsIt)
{
    expectNumberedAndPrinted(saveRequest(), 9104);
}

// What a database made before the request had a book lacked; migrating it
// again gives the book, this computer's assignment and the template.
TEST_F(LoanRequestBookTest, ADatabaseMadeBeforeNumbersTheRequestInItsBookAndPrintsIt)
{
    // These rows are found through PC_USR_TAL, so they have to go before the assignments deleted
    // next.
    exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID IN (SELECT PC_USR_TAL_ID FROM PC_USR_TAL "
         "WHERE CBTEDEF_ID = 110)"_qs);
    exec(u"DELETE FROM PC_USR_TAL WHERE CBTEDEF_ID = 110"_qs);
    // Read before the TALONARIO_CBTEDEF rows are deleted, as they are the only link from the
    // definition to its book.
    const QVariant book = scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 110"_qs);
    // The demo's requests let go of the book before it is deleted, and no longer count in the
    // series of the one made again.
    exec(u"UPDATE CBTES SET TAL_ID = NULL, CBTE_PTOVTA = 0 WHERE CBTEDEF_ID = 110"_qs);
    exec(u"DELETE FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 110"_qs);
    exec(u"DELETE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book});
    exec(u"DELETE FROM REP_SYS_TPL WHERE REP_SYS_ID = 116"_qs);
    // Without its schema_version row the module counts as not yet applied, so the migration below
    // runs it again.
    exec(u"DELETE FROM schema_version WHERE MODULE = 'loan_request_book_demo'"_qs);
    {
        // The block closes this separate connection before the dialog saves through the fixture's
        // own.
        Database database(DatabaseSettings::sqlite(databaseFile));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
    }
    // The book made again starts its own series.
    expectNumberedAndPrinted(saveRequest(), 1);
}

} // namespace LoanRequestBookTests
