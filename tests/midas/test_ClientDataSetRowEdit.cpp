#include "midas/ClientDataSet.h"

#include "DataSetFixtures.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <random>

namespace ClientDataSetRowEditTest {

DataPacket rows(int count)
{
    QList<QPair<int, QString>> list;
    for (int id = 1; id <= count; ++id)
        list.append({id, QStringLiteral("N%1").arg(id % 7)});
    return SimplePacket(list);
}

TField& importe(TClientDataSet& dataSet) { return *dataSet.FieldByName(QStringLiteral("IMPORTE")); }

// The same rows written through the cursor, the road SetRowValue stands for.
void throughCursor(TClientDataSet& dataSet, const TBookmark& row, const Variant& value)
{
    dataSet.GotoBookmark(row);
    dataSet.Edit();
    importe(dataSet).SetValue(value);
    dataSet.Post();
}

std::string deltaOf(TClientDataSet& dataSet) { return DescribePacket(dataSet.DeltaPacket().packet).toStdString(); }

} // namespace ClientDataSetRowEditTest

// Under an index on the written column, a filter on it and with no index,
// rows written in place end where posting them through the cursor puts them,
// with the same change log, while the cursor stays on its row.
TEST(RowEdit, AWrittenRowEndsAsThroughTheCursorWhileTheCursorStays)
{
    using namespace ClientDataSetRowEditTest;
    const struct
    {
        const char* index;
        const char* filter;
    } views[] = {{"IMPORTE;ID", ""}, {"NOMBRE", "IMPORTE > 20"}, {"", ""}, {"", "IMPORTE < 30"}};
    for (const auto& [index, filter] : views) {
        const std::string view = std::string(index) + " / " + filter;
        TClientDataSet written;
        TClientDataSet posted;
        for (TClientDataSet* dataSet : {&written, &posted}) {
            dataSet->LoadFromPacket(rows(40));
            dataSet->SetIndexFieldNames(QString::fromLatin1(index));
            dataSet->SetFilter(QString::fromLatin1(filter));
            dataSet->SetFiltered(*filter != 0);
        }
        std::mt19937 random(7);
        for (int step = 0; step < 60 && written.RecordCount() > 1; ++step) {
            const int at = int(random() % unsigned(written.RecordCount()));
            written.SetRecNo(int(random() % unsigned(written.RecordCount())) + 1);
            const TBookmark cursor = written.GetBookmark();
            const TBookmark row = written.bookmarkAt(at);
            const Variant value = step % 9 == 0 ? Variant::null() : Variant(Currency::fromInt(int(random() % 50)));
            written.SetRowValue(row, importe(written), value);
            throughCursor(posted, row, value);
            ASSERT_EQ(ColumnValues(written, u"ID"_qs), ColumnValues(posted, u"ID"_qs)) << view << ", step " << step;
            ASSERT_EQ(ColumnValues(written, u"IMPORTE"_qs), ColumnValues(posted, u"IMPORTE"_qs)) << view << ", step " << step;
            if (written.BookmarkValid(cursor)) {
                EXPECT_EQ(written.GetBookmark(), cursor) << view << ", step " << step;
            }
            TClientDataSet fresh;
            fresh.CloneCursor(&written, false);
            ASSERT_EQ(ColumnValues(fresh, u"ID"_qs), ColumnValues(written, u"ID"_qs)) << view << ", step " << step;
        }
        EXPECT_EQ(written.ChangeCount(), posted.ChangeCount()) << view;
        EXPECT_EQ(deltaOf(written), deltaOf(posted)) << view;
        // Undone one by one, both come back to the rows they started from.
        while (written.UndoLastChange()) {
            ASSERT_TRUE(posted.UndoLastChange()) << view;
            ASSERT_EQ(ColumnValues(written, u"IMPORTE"_qs), ColumnValues(posted, u"IMPORTE"_qs)) << view;
        }
        EXPECT_EQ(written.ChangeCount(), 0) << view;
        EXPECT_EQ(deltaOf(written), deltaOf(posted)) << view;
    }
}

// Handlers of posting see each row written as they would through the
// cursor, which comes back to its row afterwards.
TEST(RowEdit, HandlersOfPostingStillRunForEachRow)
{
    using namespace ClientDataSetRowEditTest;
    TClientDataSet dataSet;
    dataSet.LoadFromPacket(rows(5));
    QList<int> seen;
    dataSet.AfterPost = [&seen](TClientDataSet& row) { seen << row.FieldByName(u"ID"_qs)->AsInteger(); };
    dataSet.SetRecNo(2);
    dataSet.SetRowValue(dataSet.bookmarkAt(3), importe(dataSet), Variant(Currency::fromInt(9)));
    dataSet.SetRowValue(dataSet.bookmarkAt(0), importe(dataSet), Variant(Currency::fromInt(8)));
    EXPECT_EQ(seen, (QList<int>{4, 1}));
    EXPECT_EQ(dataSet.RecNo(), 2);
    EXPECT_EQ(ColumnValues(dataSet, u"IMPORTE"_qs), "$ 8,00,$ 2,00,$ 3,00,$ 9,00,$ 5,00");
}

// A row gone, a dataset that takes no changes and a value the column cannot
// hold are refused, and nothing is logged.
TEST(RowEdit, ARowThatCannotBeWrittenIsRefusedAndNothingChanges)
{
    using namespace ClientDataSetRowEditTest;
    TClientDataSet dataSet;
    dataSet.LoadFromPacket(rows(3));
    const TBookmark gone = dataSet.GetBookmark();
    dataSet.Delete();
    dataSet.MergeChangeLog();
    EXPECT_THROW(dataSet.SetRowValue(gone, importe(dataSet), Variant(Currency::fromInt(1))), EDatabaseError);
    EXPECT_THROW(dataSet.SetRowValue(dataSet.bookmarkAt(0), importe(dataSet), Variant(u"mucho"_qs)), Exception);
    dataSet.FieldByName(u"ID"_qs)->SetRequired(true);
    EXPECT_THROW(dataSet.SetRowValue(dataSet.bookmarkAt(0), *dataSet.FieldByName(u"ID"_qs), Variant::null()), Exception);
    dataSet.SetReadOnly(true);
    EXPECT_THROW(dataSet.SetRowValue(dataSet.bookmarkAt(0), importe(dataSet), Variant(Currency::fromInt(1))),
                 EDatabaseError);
    EXPECT_EQ(dataSet.ChangeCount(), 0);
    EXPECT_EQ(ColumnValues(dataSet, u"IMPORTE"_qs), "$ 2,00,$ 3,00");
}
