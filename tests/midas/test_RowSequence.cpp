/*
 * Compares a sequence of row ids, stored in blocks, with a plain vector that undergoes the same
 * changes. Random inserts, removals and reloads are applied to both, and the order, the positions,
 * and the tags and leads carried beside the rows must then agree. Row ids come from a counter that
 * only grows, so an id is not given out twice in a run. The seeds are fixed, which makes a failing
 * run repeatable, and SCOPED_TRACE adds the seed to the failure message.
 */
#include "midas/RowSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace RowSequenceTest {

using RowId = RowSequence::RowId;

// Every position and every row of the sequence against a plain vector.
void expectSame(const RowSequence& sequence, const std::vector<RowId>& expected, RowId highestRow)
{
    // The size is checked first because the loops below index by it. A failed ASSERT leaves only
    // this helper; the calling test goes on, marked as failed.
    ASSERT_EQ(sequence.size(), int(expected.size()));
    ASSERT_EQ(sequence.toVector(), expected);
    ASSERT_EQ(sequence.ascending(), std::is_sorted(expected.begin(), expected.end()));
    // Position by row id, with -1 for ids not in the list, the answer positionOf must give for
    // them. The table is indexed by id, so highestRow must be at least the highest id in the list.
    std::vector<int> positions(size_t(highestRow) + 1, -1);
    for (size_t p = 0; p < expected.size(); ++p) {
        positions[expected[p]] = int(p);
        ASSERT_EQ(sequence.at(int(p)), expected[p]) << "at " << p;
    }
    for (RowId row = 0; row <= highestRow; ++row)
        ASSERT_EQ(sequence.positionOf(row), positions[row]) << "row " << row;
    int walked = 0;
    // Starts a third of the way in, to prove that an iterator can begin inside the sequence and
    // still reach the end: with 10 rows it starts at 3 and walks 7.
    for (auto it = sequence.iteratorAt(int(expected.size()) / 3); it != sequence.end(); ++it)
        ++walked;
    EXPECT_EQ(walked, int(expected.size()) - int(expected.size()) / 3);
}

} // namespace RowSequenceTest

using namespace RowSequenceTest;

// Inserts at any place, appends, removals (of rows present and absent),
// bulk removals and reloads, in runs long enough to split blocks, empty them
// and fall back to one block.
TEST(RowSequence, KeepsTheOrderOfAPlainListThroughRandomChanges)
{
    struct Case
    {
        unsigned seed;
        int steps;
        int initialRows;
    };
    // The runs begin with different sizes, from an empty sequence to one loaded with 5000 shuffled
    // rows.
    for (const Case& c : {Case{1, 6000, 0}, Case{7, 6000, 2000}, Case{42, 3000, 600}, Case{2024, 9000, 5000}}) {
        SCOPED_TRACE(c.seed);
        std::mt19937 random(c.seed);
        std::vector<RowId> expected;
        RowId nextRow = 0;
        for (int i = 0; i < c.initialRows; ++i)
            expected.push_back(nextRow++);
        std::shuffle(expected.begin(), expected.end(), random);
        RowSequence sequence(expected);
        for (int step = 0; step < c.steps; ++step) {
            // Of 100 choices, 35 insert at a position, 10 append, 10 insert before a row, 42
            // remove a row, 2 remove in bulk and 1 reloads. An empty list forces an insert,
            // because the later branches take a remainder by its size or by nextRow, which must
            // not be zero.
            const int choice = int(random() % 100);
            if (choice < 35 || expected.empty()) {
                // One more than the size, so that the place after the last row can be drawn too:
                // with 3 rows the position is 0 to 3.
                const int position = int(random() % (expected.size() + 1));
                expected.insert(expected.begin() + position, nextRow);
                sequence.insert(position, nextRow++);
            } else if (choice < 45) {
                expected.push_back(nextRow);
                sequence.append(nextRow++);
            } else if (choice < 55) {
                // One time in four there is no row to insert before. The search in the vector then
                // ends at its end, so the sequence must append.
                const RowId before = random() % 4 == 0 ? RowSequence::NoRow : expected[random() % expected.size()];
                const auto at = std::find(expected.begin(), expected.end(), before);
                expected.insert(at, nextRow);
                sequence.insertBefore(before, nextRow++);
            } else if (choice < 97) {
                // An id of nextRow + 5 has not been given out yet, and an id drawn below nextRow
                // may have been removed earlier. Both kinds must make erase return false and
                // change nothing.
                const RowId row = random() % 10 == 0 ? nextRow + 5 : RowId(random() % nextRow);
                const auto found = std::find(expected.begin(), expected.end(), row);
                const bool present = found != expected.end();
                if (present)
                    expected.erase(found);
                ASSERT_EQ(sequence.erase(row), present);
            } else if (choice < 99) {
                const RowId modulus = RowId(2 + random() % 5);
                // A divisor from 2 to 6, so that a bulk removal takes rows scattered over the
                // whole sequence: with 3 it takes the ids 0, 3, 6 and so on.
                std::erase_if(expected, [&](RowId row) { return row % modulus == 0; });
                sequence.eraseIf([&](RowId row) { return row % modulus == 0; });
            } else {
                sequence.assign(expected);
            }
            // The full comparison visits each row several times, so it runs once in 500 steps and
            // after the last one. Going five ids past nextRow also checks ids never given out.
            if (step % 500 == 0 || step == c.steps - 1)
                expectSame(sequence, expected, nextRow + 5);
        }
        // Emptied one row at a time from the front, as deleting every row does.
        while (!expected.empty()) {
            ASSERT_TRUE(sequence.erase(expected.front()));
            expected.erase(expected.begin());
        }
        expectSame(sequence, expected, nextRow);
    }
}

