/*
 * Checks a sorted index of row ids against orders worked out by hand or by a plain sorted vector.
 * The index is given ids and reads their keys through a callback, so a test changes the key in its
 * row map first and then tells the index which row to insert, update or remove. The early tests
 * fix single rules such as null placement, stability and search modes. The later ones replay
 * seeded random changes on the index and on the vector, and compare the whole order after the
 * changes.
 */
#include "midas/DataSetIndex.h"

#include "common/Exceptions.h"
#include "midas/TextCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace DataSetIndexTests {

using RowId = DataSetIndex::RowId;

// Rows as a map from id to key values, standing in for a record store.
struct Rows
{
    std::map<RowId, VariantArray> values;

    // The callback holds a pointer to this Rows, not a copy, so it sees later changes to the
    // values, and the object must outlive it. The field number is a position in the row's array:
    // index fields must be listed in the same order as the values, and their names play no part in
    // the lookup. A row id that isn't in the map throws.
    DataSetIndex::KeyReader reader() const
    {
        return [this](RowId row, int field) { return values.at(row)[field]; };
    }
    // The map iterates in ascending id order, so an index built from this list starts with equal
    // keys in id order.
    std::vector<RowId> ids() const
    {
        std::vector<RowId> result;
        for (const auto& entry : values)
            result.push_back(entry.first);
        return result;
    }
};

QStringList firstKeys(const DataSetIndex& index)
{
    QStringList result;
    for (int p = 0; p < index.size(); ++p)
        result << index.keyAt(p, 0).toString();
    return result;
}

TEST(DataSetIndex, ParsesFieldListsWithDescendingAndCaseInsensitiveNames)
{
    // Blanks around a name are trimmed and the empty entry between the two semicolons is dropped,
    // leaving three fields. The descending and case-insensitive lists match names regardless of
    // case: "fecha" marks Fecha and "nombre" marks NOMBRE.
    const QList<IndexField> fields = ParseIndexFields(u" NOMBRE ;Fecha;;ID"_qs, u"fecha"_qs, u"nombre;ID"_qs);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].name, u"NOMBRE"_qs);
    EXPECT_TRUE(fields[0].caseInsensitive);
    EXPECT_FALSE(fields[0].descending);
    EXPECT_TRUE(fields[1].descending);
    EXPECT_FALSE(fields[1].caseInsensitive);
    EXPECT_TRUE(fields[2].caseInsensitive);

    // The two trailing flags apply to the whole list, so neither field has to be named in the
    // descending or case-insensitive lists.
    const QList<IndexField> all = ParseIndexFields(u"A;B"_qs, {}, {}, true, true);
    EXPECT_TRUE(all[0].descending && all[1].descending && all[0].caseInsensitive && all[1].caseInsensitive);
    EXPECT_TRUE(ParseIndexFields(QString()).isEmpty());
}

TEST(DataSetIndex, CaseInsensitiveIndexOrdersAsASpanishReader)
{
    Rows rows;
    // By code point Z (0x5A) comes before á (0xE1) and ñ (0xF1), which would give Zeta, ábaco,
    // ñandú. The expected order needs collation, where á sorts with a, and ñ comes before z.
    rows.values = {{0, {u"Zeta"}}, {1, {u"ñandú"}}, {2, {u"ábaco"}}};
    DataSetIndex ascending(ParseIndexFields(u"NOMBRE"_qs, {}, u"NOMBRE"_qs));
    ascending.build(rows.ids(), rows.reader());
    EXPECT_EQ(firstKeys(ascending), (QStringList{u"ábaco"_qs, u"ñandú"_qs, u"Zeta"_qs}));

    DataSetIndex descending(ParseIndexFields(u"NOMBRE"_qs, u"NOMBRE"_qs, u"NOMBRE"_qs));
    descending.build(rows.ids(), rows.reader());
    EXPECT_EQ(firstKeys(descending), (QStringList{u"Zeta"_qs, u"ñandú"_qs, u"ábaco"_qs}));
}

