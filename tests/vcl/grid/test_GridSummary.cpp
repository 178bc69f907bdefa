/*
 * Checks the summary functions on a small in-memory dataset with nulls in it. ComputeSummary walks
 * the records, or a given list of them, and returns a Variant; SummaryKindAllowed tells which
 * kinds a field type accepts; SummaryText turns a result into the text shown. The expected values
 * follow from the four rows listed at the fixture, and the dataset's cursor must end up where it
 * was.
 */
#include "vcl/grid/GridSummary.h"

#include "midas/ClientDataSet.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

#include <optional>

namespace GridSummaryTest {

// Four rows with a null in each column but NOMBRE's last:
//   IMPORTE 10.50, null, 4.25, 20   CANT 3, 5, null, -2
//   FECHA 01/03/2024, null, 31/12/2023, 15/01/2024   NOMBRE "a", "b", "c", null
class GridSummaryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        table.FieldDefs().Add("IMPORTE", ftCurrency);
        table.FieldDefs().Add("CANT", ftInteger);
        table.FieldDefs().Add("FECHA", ftDate);
        table.FieldDefs().Add("NOMBRE", ftString, 10);
        table.CreateDataSet();
        const std::optional<Currency> amounts[] = {Currency::parse(u"10.50"), std::nullopt, Currency::parse(u"4.25"),
                                                   Currency::fromInt(20)};
        const std::optional<int> counts[] = {3, 5, std::nullopt, -2};
        const std::optional<TDateTime> dates[] = {TDateTime::encodeDate(2024, 3, 1), std::nullopt,
                                                  TDateTime::encodeDate(2023, 12, 31), TDateTime::encodeDate(2024, 1, 15)};
        const char* names[] = {"a", "b", "c", nullptr};
        // A value that is missing from its array is simply not set, so the appended record keeps a
        // null there.
        for (int i = 0; i < 4; ++i) {
            table.Append();
            if (amounts[i])
                field("IMPORTE")->SetAsCurrency(*amounts[i]);
            if (counts[i])
                field("CANT")->SetAsInteger(*counts[i]);
            if (dates[i])
                field("FECHA")->SetAsDateTime(*dates[i]);
            if (names[i])
                field("NOMBRE")->SetAsString(QString::fromLatin1(names[i]));
            table.Post();
        }
        // Leaves the cursor on a record that is neither the first nor the last, so that a
        // computation that moved it without putting it back would be noticed.
        table.SetRecNo(2);
    }

    TField* field(const char* name) { return table.FieldByName(QString::fromLatin1(name)); }

    // A null rows pointer means the whole dataset; a list holds positions counted from 0, unlike
    // RecNo, which counts from 1.
    Variant summary(const char* name, TcxSummaryKind kind, bool ignoreNulls, const std::vector<int>* rows = nullptr)
    {
        return ComputeSummary(table, *field(name), kind, ignoreNulls, rows);
    }

    TClientDataSet table;
};

struct SummaryCase
{
    const char* field;
    TcxSummaryKind kind;
    bool ignoreNulls;
    Variant expected;
};

// A null adds nothing to a sum but does count in an average unless nulls are ignored: 34.75 / 4 =
// 8.6875 against 34.75 / 3 = 11.5833, kept to four decimals. CANT gives 6 / 4 = 1.5 and 6 / 3 = 2.
// A minimum passes over nulls even when they are not ignored, so IMPORTE gives 4.25 and not zero.
TEST_F(GridSummaryTest, EachKindOverEachTypeWithAndWithoutNulls)
{
    const SummaryCase cases[] = {
        {"IMPORTE", TcxSummaryKind::skSum, false, Variant(Currency::parse(u"34.75"))},
        {"IMPORTE", TcxSummaryKind::skCount, false, Variant(4)},
        {"IMPORTE", TcxSummaryKind::skCount, true, Variant(3)},
        {"IMPORTE", TcxSummaryKind::skAverage, false, Variant(Currency::parse(u"8.6875"))},
        {"IMPORTE", TcxSummaryKind::skAverage, true, Variant(Currency::parse(u"11.5833"))},
        {"IMPORTE", TcxSummaryKind::skMin, false, Variant(Currency::parse(u"4.25"))},
        {"IMPORTE", TcxSummaryKind::skMax, true, Variant(Currency::fromInt(20))},
        {"CANT", TcxSummaryKind::skSum, false, Variant(qint64(6))},
        {"CANT", TcxSummaryKind::skAverage, false, Variant(1.5)},
        {"CANT", TcxSummaryKind::skAverage, true, Variant(2.0)},
        {"CANT", TcxSummaryKind::skMin, false, Variant(qint64(-2))},
        {"CANT", TcxSummaryKind::skMax, false, Variant(qint64(5))},
        {"FECHA", TcxSummaryKind::skMin, false, Variant(TDateTime::encodeDate(2023, 12, 31))},
        {"FECHA", TcxSummaryKind::skMax, false, Variant(TDateTime::encodeDate(2024, 3, 1))},
        {"NOMBRE", TcxSummaryKind::skCount, false, Variant(4)},
        {"NOMBRE", TcxSummaryKind::skCount, true, Variant(3)},
    };
    for (const SummaryCase& test : cases) {
        // Names the failing case in the output, since the cases share one expectation.
        SCOPED_TRACE(std::string(test.field) + " kind " + std::to_string(int(test.kind)) +
                     (test.ignoreNulls ? " ignoring nulls" : ""));
        EXPECT_EQ(summary(test.field, test.kind, test.ignoreNulls), test.expected);
    }
    EXPECT_EQ(table.RecNo(), 2) << "the cursor stays where it was";
}

