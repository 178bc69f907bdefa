/*
 * Exercises dataset helpers that number, sum, count, search and balance rows, using client
 * datasets built in memory. A fixture supplies one flat detail table, which each of its tests
 * fills before calling the helpers and comparing results with small hand-computed totals. Several
 * tests also check that the caller's cursor has not moved, and repeat calls on a closed dataset to
 * pin down the neutral answer. The last test stands apart from the fixture: it nests a detail in a
 * master and checks that the helpers see just the current master's rows.
 */
#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace AppToolsDataSetsTests {

// Month comes first and the year is optional, so day(1, 31) is 31 January 2025 and a date in
// another year needs a third argument.
TDateTime day(int month, int dayOfMonth, int year = 2025)
{
    return TDateTime::encodeDate(year, month, dayOfMonth);
}

// Detail rows as the windows keep them: a key, a period, a default flag and
// the amounts of an account movement.
class DetailRows : public testing::Test
{
protected:
    void SetUp() override
    {
        lines.AddField(QStringLiteral("ID"), ftInteger);
        lines.AddField(QStringLiteral("FEC_INI"), ftDate);
        lines.AddField(QStringLiteral("FEC_FIN"), ftDate);
        lines.AddField(QStringLiteral("DEFECTO"), ftString, 1);
        lines.AddField(QStringLiteral("CTAMOV_EST_ID"), ftInteger);
        lines.AddField(QStringLiteral("DEBE"), ftCurrency);
        lines.AddField(QStringLiteral("HABER"), ftCurrency);
        lines.AddField(QStringLiteral("SALDO"), ftCurrency);
        // AssignNextID receives nothing but the dataset, so the key has to be recognisable from
        // the dataset itself: this aggregate holds the highest ID and the pfInKey flag set below
        // marks the key field.
        lines.AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(ID)"));
        lines.CreateDataSet();
        TField* key = field("ID");
        key->SetProviderFlags(key->ProviderFlags() | pfInKey);
    }

    // Posts the row and leaves it current, which addPeriod depends on. The dates stay unset, and
    // the default state of 1 makes the movement count in the running balance.
    void add(int id, int debit = 0, int credit = 0, int state = 1, const char* flag = "N")
    {
        lines.Append();
        field("ID")->SetAsInteger(id);
        field("DEBE")->SetAsCurrency(Currency::fromInt(debit));
        field("HABER")->SetAsCurrency(Currency::fromInt(credit));
        field("CTAMOV_EST_ID")->SetAsInteger(state);
        field("DEFECTO")->SetAsString(QString::fromLatin1(flag));
        lines.Post();
    }

    // add has already posted the row, so it is reopened with Edit to receive the dates. This works
    // because posting leaves the cursor on the new row.
    void addPeriod(int id, TDateTime start, TDateTime end)
    {
        add(id);
        lines.Edit();
        field("FEC_INI")->SetAsDateTime(start);
        field("FEC_FIN")->SetAsDateTime(end);
        lines.Post();
    }

    // Joins one column's values with commas, in row order. It walks a clone so that reading the
    // results does not disturb the cursor position a test is about to check.
    QString column(const char* name)
    {
        QStringList values;
        TClientDataSet copy;
        copy.CloneCursor(&lines, false);
        for (copy.First(); !copy.Eof(); copy.Next())
            values << copy.FieldByName(QString::fromLatin1(name))->AsString();
        return values.join(u',');
    }

    TField* field(const char* name) { return lines.FieldByName(QString::fromLatin1(name)); }

    TFBClientDataSet lines;
};

TEST_F(DetailRows, AssignNextIDCountsOnFromTheHighestKey)
{
    lines.Append();
    AssignNextID(&lines);
    EXPECT_EQ(field("ID")->AsInteger(), 1) << "an empty detail starts at 1";
    // Dropping the unposted row leaves the detail empty again, so the 1 just assigned has no part
    // in the next maximum.
    lines.Cancel();
    // The highest key is posted first, so neither the last row (2 + 1 = 3) nor the row count gives
    // the right answer; the maximum does, 4 + 1 = 5.
    add(4);
    add(2);
    lines.Append();
    AssignNextID(&lines);
    EXPECT_EQ(field("ID")->AsInteger(), 5);
    lines.Cancel();
}