TEST(DataSetIndex, SortIsStableAndNullsComeFirst)
{
    Rows rows;
    rows.values = {{7, {2, u"x"}}, {3, {Variant::null(), u"y"}}, {5, {1, u"b"}}, {1, {2, u"a"}},
                   {9, {1, u"a"}}};
    DataSetIndex index({IndexField{u"N"_qs}});
    // The ids are passed out of numeric order to show that ties follow the build list and not the
    // id: rows 7 and 1 both hold 2, and 7 stays ahead of 1 because it was listed first.
    index.build({7, 3, 5, 1, 9}, rows.reader());
    EXPECT_EQ(index.order(), (std::vector<RowId>{3, 5, 9, 7, 1}));
    EXPECT_EQ(index.positionOf(7), 3);
    // An absent id gives -1 both when it lies among the indexed ids, like 4, and when it is far
    // above them, like 1000.
    EXPECT_EQ(index.positionOf(4), -1);
    EXPECT_EQ(index.positionOf(1000), -1);

    DataSetIndex twoFields({IndexField{u"N"_qs, true}, IndexField{u"T"_qs}});
    twoFields.build({7, 3, 5, 1, 9}, rows.reader());
    // Descending reverses the nulls as well, so row 3 goes last. The second field still ascends
    // within equal numbers: "a" of row 1 before "x" of row 7, then "a" of row 9 before "b" of row
    // 5.
    EXPECT_EQ(twoFields.order(), (std::vector<RowId>{1, 7, 9, 5, 3}));
}

class DataSetIndexFind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rows.values = {{0, {u"Pérez", 1}},  {1, {u"perez", 2}}, {2, {u"PEREZ", 3}}, {3, {u"Pereyra", 4}},
                       {4, {u"Gómez", 5}},   {5, {u"pérez", 6}}, {6, {Variant::null(), 7}}};
        caseInsensitive.build(rows.ids(), rows.reader());
        caseSensitive.build(rows.ids(), rows.reader());
        descending.build(rows.ids(), rows.reader());
    }
    // Turns a position into the row id it holds, so that a test can name the expected row without
    // knowing each index's order. A failed search becomes 999, an id that none of the rows has.
    RowId rowFound(const DataSetIndex& index, const VariantArray& keys, bool ci, bool partial)
    {
        const int position = index.find(keys, ci, partial);
        return position < 0 ? RowId(999) : index.order()[size_t(position)];
    }

    Rows rows;
    DataSetIndex caseInsensitive{ParseIndexFields(u"NOMBRE;ID"_qs, {}, u"NOMBRE"_qs)};
    DataSetIndex caseSensitive{ParseIndexFields(u"NOMBRE;ID"_qs)};
    DataSetIndex descending{ParseIndexFields(u"NOMBRE;ID"_qs, u"NOMBRE;ID"_qs, u"NOMBRE"_qs)};
};

TEST_F(DataSetIndexFind, FindsTheFirstMatchInEveryModeCombination)
{
    struct Case { Variant name; bool ci; bool partial; bool found; };
    // The search mode is independent of the index's own ordering, so each case runs on all three
    // indexes. Accents count even when case doesn't: "perez" can match rows 1 and 2 but not
    // "pérez" in row 5. "Perez" fails when case counts, because no row is spelled that way.
    const Case cases[] = {
        {u"perez", true, false, true},   {u"perez", false, false, true}, {u"PEREZ", false, false, true},
        {u"Perez", false, false, false}, {u"pérez", true, false, true},  {u"Pere", false, false, false},
        {u"Pere", false, true, true},    {u"PERE", true, true, true},    {u"PERE", false, true, true},
        {u"GÓM", true, true, true},      {u"Zapata", true, true, false}, {u"", false, true, true},
    };
    // The first position in the index's own order whose name matches, by Qt's
    // plain comparisons.
    auto reference = [](const DataSetIndex& index, const Case& c) {
        const Qt::CaseSensitivity cs = c.ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (int p = 0; p < index.size(); ++p) {
            // Null names are passed over here, so a text search must not stop at row 6 even where
            // that row comes first in the order.
            const Variant& key = index.keyAt(p, 0);
            if (key.isNull())
                continue;
            const QString name = key.toString();
            if (c.partial ? name.startsWith(c.name.toString(), cs) : name.compare(c.name.toString(), cs) == 0)
                return p;
        }
        return -1;
    };
    for (const Case& c : cases) {
        for (const DataSetIndex* index : {&caseInsensitive, &caseSensitive, &descending}) {
            const int expected = reference(*index, c);
            // Checks the hand-written table against the linear scan before the scan is used to
            // judge the index.
            EXPECT_EQ(expected >= 0, c.found) << c.name.debugText().toStdString();
            EXPECT_EQ(index->find({c.name}, c.ci, c.partial), expected)
                << c.name.debugText().toStdString() << " ci " << c.ci << " partial " << c.partial;
        }
    }
    // Searching for null is a real search: it finds the row with the null name, also in partial
    // mode, where no text prefix could match it.
    EXPECT_EQ(rowFound(caseSensitive, {Variant::null()}, false, false), 6u);
    EXPECT_EQ(rowFound(descending, {Variant::null()}, true, true), 6u);
}

