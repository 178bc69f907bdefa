#include "midas/DataStore.h"
#include "midas/DeltaBuilder.h"

#include "DataSetFixtures.h"

#include <functional>

#include <gtest/gtest.h>

namespace DataStoreTest {

using RowId = RecordStore::RowId;

// Posts a new name for the row, as an edit buffer does.
void rename(DataStore& data, RowId row, const QString& name)
{
    const RowId buffer = data.newScratchRow(0);
    data.store(0).copyValues(row, buffer);
    data.store(0).setValue(buffer, 1, name);
    data.modifyRow(0, row, buffer);
}

QString originalName(const DataStore& data, RowId row)
{
    const DataStore::RowValues original = data.originalValues(0, row);
    return original.store->value(original.row, 1).toString();
}

// Posts new values for some cells of the row, as an edit buffer does.
void edit(DataStore& data, RowId row, const QList<QPair<int, Variant>>& cells)
{
    const RowId buffer = data.newScratchRow(0);
    data.store(0).copyValues(row, buffer);
    for (const auto& [field, value] : cells)
        data.store(0).setValue(buffer, field, value);
    data.modifyRow(0, row, buffer);
}

// Every cell of a row of the first level as text, nulls marked.
QStringList cellsOf(const RecordStore& store, RowId row)
{
    QStringList cells;
    for (int f = 0; f < store.fieldCount(); ++f) {
        const Variant value = store.value(row, f);
        if (store.isNull(row, f))
            cells << QStringLiteral("<null>");
        else
            cells << (value.type() == VarType::Bytes ? QString::fromLatin1(value.toBytes().toHex()) : value.toString());
    }
    return cells;
}

} // namespace DataStoreTest

using namespace DataStoreTest;

// The values rows had before their edits live only as long as a pending
// change needs them: a merge lets go of all, an apply of the rows it took,
// and what stays pending keeps its original values, its undo and the log's
// positions (save points).
TEST(DataStore, VersionsLiveOnlyWhilePendingChangesNeedThem)
{
    DataStore data(SimplePacket({{1, "Ana"}, {2, "Beto"}, {3, "Carla"}}));
    for (int round = 0; round < 3; ++round) {
        rename(data, 0, QStringLiteral("Ana %1").arg(round));
        rename(data, 1, QStringLiteral("Beto %1").arg(round));
    }
    EXPECT_EQ(data.level(0).versions.count(), 6);

    // Ana's changes were applied; Beto's stay pending.
    const int sent = data.log().length();
    data.mergeRow(0, 0, sent);
    data.reclaim();
    EXPECT_EQ(data.log().length(), sent);
    EXPECT_EQ(data.log().changeCount(), 3);
    EXPECT_EQ(data.level(0).versions.count(), 3);
    EXPECT_EQ(originalName(data, 0), "Ana 2");
    EXPECT_EQ(originalName(data, 1), "Beto");
    EXPECT_TRUE(data.undoLastChange());
    EXPECT_EQ(data.store(0).value(1, 1).toString(), "Beto 1");
    data.rollBackTo(0);
    EXPECT_EQ(data.store(0).value(1, 1).toString(), "Beto");
    EXPECT_EQ(data.store(0).value(0, 1).toString(), "Ana 2");

    rename(data, 2, QStringLiteral("Carla bis"));
    data.mergeAll();
    EXPECT_EQ(data.log().length(), 0);
    EXPECT_EQ(data.level(0).versions.count(), 0);
    EXPECT_EQ(originalName(data, 2), "Carla bis");
}

