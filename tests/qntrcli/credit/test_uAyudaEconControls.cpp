/*
 * Checks how ApplyAgreementDue carries an agreement's due-date settings over to a credit line.
 * Each case posts a row to an in-memory dataset, applies it to a fresh line with known values and
 * compares the three fields that may change.
 */
#include "AidDialogFixture.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

#include <gtest/gtest.h>

#include <optional>

namespace AyudaEconControlsTest {

class AyudaEconControlsTest : public AidDialogFixture
{
};

// An agreement always sets the days to the first due date; its due day and
// cut-off day replace the line's only when it sets both.
TEST_F(AyudaEconControlsTest, AnAgreementSetsTheDueDayOnlyWithItsCutOff)
{
    struct Case
    {
        // An empty optional leaves the field null, which is tested apart from zero: a due day of 0
        // with cut-off 20 still keeps the line's 5 and 25.
        std::optional<int> days, dueDay, cutOff;
        int expectedDays, expectedDueDay, expectedCutOff;
    } const cases[] = {
        {30, 10, 20, 30, 10, 20},
        {15, 10, std::nullopt, 15, 5, 25},
        {15, 0, 20, 15, 5, 25},
        {std::nullopt, std::nullopt, std::nullopt, 0, 5, 25},
    };
    TClientDataSet agreement;
    for (const char* name : {"NRO_DIAS_VENC", "DIAS_VENC", "DIA_CORTE"})
        agreement.AddField(QString::fromLatin1(name), ftInteger, 0);
    agreement.CreateDataSet();
    for (const Case& each : cases) {
        // Append and Post leave the new row current, so ApplyAgreementDue reads this case and not
        // an earlier one.
        agreement.Append();
        const auto set = [&agreement](const char* name, std::optional<int> value) {
            if (value)
                agreement.FieldByName(QString::fromLatin1(name))->SetAsInteger(*value);
        };
        set("NRO_DIAS_VENC", each.days);
        set("DIAS_VENC", each.dueDay);
        set("DIA_CORTE", each.cutOff);
        agreement.Post();
        TLineaCredito line(-1);
        // No case expects 7, so a result of 7 would mean the days were not replaced; null days
        // must give 0.
        line.DiasPrimerVenc = 7;
        line.DiaPrimerVenc = 5;
        line.DiaCorte = 25;
        ApplyAgreementDue(line, agreement);
        EXPECT_EQ(line.DiasPrimerVenc, each.expectedDays);
        EXPECT_EQ(line.DiaPrimerVenc, each.expectedDueDay);
        EXPECT_EQ(line.DiaCorte, each.expectedCutOff);
    }
}

} // namespace AyudaEconControlsTest