TEST_F(DataSetIndexFind, FindsOnSeveralKeysAndRefusesTooManyKeys)
{
    // Ignoring case, rows 1 and 2 share the name, and the second key picks between them: ID 3
    // belongs to row 2. With case respected, PEREZ with ID 2 matches nothing, since ID 2 belongs
    // to "perez".
    EXPECT_EQ(rowFound(caseInsensitive, {u"PEREZ", 3}, true, false), 2u);
    EXPECT_EQ(rowFound(descending, {u"perez", 3}, true, false), 2u);
    EXPECT_EQ(rowFound(caseSensitive, {u"PEREZ", 2}, false, false), 999u);
    // Keys compare by value across numeric kinds, so an amount of 2 finds the integer 2 of row 1.
    EXPECT_EQ(rowFound(caseSensitive, {u"perez", Currency::fromInt(2)}, false, false), 1u);
    // With no keys there is nothing to tell rows apart, and the search returns the first position.
    EXPECT_EQ(rowFound(caseSensitive, {}, false, false), caseSensitive.order()[0]);
    // Fewer keys than fields is a valid search, but three keys on a two-field index is a caller's
    // error and throws.
    EXPECT_THROW(caseSensitive.find({u"a", 1, 2}, false, false), EAssertionFailed);
}

TEST(DataSetIndex, InsertAndRemoveKeepTheOrderOfAFullRebuild)
{
    Rows rows;
    // Forty rows share eleven key values, so each value has three or four rows and the order among
    // equals gets tested as well.
    for (RowId id = 0; id < 40; ++id)
        rows.values[id] = {int((id * 7) % 11)};
    DataSetIndex incremental({IndexField{u"N"_qs}});
    incremental.build({}, rows.reader());
    for (RowId id = 0; id < 40; ++id)
        incremental.insertRow(id, rows.reader());
    // A changed row moves after its new equals; removed rows disappear.
    rows.values[3] = {0};
    // Inserting an id that is already present moves it instead of adding it twice. Row 3 goes from
    // key 10 to key 0 and lands after rows 0, 11, 22 and 33.
    incremental.insertRow(3, rows.reader());
    incremental.removeRow(10);
    // Removing a row that is already gone, or one that was never there, changes nothing.
    incremental.removeRow(10);
    incremental.removeRow(500);

    std::vector<RowId> ids = rows.ids();
    ids.erase(std::find(ids.begin(), ids.end(), RowId(10)));
    ids.erase(std::find(ids.begin(), ids.end(), RowId(3)));
    // Listing row 3 last makes the stable build place it after its equals, which is where the
    // incremental move left it.
    ids.push_back(3);
    DataSetIndex rebuilt({IndexField{u"N"_qs}});
    rebuilt.build(ids, rows.reader());
    EXPECT_EQ(incremental.order(), rebuilt.order());
    for (int p = 0; p < incremental.size(); ++p)
        EXPECT_EQ(incremental.positionOf(incremental.order()[size_t(p)]), p);
    EXPECT_EQ(incremental.positionOf(10), -1);
}

