#include "qntrcli/treasury/uBcoCtasMov.h"

#include "BankFixture.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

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
    QStringList shown;
    for (rows.First(); !rows.Eof(); rows.Next())
        for (const char* amount : {"ImpCredito", "ImpDebito"})
            if (!rows.FieldByName(QString::fromLatin1(amount))->IsNull())
                shown << rows.FieldByName(QString::fromLatin1(amount))->DisplayText();
    EXPECT_TRUE(shown.contains(u"1.750,50"_qs)) << shown.join(u' ').toStdString();
    EXPECT_TRUE(shown.contains(u"9.900,00"_qs)) << shown.join(u' ').toStdString();
}

} // namespace BcoCtasMovTests
