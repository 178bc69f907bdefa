#include "VoucherPrintFixture.h"

#include "common/Exceptions.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace MDRCbtePrintTests {

using CbtePrint = VoucherPrintFixture;

// Rows print by NRO_ORDEN with their option, printer and copies; a row
// whose option is 3 prints nothing and still counts as printed.
TEST_F(CbtePrint, TheBookRowsPrintInTheirOrderAndOptionThreeCountsAsPrinted)
{
    const int book = assignBook(1, 1);
    addReport(book, 59, 2, 4);
    addReport(book, 58, 1, 1, 1, {}, 2);
    addReport(book, 24, 3, 3);
    const int voucher = insertVoucher(1, 125);
    exec(u"UPDATE PCUSRTAL_REPSYS SET IMPRESORA_ID = 2 WHERE REP_SYS_ID = 58 AND PC_USR_TAL_ID = ?"_qs, {book});

    EXPECT_TRUE(mdr->PrintCbteReports(voucher, true));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].repTplId, demoTemplate(58));
    EXPECT_FALSE(printed[0].preview);
    EXPECT_EQ(printed[0].copies, 2);
    EXPECT_EQ(printed[0].printer, u"Epson Caja 1"_qs);
    EXPECT_EQ(printed[1].repTplId, demoTemplate(59));
    EXPECT_TRUE(printed[1].preview);
    EXPECT_TRUE(printed[0].text.contains(u"Nº 0003-00000125"_qs)) << printed[0].text.toStdString();
    EXPECT_TRUE(printed[0].text.contains(u"Pérez, Ana"_qs));

    exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE REP_SYS_ID <> 24"_qs);
    printed.clear();
    EXPECT_TRUE(mdr->PrintCbteReports(voucher, true));
    EXPECT_TRUE(printed.empty());
    // Every dataset of the voucher is left closed.
    EXPECT_FALSE(mdr->tbCbte->Active());
    EXPECT_FALSE(mdr->tbCbteDet->Active());
    EXPECT_FALSE(mdr->tbTalRep->Active());
}

// Without a book, without this computer's assignment or with a fiscal book
// and AllowFiscal false, nothing prints and the answer is false.
TEST_F(CbtePrint, NothingPrintsWithoutABookOfThisComputer)
{
    addReport(assignBook(1, 1), 58, 1, 4);
    const int unassigned = insertVoucher(2, 7, u"N"_qs, 1, u"B"_qs);
    const int withoutBook = insertVoucher(1, 8);
    exec(u"UPDATE CBTES SET TAL_ID = NULL WHERE CBTE_ID = ?"_qs, {withoutBook});
    assignBook(7, 1);
    const int fiscal = insertVoucher(7, -1, u"N"_qs, 1, u"B"_qs);
    for (int voucher : {unassigned, withoutBook, fiscal})
        EXPECT_FALSE(mdr->PrintCbteReports(voucher, false)) << voucher;
    EXPECT_TRUE(printed.empty());
}

// The footer above the taxes (NRO_ORDEN 100 on) prints only when the voucher
// discriminates VAT; a voucher without values prints its value band once.
TEST_F(CbtePrint, TheTaxFooterFollowsDiscriminaIvaAndTheValueBandPrintsOnce)
{
    addReport(assignBook(1, 1), 58, 1, 4);
    const struct
    {
        const char* discrimina;
        bool taxes;
    } cases[] = {{"S", true}, {"N", false}};
    int number = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discrimina);
        printed.clear();
        mdr->PrintCbteReports(insertVoucher(1, ++number, QString::fromLatin1(c.discrimina)), false);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].text.contains(u"IVA 21%"_qs), c.taxes) << printed[0].text.toStdString();
        EXPECT_TRUE(printed[0].text.contains(u"Subtotal"_qs));
        EXPECT_EQ(printed[0].values, 1);
    }
}

// A receipt prints with template 47 unless it imputed a non-fiscal credit
// note; its credit line shows as the balance in favour.
TEST_F(CbtePrint, AReceiptUsesTheAlternateTemplateUnlessItImputedANonFiscalCreditNote)
{
    exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
         "VALUES (14, 1, 3, 1, 'Nota de Crédito no fiscal')"_qs);
    addReport(assignBook(3, 4), 24, 1, 4);
    const int receipt = insertVoucher(3, 40, u"N"_qs, 4, u"X"_qs);
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
         "VALUES (?, 63, 'SAF', 'Saldo a favor', 1, 21, 1)"_qs,
         {receipt});

    EXPECT_TRUE(mdr->PrintCbteReports(receipt, false));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].repTplId, 47);
    EXPECT_TRUE(printed[0].text.contains(u"Saldo a favor: $21,00"_qs)) << printed[0].text.toStdString();

    const int note = insertVoucher(6, 41, u"N"_qs, 14, u"X"_qs);
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 10)"_qs,
         {receipt, note, receipt});
    printed.clear();
    mdr->PrintCbteReports(receipt, false);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].repTplId, demoTemplate(24));
}