TEST(DataSetIndex, RowIdsFarApartKeepTheirPositions)
{
    // The detail rows of one master: few rows with high ids; new rows may
    // have lower or higher ids than all of them.
    Rows rows;
    rows.values = {{90000, {3}}, {90003, {1}}, {5, {2}}, {200000, {0}}};
    DataSetIndex index({IndexField{u"N"_qs}});
    index.build({90000, 90003}, rows.reader());
    index.insertRow(5, rows.reader());
    index.insertRow(200000, rows.reader());
    EXPECT_EQ(index.order(), (std::vector<RowId>{200000, 90003, 5, 90000}));
    for (RowId row : {200000u, 90003u, 5u, 90000u})
        EXPECT_EQ(index.order()[size_t(index.positionOf(row))], row);
    // These absent ids lie below, just beside, between and above the indexed ones, where a lookup
    // by id range is most likely to mistake a neighbour for a match.
    for (RowId row : {0u, 4u, 6u, 90001u, 199999u, 200001u})
        EXPECT_EQ(index.positionOf(row), -1);
    index.removeRow(5);
    EXPECT_EQ(index.positionOf(5), -1);
    EXPECT_EQ(index.positionOf(90000), 2);
}

TEST(DataSetIndex, DuplicateRowInBuildIsAnInvariantFailure)
{
    Rows rows;
    rows.values = {{1, {1}}};
    DataSetIndex index({IndexField{u"N"_qs}});
    EXPECT_THROW(index.build({1, 1}, rows.reader()), EAssertionFailed);
}

// Random inserts, edits, removals and searches on numbers of mixed kinds
// (integers, large integers and amounts compared by value, doubles, nulls),
// ascending and descending, against a plain sorted list.
TEST(DataSetIndex, ChangesKeepTheOrderOfASimpleSortedList)
{
    // Small values drawn in several numeric kinds make many keys that are equal by value but
    // differ in type. The added 0.5 puts doubles strictly between the whole numbers. About one key
    // in twenty is null.
    const auto drawKey = [](std::mt19937& draw) -> Variant {
        const int value = int(draw() % 40);
        switch (draw() % 5) {
        case 0: return Variant(value);
        case 1: return Variant(qint64(value));
        case 2: return Variant(Currency::fromInt(value));
        case 3: return Variant(value + 0.5);
        default: return draw() % 4 == 0 ? Variant::null() : Variant(value);
        }
    };
    for (const unsigned seed : {1u, 2u, 3u, 17u, 99u, 2024u}) {
        std::mt19937 draw(seed);
        // Even seeds, 2 and 2024, reverse the first field; the second always ascends.
        const bool descending = seed % 2 == 0;
        const QList<IndexField> fields{IndexField{u"A"_qs, descending}, IndexField{u"B"_qs}};
        const auto compare = [&](const VariantArray& a, const VariantArray& b) {
            const int first = CompareValues(a[0], b[0], false);
            if (first != 0)
                return descending ? -first : first;
            return CompareValues(a[1], b[1], false);
        };
        Rows rows;
        std::vector<RowId> expected;
        // After every row whose keys are less than or equal to the row's.
        const auto place = [&](RowId row) {
            // The predicate is true for equal keys too, so the insertion point lies after the last
            // equal row. The binary search needs the vector to be sorted, so a row whose key has
            // changed must be erased before it is placed again.
            const auto at = std::partition_point(expected.begin(), expected.end(), [&](RowId other) {
                return compare(rows.values.at(other), rows.values.at(row)) <= 0;
            });
            expected.insert(at, row);
        };
        for (RowId id = 0; id < 300; ++id) {
            // The keys must be stored before the row is placed, because placing reads them back by
            // id. Braced initialisers evaluate from left to right, so a seed always draws the same
            // row.
            rows.values[id] = {drawKey(draw), Variant(int(draw() % 3))};
            place(id);
        }
        DataSetIndex index(fields);
        index.build(rows.ids(), rows.reader());
        ASSERT_EQ(index.order(), expected) << "seed " << seed;
        RowId nextId = 300;
        for (int step = 0; step < 3000; ++step) {
            const RowId row = expected.empty() ? 0 : expected[draw() % expected.size()];
            switch (draw() % 4) {
            case 0: { // an edit: a row whose keys sort as before keeps its place
                const VariantArray before = rows.values[row];
                // Half of the edits keep the first key, which makes edits that don't change the
                // sort position common enough to be tested.
                rows.values[row] = {draw() % 2 ? before[0] : drawKey(draw), Variant(int(draw() % 3))};
                if (compare(before, rows.values[row]) != 0) {
                    expected.erase(std::find(expected.begin(), expected.end(), row));
                    place(row);
                }
                index.updateRow(row, rows.reader());
                break;
            }
            case 1:
                rows.values[nextId] = {drawKey(draw), Variant(int(draw() % 3))};
                place(nextId);
                index.insertRow(nextId++, rows.reader());
                break;
            case 2:
                expected.erase(std::find(expected.begin(), expected.end(), row));
                index.removeRow(row);
                break;
            default: {
                const Variant key = drawKey(draw);
                // Only the first of the two fields is given, so the answer is the first row of the
                // whole run with that number, whatever its second key.
                const auto first = std::find_if(expected.begin(), expected.end(), [&](RowId other) {
                    return CompareValues(rows.values.at(other)[0], key, false) == 0;
                });
                const int want = first == expected.end() ? -1 : int(first - expected.begin());
                ASSERT_EQ(index.find({key}, false, false), want) << "seed " << seed << ", step " << step;
                break;
            }
            }
            ASSERT_EQ(index.order(), expected) << "seed " << seed << ", step " << step;
        }
        for (int p = 0; p < index.size(); ++p)
            ASSERT_EQ(index.positionOf(expected[size_t(p)]), p);
    }
}