// A long run of edits moves the versions to bigger room several times, and
// every edit still undoes to the name it replaced.
TEST(DataStore, EveryOneOfManyEditsUndoesToTheNameItReplaced)
{
    DataStore data(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    constexpr int Edits = 300;
    for (int edit = 1; edit <= Edits; ++edit)
        rename(data, RowId(edit % 2), QStringLiteral("Nombre %1").arg(edit));
    EXPECT_EQ(data.level(0).versions.count(), Edits);
    for (int edit = Edits; edit > 2; --edit) {
        ASSERT_TRUE(data.undoLastChange());
        EXPECT_EQ(data.store(0).value(RowId(edit % 2), 1).toString(), QStringLiteral("Nombre %1").arg(edit - 2));
    }
    ASSERT_TRUE(data.undoLastChange());
    ASSERT_TRUE(data.undoLastChange());
    EXPECT_EQ(data.store(0).value(0, 1).toString(), "Ana");
    EXPECT_EQ(data.store(0).value(1, 1).toString(), "Beto");
    EXPECT_FALSE(data.undoLastChange());
}

// A dead row keeps its place while a log entry can bring it back and loses it
// once none can, whether few rows died (each looked up alone) or most did
// (one pass over the rows); a row brought back by an undo keeps its place.
TEST(DataStore, DeadRowsLosePlacesOnceNothingCanBringThemBack)
{
    for (const RowId deleted : {RowId(3), RowId(150)}) {
        SCOPED_TRACE(deleted);
        QList<QPair<int, QString>> rows;
        for (int id = 0; id < 200; ++id)
            rows.append({id, QStringLiteral("Fila %1").arg(id)});
        DataStore data(SimplePacket(rows));
        const auto placesFrom = [](RowId first) {
            std::vector<RowId> places;
            for (RowId row = first; row < 200; ++row)
                places.push_back(row);
            return places;
        };
        data.deleteRow(0, 199);
        ASSERT_TRUE(data.undoLastChange());
        data.insertRow(0, data.newScratchRow(0), DataStore::NoRow, 5);
        ASSERT_TRUE(data.undoLastChange());
        for (RowId row = 0; row < deleted; ++row)
            data.deleteRow(0, row);

        // The first deletion was applied; the others stay pending.
        data.mergeRow(0, 0, data.log().length());
        data.purgeDeadRows();
        EXPECT_EQ(data.rowsOf(0, DataStore::NoRow).toVector(), placesFrom(1));
        EXPECT_TRUE(data.store(0).isNull(0, 1));
        EXPECT_TRUE(data.undoLastChange());
        EXPECT_TRUE(data.isLive(0, deleted - 1));
        data.mergeAll();
        EXPECT_EQ(data.rowsOf(0, DataStore::NoRow).toVector(), placesFrom(deleted - 1));
        EXPECT_TRUE(data.level(0).died.empty());
    }
}

// Edits of different cells of one row, each keeping only what it changed: a
// null text given a value, a text and an amount, a memo emptied, a blob and
// the text nulled again. Each way back to an earlier state gives the whole
// row as it was, and a delta carries the row's values at the last merge and
// its current ones.
TEST(DataStore, EditsOfDifferentCellsGoBackToEachEarlierState)
{
    enum Field { Nombre = 1, Coef = 9, Importe = 10, Blob = 17, Memo = 18 };
    const RowId row = 1; // its NOMBRE is null
    struct Case
    {
        const char* name;
        std::function<QStringList(DataStore&, int savePoint)> after;
        int state; // the states: 0 loaded, then after each of the three edits
        bool nestedSent = true; // a delta without nested changes leaves out the nested set's column
    };
    const QList<Case> cases{
        {"undo once", [](DataStore& d, int) { d.undoLastChange(); return cellsOf(d.store(0), row); }, 2},
        {"undo twice",
         [](DataStore& d, int) {
             d.undoLastChange();
             d.undoLastChange();
             return cellsOf(d.store(0), row);
         },
         1},
        {"undo all", [](DataStore& d, int) { while (d.undoLastChange()) {} return cellsOf(d.store(0), row); }, 0},
        {"back to a save point", [](DataStore& d, int saved) { d.rollBackTo(saved); return cellsOf(d.store(0), row); }, 1},
        {"revert", [](DataStore& d, int) { d.revertRow(0, row); return cellsOf(d.store(0), row); }, 0},
        {"original values",
         [](DataStore& d, int) {
             const DataStore::RowValues original = d.originalValues(0, row);
             return cellsOf(*original.store, original.row);
         },
         0},
        {"values before the last edit",
         [](DataStore& d, int) {
             const DataStore::RowValues before = d.valuesBefore(d.log().length() - 1);
             return cellsOf(*before.store, before.row);
         },
         2},
        {"delta, original",
         [](DataStore& d, int) { return cellsOf(BuildDelta(d).packet.levels[0].store, 0); }, 0, false},
        {"delta, current",
         [](DataStore& d, int) { return cellsOf(BuildDelta(d).packet.levels[0].store, 1); }, 3, false},
        {"merged", [](DataStore& d, int) {
             d.mergeAll();
             const DataStore::RowValues original = d.originalValues(0, row);
             return cellsOf(*original.store, original.row);
         }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore data(SampleMasterDetailPacket());
        QList<QStringList> states{cellsOf(data.store(0), row)};
        edit(data, row, {{Nombre, QStringLiteral("Beto")}, {Importe, Currency::fromInt(150)}});
        states << cellsOf(data.store(0), row);
        const int saved = data.log().length();
        edit(data, row, {{Memo, QString()}, {Coef, 2.25}});
        states << cellsOf(data.store(0), row);
        edit(data, row, {{Nombre, Variant::null()}, {Blob, QByteArray(40, 'z')}, {Importe, Currency::fromInt(90)}});
        states << cellsOf(data.store(0), row);
        ASSERT_EQ(data.log().length(), 3);
        const QStringList expected = c.nestedSent ? states[c.state] : states[c.state].mid(0, data.store(0).fieldCount() - 1);
        EXPECT_EQ(c.after(data, saved).join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}