TEST_F(DetailRows, SumsCountsAndFirstLastReadCopiesAndLeaveTheCursor)
{
    add(1, 100, 0, 1);
    add(2, 250, 0, 0);
    add(3, 75, 0, 1);
    // The filter hides row 2. Through a clone the debits give 100 + 75 = 175, while a full copy
    // gives 100 + 250 + 75 = 425, or 250 + 75 = 325 once ID > 1 is applied to it.
    lines.SetFilter(QStringLiteral("CTAMOV_EST_ID = 1"));
    lines.SetFiltered(true);
    lines.First();
    const TBookmark before = lines.GetBookmark();

    EXPECT_EQ(SumCurrencyField(&lines, QStringLiteral("DEBE"), QString(), true), Currency::fromInt(175))
        << "a clone keeps the dataset's own filter";
    EXPECT_EQ(SumCurrencyField(&lines, QStringLiteral("DEBE"), QString(), false), Currency::fromInt(425))
        << "a copy holds every row";
    EXPECT_EQ(SumCurrencyField(&lines, QStringLiteral("DEBE"), QStringLiteral("ID > 1"), false),
              Currency::fromInt(325));
    // The dataset's own filter is still on, yet three rows are counted: the count obeys the
    // condition passed in and not the filter the caller has set.
    EXPECT_EQ(CountFiltered(&lines, QString()), 3);
    EXPECT_EQ(CountFiltered(&lines, QStringLiteral("CTAMOV_EST_ID = 0")), 1);
    // The fields start with text so that the later check for no matching row proves they were
    // cleared and not merely left alone.
    TSerialSelect values{QStringLiteral("x"), QStringLiteral("y")};
    GetFirstLastValues(&lines, QStringLiteral("ID"), QStringLiteral("ID >= 2"), values);
    EXPECT_EQ(values.First, QStringLiteral("2"));
    EXPECT_EQ(values.Last, QStringLiteral("3"));
    GetFirstLastValues(&lines, QStringLiteral("ID"), QStringLiteral("ID > 9"), values);
    EXPECT_TRUE(values.First.isEmpty() && values.Last.isEmpty());
    EXPECT_EQ(lines.GetBookmark(), before);

    // A closed dataset is accepted as having no rows: sum zero, count zero, both end values
    // emptied.
    lines.Close();
    EXPECT_EQ(SumCurrencyField(&lines, QStringLiteral("DEBE"), QString(), true), Currency());
    EXPECT_EQ(CountFiltered(&lines, QString()), 0);
    values = {QStringLiteral("x"), QStringLiteral("y")};
    GetFirstLastValues(&lines, QStringLiteral("ID"), QString(), values);
    EXPECT_TRUE(values.First.isEmpty() && values.Last.isEmpty());
}

TEST_F(DetailRows, PeriodsSharingADayWithAnotherRowAreNotFree)
{
    addPeriod(1, day(1, 1), day(1, 31));
    struct Case
    {
        const char* what;
        TDateTime start;
        TDateTime end;
        // Key of the row being edited. A stored row with this key is left out of the comparison,
        // so a row never clashes with its own old period.
        int key;
        bool free;
    };
    // Both ends belong to the period. Against 1 to 31 January, a period starting on 31 January
    // shares that day and is refused, while one starting on 1 February is free.
    const Case cases[] = {
        {"touching the end", day(1, 31), day(2, 28), 2, false},
        {"touching the start", day(12, 15, 2024), day(1, 1), 2, false},
        {"inside", day(1, 10), day(1, 20), 2, false},
        {"covering", day(12, 1, 2024), day(2, 28), 2, false},
        {"after", day(2, 1), day(2, 28), 2, true},
        {"before", day(12, 1, 2024), day(12, 31, 2024), 2, true},
        {"the edited row itself", day(1, 5), day(1, 25), 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPeriodFree(&lines, QStringLiteral("FEC_INI"), QStringLiteral("FEC_FIN"), QStringLiteral("ID"),
                               c.start, c.end, Variant(c.key)),
                  c.free)
            << c.what;
    }
    // These dates fall inside January, so the answer turns to free purely because a closed dataset
    // has no rows to clash with.
    lines.Close();
    EXPECT_TRUE(IsPeriodFree(&lines, QStringLiteral("FEC_INI"), QStringLiteral("FEC_FIN"), QStringLiteral("ID"),
                             day(1, 1), day(1, 2), Variant(2)));
}

TEST_F(DetailRows, SequenceLocateAndSignTestsReadAClone)
{
    add(1, 10);
    add(2, 0, 5);
    add(3, 7);
    lines.First();
    EXPECT_TRUE(IsSequentialFrom(&lines, QStringLiteral("ID"), 1));
    // The rows run 1, 2, 3 without gaps, but the first must equal the given start, so starting at
    // 2 fails.
    EXPECT_FALSE(IsSequentialFrom(&lines, QStringLiteral("ID"), 2));
    EXPECT_TRUE(LocateInClone(&lines, QStringLiteral("ID"), 3));
    EXPECT_FALSE(LocateInClone(&lines, QStringLiteral("ID"), 9));
    // The second row's debit is zero, which passes: the test refuses values below zero only.
    EXPECT_TRUE(HasNoNegative(&lines, QStringLiteral("DEBE")));
    EXPECT_EQ(field("ID")->AsInteger(), 1) << "the dataset's cursor stays put";

    // One row breaks both rules: the keys become 1, 2, 3, 5 and the debit is negative.
    add(5, -1);
    EXPECT_FALSE(IsSequentialFrom(&lines, QStringLiteral("ID"), 1)) << "a gap breaks the sequence";
    EXPECT_FALSE(HasNoNegative(&lines, QStringLiteral("DEBE")));

    // With no rows nothing can break the sequence or be negative, so both tests hold, while a
    // search finds nothing.
    lines.Close();
    EXPECT_TRUE(IsSequentialFrom(&lines, QStringLiteral("ID"), 1));
    EXPECT_TRUE(HasNoNegative(&lines, QStringLiteral("DEBE")));
    EXPECT_FALSE(LocateInClone(&lines, QStringLiteral("ID"), 1));
}