// An edit of the row at a known position, or at a position that no longer
// holds it, lands where a plain sorted list puts it, and a deletion takes out
// that row only: amounts with duplicates and nulls, then a text key that
// turns the numeric shortcut off.
TEST(DataSetIndex, UpdateAtAPositionMatchesASortedList)
{
    for (const unsigned seed : {4u, 8u, 15u}) {
        SCOPED_TRACE(seed);
        std::mt19937 draw(seed);
        const auto drawAmount = [&]() -> Variant {
            return draw() % 10 == 0 ? Variant::null() : Variant(Currency::fromInt(int(draw() % 50)));
        };
        Rows rows;
        for (RowId id = 0; id < 2000; ++id)
            rows.values[id] = {drawAmount()};
        DataSetIndex index({IndexField{u"IMPORTE"_qs}});
        index.build(rows.ids(), rows.reader());
        // The reference starts as a copy of the index's own built order, so this test judges the
        // later changes and not the build itself.
        std::vector<RowId> expected = index.order().toVector();
        const auto move = [&](RowId row) {
            expected.erase(std::find(expected.begin(), expected.end(), row));
            expected.insert(std::partition_point(expected.begin(), expected.end(), [&](RowId other) {
                return CompareValues(rows.values.at(other)[0], rows.values.at(row)[0], false) <= 0;
            }), row);
        };
        for (int step = 0; step < 1500; ++step) {
            const int position = int(draw() % expected.size());
            const RowId row = expected[size_t(position)];
            if (step % 7 == 3) { // a deletion, at the row's position or at a wrong one
                expected.erase(expected.begin() + position);
                // The id decides which row goes and the position is only a hint. Step 3 is odd and
                // passes the true position; step 10 is even and passes the next one, which is one
                // past the end when the row is last. A row found at the wrong position must stay.
                index.removeRowAt(step % 2 ? position : position + 1, row);
                ASSERT_EQ(index.order(), expected) << "step " << step;
                ASSERT_EQ(index.positionOf(row), -1);
                continue;
            }
            const VariantArray before = rows.values[row];
            rows.values[row] = {step == 1200 ? Variant(u"texto"_qs) : drawAmount()};
            if (CompareValues(before[0], rows.values[row][0], false) != 0)
                move(row);
            // Steps divisible by five pass the position of the following row, wrapping to 0 after
            // the last, so the index has to find the row by its id.
            const int given = step % 5 == 0 ? (position + 1) % int(expected.size()) : position;
            const int placed = index.updateRowAt(given, row, rows.reader());
            ASSERT_EQ(index.order(), expected) << "step " << step;
            // The returned value is the position after the move, so a caller can follow the row
            // without a second lookup.
            ASSERT_EQ(placed, index.positionOf(row));
        }
    }
}

