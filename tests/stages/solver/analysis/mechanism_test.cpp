// Frames free to move: the error names the nodes and components that move, and nothing is
// solved. Frames whose nodes only look loose (a pin where every member is hinged) are not.
#include "frame_fixture.h"
#include "solver/analysis/mechanism.h"

namespace orv::solver::testing {
namespace {

using model::LoadDirection;

struct MechanismCase {
    const char* name;
    ModelBuilder model;
    std::vector<FreeNode> expected;
};

std::vector<FreeNode> FreeNodesOf(const ModelBuilder& b) {
    try {
        Analyse(Build(b));
    } catch (const MechanismError& e) {
        return e.freeNodes();
    }
    ADD_FAILURE() << "no mechanism reported";
    return {};
}

std::vector<MechanismCase> Cases() {
    std::vector<MechanismCase> cases;
    {
        // A beam on two rollers slides sideways.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 3, 0).Node(3, 6, 0).Member(1, 1, 2).Member(2, 2, 3);
        b.Support(1, 0, 1, 0).Support(3, 0, 1, 0).NodalLoad("1", 2, 0, -1, 0);
        cases.push_back(
            {"rollers",
             b,
             {{1, {true, false, false}}, {2, {true, false, false}}, {3, {true, false, false}}}});
    }
    {
        // Two pinned bars in a line with a hinge between them: the middle node drops.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 3, 0).Node(3, 6, 0).Member(1, 1, 2, false, true);
        b.Member(2, 2, 3, true, false).Support(1, 1, 1, 0).Support(3, 1, 1, 0);
        cases.push_back(
            {"hinge chain",
             b,
             {{1, {false, false, true}}, {2, {false, true, false}}, {3, {false, false, true}}}});
    }
    {
        // The same along a slope whose direction cosines do not round exactly: the middle node
        // moves across the line.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 1, 3).Node(3, 2, 6).Member(1, 1, 2, false, true);
        b.Member(2, 2, 3, true, false).Support(1, 1, 1, 0).Support(3, 1, 1, 0);
        cases.push_back(
            {"sloping hinge chain",
             b,
             {{1, {false, false, true}}, {2, {true, true, false}}, {3, {false, false, true}}}});
    }
    {
        // A pin-jointed triangle on a single pin spins about it.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 1, 3).Node(3, 2.5, 6.1).Member(1, 1, 2, true, true);
        b.Member(2, 2, 3, true, true).Member(3, 1, 3, true, true).Support(1, 1, 1, 0);
        cases.push_back(
            {"spinning truss", b, {{2, {true, true, false}}, {3, {true, true, false}}}});
    }
    {
        // A column hinged at a pinned base, nothing else: it falls over.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2, true, false).Support(1, 1, 1, 0);
        cases.push_back({"hinged column", b, {{2, {true, false, true}}}});
    }
    // Four hinges let a portal sway, and a beam made rigid with a huge modulus does not stop it:
    // its vanishing pivot is a motion that strains no member, not rounding.
    for (const double beamModulus : {kE, 1e19}) {
        cases.push_back({beamModulus == kE ? "four-hinge portal" : "four-hinge portal, rigid beam",
                         FourHingePortal(beamModulus),
                         {{2, {true, false, true}}, {3, {true, false, true}}}});
    }
    {
        // A load on a node with nothing attached.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 4, 0).Node(7, 9, 9).Member(1, 1, 2).Support(1, 1, 1, 1);
        b.NodalLoad("1", 7, 0, -3, 0);
        cases.push_back({"loose node", b, {{7, {false, true, false}}}});
    }
    {
        // A moment on a pin where every member is hinged.
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, 3, 0).Node(3, 6, 0).Member(1, 1, 2, false, true);
        b.Member(2, 2, 3, true, false).Support(1, 1, 1, 1).Support(3, 1, 1, 1);
        b.NodalLoad("1", 2, 0, 0, 5.0);
        cases.push_back({"moment on a pin", b, {{2, {false, false, true}}}});
    }
    return cases;
}

TEST(Mechanism, NamesTheFreeNodesAndComponents) {
    for (const MechanismCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<FreeNode> free = FreeNodesOf(c.model);
        ASSERT_EQ(free.size(), c.expected.size());
        for (std::size_t n = 0; n < free.size(); ++n) {
            EXPECT_EQ(free[n].id, c.expected[n].id);
            EXPECT_EQ(free[n].components, c.expected[n].components) << "node " << free[n].id;
        }
    }
}

TEST(Mechanism, MessageIsItalianAndListsEachNode) {
    const std::string message =
        MechanismError({{4, {true, false, true}}, {9, {false, true, false}}}, false).what();
    EXPECT_NE(message.find("labile"), std::string::npos) << message;
    EXPECT_NE(message.find("nodo 4: ux (spostamento X), rz (rotazione)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("nodo 9: uy (spostamento Y)"), std::string::npos) << message;
}

// A pin-jointed truss: no node's rotation is an unknown, and the truss stands.
TEST(Mechanism, TrussOfHingedMembersIsNotAMechanism) {
    const double P = 10.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 8, 0).Node(3, 4, 3);
    b.Member(1, 1, 2, true, true).Member(2, 1, 3, true, true).Member(3, 3, 2, true, true);
    b.Support(1, 1, 1, 0).Support(2, 0, 1, 0).NodalLoad("1", 3, 0, -P, 0);
    const Analysis a = Solve(b);
    for (const FrameNode& n : a.frame.nodes) {
        EXPECT_EQ(n.equation[kRz], kUndefined);
    }
    // Diagonals 5 long at 3/5 slope: each carries P/2 / (3/5) in compression.
    EXPECT_REL(Diagram(a, 2).AtI().N, -P * 5 / 6);
    EXPECT_REL(Diagram(a, 1).AtI().N, P * 4 / 6);
    EXPECT_EQ(Diagram(a, 2).AtI().M, 0.0);
    EXPECT_REL(Displacement(a, 2)[kUx], P * 4 / 6 * 8 / kEA);
}

} // namespace
} // namespace orv::solver::testing
