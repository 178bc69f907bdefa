#include "AyudaEconFixture.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/credit/uCliSolicPrestamo.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace CliSolicPrestamoTests {

class OpenSolicitud : public TdlgCliSolicPrestamo
{
public:
    using TdlgCliSolicPrestamo::TdlgCliSolicPrestamo;

    void open()
    {
        SetParams(Variant::arrayOf({int(dmInsert), 1, 147}));
        InitForm();
        BeforeShow();
        show();
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this, WidgetTestSupport::SafetyLimitMs))
            << "the dialog did not become active";
    }
    void ok()
    {
        acOk()->Execute();
        if (ModalResult() == mrOk)
            done(mrOk);
    }
    void finish()
    {
        hide();
        AfterShow();
    }
};

class CliSolicPrestamoTest : public AyudaEconFixture
{
protected:
    void SetUp() override
    {
        AyudaEconFixture::SetUp();
        if (HasFatalFailure())
            return;
        // As the session's first window: the fixture's aid dialog formatted
        // the shared concept lines, which the request must do itself.
        for (const char* amount : {"PR_NETO", "TOT_IMPTOS"})
            MDC().tbCbteDet->FieldByName(QLatin1String(amount))->SetDisplayFormat({});
        request = CreateUnownedForm<OpenSolicitud>();
    }
    void TearDown() override
    {
        request.reset();
        AyudaEconFixture::TearDown();
    }

    TDateTime header(const char* name) const
    {
        return MDC().tbCbte->FieldByName(QString::fromLatin1(name))->AsDateTime();
    }

    void issueOn(TDateTime date)
    {
        MDC().tbCbte->FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(date);
        emit request->edFecEmision->editingFinished();
    }

    TFormPtr<OpenSolicitud> request;
};

// A request is made on a line in force with its simulated plan, stays open
// for the line's days of pre-approval from its issue date however often the
// line or the date change, and is saved pending approval with one simulated
// instalment per plan row, its capital the plan's real capital; the next
// request starts clean.
TEST_F(CliSolicPrestamoTest, ARequestIsSavedPendingWithItsSimulatedInstalments)
{
    request->open();
    // The header's due date reads as the request's.
    QStringList labels;
    for (const QLabel* label : request->pnlCbteHeader->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(u"Fec. Venc. Solic. :"_qs)) << labels.join(u" | "_qs).toStdString();
    request->frmCliente->SetCliID(member);
    pick(request->cbLineas, Line);
    // The rate in force beside its combo with two decimals, not a raw "36,5".
    EXPECT_TRUE(QRegularExpression(u"^[0-9]{1,3},[0-9]{2}$"_qs).match(request->edTasaPorc->text()).hasMatch())
        << request->edTasaPorc->text().toStdString();
    const TDateTime issued = header("FEC_EMISION");
    EXPECT_EQ(header("FEC_VENC"), issued.addDays(10));
    issueOn(issued.addDays(3));
    issueOn(issued.addDays(1));
    EXPECT_EQ(header("FEC_VENC"), issued.addDays(11));
    pick(request->cbLineas, Line);
    EXPECT_EQ(header("FEC_VENC"), issued.addDays(11));

    typeInto(request->edImporte, u"50000"_qs);
    QTest::keyClick(request->edImporte, Qt::Key_Tab);
    typeInto(request->edCuotas, u"6"_qs);
    QTest::keyClick(request->edCuotas, Qt::Key_Return);
    ASSERT_EQ(MDC().tbAyudasDet->RecordCount(), 6);
    // The concepts' subtotal and taxes read as amounts, as their total does.
    const QAbstractItemModel& concepts = *request->tvCbteDet->model();
    ASSERT_GT(concepts.rowCount(), 1);
    static const QRegularExpression amount(u"^-?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}$"_qs);
    QStringList amountColumns;
    for (int column = 0; column < concepts.columnCount(); ++column) {
        const QString caption = concepts.headerData(column, Qt::Horizontal).toString();
        if (caption != u"Subtotal"_qs && caption != u"Impuestos"_qs && caption != u"Importe"_qs)
            continue;
        amountColumns << caption;
        for (int row = 0; row < concepts.rowCount(); ++row) {
            const QString text = concepts.index(row, column).data().toString();
            EXPECT_TRUE(amount.match(text).hasMatch()) << caption.toStdString() << ": " << text.toStdString();
        }
    }
    EXPECT_EQ(amountColumns.size(), 3) << amountColumns.join(u" | "_qs).toStdString();

    Currency realCapital;
    Currency planTotal;
    QList<Currency> shownCapital;
    QList<Currency> shownTotal;
    TClientDataSet plan;
    plan.CloneCursor(MDC().tbAyudasDet, true);
    for (plan.First(); !plan.Eof(); plan.Next()) {
        realCapital += plan.FieldByName(u"IMP_CAP_REAL"_qs)->AsCurrency();
        shownCapital.append(plan.FieldByName(u"IMP_CAP"_qs)->AsCurrency());
        shownTotal.append(plan.FieldByName(u"TOT_CUOTA"_qs)->AsCurrency());
        planTotal += shownTotal.last();
    }
    EXPECT_EQ(planTotal, MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency())
        << "the plan adds up to the request's footer";
    const int before = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    request->ok();
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 110"_qs).toInt();
    ASSERT_GT(saved, before);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 7);
    EXPECT_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CUOTA WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 6);
    // The capital of each simulated instalment is the plan's real capital.
    EXPECT_EQ(Currency::parse(scalar(u"SELECT ROUND(SUM(CAPITAL), 4) FROM CBTE_CUOTA WHERE CBTE_ID = ?"_qs, {saved})
                                  .toString()),
              realCapital);
    // Its print and viewer read each instalment as the plan showed it: the
    // capital with the financed concepts' share, and the instalment's total.
    TFBClientDataSet& stored = *MDC().tbCbteCuota;
    stored.Close();
    stored.Params().ParamByName(u"CBTE_ID"_qs).SetValue(saved);
    stored.Open();
    QList<Currency> storedCapital;
    QList<Currency> storedTotal;
    for (stored.First(); !stored.Eof(); stored.Next()) {
        storedCapital.append(stored.FieldByName(u"CAPITAL_DOC"_qs)->AsCurrency());
        storedTotal.append(stored.FieldByName(u"TOT_CUOTA"_qs)->AsCurrency());
    }
    EXPECT_EQ(storedCapital, shownCapital);
    EXPECT_EQ(storedTotal, shownTotal);
    // The next request of the run starts with neither the line nor its rate.
    EXPECT_TRUE(request->cbLineas->EditValue().isEmptyOrNull());
    EXPECT_TRUE(request->cbTasasInt->EditValue().isEmptyOrNull());
    EXPECT_TRUE(request->cbTasasInt->currentText().isEmpty()) << request->cbTasasInt->currentText().toStdString();
    request->finish();
}

} // namespace CliSolicPrestamoTests