// A single number key places rows by the numbers kept beside them alone:
// ascending and descending, with nulls, duplicates and the lowest 64-bit
// number (which sorts after the nulls), over enough rows for many blocks.
TEST(DataSetIndex, SingleNumberKeyPlacesRowsAsASortedList)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const bool descending : {false, true}) {
        for (const unsigned seed : {5u, 23u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (descending ? ", descending" : ""));
            std::mt19937 draw(seed);
            // One key in twelve is null and one in twelve is the lowest number, so both form long
            // runs side by side and any mix-up between them shows in the order.
            const auto drawKey = [&]() -> Variant {
                switch (draw() % 12) {
                case 0: return Variant::null();
                case 1: return Variant(lowest);
                default: return Variant(qint64(draw() % 3000));
                }
            };
            // Also true for equal keys, which makes the insertion point below fall after a run of
            // equals. Negating the comparison for descending keeps that rule in both directions.
            const auto sortsBefore = [&](const Variant& a, const Variant& b) {
                const int c = CompareValues(a, b, false);
                return (descending ? -c : c) <= 0;
            };
            Rows rows;
            for (RowId id = 0; id < 3000; ++id)
                rows.values[id] = {drawKey()};
            DataSetIndex index({IndexField{u"N"_qs, descending}});
            index.build(rows.ids(), rows.reader());
            std::vector<RowId> expected = index.order().toVector();
            const auto place = [&](RowId row) {
                expected.insert(std::partition_point(expected.begin(), expected.end(), [&](RowId other) {
                    return sortsBefore(rows.values.at(other)[0], rows.values.at(row)[0]);
                }), row);
            };
            RowId nextId = 3000;
            for (int step = 0; step < 4000; ++step) {
                const int position = int(draw() % expected.size());
                const RowId row = expected[size_t(position)];
                if (step % 3 == 0) { // a new row
                    rows.values[nextId] = {drawKey()};
                    place(nextId);
                    index.insertRow(nextId++, rows.reader());
                } else { // an edit: a row whose key sorts as before keeps its place
                    const Variant before = rows.values[row][0];
                    rows.values[row] = {drawKey()};
                    if (CompareValues(before, rows.values[row][0], false) != 0) {
                        expected.erase(std::find(expected.begin(), expected.end(), row));
                        place(row);
                    }
                    // At the row's position, as a dataset's current row, or by its id.
                    if (step % 3 == 1) {
                        const int placed = index.updateRowAt(position, row, rows.reader());
                        ASSERT_EQ(placed, index.positionOf(row));
                    } else {
                        index.updateRow(row, rows.reader());
                    }
                }
                ASSERT_EQ(index.order(), expected) << "step " << step;
            }
            EXPECT_EQ(index.find({Variant(lowest)}, false, false),
                      int(std::find_if(expected.begin(), expected.end(), [&](RowId r) {
                              return rows.values.at(r)[0] == Variant(lowest);
                          }) - expected.begin()));
            // A key's rows are one run, found as the positions around it.
            for (const Variant& key : {Variant(lowest), Variant::null(), Variant(qint64(0)), Variant(qint64(1500)),
                                       Variant(qint64(2999)), Variant(qint64(5000)), Variant(qint64(-1))}) {
                const auto equal = [&](RowId r) { return CompareValues(rows.values.at(r)[0], key, false) == 0; };
                const auto first = std::find_if(expected.begin(), expected.end(), equal);
                const auto end = std::find_if_not(first, expected.end(), equal);
                const int at = int(first - expected.begin());
                // The range is half-open: a run at positions 250 to 253 is expected as (250, 254).
                const int past = first == expected.end() ? at : int(end - expected.begin());
                const auto [low, high] = index.equalRange({key});
                // For a key without rows only the emptiness of the range is checked, not where it
                // lies.
                if (past == at)
                    EXPECT_EQ(low, high) << key.toString().toStdString();
                else
                    EXPECT_EQ(std::pair(low, high), std::pair(at, past)) << key.toString().toStdString();
            }
        }
    }
}

