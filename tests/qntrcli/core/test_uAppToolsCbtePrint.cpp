#include "qntrcli/core/uAppToolsCbtePrint.h"

#include "SessionFixture.h"
#include "common/Exceptions.h"
#include "qntrcli/core/uReportServices.h"

#include <QStringList>

namespace AppToolsCbtePrintTests {

// The report module as a clerk's print reaches it: what it was asked to
// print, and the voucher's state it answers with.
class FakeReports : public IReportServices
{
public:
    bool PrintCbteReports(int CbteId, bool AllowFiscal) override
    {
        calls.append(u"book %1 %2"_qs.arg(CbteId).arg(AllowFiscal));
        return true;
    }
    void PrintCbteSysReport(int RepSysId, int CbteId, int CbteDefId, int CbteVencId) override
    {
        calls.append(u"report %1 %2 %3 %4"_qs.arg(RepSysId).arg(CbteId).arg(CbteDefId).arg(CbteVencId));
    }
    void PrintOrdenPagoRetenciones(int CbteId, bool Ask) override
    {
        calls.append(u"retentions %1 %2"_qs.arg(CbteId).arg(Ask));
    }
    int GetCbteDefId(int) override { return cbteDefId; }
    int GetCbteDefRepSysId(int) override { return repSysId; }
    int GetCbteImprFiscalId(int) override { return imprFiscalId; }
    TCbteVencState GetCbteVencState(int) override { return state; }
    bool IsTasasActualizadas(int, TDateTime) override { return ratesUpdated; }

    QStringList calls;
    int cbteDefId = 1;
    int repSysId = -1;
    int imprFiscalId = -1;
    TCbteVencState state;
    bool ratesUpdated = true;
};

struct DialogAnswer
{
    bool shown = false;
    TDateTime due;
    bool accept = true;
};
DialogAnswer dialogAnswer;

int answerDialog(int, TDateTime FecVenc, bool& Accepted)
{
    dialogAnswer.shown = true;
    dialogAnswer.due = FecVenc;
    Accepted = dialogAnswer.accept;
    return Accepted ? 9 : -1;
}

class CbtePrintTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        m_savedReports = SetReportServices(&reports);
        m_savedDialog = SetCbteVencVEPDialog(answerDialog);
        dialogAnswer = DialogAnswer();
    }
    void TearDown() override
    {
        SetCbteVencVEPDialog(m_savedDialog);
        SetReportServices(m_savedReports);
        SessionFixture::TearDown();
    }
    // An unpaid client voucher due Days from today.
    void clientVoucherDue(int days)
    {
        reports.state.Found = true;
        reports.state.BzoID = 1;
        reports.state.Saldo = Currency::fromInt(100);
        reports.state.HasFecVenc = true;
        reports.state.FecVenc = md->GetServerDate().datePart().addDays(days);
    }

    FakeReports reports;

private:
    IReportServices* m_savedReports = nullptr;
    TCbteVencVEPDialog m_savedDialog = nullptr;
};

// Without a report of its definition a voucher prints by its book; a fiscal
// book or no book says why nothing prints; a payment order offers its retentions.
TEST_F(CbtePrintTest, ByBookTheFiscalAndBooklessVouchersSayWhy)
{
    const struct
    {
        int talId;
        int cbteDefId;
        int imprFiscalId;
        QStringList calls;
        QString message;
    } cases[] = {
        {3, 1, -1, {u"book 10 0"_qs}, {}},
        {3, 47, -1, {u"book 10 0"_qs, u"retentions 10 1"_qs}, {}},
        {7, 1, 1, {}, u"El comprobante fue emitido con un talonario fiscal."_qs},
        {0, 1, -1, {}, u"El comprobante no está asociado a un talonario."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.talId);
        reports.calls.clear();
        boxes.boxes.clear();
        reports.imprFiscalId = c.imprFiscalId;
        PrintCbte(10, c.talId, c.cbteDefId);
        EXPECT_EQ(reports.calls, c.calls);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_EQ(boxes.boxes[0].text, c.message);
        }
    }
    reports.calls.clear();
    PrintCbte(-1, 3, 1);
    EXPECT_TRUE(reports.calls.isEmpty());
}

// A definition's report prints with the due date the clerk's payment stub
// gives an overdue client voucher; declining the stub prints nothing.
TEST_F(CbtePrintTest, AnOverdueClientVoucherPrintsWithItsPaymentStub)
{
    reports.repSysId = 115;
    reports.cbteDefId = 34;
    reports.state.Found = true;
    reports.state.BzoID = 2; // a provider's voucher
    PrintCbte(10, 3, 0);
    EXPECT_EQ(reports.calls, QStringList{u"report 115 10 34 0"_qs});
    EXPECT_FALSE(dialogAnswer.shown);

    clientVoucherDue(-3);
    reports.calls.clear();
    PrintCbte(10, 3, 34);
    EXPECT_TRUE(dialogAnswer.shown);
    EXPECT_EQ(dialogAnswer.due, reports.state.FecVenc);
    EXPECT_EQ(reports.calls, QStringList{u"report 115 10 34 9"_qs});

    dialogAnswer.accept = false;
    reports.calls.clear();
    PrintCbte(10, 3, 34);
    EXPECT_TRUE(reports.calls.isEmpty());
    EXPECT_EQ(CheckCbteVencVEP(10), -1);

    // Annulled or paid vouchers and other counterparties need no stub.
    reports.state.Saldo = Currency();
    EXPECT_EQ(CheckCbteVencVEP(10), 0);
    reports.state.Found = false;
    EXPECT_EQ(CheckCbteVencVEP(10), -1);
}

// A voucher with a variable rate due today needs the period's rates updated.
TEST_F(CbtePrintTest, AVariableRateNotUpdatedInThePeriodIsRefused)
{
    clientVoucherDue(0);
    reports.state.TasaIntVar = true;
    EXPECT_EQ(CheckCbteVencVEP(10), 0);
    reports.ratesUpdated = false;
    try {
        CheckCbteVencVEP(10);
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"No se ha efectuado el proceso de actualización de tasas en el periodo."_qs);
    }
    EXPECT_FALSE(dialogAnswer.shown);
}

} // namespace AppToolsCbtePrintTests
