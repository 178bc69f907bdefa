#include "qntrcli/credit/uCliCbteAyudaEconProv.h"
#include "qntrcli/credit/uCliCbteAyudaEconProvCustom.h"

#include "AidDialogFixture.h"
#include "common/ToolBox.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/core/uConvenioFrameServices.h"
#include "qntrcli/vouchers/uSelectCbteCanc.h"
#include "vcl/CheckBoxes.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QHeaderView>

#include <gtest/gtest.h>

namespace CliCbteAyudaEconProvTests {

constexpr int Process = 46;
constexpr int Definition = 42;
constexpr int ProviderVoucher = 41;
constexpr int BookshopAgreement = 7101;
constexpr int OpticsAgreement = 2;

template <class Dialog>
class AidProvFixture : public AidDialogFixture
{
protected:
    void SetUp() override
    {
        AidDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<OpenAid<Dialog>>();
    }

    void TearDown() override
    {
        dialog.reset();
        AidDialogFixture::TearDown();
    }

public:
    // The member, the provider agreement by its number, the capital and the
    // instalments; Enter in the instalments computes.
    void fill(int agreement, const QString& capital, const QString& cuotas)
    {
        dialog->frmCliente->SetCliID(member);
        typeInto(dialog->frmConvProv->CodeEdit(), QString::number(agreement));
        QTest::keyClick(dialog->frmConvProv->CodeEdit(), Qt::Key_Return);
        typeInto(dialog->edImporte, capital);
        QTest::keyClick(dialog->edImporte, Qt::Key_Tab);
        typeInto(dialog->edCuotas, cuotas);
        dialog->edCuotas->DataBinding()->UpdateRecord();
    }

    // The action run as the clerk runs it; the box it raised, empty when none.
    QString run(TAction* action)
    {
        boxes.boxes.clear();
        dialog->UpdateActions();
        action->trigger();
        return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text;
    }

    // The provider vouchers of the saved aid: "number amount due-offset" each.
    QStringList providerVouchers(int aid)
    {
        QStringList rows;
        const QString issued = scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toString().left(10);
        const int count = setFigure(u"COUNT(*)"_qs, aid, 5).toInt();
        for (int n = 1; n <= count; ++n) {
            const QVariant amount = scalar(
                u"SELECT c.IMPORTE FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ? "
                "AND r.CBTEREL_CLASIF_ID = 5 AND c.CBTEDEF_ID = ? AND c.CBTE_NRO = ?"_qs,
                {aid, ProviderVoucher, n});
            const QString due = scalar(
                u"SELECT c.FEC_VENC FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ? "
                "AND r.CBTEREL_CLASIF_ID = 5 AND c.CBTE_NRO = ?"_qs,
                {aid, n}).toString().left(10);
            rows << u"%1 %2 %3"_qs.arg(n).arg(Currency::parse(amount.toString()).toString())
                        .arg(QDate::fromString(issued, Qt::ISODate).daysTo(QDate::fromString(due, Qt::ISODate)));
        }
        return rows;
    }

    int providerOf(int agreement)
    {
        return scalar(u"SELECT ID FROM CONVENIOS WHERE CONV_NRO = ?"_qs, {agreement}).toInt();
    }