// Rows ranked by id: between merges a changed row goes after its equals; the
// merge puts every run of equals back in id order, whichever runs a row left
// or joined since. A one-number key (its own shortcut) and a two-field key;
// few values make long runs, many make pairs.
TEST(DataSetIndex, EqualsReturnToIdOrderWhenMerged)
{
    struct Case
    {
        unsigned seed;
        bool twoFields;
        int values;
    };
    // With 1500 rows, 4 values give runs of about 375 rows and 400 values give about 4. The text
    // key doubles the combinations, so the last two cases average about 188 and 2.5 rows.
    for (const Case& c : {Case{7, false, 4}, Case{8, false, 400}, Case{9, true, 4}, Case{10, true, 300}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        std::mt19937 draw(c.seed);
        // The edits worth drawing touch few rows: a row that joined a run and
        // left it again before the merge, beside rows that joined after it.
        const auto drawRow = [&](const std::vector<RowId>& order) {
            // Half of the draws pick from ids 0 to 39, so the same few rows are edited again and
            // again. Such an id may have been removed already, which the caller has to check.
            return draw() % 2 ? order[draw() % order.size()] : RowId(draw() % 40);
        };
        const auto drawKeys = [&]() -> VariantArray {
            const Variant amount(Currency::fromInt(int(draw() % unsigned(c.values))));
            return c.twoFields ? VariantArray{Variant(QStringLiteral("K%1").arg(draw() % 2)), amount}
                               : VariantArray{amount};
        };
        QList<IndexField> fields{IndexField{u"A"_qs}};
        if (c.twoFields)
            fields.prepend(IndexField{u"T"_qs});
        // Compares field by field and lets the first difference decide. Equal arrays give false
        // both ways, and the code below uses that to recognise a tie.
        const auto keysBefore = [&](const VariantArray& a, const VariantArray& b) {
            for (qsizetype f = 0; f < a.size(); ++f) {
                if (const int cmp = CompareValues(a[f], b[f], false))
                    return cmp < 0;
            }
            return false;
        };
        Rows rows;
        for (RowId id = 0; id < 1500; ++id)
            rows.values[id] = drawKeys();
        DataSetIndex index(fields);
        index.build(rows.ids(), rows.reader());
        // Set after a build from ascending ids, so the equal rows already stand in id order when
        // the ranking begins.
        index.setEqualsRankById(true);
        std::vector<RowId> expected = index.order().toVector();
        const auto placeAfterEquals = [&](RowId row) {
            expected.insert(std::partition_point(expected.begin(), expected.end(), [&](RowId other) {
                return !keysBefore(rows.values.at(row), rows.values.at(other));
            }), row);
        };
        RowId nextId = 1500;
        for (int step = 0; step < 3000; ++step) {
            RowId row = drawRow(expected);
            // Falls back to the first row when the drawn id was removed. This works because a
            // removal below also erases the row's values from the map.
            if (!rows.values.count(row))
                row = expected.front();
            switch (draw() % 8) {
            case 0: // appended
                rows.values[nextId] = drawKeys();
                placeAfterEquals(nextId);
                index.insertRow(nextId++, rows.reader());
                break;
            case 1:
                expected.erase(std::find(expected.begin(), expected.end(), row));
                index.removeRow(row);
                rows.values.erase(row);
                break;
            case 2: // merged
                // The rank of a row is its own id, so a run that stands as 12, 40, 7 after edits
                // becomes 7, 12, 40.
                index.orderEqualsBy([](RowId id) { return qint64(id); });
                std::stable_sort(expected.begin(), expected.end(), [&](RowId a, RowId b) {
                    // Ids break the tie only when neither row's keys come before the other's;
                    // otherwise the keys alone decide.
                    return keysBefore(rows.values.at(a), rows.values.at(b)) ||
                           (!keysBefore(rows.values.at(b), rows.values.at(a)) && a < b);
                });
                ASSERT_TRUE(index.equalsInBuiltOrder());
                break;
            default: {
                const VariantArray before = rows.values[row];
                rows.values[row] = drawKeys();
                // A row moves only if its keys really differ. An edit that draws the same keys
                // keeps its place inside the run, even where that isn't id order.
                if (keysBefore(before, rows.values[row]) || keysBefore(rows.values[row], before)) {
                    expected.erase(std::find(expected.begin(), expected.end(), row));
                    placeAfterEquals(row);
                }
                index.updateRow(row, rows.reader());
            }
            }
            ASSERT_EQ(index.order(), expected) << "step " << step;
        }
    }
}

} // namespace DataSetIndexTests