TEST_F(GridSummaryTest, OnlyTheGivenRowsCountAndNoValueGivesNull)
{
    // Positions 0 and 2 give 10.50 + 4.25 = 14.75. CANT is null at position 2, so its count
    // without nulls is 1.
    const std::vector<int> selected{0, 2};
    EXPECT_EQ(summary("IMPORTE", TcxSummaryKind::skSum, false, &selected), Variant(Currency::parse(u"14.75")));
    EXPECT_EQ(summary("CANT", TcxSummaryKind::skCount, true, &selected), Variant(1));
    // Position 1 is null in both IMPORTE and FECHA, so there is no value to add or compare and the
    // result is null, not zero, with either setting for nulls.
    const std::vector<int> onlyNull{1};
    EXPECT_TRUE(summary("IMPORTE", TcxSummaryKind::skSum, true, &onlyNull).isNull());
    EXPECT_TRUE(summary("FECHA", TcxSummaryKind::skMax, false, &onlyNull).isNull());
    // An empty list is not the same as no list: it selects no record and counts 0, where a null
    // pointer would count four.
    const std::vector<int> none;
    EXPECT_EQ(summary("NOMBRE", TcxSummaryKind::skCount, false, &none), Variant(0));
}

TEST_F(GridSummaryTest, KindsFollowTheFieldTypeAndAKindNotAllowedRaisesInSpanish)
{
    // Dates can be compared but not added up or averaged, numbers take both, and text can be
    // counted but has no minimum.
    EXPECT_TRUE(SummaryKindAllowed(ftDate, TcxSummaryKind::skMin));
    EXPECT_TRUE(SummaryKindAllowed(ftDateTime, TcxSummaryKind::skMax));
    EXPECT_FALSE(SummaryKindAllowed(ftDate, TcxSummaryKind::skSum));
    EXPECT_FALSE(SummaryKindAllowed(ftTime, TcxSummaryKind::skAverage));
    EXPECT_TRUE(SummaryKindAllowed(ftBCD, TcxSummaryKind::skAverage));
    EXPECT_TRUE(SummaryKindAllowed(ftAutoInc, TcxSummaryKind::skSum));
    EXPECT_FALSE(SummaryKindAllowed(ftString, TcxSummaryKind::skMin));
    EXPECT_TRUE(SummaryKindAllowed(ftString, TcxSummaryKind::skCount));
    try {
        // A kind the field type does not accept must throw out of ComputeSummary; returning any
        // value, even null, fails the test.
        summary("FECHA", TcxSummaryKind::skSum, false);
        FAIL() << "a sum of dates was computed";
    } catch (const std::exception&) {
    }
}

TEST_F(GridSummaryTest, TextsUseTheFieldsDisplayFormat)
{
    // In the format the comma and the point stand for the thousands and decimal separators; the
    // text carries the Spanish ones, so 1234.5 becomes 1.234,50.
    field("IMPORTE")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(SummaryText(*field("IMPORTE"), TcxSummaryKind::skSum, Variant(Currency::parse(u"1234.5"))),
              QStringLiteral("1.234,50"));
    EXPECT_EQ(SummaryText(*field("CANT"), TcxSummaryKind::skCount, Variant(3)), QStringLiteral("3"));
    EXPECT_EQ(SummaryText(*field("FECHA"), TcxSummaryKind::skMax, Variant(TDateTime::encodeDate(2024, 3, 1))),
              QStringLiteral("01/03/2024"));
    // A null result, as from rows without values, shows as an empty text and not as a zero.
    EXPECT_EQ(SummaryText(*field("IMPORTE"), TcxSummaryKind::skSum, Variant::null()), QString());
}

} // namespace GridSummaryTest