// A receipt without a credit line shows what it took beyond what it paid as
// the balance left in favour of the client, as it was when issued.
TEST_F(CbtePrint, AReceiptShowsWhatItLeftInFavour)
{
    addReport(assignBook(3, 4), 24, 1, 4);
    const int invoice = insertVoucher(1, 150);
    const int receipt = insertVoucher(3, 42, u"N"_qs, 4, u"X"_qs);
    exec(u"DELETE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {receipt});
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 100)"_qs,
         {receipt, invoice, receipt});
    const auto print = [&] {
        printed.clear();
        mdr->PrintCbteReports(receipt, false);
        return printed.size() == 1 ? printed[0].text : QString();
    };
    const QString issued = print();
    EXPECT_TRUE(issued.contains(u"Saldo a favor: $21,00"_qs)) << issued.toStdString();

    const int later = insertVoucher(3, 43, u"N"_qs, 4, u"X"_qs);
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 10)"_qs,
         {later, later, receipt});
    exec(u"UPDATE CBTES SET SALDO = 11 WHERE CBTE_ID = ?"_qs, {receipt});
    EXPECT_TRUE(print().contains(u"Saldo a favor: $21,00"_qs)) << "a later use of the balance is no payment of it";

    exec(u"UPDATE CBTE_IMPUT SET MONTO_IMPUT = 121 WHERE CBTE_ID = ?"_qs, {receipt});
    EXPECT_FALSE(print().contains(u"Saldo a favor"_qs));
}

// The template's problems are told before anything prints.
TEST_F(CbtePrint, AMissingTemplateOrBlobStopsThePrintWithItsMessage)
{
    EXPECT_THROW(
        {
            try {
                mdr->PrintRepTpl(9999, 4, 1, QString());
            } catch (const Exception& error) {
                EXPECT_EQ(error.message(), u"No se encontró el reporte para el talonario asignado."_qs);
                throw;
            }
        },
        Exception);
    exec(u"INSERT INTO REP_TPL (TPL_NOMBRE) VALUES ('Vacía')"_qs);
    const int empty = scalar(u"SELECT MAX(REP_TPL_ID) FROM REP_TPL"_qs).toInt();
    try {
        mdr->PrintRepTpl(empty, 4, 1, QString());
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"No se encontró la plantilla para el reporte del talonario."_qs);
    }
    EXPECT_TRUE(printed.empty());
    // The clerk who declines the question prints nothing.
    RecordingMessageBoxes boxes;
    boxes.answers = {mrNo};
    mdr->PrintRepTpl(demoTemplate(58), 2, 1, QString());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"¿Desea imprimir el comprobante?"_qs);
    EXPECT_TRUE(printed.empty());
}

// A system report the book does not list runs as a system report.
TEST_F(CbtePrint, ASystemReportTheBookDoesNotListRunsByDefault)
{
    addReport(assignBook(1, 1), 58, 1, 4);
    std::vector<int> runs;
    mdr->OnRunSysReport = [&runs](int repSysId, const TVariables&) { runs.push_back(repSysId); };
    mdr->ReportOutput = [](TDBReport&) {};
    TVariables variables;
    variables.SetValue(u"CBTE_ID"_qs, insertVoucher(1, 140));
    mdr->PrintRepSysByTalonario(2, 1, variables);
    EXPECT_EQ(runs, std::vector<int>{2});
    EXPECT_TRUE(printed.empty());
}

// Every report number with its own preparation finds its datasets on the
// server for a demo voucher, and leaves them closed after the print.
TEST_F(CbtePrint, EveryPreparationOpensItsDatasetsOnTheDemo)
{
    const int voucher = insertVoucher(1, 140);
    const int definition = scalar(u"SELECT CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toInt();
    for (const int report : {3, 11, 16, 24, 31, 36, 46, 50, 52, 55, 56, 57, 58, 60, 61, 66, 68, 69, 70, 76, 78, 79,
                             89, 91, 95, 96, 97, 101, 109, 113, 115, 116}) {
        SCOPED_TRACE(report);
        TVariables variables;
        variables.SetValue(u"CBTES"_qs, Variant::arrayOf({voucher, definition}));
        try {
            mdr->PrepareCbteReport(report, voucher, definition, variables);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
        mdr->CloseCbteDataSets();
        for (QObject* component : mdr->Components().Components())
            if (auto* dataSet = qobject_cast<TFBClientDataSet*>(component); dataSet && dataSet->Active())
                ADD_FAILURE() << dataSet->objectName().toStdString() << " left open";
    }
}

// The fiscal ticket goes through the simulator; the voucher keeps the number
// the printer gave it, and a voucher already numbered is refused.
class FiscalPrint : public VoucherPrintFixture
{
protected:
    void SetUp() override
    {
        VoucherPrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterFiscalServices();
        m_saved = SetHasarFiscalFactory([this] { return std::make_unique<THasarSimulator>(journal(), refuse); });
    }
    void TearDown() override
    {
        SetHasarFiscalFactory(m_saved);
        VoucherPrintFixture::TearDown();
    }
    QString journal() const { return QDir(folder.path()).filePath(u"fiscal-journal.log"_qs); }
    int storedNumber(int voucher) const
    {
        return scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toInt();
    }

    QTemporaryDir folder;
    QString refuse;

private:
    THasarFiscalFactory m_saved;
};

TEST_F(FiscalPrint, TheTicketStoresThePrintersNumberAndANumberedVoucherIsRefused)
{
    assignBook(7, 1);
    const int first = insertVoucher(7, -1, u"N"_qs, 1, u"B"_qs);
    EXPECT_FALSE(mdr->PrintCbteReports(first, true));
    EXPECT_EQ(storedNumber(first), 1);
    EXPECT_TRUE(QFile::exists(journal()));

    // A refused item leaves the voucher unnumbered, to be fiscalised again.
    const int second = insertVoucher(7, -1, u"N"_qs, 1, u"B"_qs);
    refuse = u"B"_qs;
    EXPECT_THROW(mdr->FiscalizeCbte(second), Exception);
    EXPECT_EQ(storedNumber(second), -1);
    refuse.clear();
    mdr->FiscalizeCbte(second);
    EXPECT_EQ(storedNumber(second), 2);

    try {
        mdr->FiscalizeCbte(second);
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"El comprobante ya ha sido fiscalizado."_qs);
    }
    EXPECT_EQ(storedNumber(second), 2);
}

} // namespace MDRCbtePrintTests
