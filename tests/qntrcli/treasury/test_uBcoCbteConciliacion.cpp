#include "BankFixture.h"

#include "common/qnBitsMngr.h"
#include "qntrcli/treasury/uBcoCbteConciliacion.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace BcoCbteConciliacionTests {

constexpr int Reconciliation = 62;

// The second bank account's November: 1000 before it; A +500 normal, B -200
// reconciled provisionally, C +300 pending confirmation.
class BcoCbteConciliacionTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        loginWithGroups({1, 2, 8});
        movement(1, 1, "2026-10-15", 1000);
        deposit = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 30"_qs).toInt();
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID, CTA_ID, IMPORTE) "
             "SELECT ?, 1, ID, '2026-11-05', (SELECT MIN(USR_ID) FROM USUARIOS), CTA_ID, 500 FROM CUENTAS "
             "WHERE CTA_ID = ?"_qs,
             {deposit, secondBank});
        voucherA = lastCbte();
        a = movement(1, 1, "2026-11-05", 500, voucherA);
        b = movement(2, 5, "2026-11-10", 200);
        c = movement(1, 4, "2026-11-20", 300);
    }

    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        ::UserSession().Grupos = TGroupSet{};
        BankFixture::TearDown();
    }

    int movement(int direction, int state, const char* day, double amount, const QVariant& cbte = QVariant())
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs, {amount});
        exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "VALUES (?, ?, (SELECT MAX(VAL_ID) FROM VALORES), ?, ?, ?, ?)"_qs,
             {secondBank, cbte, direction, state, QString::fromLatin1(day), amount});
        return scalar(u"SELECT MAX(CTA_MOV_ID) FROM CTASMOV"_qs).toInt();
    }

    void open()
    {
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteConciliacion>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, Reconciliation, -1}));
        dialog->frmCta->SetCtaID(secondBank);
        dialog->edDesde->setText(u"01/11/2026"_qs);
        dialog->edHasta->setText(u"30/11/2026"_qs);
        dialog->Consultar();
    }

    void tick(int movement, const char* value)
    {
        TFBClientDataSet& rows = *MDC().tbCtasMovConc;
        ASSERT_TRUE(rows.Locate(u"CTA_MOV_ID"_qs, movement));
        setField(rows, "SELEC", QString::fromLatin1(value));
        rows.Post();
    }

    QString footer(int order)
    {
        TFBClientDataSet& pie = *MDC().tbCbtePie;
        EXPECT_TRUE(pie.Locate(u"NRO_ORDEN"_qs, order));
        return pie.FieldByName(u"TEXTO"_qs)->AsString() + u'=' + pie.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString();
    }

    int state(int movement) const
    {
        return scalar(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE CTA_MOV_ID = ?"_qs, {movement}).toInt();
    }

    OpenDialogPtr<TdlgBcoCbteConciliacion> dialog;
    int deposit = 0;
    int voucherA = 0;
    int a = 0, b = 0, c = 0;
};

// The previous balance, the reconciled movement ticked, a pending one never
// ticked, the company's balance and the statement's footer follow each tick;
// a definitive save waits until no movement of the period is left unticked.
TEST_F(BcoCbteConciliacionTest, TheCompanyBalanceAndTheDefinitivePeriod)
{
    // The demo reconciled the other account's November provisionally.
    const int existing = saved(Reconciliation);
    open();
    EXPECT_EQ(dialog->SaldoAnterior, Currency::fromInt(1000));
    EXPECT_EQ(MDC().tbCtasMovConc->RecordCount(), 3);
    EXPECT_EQ(dialog->SaldoEmpresa, Currency::fromInt(800));
    EXPECT_EQ(footer(0), u"Total Débitos=0"_qs);
    EXPECT_EQ(footer(1), u"Total Créditos=200"_qs);

    tick(c, "S");
    EXPECT_EQ(MDC().tbCtasMovConc->FieldByName(u"SELEC"_qs)->AsString(), u"N"_qs);
    EXPECT_EQ(dialog->SaldoEmpresa, Currency::fromInt(800));
    tick(a, "S");
    EXPECT_EQ(dialog->SaldoEmpresa, Currency::fromInt(1300));
    tick(a, "N");
    tick(a, "S");
    EXPECT_EQ(dialog->SaldoEmpresa, Currency::fromInt(1300));
    EXPECT_EQ(footer(0), u"Total Débitos=500"_qs);

    setField(*MDC().tbCbte, "CBTE_EST_ID", 12);
    EXPECT_TRUE(dialog->ok().startsWith(u"Existen movimientos sin conciliar en el período."_qs));
    EXPECT_EQ(saved(Reconciliation), existing);

    // The pending movement's bank date moves after the period: the period closes.
    TFBClientDataSet& rows = *MDC().tbCtasMovConc;
    ASSERT_TRUE(rows.Locate(u"CTA_MOV_ID"_qs, c));
    setField(rows, "FEC_CD", date(2026, 12, 5));
    rows.Post();
    ASSERT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Reconciliation), existing + 1);
    const int voucher = lastCbte();
    EXPECT_EQ(state(a), 6);
    EXPECT_EQ(state(b), 6);
    EXPECT_EQ(state(c), 4);
    EXPECT_EQ(scalar(u"SELECT FEC_CD FROM CTASMOV WHERE CTA_MOV_ID = ?"_qs, {c}).toString().left(10), u"2026-12-05"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_BCO_CONCIL WHERE CBTE_ID = ?"_qs, {voucher}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toDouble(), 1300);

    // Closed: a voucher moving the period is not annulled, and a second
    // reconciliation over it is refused.
    QString refusal;
    try {
        mdn->AnnulCbte(voucherA);
    } catch (const Exception& error) {
        refusal = error.message();
    }
    EXPECT_TRUE(refusal.contains(u"período ya conciliado en forma definitiva"_qs)) << refusal.toStdString();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {voucherA}).toInt(), 1);
    dialog->finish();
    open();
    dialog->edDesde->setText(u"15/11/2026"_qs);
    dialog->edHasta->setText(u"10/12/2026"_qs);
    dialog->Consultar();
    setField(*MDC().tbCbte, "CBTE_EST_ID", 11);
    EXPECT_EQ(dialog->ok(), u"El rango de fechas se superpone con otro Comprobante de Conciliación.\r\r\nModifique el "
                            "rango y efectúe nuevamente la consulta."_qs);
}