TEST_F(DetailRows, IsOnLastRecordLooksOneRowAheadAndComesBack)
{
    // An empty dataset has no last record to be on, so the answer is false and not true.
    EXPECT_FALSE(IsOnLastRecord(&lines));
    add(1);
    add(2);
    add(3);
    lines.First();
    EXPECT_FALSE(IsOnLastRecord(&lines));
    // Looking ahead moves the cursor, so RecNo, which counts from 1, confirms that it came back to
    // the row it left.
    EXPECT_EQ(lines.RecNo(), 1);
    lines.Last();
    EXPECT_TRUE(IsOnLastRecord(&lines));
    EXPECT_EQ(lines.RecNo(), 3);
}

TEST_F(DetailRows, RunningBalanceSkipsAnnulledMovements)
{
    add(1, 100, 0, 1);
    add(2, 0, 30, 1);
    add(3, 50, 0, 0);
    add(4, 0, 20, 4);
    // Parks the cursor on a middle row, so the final check shows it is restored after balances
    // have been written to the rows.
    lines.Locate(QStringLiteral("ID"), Variant(2));
    const Currency closing = CalcRunningBalance(&lines, QStringLiteral("DEBE"), QStringLiteral("HABER"),
                                                Currency::fromInt(10), QStringLiteral("SALDO"));
    // From an opening 10: plus 100 is 110, minus 30 is 80, the row in state 0 is skipped and gets
    // a balance of 0, and minus 20 is 60. State 4 therefore counts like state 1.
    EXPECT_EQ(closing, Currency::fromInt(60));
    EXPECT_EQ(column("SALDO"), QStringLiteral("110,80,0,60"));
    EXPECT_EQ(field("ID")->AsInteger(), 2);
}

TEST(DetailDataSets, SumsCountsAndNumbersStayWithinTheCurrentMaster)
{
    TFBClientDataSet vouchers;
    TFBClientDataSet lines;
    vouchers.AddField(QStringLiteral("CBTE_ID"), ftInteger);
    TDataSetField* nested = vouchers.AddDataSetField(QStringLiteral("qrItems"));
    lines.AddField(QStringLiteral("ITEM_ID"), ftInteger);
    lines.AddField(QStringLiteral("IMPORTE"), ftCurrency);
    lines.AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(ITEM_ID)"));
    // The detail is linked to the nested field before the master is created, and it gets no
    // CreateDataSet call of its own: creating the master covers both.
    lines.SetDataSetField(nested);
    vouchers.SetNegativeKeys(false);
    lines.SetNegativeKeys(false);
    vouchers.CreateDataSet();
    TField* key = lines.FieldByName(QStringLiteral("ITEM_ID"));
    key->SetProviderFlags(key->ProviderFlags() | pfInKey);
    // Voucher 1 gets two items of 10 and voucher 2 three items of 20. The unequal counts and
    // amounts make a total that mixes vouchers stand out.
    for (int voucher = 1; voucher <= 2; ++voucher) {
        vouchers.Append();
        vouchers.FieldByName(QStringLiteral("CBTE_ID"))->SetAsInteger(voucher);
        vouchers.Post();
        for (int item = 0; item < voucher + 1; ++item) {
            lines.Append();
            AssignNextID(&lines);
            lines.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Currency::fromInt(10 * voucher));
            lines.Post();
        }
    }
    // The cursor is on voucher 2. Numbering across both vouchers would have reached 5, and summing
    // across both would have given 80 instead of 60.
    EXPECT_EQ(lines.FieldByName(QStringLiteral("ITEM_ID"))->AsInteger(), 3) << "numbered within the voucher";
    EXPECT_EQ(SumCurrencyField(&lines, QStringLiteral("IMPORTE"), QString(), false), Currency::fromInt(60));
    EXPECT_EQ(CountFiltered(&lines, QStringLiteral("ITEM_ID > 1")), 2);
    // Moving the master changes which items the detail shows: now the two of voucher 1, worth 20
    // and numbered from 1.
    vouchers.First();
    EXPECT_EQ(SumCurrencyField(&lines, QStringLiteral("IMPORTE"), QString(), true), Currency::fromInt(20));
    EXPECT_TRUE(IsSequentialFrom(&lines, QStringLiteral("ITEM_ID"), 1));
}

} // namespace AppToolsDataSetsTests
