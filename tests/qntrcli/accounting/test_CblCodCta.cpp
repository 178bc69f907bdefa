/*
 * Checks how account codes are built from typed segments, how the next code is proposed and which
 * level lists are refused. The first two tests run tables of cases through the CblCodCta functions
 * alone; the frame test drives TfrmCblCod against the accounts of demo chart 2. That test is one
 * sequence: its steps work on the CBLS rows and frame fields left by the steps before, so they
 * cannot be reordered freely.
 */
#include "qntrcli/accounting/CblCodCta.h"
#include "qntrcli/accounting/uFrameCblCod.h"

#include "AccountingFixture.h"
#include "common/CliError.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CblCodCtaTests {

TEST(CblCodCta, SegmentsArePaddedToTheirLevelAndNeverCut)
{
    // Level n has n digits here: 16 in the third level becomes 016, while 123 in the second, two
    // digits wide, stays 123. An empty segment becomes zeros.
    const QList<CblCodCta::Level> widths{{1, 1}, {2, 2}, {3, 3}};
    const struct
    {
        QStringList typed;
        const char16_t* code;
    } cases[] = {
        {{u"1"_qs, u"7"_qs, u"16"_qs}, u"1.07.016"},
        {{u"1"_qs, u"123"_qs, u"1"_qs}, u"1.123.001"},
        {{u"1"_qs, u""_qs, u""_qs}, u"1.00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CblCodCta::Compose(c.typed, widths), QString::fromUtf16(c.code));
    EXPECT_EQ(CblCodCta::ZeroCode(widths), u"0.00.000");
    // A last code that is empty or not a number starts the count at 1, and 99 in two digits grows
    // to 100 instead of wrapping.
    const struct
    {
        const char16_t* last;
        int digits;
        const char16_t* next;
    } proposals[] = {{u"015", 3, u"016"}, {u"", 3, u"001"}, {u"ab", 2, u"01"}, {u"99", 2, u"100"}};
    for (const auto& p : proposals)
        EXPECT_EQ(CblCodCta::Next(QString::fromUtf16(p.last), p.digits), QString::fromUtf16(p.next));
}

TEST(CblCodCta, LevelsMustBeCorrelativeInAnyOrder)
{
    const QString refusal = u"Error en la configuración. La columna Nivel debe tener valores correlativos."_qs;
    const struct
    {
        QList<int> levels;
        QString refusal;
    } cases[] = {
        {{1, 2, 4}, refusal},
        {{1, 1, 2}, refusal},
        {{2, 1, 3}, {}},
        {{}, u"No ha ingresado ninguna configuración para el Plan."_qs},
    };
    for (const auto& c : cases) {
        // An unexpected exception is caught too: its message is then compared with an empty
        // refusal and fails.
        try {
            CblCodCta::CheckCorrelative(c.levels);
            EXPECT_TRUE(c.refusal.isEmpty());
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), c.refusal);
        }
    }
}

using FrameCblCodTest = AccountingFixture;

// The second demo chart has widths 1, 2 and 3 and the accounts 1.02.000
// and 1.02.001 below it.
TEST_F(FrameCblCodTest, ANewAccountIsProposedAfterTheLastCodeUnderItsParent)
{
    TfrmCblCod frame;
    frame.CblPlanID = 2;
    // One edit is built for each level of the chart, so CblPlanID has to be set first.
    frame.BuildEdits();
    ASSERT_EQ(frame.Edits().size(), 3);
    EXPECT_EQ(frame.Edits()[1]->maxLength(), 2);
    const auto propose = [&](const QString& parent) {
        frame.ParentCodCta = parent;
        frame.ParentNivel = 2;
        // With CodCta empty ShowCode proposes a code; otherwise it shows the one given.
        frame.CodCta.clear();
        frame.ShowCode();
        return frame.GetCodCta();
    };
    // Leaves the parent without children, so the proposal starts at 001.
    exec(u"DELETE FROM CBLS WHERE CBL_CODCTA = '1.02.001' AND CBL_PLAN_ID = 2"_qs);
    EXPECT_EQ(propose(u"1.02.000"_qs), u"1.02.001");
    const int parent = account(u"1.02.000"_qs, 2);
    exec(u"INSERT INTO CBLS (CBL_DSCR, CBL_CODCTA, RECIBE_ASIENTO, ACTIVA, PARENT_ID, ROOT_ID, NRO_NIVEL, CBL_PLAN_ID) "
         "VALUES ('Otros', '1.02.015', 'S', 'S', ?, ?, 3, 2)"_qs,
         {parent, parent});
    // The proposal follows the highest code, 015, and does not fill the gap from 001 to 014.
    EXPECT_EQ(propose(u"1.02.000"_qs), u"1.02.016");
    // Only the account's own level is typed; the parent's segments are kept.
    EXPECT_TRUE(frame.Edits()[0]->isReadOnly());
    EXPECT_FALSE(frame.Edits()[2]->isReadOnly());
    frame.Edits()[2]->setText(u"7"_qs);
    EXPECT_EQ(frame.GetCodCta(), u"1.02.007");

    // An existing account shows its own code.
    frame.CodCta = u"1.02.015"_qs;
    frame.ShowCode();
    EXPECT_EQ(frame.GetCodCta(), u"1.02.015");

    frame.ParentCodCta = u"1.02"_qs;
    frame.CodCta.clear();
    try {
        frame.ShowCode();
        ADD_FAILURE() << "a parent code of two levels was shown in a chart of three";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"El código de la cuenta superior no corresponde a los niveles del plan.");
    }
}

} // namespace CblCodCtaTests