// The movements stay in the data module after the dialog closes: a second
// reconciliation must not call into the first one's freed dialog.
TEST_F(BcoCbteConciliacionTest, AClosedDialogLeavesNoTickHookBehind)
{
    open();
    dialog->finish();
    dialog.reset();
    EXPECT_FALSE(MDC().tbCtasMovConc->FieldByName(u"SELEC"_qs)->OnChange);
    open();
    tick(a, "S");
    EXPECT_EQ(dialog->SaldoEmpresa, Currency::fromInt(1300));
}

// By keyboard: the period typed, Enter on "Hasta" reaches "Consultar", and
// Enter there lists the account's movements of the period.
TEST_F(BcoCbteConciliacionTest, EnterFromThePeriodReachesConsultarAndListsTheMovements)
{
    dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteConciliacion>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, Reconciliation, -1}));
    dialog->frmCta->SetCtaID(secondBank);
    dialog->UpdateActions();
    dialog->edDesde->setText(u"01/11/2026"_qs);
    dialog->edHasta->setFocus();
    dialog->edHasta->selectAll();
    QTest::keyClicks(dialog->edHasta, u"30/11/2026"_qs);
    QTest::keyClick(dialog->edHasta, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->btnConsultar);
    EXPECT_EQ(dialog->btnConsultar->text(), u"Consultar"_qs);
    QTest::keyClick(dialog->btnConsultar, Qt::Key_Return);
    EXPECT_EQ(MDC().tbCtasMovConc->RecordCount(), 3);
}

// The movements run by their bank date, so the running balance never jumps
// back: one entered late with an earlier date takes its place.
TEST_F(BcoCbteConciliacionTest, TheMovementsRunByBankDate)
{
    const int late = movement(1, 1, "2026-11-02", 100);
    open();
    TFBClientDataSet& rows = *MDC().tbCtasMovConc;
    QList<int> order;
    QList<Currency> balances;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        order.append(rows.FieldByName(u"CTA_MOV_ID"_qs)->AsInteger());
        balances.append(rows.FieldByName(u"SALDO"_qs)->AsCurrency());
    }
    EXPECT_EQ(order, (QList<int>{late, a, b, c}));
    ASSERT_EQ(balances.size(), 4);
    EXPECT_EQ(balances.first(), dialog->SaldoAnterior + Currency::fromInt(100));
    EXPECT_EQ(balances.last(), dialog->SaldoAnterior + Currency::fromInt(700));
}

// Tab and Enter go from the voucher's date through the period, its state
// and the bank's balance, not past them to the footer.
TEST_F(BcoCbteConciliacionTest, TheDateLeadsToThePeriodStateAndBankBalance)
{
    open();
    auto* date = dialog->findChild<QWidget*>(u"edFecEmision"_qs);
    ASSERT_NE(date, nullptr);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edDesde);
    QList<QWidget*> reached;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        while (focused && focused->focusProxy())
            focused = focused->focusProxy();
        reached.append(focused);
    }
    const auto owns = [](QWidget* owner, QWidget* widget) { return widget == owner || owner->isAncestorOf(widget); };
    ASSERT_EQ(reached.size(), 4);
    EXPECT_TRUE(owns(dialog->edHasta, reached[0]));
    EXPECT_TRUE(owns(dialog->btnConsultar, reached[1]));
    EXPECT_TRUE(owns(dialog->cbEstado, reached[2]));
    EXPECT_TRUE(owns(dialog->edSaldoBanco, reached[3]));
}

} // namespace BcoCbteConciliacionTests
