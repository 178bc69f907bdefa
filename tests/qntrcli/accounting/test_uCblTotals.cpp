#include "qntrcli/accounting/uCblBalanceSS.h"
#include "qntrcli/accounting/uCblMayores.h"
#include "qntrcli/accounting/uCblPromedios.h"

#include "AccountingFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/accounting/uCblMayorView.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CblTotalsTests {

// Entries of 2026 on the sales account against the cash account: a credit
// of 10 in July, then in August a credit of 100 and a debit of 50; in
// September a debit and a credit of 100 each, and a debit of 100 with a
// credit of 40 on the expenses account.
class CblTotalsTest : public AccountingReportsFixture
{
protected:
    static void SetUpTestSuite()
    {
        AccountingFixture::SetUpTestSuite();
        Database database(DatabaseSettings::sqlite(templateFile()));
        const auto id = [&](const char* code) {
            return database.scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = ?"_qs,
                                   {QString::fromLatin1(code)});
        };
        int number = 800;
        for (const auto& [date, code, debit, credit] :
             std::initializer_list<std::tuple<const char*, const char*, int, int>>{
                 {"2026-07-15", "4.1.01.001", 0, 10},
                 {"2026-08-03", "4.1.01.001", 0, 100},
                 {"2026-08-05", "4.1.01.001", 50, 0},
                 {"2026-09-10", "5.1.01.001", 100, 0},
                 {"2026-09-11", "5.1.01.001", 0, 40},
                 {"2026-09-12", "2.1.01.001", 100, 0},
                 {"2026-09-13", "2.1.01.001", 0, 100}}) {
            const QVariant entry = database.insertReturning(
                u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID, "
                "CBL_ASIENTO_DSCR) VALUES (?, ?, 2, 1, 2, 'Mov')"_qs,
                {++number, QString::fromLatin1(date)}, u"CBL_ASI_ID"_qs);
            const QString line =
                u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs;
            database.exec(line, {entry, id(code), debit, credit});
            database.exec(line, {entry, id("1.1.01.001"), credit, debit});
        }
    }


    static void period(TCblYearPicker& year, const char* from, const char* to)
    {
        year.edDesde->setText(QString::fromLatin1(from));
        year.edHasta->setText(QString::fromLatin1(to));
    }

    static QString refusal(TAction* action)
    {
        try {
            action->Execute();
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    static QString side(TClientDataSet& row, const char* field)
    {
        const TField* value = row.FieldByName(QString::fromLatin1(field));
        return value->IsNull() ? u"-"_qs : value->AsCurrency().toString();
    }

};

// The balance, HABER minus DEBE, goes to its side; an even account shows 0
// on both, a debit-heavy one its magnitude as debit and no credit.
TEST_F(CblTotalsTest, TheLedgerTotalsShowEachBalanceOnItsSide)
{
    auto* totals = ShowMDIChild<TwndCblMayores>();
    ASSERT_NE(totals, nullptr);
    period(*totals->frEjercicio, "01/09/2026", "30/09/2026");
    // Enter in a date of the panel lists them, as F9 does.
    QTest::keyClick(totals->frEjercicio->edHasta, Qt::Key_Return);
    TFBClientDataSet& rows = *totals->tbCblAsientos;
    const struct
    {
        const char* code;
        const char* deudor;
        const char* acreedor;
    } expected[] = {{"2.1.01.001", "0", "0"}, {"5.1.01.001", "60", "-"}, {"1.1.01.001", "-", "60"}};
    for (const auto& row : expected) {
        ASSERT_TRUE(rows.Locate(u"CBL_CODCTA"_qs, QString::fromLatin1(row.code))) << row.code;
        EXPECT_EQ(side(rows, "SaldoDeudor"), QString::fromLatin1(row.deudor)) << row.code;
        EXPECT_EQ(side(rows, "SaldoAcreedor"), QString::fromLatin1(row.acreedor)) << row.code;
    }
    period(*totals->frEjercicio, "", "30/09/2026");
    EXPECT_EQ(refusal(totals->acConsultar),
              u"Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [Ejercicio 2026]");
    EXPECT_EQ(rows.RecordCount(), 3);
}

// A previous balance of 10, then (0, 100) and (50, 0): running balances 110
// and 60, final 60, average 85. A period without movement keeps the
// previous balance and averages 0.
TEST_F(CblTotalsTest, TheAverageDetailRunsFromThePreviousBalance)
{
    auto* averages = ShowMDIChild<TwndCblPromedios>();
    ASSERT_NE(averages, nullptr);
    period(*averages->frEjercicio, "01/08/2026", "31/08/2026");
    QTest::keyClick(averages, Qt::Key_F9);
    ASSERT_TRUE(averages->tbCblPromedios->Locate(u"CBL_CODCTA"_qs, u"4.1.01.001"_qs));
    EXPECT_EQ(averages->tbCblPromedios->FieldByName(u"PROMEDIO"_qs)->AsCurrency(), Currency::parse(u"85"));
    averages->pcData()->SetActivePage(averages->tsDetalle);
    EXPECT_EQ(averages->SaldoAnterior(), Currency::parse(u"10"));
    EXPECT_EQ(averages->SaldoFinal(), Currency::parse(u"60"));
    EXPECT_EQ(averages->Promedio(), Currency::parse(u"85"));
    QList<Currency> running;
    TFBClientDataSet& days = *averages->tbCblPromDet;
    for (days.First(); !days.Eof(); days.Next())
        running.append(days.FieldByName(u"SALDO"_qs)->AsCurrency());
    EXPECT_EQ(running, (QList<Currency>{Currency::parse(u"110"), Currency::parse(u"60")}));
    EXPECT_EQ(averages->lbSaldoFinal->text(), u"$ 60,00");

    // After the demo's invoices of December 1st: the sales account has a balance and no day.
    period(*averages->frEjercicio, "02/12/2026", "31/12/2026");
    QTest::keyClick(averages->frEjercicio->edDesde, Qt::Key_Return);
    EXPECT_EQ(averages->pcData()->ActivePage(), averages->tsData());
    ASSERT_TRUE(averages->tbCblPromedios->Locate(u"CBL_CODCTA"_qs, u"4.1.01.001"_qs));
    averages->pcData()->SetActivePage(averages->tsDetalle);
    EXPECT_EQ(averages->tbCblPromDet->RecordCount(), 0);
    EXPECT_EQ(averages->SaldoFinal(), averages->SaldoAnterior());
    // What the test booked and the demo's invoices and notes of October to December 1st sold.
    EXPECT_EQ(averages->SaldoAnterior(), Currency::parse(u"15113.31"));
    EXPECT_EQ(averages->Promedio(), Currency());
}

TEST(CblDailyAverage, RoundsToFourDecimalsWithTiesToEven)
{
    const struct
    {
        const char* balances[2];
        const char* average;
    } cases[] = {{{"0.0001", "0.0002"}, "0.0002"},
                 {{"0.0001", "0.0004"}, "0.0002"},
                 {{"-0.0001", "-0.0004"}, "-0.0002"},
                 {{"110", "60"}, "85"}};
    for (const auto& tie : cases) {
        const Currency sum = Currency::parse(QString::fromLatin1(tie.balances[0]))
                             + Currency::parse(QString::fromLatin1(tie.balances[1]));
        EXPECT_EQ(CblDailyAverage(sum, 2), Currency::parse(QString::fromLatin1(tie.average))) << tie.average;
    }
    EXPECT_EQ(CblDailyAverage(Currency::parse(u"5"), 0), Currency());
}

// Choosing no year warns and stops; the list stays as it was.
TEST_F(CblTotalsTest, AveragesWithoutAYearWarnAndStop)
{
    auto* averages = ShowMDIChild<TwndCblPromedios>();
    ASSERT_NE(averages, nullptr);
    averages->frEjercicio->SetYearID(-1);
    averages->acConsultar->Execute();
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text, u"Primero debe seleccionar un Ejercicio Contable.");
    EXPECT_FALSE(averages->tbCblPromedios->Active());
}

