/*
 * Checks which rows and columns BuildDelta sends after edits, insertions and deletions on a sample
 * with three nested levels. Each test loads the sample into a DataStore, posts changes through
 * scratch rows as an edit buffer would, builds the delta and compares its levels as short texts.
 * In those texts state 1 marks a row's original values, 8 its modified ones, 2 a deleted row, 4 an
 * inserted one and 64 an unchanged master sent for the sake of its details.
 */
#include "midas/DeltaBuilder.h"

#include "DataSetFixtures.h"
#include "midas/RowCopy.h"

#include <gtest/gtest.h>

namespace DeltaBuilderTest {

// "state:key>parentDeltaRow" for every row of a delta level.
std::string rowsOf(const BuiltDelta& delta, int level)
{
    const PacketLevel& rows = delta.packet.levels[level];
    QStringList items;
    for (int r = 0; r < rows.store.rowCount(); ++r) {
        QString item = QString::number(rows.rowStates[size_t(r)]) + u':' + rows.store.value(RecordStore::RowId(r), 0).toString();
        // The parent is a row number in the delta level above, not a key: in "8:22>1" the master
        // is that level's second row.
        if (level > 0)
            item += u'>' + QString::number(rows.store.parent(RecordStore::RowId(r)));
        items << item;
    }
    return items.join(u' ').toStdString();
}

RecordStore::RowId rowWithKey(const DataStore& data, int level, int key)
{
    // The lowest row id holding the key wins. Callers use the result as a row straight away, so a
    // test must name a key that is present.
    for (int r = 0; r < data.store(level).rowCount(); ++r) {
        if (data.store(level).value(RecordStore::RowId(r), 0) == Variant(key))
            return RecordStore::RowId(r);
    }
    return RecordStore::NoRow;
}

void modify(DataStore& data, int level, int key, int column, const Variant& value)
{
    const RecordStore::RowId row = rowWithKey(data, level, key);
    const RecordStore::RowId buffer = data.newScratchRow(level);
    // The whole row is copied before the one cell is set; in the other order the copy would
    // overwrite the new value.
    data.store(level).copyValues(row, buffer);
    data.store(level).setValue(buffer, column, value);
    data.modifyRow(level, row, buffer);
}

// The sample with flags added to the named columns of each level.
DataPacket flagged(const std::vector<std::vector<std::pair<QString, quint32>>>& Flags)
{
    DataPacket packet = SampleMasterDetailPacket();
    for (size_t level = 0; level < Flags.size(); ++level) {
        RecordStore& source = packet.levels[int(level)].store;
        FieldDescs fields = source.fields();
        // The name must be a column of that level, because indexOf gives a negative number for an
        // unknown one.
        for (const auto& [name, flag] : Flags[level])
            fields[source.indexOf(name)].flags |= flag;
        RecordStore store(fields);
        // Rows are appended in their old order with their old parents, so the details in the level
        // below still point at the right masters.
        for (int r = 0; r < source.rowCount(); ++r)
            CopyRow(source, RecordStore::RowId(r), store, store.appendRow(source.parent(RecordStore::RowId(r))));
        source = std::move(store);
    }
    return packet;
}

} // namespace DeltaBuilderTest

using DeltaBuilderTest::rowsOf;

TEST(DeltaBuilder, AGrandchildsChangeBringsItsMastersAsDetailUpdates)
{
    DataStore data(SampleMasterDetailPacket());
    DeltaBuilderTest::modify(data, 2, 201, 1, "otro");
    const BuiltDelta delta = BuildDelta(data);
    EXPECT_EQ(rowsOf(delta, 0), "64:2");
    EXPECT_EQ(rowsOf(delta, 1), "64:21>0");
    // Both versions of 201 hang from delta row 0, the single entry for master 21.
    EXPECT_EQ(rowsOf(delta, 2), "1:201>0 8:201>0");
    EXPECT_EQ(delta.sourceRows[2].size(), 2u);
}