    TFormPtr<OpenAid<Dialog>> dialog;
};

// The aid whose voucher set is changed on its way to the server.
class TamperedAyudaProv : public TdlgCliCbteAyudaEconProv
{
public:
    using TdlgCliCbteAyudaEconProv::TdlgCliCbteAyudaEconProv;
    std::function<void()> Tamper;

protected:
    void ApplyData(bool& Handled) override
    {
        if (Tamper)
            Tamper();
        TdlgCliCbteAyudaEconProv::ApplyData(Handled);
    }
};

using CliCbteAyudaEconProvTest = AidProvFixture<TdlgCliCbteAyudaEconProv>;
using CliCbteAyudaEconProvServerTest = AidProvFixture<TamperedAyudaProv>;
using CliCbteAyudaEconProvCustomTest = AidProvFixture<TdlgCliCbteAyudaEconProvCustom>;

// The aid opens over the whole screen with its footer rows beside the note,
// so its plan shows several instalments (it opened at its least height and
// showed one), also on a 1366x768 screen.
TEST_F(CliCbteAyudaEconProvTest, ThePlanKeepsTheHeightOfTheScreen)
{
    dialog->open(Process);
    QApplication::processEvents();
    const int rowHeight = dialog->tvCuotas->verticalHeader()->defaultSectionSize();
    EXPECT_GE(dialog->tvCuotas->viewport()->height(), 4 * rowHeight) << "as opened";
    dialog->setWindowState(Qt::WindowNoState);
    dialog->resize(1366, 740);
    QApplication::processEvents();
    EXPECT_GE(dialog->tvCuotas->viewport()->height(), 4 * rowHeight) << "on a laptop";
    dialog->finish();
}

// The bookshop lends at the association's rate and is paid twice, 30 days
// apart: 1,000.00 saves two provider vouchers of 500.00 on the provider,
// due 30 and 60 days after the issue, beside the member's instalments; the
// line asks for approval.
TEST_F(CliCbteAyudaEconProvTest, ARateFinancedAidPaysTheProviderTheCapital)
{
    dialog->open(Process);
    fill(BookshopAgreement, u"1000"_qs, u"6"_qs);
    EXPECT_EQ(dialog->ConvGrupoID(), 1);
    EXPECT_GT(dialog->GetLinea(), 0);
    EXPECT_FALSE(dialog->edPCuota->isVisible());
    run(dialog->acCalcular);
    EXPECT_EQ(MDC().tbAyudasDet->RecordCount(), 6);
    const int before = vouchers();
    pressOk(*dialog);
    const int aid = lastOf(Definition);
    ASSERT_GT(aid, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(vouchers(), before + 1 + 6 + 2);
    EXPECT_EQ(providerVouchers(aid), (QStringList{u"1 500 30"_qs, u"2 500 60"_qs}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID "
                     "WHERE r.CBTE_REL_ID = ? AND c.CBTEDEF_ID = ? AND c.ID = ?"_qs,
                     {aid, ProviderVoucher, providerOf(BookshopAgreement)})
                  .toInt(),
              2);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toInt(), 7);
    dialog->finish();
}

// Member R000001 owes the rest of an aid, cancelled by a receipt of 30,000
// picked through the refinancing box: a bookshop aid of 20,000 is refused and
// keeps its data; one of 50,000 saves, relating the receipt, which the server
// takes to its cancelled state.
TEST_F(CliCbteAyudaEconProvTest, ARefinancingAidRelatesTheCancelledReceipt)
{
    member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'R000001'"_qs).toInt();
    const int receipt = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 52 AND ID = ?"_qs, {member}).toInt();
    ASSERT_GT(receipt, 0);
    dialog->open(Process);
    fill(BookshopAgreement, u"20000"_qs, u"6"_qs);
    EXPECT_FALSE(dialog->edRecibo->isEnabled());
    QTest::mouseClick(dialog->chkRefinanciacion, Qt::LeftButton);
    ASSERT_TRUE(dialog->edRecibo->isEnabled());
    driveModal<TdlgSelectCbteCanc>([&] { dialog->edRecibo->Button(0)->trigger(); },
                                   [&](TdlgSelectCbteCanc& picker) {
                                       ASSERT_TRUE(picker.tbCbtes->Locate(u"CBTE_ID"_qs, receipt));
                                       picker.grdBrowser()->setFocus();
                                       QTest::keyClick(picker.grdBrowser(), Qt::Key_Return);
                                   });
    EXPECT_TRUE(dialog->edRecibo->text().startsWith(u"Recibo de cancelación: $"_qs))
        << dialog->edRecibo->text().toStdString();

    const int before = vouchers();
    EXPECT_EQ(pressOk(*dialog), u"No se puede relacionar el comprobante.\r\nEl recibo de cancelación tiene un importe "
                                "mayor que el solicitado!"_qs);
    EXPECT_EQ(vouchers(), before);
    EXPECT_TRUE(MDC().tbCbte->IsEditing());
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMP_SOLICITADO"_qs)->AsCurrency(), Currency::fromInt(20000));

    typeInto(dialog->edImporte, u"50000"_qs);
    QTest::keyClick(dialog->edImporte, Qt::Key_Tab);
    pressOk(*dialog);
    const int aid = lastOf(Definition);
    ASSERT_GT(aid, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {receipt}).toInt(), 8);
    EXPECT_EQ(scalar(u"SELECT CBTEREL_CLASIF_ID FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTE_REL_ID = ?"_qs,
                     {aid, receipt})
                  .toInt(),
              4);
    dialog->finish();
}

