/*
 * Checks IdIndex built whole by IndexItems against a plain linear search, then filled one Add at a
 * time against positions worked out by hand.
 */
#include "model/id_index.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace orv::model {
namespace {

// Numbers as spreadsheets give them, 1 to n, and numbers that no table could hold.
TEST(IdIndex, FindsTheFirstItemOfEachNumberHoweverTheNumbersSpread) {
    const std::vector<std::vector<int>> layouts = {
        {1, 2, 3, 4, 5, 3},
        {7, 1000000000, -5, 7, 1000000000},
        {INT_MAX, INT_MIN, 0, INT_MIN},
        {-3, -2, -1, -2},
    };
    for (const std::vector<int>& ids : layouts) {
        const IdIndex index = IndexItems(ids, [](int id) { return id; });
        for (std::size_t k = 0; k < ids.size(); ++k) {
            // The lowest position with the same number is expected: in the first layout the 3 at
            // position 5 must give 2. The scan stops at k at the latest, so it needs no bound.
            std::size_t first = 0;
            while (ids[first] != ids[k]) {
                ++first;
            }
            EXPECT_EQ(index.Find(ids[k]), first) << "id " << ids[k];
        }
        // No layout holds these, though several lie right beside a stored number, as 6 after 5 or
        // -4 before -3.
        for (const int absent : {6, 8, -4, 999999999, INT_MAX - 1, INT_MIN + 1}) {
            EXPECT_FALSE(index.Contains(absent)) << "id " << absent;
        }
    }
}

TEST(IdIndex, TakesNumbersBeyondItsLayout) {
    const std::vector<int> ids = {10, 11, 12};
    IdIndex index(ids, [](int id) { return id; });
    EXPECT_EQ(index.Add(11, 0), 0u);
    EXPECT_EQ(index.Add(500000, 1), 1u);
    EXPECT_EQ(index.Add(-7, 2), 2u);
    EXPECT_EQ(index.Add(500000, 3), 1u); // the first stays
    EXPECT_EQ(index.Find(500000), 1u);
    EXPECT_EQ(index.Find(-7), 2u);
    // The constructor was given 12, but only Add makes a number findable.
    EXPECT_EQ(index.Find(12), IdIndex::kNone);
    EXPECT_EQ(IdIndex().Find(1), IdIndex::kNone);
}

} // namespace
} // namespace orv::model
