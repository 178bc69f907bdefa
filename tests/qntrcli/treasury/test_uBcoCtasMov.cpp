/*
 * Runs the bank movements window against rows written straight into VALORES and CTASMOV for the
 * fixture's account. Each test picks the account, fills the two date boxes, executes the query
 * action and walks the detail dataset it leaves behind. One looks at the text the amounts are
 * shown with, the other at which rows the dates let through.
 */
#include "qntrcli/treasury/uBcoCtasMov.h"

#include "BankFixture.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QTest>

#include <gtest/gtest.h>

namespace BcoCtasMovTests {

class BcoCtasMovTest : public BankFixture
{
};

// The bank movements read as money: a credit of 1750.5 and a debit of 9900
// show their thousands and cents, as the running balance does.
TEST_F(BcoCtasMovTest, TheBankMovementsShowTheirAmountsAsMoney)
{
    for (const auto& [direction, amount] : {std::pair{1, 1750.5}, std::pair{2, 9900.0}}) {
        // The value goes in first because the movement below needs its id; the pair's first number
        // becomes CTAMOV_OPER_ID, 1 for the credit and 2 for the debit.
        const int value = scalar(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?) RETURNING VAL_ID"_qs,
                                 {amount})
                              .toInt();
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, IMPORTE) "
             "VALUES (?, ?, ?, 1, '2026-11-20', '2026-11-20', ?)"_qs,
             {bank, value, direction, amount});
    }
    auto window = CreateUnownedForm<TwndBcoCtasMov>();
    window->SetCuenta(bank);
    window->edFecIni->setText(u"20/11/2026"_qs);
    window->edFecFin->setText(u"20/11/2026"_qs);
    window->acQryExec->Execute();
    TClientDataSet& rows = *window->tbCtasMovDet;
    // A null credit or debit is skipped, and DisplayText gives the formatted text instead of the
    // number. The checks below match whole entries, so "1750,50" without its thousands point would
    // fail.
    QStringList shown;
    for (rows.First(); !rows.Eof(); rows.Next())
        for (const char* amount : {"ImpCredito", "ImpDebito"})
            if (!rows.FieldByName(QString::fromLatin1(amount))->IsNull())
                shown << rows.FieldByName(QString::fromLatin1(amount))->DisplayText();
    EXPECT_TRUE(shown.contains(u"1.750,50"_qs)) << shown.join(u' ').toStdString();
    EXPECT_TRUE(shown.contains(u"9.900,00"_qs)) << shown.join(u' ').toStdString();
}

// Dates typed as their digits alone, still in their boxes when the query
// runs, bound it: the movement of the 25th is left out.
TEST_F(BcoCtasMovTest, DatesTypedAsDigitsBoundTheQuery)
{
    for (const char* day : {"2026-11-20", "2026-11-25"}) {
        const int value = scalar(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 100) RETURNING VAL_ID"_qs).toInt();
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, IMPORTE) "
             "VALUES (?, ?, 1, 1, ?, ?, 100)"_qs,
             {bank, value, QString::fromLatin1(day), QString::fromLatin1(day)});
    }
    auto window = CreateUnownedForm<TwndBcoCtasMov>();
    window->SetCuenta(bank);
    for (TDateEdit* box : {window->edFecIni, window->edFecFin}) {
        // Emptied first so the box holds just the six keys: 201126 reads as day 20, month 11, year
        // 2026.
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, u"201126"_qs);
    }
    window->acQryExec->Execute();
    TClientDataSet& rows = *window->tbCtasMovDet;
    int movements = 0;
    // A row of the 20th adds 1 and one of another day adds 100, so the sum is 1 only for a single
    // right row; letting in the 25th as well would give 101, and an empty list 0.
    for (rows.First(); !rows.Eof(); rows.Next())
        movements += rows.FieldByName(u"FEC_MOV"_qs)->AsDateTime() == TDateTime::encodeDate(2026, 11, 20) ? 1 : 100;
    EXPECT_EQ(movements, 1);
}

} // namespace BcoCtasMovTests