TEST(DeltaBuilder, DetailsTravelUnderTheModifiedRowOfTheirMaster)
{
    DataStore data(SampleMasterDetailPacket());
    DeltaBuilderTest::modify(data, 0, 2, 1, "cambiado");
    DeltaBuilderTest::modify(data, 1, 22, 2, "renglón cambiado");
    DeltaBuilderTest::modify(data, 0, 2, 1, "cambiado otra vez");
    data.deleteRow(0, DeltaBuilderTest::rowWithKey(data, 0, 3));
    const BuiltDelta delta = BuildDelta(data);
    // Master 2 is itself modified, so it needs no 64 row. The delta rows are numbered 0, 1 and 2
    // here, and the details below refer to those numbers.
    EXPECT_EQ(rowsOf(delta, 0), "1:2 8:2 2:3");
    // Two edits of one row travel as one original and one modified row.
    EXPECT_EQ(delta.packet.levels[0].store.value(0, 1), Variant::null());
    EXPECT_EQ(delta.packet.levels[0].store.value(1, 1), Variant("cambiado otra vez"));
    EXPECT_EQ(rowsOf(delta, 1), "1:22>1 8:22>1 2:31>2 2:32>2 2:33>2");
    // Deleting master 3 takes its whole subtree along. Row 301 hangs from delta row 2 of the
    // middle level, which is 2:31, after the two versions of 22.
    EXPECT_EQ(rowsOf(delta, 2), "2:301>2");
}

TEST(DeltaBuilder, ARowInsertedThenDeletedDoesNotTravel)
{
    DataStore data(SampleMasterDetailPacket());
    const RecordStore::RowId row = data.newScratchRow(0);
    data.store(0).setValue(row, 0, -1);
    data.insertRow(0, row, DataStore::NoRow, DataStore::NoRow);
    data.deleteRow(0, row);
    const BuiltDelta delta = BuildDelta(data);
    EXPECT_EQ(rowsOf(delta, 0), "");
    // Both changes stay in the log; the pair is left out when the delta is built. Undoing the
    // deletion therefore makes the insertion travel again.
    EXPECT_EQ(data.log().changeCount(), 2);
    EXPECT_TRUE(data.undoLastChange());
    EXPECT_EQ(rowsOf(BuildDelta(data), 0), "4:-1");
}

// Columns a provider only shows stay behind, and so do the client's own
// calculated ones beside them; a level without such columns sends them all,
// and nested rows still hang from their masters' dataset columns.
TEST(DeltaBuilder, ColumnsOnlyShownDoNotTravel)
{
    DataStore data(DeltaBuilderTest::flagged({{{u"NOMBRE"_qs, ffNotReturned}, {u"WIDE"_qs, ffNotReturned},
                                               {u"MEMO"_qs, ffInternalCalc}},
                                              {{u"IMPORTE"_qs, ffInternalCalc}}}));
    DeltaBuilderTest::modify(data, 0, 2, 10, Currency::fromInt(7));
    DeltaBuilderTest::modify(data, 2, 201, 1, "otro");
    const BuiltDelta delta = BuildDelta(data);
    const RecordStore& master = delta.packet.levels[0].store;
    for (const QString& gone : {u"NOMBRE"_qs, u"WIDE"_qs, u"MEMO"_qs})
        EXPECT_LT(master.indexOf(gone), 0) << gone.toStdString();
    EXPECT_EQ(master.fieldCount(), data.store(0).fieldCount() - 3);
    // Row 1 is the modified version. Columns are looked up by name because the dropped ones shift
    // the positions: IMPORTE is column 10 in the source but comes earlier here.
    EXPECT_EQ(master.value(1, master.indexOf(u"IMPORTE"_qs)), Variant(Currency::fromInt(7)));
    EXPECT_EQ(master.value(1, master.indexOf(u"FMTMEMO"_qs)), Variant(u"{\\rtf 2}"_qs));
    // The parent field must be a position in the delta's own store, not in the source's.
    EXPECT_EQ(delta.packet.levels[1].parentField, master.indexOf(u"qrDet"_qs));
    const RecordStore& detail = delta.packet.levels[1].store;
    // IMPORTE is ffInternalCalc here too, but with no ffNotReturned column in this level it still
    // travels.
    EXPECT_EQ(detail.fieldCount(), data.store(1).fieldCount());
    EXPECT_EQ(delta.packet.levels[2].parentField, detail.indexOf(u"qrSub"_qs));
    EXPECT_EQ(rowsOf(delta, 0), "1:2 8:2");
    EXPECT_EQ(rowsOf(delta, 2), "1:201>0 8:201>0");
    EXPECT_EQ(delta.packet.levels[2].store.value(1, 1), Variant("otro"));
}