// The optics grid finances 100,000 in 3 at 38,900 for the provider and
// 39,500 for the member: the commission of 1,800 goes to the line's expense
// concept and the provider gets one voucher per instalment, 10 days after it;
// a pair the grid lacks is refused before anything is computed.
TEST_F(CliCbteAyudaEconProvTest, AGridFinancedAidFollowsTheProvidersGrid)
{
    dialog->open(Process);
    fill(OpticsAgreement, u"150000"_qs, u"3"_qs);
    EXPECT_GT(dialog->GrillaID(), 0);
    EXPECT_EQ(run(dialog->acCalcular),
              u"Este convenio no está habilitado para el importe y cantidad de cuotas ingresados."_qs);
    EXPECT_EQ(dialog->edPCuota->text(), u"0"_qs);
    EXPECT_EQ(MDC().tbAyudasDet->Active() ? MDC().tbAyudasDet->RecordCount() : 0, 0);

    typeInto(dialog->edImporte, u"100000"_qs);
    QTest::keyClick(dialog->edImporte, Qt::Key_Tab);
    run(dialog->acCalcular);
    EXPECT_EQ(dialog->edPCuota->text(), u"38900"_qs);
    EXPECT_EQ(dialog->CptosCuota(), Currency::fromInt(1800));
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    ASSERT_EQ(plan.RecordCount(), 3);
    plan.First();
    EXPECT_EQ(plan.FieldByName(u"IMP_CAP"_qs)->AsCurrency(), Currency::parse(u"33333.3333"_qs));
    EXPECT_EQ(plan.FieldByName(u"IMP_GASTO"_qs)->AsCurrency(), Currency::fromInt(600));
    pressOk(*dialog);
    const int aid = lastOf(Definition);
    ASSERT_GT(aid, 0) << boxTexts().join(u'\n').toStdString();
    const QStringList paid = providerVouchers(aid);
    ASSERT_EQ(paid.size(), 3);
    Currency total;
    for (const QString& row : paid)
        total += Currency::parse(row.section(u' ', 1, 1));
    EXPECT_EQ(RoundDecimals(2, total), Currency::fromInt(116700));
    EXPECT_EQ(paid.first().section(u' ', 2), QString::number(QDate::fromString(
        scalar(u"SELECT FEC_VENC FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toString().left(10), Qt::ISODate)
        .addDays(10).toJulianDay() - QDate::fromString(
        scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toString().left(10), Qt::ISODate)
        .toJulianDay()));
    dialog->finish();
}

// Under the server's eye a provider voucher sent for another provider, or
// not adding up to the capital, is refused and nothing is saved.
TEST_F(CliCbteAyudaEconProvServerTest, RefusesProviderVouchersThatDoNotMatch)
{
    const struct
    {
        const char* name;
        std::function<void(TClientDataSet&)> tamper;
        QString refusal;
    } cases[] = {
        {"otro proveedor", [](TClientDataSet& set) { set.FieldByName(u"ENT_ID"_qs)->SetAsInteger(999999); },
         u"no es del proveedor del convenio"_qs},
        {"no suma el capital",
         [](TClientDataSet& set) {
             set.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(400));
             TClientDataSet& lines = *MDC().tbCbteAuxDet;
             lines.First();
             lines.Edit();
             lines.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(400));
             lines.Post();
         },
         u"Los comprobantes del proveedor suman"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->open(Process);
        fill(BookshopAgreement, u"1000"_qs, u"6"_qs);
        run(dialog->acCalcular);
        const int before = vouchers();
        // The clerk's OK builds the set; the change reaches the server only.
        TClientDataSet& set = *MDC().tbCbteAux;
        dialog->Tamper = [&] {
            ASSERT_TRUE(set.Locate(u"CBTEDEF_ID"_qs, ProviderVoucher));
            set.Edit();
            c.tamper(set);
            set.Post();
        };
        EXPECT_TRUE(pressOk(*dialog).contains(c.refusal)) << boxTexts().join(u'\n').toStdString();
        EXPECT_EQ(vouchers(), before);
        EXPECT_TRUE(MDC().tbCbte->IsEditing());
        dialog->finish();
    }
}

// The hand-edited plan: a capital changed so the plan no longer adds up is
// refused, a negative amount is refused naming it; the plan's expenses go
// to the line's expense concept only; 1,000 in 3 (999.9999) saves.
TEST_F(CliCbteAyudaEconProvCustomTest, AnEditedPlanIsSavedAsItStands)
{
    dialog->open(Process);
    EXPECT_TRUE(dialog->Caption().endsWith(u" Personalizados"_qs));
    fill(OpticsAgreement, u"1000"_qs, u"3"_qs);
    EXPECT_EQ(dialog->GrillaID(), -1);
    EXPECT_TRUE(dialog->edPCuota->isEnabled());
    typeInto(dialog->edPCuota, u"350"_qs);
    run(dialog->acCalcular);
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    ASSERT_EQ(plan.RecordCount(), 3);
    EXPECT_TRUE(dialog->TieneConceptoGasto());
    dialog->UpdateActions();
    QTest::keyClick(dialog.get(), Qt::Key_F2);
    ASSERT_TRUE(dialog->EditMode());

    const auto edit = [&plan](int row, const char* field, const char* value) {
        plan.First();
        plan.MoveBy(row);
        plan.Edit();
        plan.FieldByName(QString::fromLatin1(field))->SetAsCurrency(Currency::parse(QString::fromLatin1(value)));
        plan.Post();
    };
    // F2 lands on the first instalment's capital; the clerk types over it.
    const QModelIndex cell = dialog->tvCuotas->currentIndex();
    EXPECT_EQ(cell.row(), 0);
    EXPECT_EQ(cell.column(), dialog->tvCuotas->ColumnByFieldName(u"IMP_CAP"_qs));
    QTest::keyClick(dialog->tvCuotas, Qt::Key_3);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"00"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the typed value once the editor has closed.
    plan.First();
    EXPECT_TRUE(QTest::qWaitFor([&plan] { return plan.FieldByName(u"IMP_CAP"_qs)->AsCurrency() == Currency::fromInt(300); }));
    EXPECT_EQ(pressOk(*dialog), u"El importe solicitado debe ser igual al total del capital."_qs);
    edit(0, "IMP_CAP", "333.3334");
    // The grid shows the capital as an amount; its editor keeps every decimal.
    plan.First();
    EXPECT_EQ(plan.FieldByName(u"IMP_CAP"_qs)->DisplayText(), u"333,33"_qs);
    EXPECT_EQ(plan.FieldByName(u"IMP_CAP"_qs)->Text(), u"333,3334"_qs);
    edit(1, "IMP_INT", "-1");
    EXPECT_EQ(pressOk(*dialog), u"No debe haber importes menores a 0 en Interes."_qs);
    edit(1, "IMP_INT", "16.6667");
    edit(2, "IMP_GASTO", "10");
    // Only the expense concept carries the plan's expenses.
    Currency expenses;
    TClientDataSet concepts;
    concepts.CloneCursor(MDC().tbCbteDet, true);
    for (concepts.First(); !concepts.Eof(); concepts.Next())
        if (concepts.FieldByName(u"ART_CLASIF_ID"_qs)->AsInteger() == 3)
            expenses += concepts.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    EXPECT_EQ(expenses, Currency::fromInt(10));
    pressOk(*dialog);
    const int aid = lastOf(Definition);
    ASSERT_GT(aid, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(setFigure(u"COUNT(*)"_qs, aid, 5).toInt(), 3);
    dialog->finish();
}

} // namespace CliCbteAyudaEconProvTests
