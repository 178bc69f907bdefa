#include "qntrcli/treasury/uCtasMov.h"

#include "BankFixture.h"
#include "common/FormatStrings.h"
#include "qntrcli/treasury/uFrameValTiposSaldos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CtasMovTests {

// The administrator's own box: 20,000 in cash on 2/11, cheques of 12,500
// (16/11) and 8,300 (23/11), coupons of 4,500 and 2,750 (27/11); the
// fixture adds 1,000 brought in on 30/6/1989, an income of 500 annulled on
// 10/11 and 300 paid out on 20/11.
class CtasMovTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        adminBox = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = 'CJ-admin'"_qs).toInt();
        move(1, 1, u"1989-06-30"_qs, 1000);
        move(1, 0, u"2026-11-10"_qs, 500);
        move(2, 1, u"2026-11-20"_qs, 300);
        window = CreateUnownedForm<TwndCtasMov>();
        window->SetCuenta(adminBox, u"CJ-admin - Caja de admin"_qs);
    }

    void TearDown() override
    {
        window.reset();
        BankFixture::TearDown();
    }

    void move(int direction, int state, const QString& day, int amount)
    {
        const int value = scalar(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?) RETURNING VAL_ID"_qs,
                                 {amount})
                              .toInt();
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "VALUES (?, ?, ?, ?, ?, ?)"_qs,
             {adminBox, value, direction, state, day, amount});
    }

    QList<int> balances() const
    {
        QList<int> values;
        TClientDataSet& rows = *window->tbCtasMov;
        for (rows.First(); !rows.Eof(); rows.Next())
            values.append(int(rows.FieldByName(u"SALDO"_qs)->AsCurrency().toDouble()));
        return values;
    }

    static QString money(int amount)
    {
        return FormatCurr(u"#,##0.00;-#,##0.00"_qs, Currency::fromInt(amount));
    }

    int adminBox = 0;
    TFormPtr<TwndCtasMov> window;
};

// The balance before the period is the one at the day before "Desde", or at
// 1989-12-31 when "Desde" is empty; each row adds its money in and takes
// its money out, an annulled row shows 0 and moves nothing.
TEST_F(CtasMovTest, TheRunningBalanceStartsBeforeThePeriodAndSkipsAnnulledRows)
{
    ASSERT_GT(adminBox, 0);
    const struct
    {
        const char* from;
        int opening;
        QList<int> running;
    } cases[] = {
        {"", 1000, {21000, 0, 33500, 33200, 41500, 46000, 48750}},
        {"16/11/2026", 21000, {33500, 33200, 41500, 46000, 48750}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        window->edFecIni->setText(QString::fromLatin1(c.from));
        window->edFecFin->setText(QString());
        window->acQryExec->Execute();
        EXPECT_EQ(window->edSaldoIni->text(), money(c.opening));
        EXPECT_EQ(balances(), c.running);
        EXPECT_EQ(window->edSaldoFin->text(), money(c.running.last()));
    }
}

// The holdings tab lists each value type the box holds at "Hasta", cash
// among them, with no further cash row.
TEST_F(CtasMovTest, TheTotalsTabListsTheHoldingsByValueType)
{
    window->edFecIni->setText(u"01/11/2026"_qs);
    window->edFecFin->setText(u"30/11/2026"_qs);
    window->pcData()->setCurrentWidget(window->tsTotales);
    TClientDataSet& holdings = *window->frmValTiposSaldos->tbCtasMovByTipo;
    ASSERT_TRUE(holdings.Active());
    QStringList rows;
    for (holdings.First(); !holdings.Eof(); holdings.Next())
        rows << u"%1 %2"_qs.arg(holdings.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger())
                    .arg(holdings.FieldByName(u"IMPORTE"_qs)->AsCurrency().toDouble());
    EXPECT_EQ(rows, (QStringList{u"1 20700"_qs, u"2 20800"_qs, u"4 7250"_qs}));
    EXPECT_EQ(window->frmValTiposSaldos->Efectivo, Currency::fromInt(20700));
}

} // namespace CtasMovTests