// The trial balance lists the chart's levels; a title account opens no
// ledger, a leaf does, over the query's dates; a range past the year is
// refused naming it.
TEST_F(CblTotalsTest, TheTrialBalanceOpensTheLedgerOnlyForAccountsThatTakeEntries)
{
    auto* balance = ShowMDIChild<TwndCblBalanceSS>();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->cbNivel->count(), 4);
    EXPECT_EQ(balance->cbNivel->itemText(0), u"Nivel 1");
    balance->cbNivel->setCurrentIndex(3);
    period(*balance->frEjercicio, "01/09/2026", "30/09/2026");
    QTest::keyClick(balance->frEjercicio->edHasta, Qt::Key_Return);
    TFBClientDataSet& rows = *balance->tbCblBalance;
    ASSERT_TRUE(rows.Locate(u"CBL_CODCTA"_qs, u"5.1.01.001"_qs));
    EXPECT_EQ(rows.FieldByName(u"SALDO_DEUDOR"_qs)->AsCurrency(), Currency::parse(u"60"));

    const QString title = stored(u"SELECT CBL_CODCTA FROM CBLS WHERE CBL_ID = (SELECT PARENT_ID FROM CBLS "
                                 "WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = '5.1.01.001')"_qs)
                              .toString();
    ASSERT_TRUE(rows.Locate(u"CBL_CODCTA"_qs, title));
    balance->acView()->Execute(); // no ledger: nothing modal shows
    ASSERT_TRUE(rows.Locate(u"CBL_CODCTA"_qs, u"5.1.01.001"_qs));
    DriveModal([&] { balance->acView()->Execute(); },
               [](QWidget* widget) { return qobject_cast<TdlgCblMayorView*>(widget) != nullptr; },
               [](QWidget* widget) {
                   auto* ledger = qobject_cast<TdlgCblMayorView*>(widget);
                   EXPECT_EQ(ledger->tbMayorDet->RecordCount(), 2);
                   ledger->reject();
               });

    period(*balance->frEjercicio, "01/09/2026", "01/01/2027");
    EXPECT_EQ(refusal(balance->acConsultar),
              u"Las Fechas seleccionadas están fuera del período de validez del Ejercicio [Ejercicio 2026]");
}

} // namespace CblTotalsTests
