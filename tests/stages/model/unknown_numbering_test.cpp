#include "model/unknown_numbering.h"

#include <algorithm>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace orv::model {
namespace {

constexpr int R = kRestrained;
constexpr int N = kNoStiffness;

// Nodes 1 (fixed) - 2 - 3 - 4 (fixed): a portal frame.
Model Portal() {
    Model m;
    m.nodes = {{1, 0, 0}, {2, 0, 3}, {3, 4, 3}, {4, 4, 0}};
    m.materials = {{1, 1, 1, 0}};
    m.sections = {{1, 1, 1, 0}};
    m.members = {{1, 1, 2, 1, 1}, {2, 2, 3, 1, 1}, {3, 3, 4, 1, 1}};
    m.restraints = {{1, true, true, true}, {4, true, true, true}};
    return m;
}

// A regular frame of `storeys` x `bays`, node ids shuffled and the nodes listed by id, so that
// neither says where a node is.
Model ShuffledFrame(int storeys, int bays) {
    const int columns = bays + 1;
    std::vector<int> ids((storeys + 1) * columns);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    const auto id = [&](int floor, int column) { return ids[floor * columns + column]; };
    Model m;
    for (int floor = 0; floor <= storeys; ++floor) {
        for (int column = 0; column < columns; ++column) {
            m.nodes.push_back({id(floor, column), column * 5.0, floor * 3.0});
            if (floor == 0) {
                m.restraints.push_back({id(floor, column), true, true, true});
                continue;
            }
            m.members.push_back({static_cast<int>(m.members.size()) + 1, id(floor - 1, column),
                                 id(floor, column), 1, 1});
            if (column > 0) {
                m.members.push_back({static_cast<int>(m.members.size()) + 1, id(floor, column - 1),
                                     id(floor, column), 1, 1});
            }
        }
    }
    std::sort(m.nodes.begin(), m.nodes.end(),
              [](const Node& a, const Node& b) { return a.id < b.id; });
    return m;
}

TEST(UnknownNumbering, RestrainedComponentsAreNotUnknowns) {
    const UnknownNumbering u = NumberUnknowns(Portal());
    EXPECT_EQ(u.count, 6);
    EXPECT_EQ(u.ofNode[0], (std::array<int, 3>{R, R, R}));
    EXPECT_EQ(u.ofNode[3], (std::array<int, 3>{R, R, R}));
}

TEST(UnknownNumbering, ARotationEveryMemberEndReleasesHasNoStiffness) {
    Model m = Portal();
    m.members[1].hingeJ = true;
    EXPECT_EQ(NumberUnknowns(m).count, 6); // one hinge: the column still turns the node
    m.members[2].hingeI = true;
    const UnknownNumbering u = NumberUnknowns(m);
    EXPECT_EQ(u.count, 5);
    EXPECT_EQ(u.ofNode[2][kRz], N);
    EXPECT_GE(u.ofNode[2][kUx], 0);
}

TEST(UnknownNumbering, ANodeNothingReachesHasNoUnknownsButWhatItsSpringsHold) {
    Model m = Portal();
    m.nodes.push_back({9, 10, 10});
    m.springs.push_back({9, 0, 100, 0});
    const UnknownNumbering u = NumberUnknowns(m);
    EXPECT_EQ(u.count, 7);
    EXPECT_EQ(u.ofNode[4][kUx], N);
    EXPECT_GE(u.ofNode[4][kUy], 0);
    EXPECT_EQ(u.ofNode[4][kRz], N);
}

TEST(UnknownNumbering, EveryUnknownNumberIsUsedOnce) {
    const UnknownNumbering u = NumberUnknowns(ShuffledFrame(6, 4));
    std::vector<int> used;
    for (const auto& node : u.ofNode) {
        for (const int unknown : node) {
            if (unknown >= 0) {
                used.push_back(unknown);
            }
        }
    }
    std::sort(used.begin(), used.end());
    std::vector<int> expected(static_cast<std::size_t>(u.count));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(used, expected);
}

TEST(UnknownNumbering, ShuffledNodeNumbersStillGiveANarrowBand) {
    const int bays = 3;
    const Model m = ShuffledFrame(40, bays);
    const BandFigures band = MeasureBand(m, NumberUnknowns(m));
    // Numbered floor by floor the band spans about two floors of nodes; numbered as the user's
    // shuffled ids fall it would span most of the frame (some 500 unknowns).
    EXPECT_LE(band.halfBandwidth, 3 * 2 * (bays + 1) + 2);
    EXPECT_GT(band.halfBandwidth, 0);
}

TEST(UnknownNumbering, BandFiguresOfACantilever) {
    Model m;
    m.nodes = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}};
    m.members = {{1, 1, 2, 1, 1}, {2, 2, 3, 1, 1}};
    m.restraints = {{1, true, true, true}};
    const UnknownNumbering u = NumberUnknowns(m);
    ASSERT_EQ(u.count, 6);
    const BandFigures band = MeasureBand(m, u);
    EXPECT_EQ(band.halfBandwidth, 5);
    // Columns of the six unknowns reach up to the first unknown of the pair of nodes they
    // belong to: 1 + 2 + 3 + 4 + 5 + 6 for a full 6 x 6 block through node 2 and node 3.
    EXPECT_EQ(band.profile, 21);
}

} // namespace
} // namespace orv::model