// A tagged sequence keeps each row's tag beside it through inserts, removals,
// block splits and merges, bulk removals and reloads.
TEST(RowSequence, KeepsEachRowsTagThroughRandomChanges)
{
    // A tag can be worked out from its row, so one that strays to another row shows up without a
    // second list: row 2 must carry 17.
    const auto tagOf = [](RowId row) { return quint32(row * 7u + 3u); };
    const auto expectTags = [&](const RowSequence& sequence, const std::vector<RowId>& expected) {
        ASSERT_EQ(sequence.toVector(), expected);
        for (int rank = 0; rank < sequence.blockCount(); ++rank) {
            const std::vector<RowId>& rows = sequence.block(rank);
            const std::vector<quint32>& tags = sequence.blockTags(rank);
            // Rows and tags are parallel vectors within a block, so a split or merge that moved
            // one and not the other would show here.
            ASSERT_EQ(rows.size(), tags.size()) << "block " << rank;
            for (size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(tags[i], tagOf(rows[i])) << "row " << rows[i];
        }
    };
    for (const unsigned seed : {3u, 11u, 99u, 4096u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<RowId> expected;
        RowId nextRow = 0;
        for (int i = 0; i < int(random() % 3000); ++i)
            expected.push_back(nextRow++);
        std::shuffle(expected.begin(), expected.end(), random);
        RowSequence sequence;
        const auto reload = [&] {
            std::vector<quint32> tags;
            for (RowId row : expected)
                tags.push_back(tagOf(row));
            // Tags are handed over in the order of the rows, one for each.
            sequence.assign(expected, tags);
        };
        reload();
        ASSERT_TRUE(sequence.tagged());
        for (int step = 0; step < 6000; ++step) {
            const int choice = int(random() % 100);
            if (choice < 50 || expected.empty()) {
                const int position = int(random() % (expected.size() + 1));
                expected.insert(expected.begin() + position, nextRow);
                sequence.insert(position, nextRow, tagOf(nextRow));
                // Incremented on its own line because the call above uses nextRow twice, and the
                // order in which arguments are evaluated is not fixed.
                ++nextRow;
            } else if (choice < 97) {
                const RowId row = RowId(random() % nextRow);
                const auto found = std::find(expected.begin(), expected.end(), row);
                const bool present = found != expected.end();
                if (present)
                    expected.erase(found);
                ASSERT_EQ(sequence.erase(row), present);
            } else if (choice < 99) {
                const RowId modulus = RowId(2 + random() % 5);
                std::erase_if(expected, [&](RowId row) { return row % modulus == 0; });
                sequence.eraseIf([&](RowId row) { return row % modulus == 0; });
                // A bulk removal must not turn the sequence into an untagged one.
                ASSERT_TRUE(sequence.tagged());
            } else {
                reload();
            }
            if (step % 500 == 0)
                expectTags(sequence, expected);
        }
        while (!expected.empty()) {
            ASSERT_TRUE(sequence.erase(expected.back()));
            expected.pop_back();
        }
        expectTags(sequence, expected);
        // A sequence emptied row by row must still take a tagged row at position 0.
        sequence.insert(0, nextRow, tagOf(nextRow));
        expectTags(sequence, {nextRow});
    }
}

// Leads travel with their rows like tags, and a row taken out at a place
// found by position leaves the same sequence as one taken out by id.
TEST(RowSequence, LeadsAndPlacesFollowTheirRows)
{
    // Leads are signed 64-bit numbers that fall as the id rises, row 2 giving -1949, so they
    // cannot be confused with ids or tags.
    const auto leadOf = [](RowId row) { return qint64(row) * -977 + 5; };
    for (const unsigned seed : {5u, 77u, 1234u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<RowId> expected;
        RowId nextRow = 0;
        for (int i = 0; i < 1500; ++i)
            expected.push_back(nextRow++);
        std::shuffle(expected.begin(), expected.end(), random);
        std::vector<quint32> tags;
        std::vector<qint64> leads;
        for (RowId row : expected) {
            tags.push_back(row + 1);
            leads.push_back(leadOf(row));
        }
        RowSequence sequence;
        // Rows, tags and leads are three lists in the same order; entry i of each belongs to the
        // same row.
        sequence.assign(expected, tags, leads);
        for (int step = 0; step < 4000; ++step) {
            if (random() % 2 == 0 || expected.empty()) {
                const int position = int(random() % (expected.size() + 1));
                expected.insert(expected.begin() + position, nextRow);
                sequence.insert(position, nextRow, nextRow + 1, leadOf(nextRow));
                ++nextRow;
            } else {
                const int position = int(random() % expected.size());
                // The place is found after the last change and used up by its own removal, so none
                // is carried over a change that could shift the blocks.
                const RowSequence::Place place = sequence.locate(position);
                ASSERT_EQ(sequence.rowAt(place), expected[size_t(position)]);
                ASSERT_EQ(sequence.tagAt(place), expected[size_t(position)] + 1);
                sequence.removeAt(place);
                expected.erase(expected.begin() + position);
            }
        }
        ASSERT_EQ(sequence.toVector(), expected);
        for (int rank = 0; rank < sequence.blockCount(); ++rank) {
            const std::vector<RowId>& rows = sequence.block(rank);
            ASSERT_EQ(sequence.blockLeads(rank).size(), rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(sequence.blockLeads(rank)[i], leadOf(rows[i])) << "row " << rows[i];
        }
        // Samples one position in 97, from 0 on, which keeps the reverse lookup cheap while still
        // reaching across the blocks.
        for (size_t p = 0; p < expected.size(); p += 97)
            ASSERT_EQ(sequence.positionOf(expected[p]), int(p));
    }
}

// The block last looked up is remembered across inserts and removals: a
// lookup right after each change, near it or far from it, finds the row a
// plain list holds there.
TEST(RowSequence, LookupsBetweenChangesFindTheirRows)
{
    for (const unsigned seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Ids equal positions at the start, so the sequence begins in ascending order.
        std::vector<RowId> expected(3000);
        for (RowId row = 0; row < expected.size(); ++row)
            expected[row] = row;
        RowSequence sequence(expected);
        RowId nextRow = RowId(expected.size());
        for (int step = 0; step < 8000; ++step) {
            // The lookup before the change makes the sequence remember a block, which the change
            // may then shift, split or shrink.
            const int looked = int(random() % expected.size());
            ASSERT_EQ(sequence.at(looked), expected[size_t(looked)]) << "step " << step;
            // Changes before, at and after the block looked up.
            const int spread = random() % 2 ? 40 : int(expected.size());
            // With a spread of 40 the change falls from 40 before to 39 after the row looked up,
            // likely in or next to the same block; the other spread can reach any position. The
            // clamp keeps it on an existing row.
            const int position = std::clamp(looked + int(random() % unsigned(2 * spread)) - spread, 0,
                                            int(expected.size()) - 1);
            // Below 100 rows the step always inserts, so the list cannot run empty and the
            // remainders and clamps stay valid.
            if (random() % 2 || expected.size() < 100) {
                expected.insert(expected.begin() + position, nextRow);
                sequence.insert(position, nextRow++);
            } else {
                ASSERT_TRUE(sequence.erase(expected[size_t(position)]));
                expected.erase(expected.begin() + position);
            }
            // Looks within two rows of the first lookup, where a remembered block with an outdated
            // start would give a neighbouring row.
            const int after = std::clamp(looked + int(random() % 5) - 2, 0, int(expected.size()) - 1);
            ASSERT_EQ(sequence.at(after), expected[size_t(after)]) << "step " << step;
            // Rows appended in id order compare by id until one comes in before a higher one.
            ASSERT_EQ(sequence.ascending(), std::is_sorted(expected.begin(), expected.end())) << "step " << step;
        }
    }
}
