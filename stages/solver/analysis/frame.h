// The model as the analysis sees it: nodes and members by position, each member's Timoshenko
// element and direction, the unknowns' numbering, and every load case reduced to nodal forces,
// prescribed displacements and span loads in the members' local axes.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/unknown_numbering.h"
#include "solver/analysis/design_family.h"
#include "solver/analysis/span_load.h"
#include "solver/analysis/timoshenko_member.h"

namespace orv::solver {

// A model the solver cannot analyse as given; the message is for the user, in Italian.
class ModelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Node components.
inline constexpr int kUx = 0;
inline constexpr int kUy = 1;
inline constexpr int kRz = 2;
const char* ComponentName(int component);

// The state of a node component in the numbering, as the model's numbering marks it: held by a
// support, or held by nothing at all (a rotation every member end releases, a node no member
// reaches), so that it takes part in no equation and has no value.
inline constexpr int kRestrained = model::kRestrained;
inline constexpr int kUndefined = model::kNoStiffness;

struct FrameNode {
    int id = 0;
    double x = 0.0;
    double y = 0.0;
    // Unknown number, kRestrained or kUndefined, per component.
    std::array<int, 3> equation{kRestrained, kRestrained, kRestrained};
    std::array<bool, 3> restrained{false, false, false};
    std::array<double, 3> spring{0.0, 0.0, 0.0};

    // Held by a restraint or a spring in some component: the node has reactions.
    bool Supported() const {
        for (int k = 0; k < 3; ++k) {
            if (restrained[k] || spring[k] != 0.0) {
                return true;
            }
        }
        return false;
    }
};

struct FrameMember {
    int id = 0;
    int nodeI = 0; // positions in Frame::nodes
    int nodeJ = 0;
    // Direction cosines of local x.
    double c = 1.0;
    double s = 0.0;
    // Weight per unit length (gamma A), for self weight.
    double weight = 0.0;
    MemberProperties properties;

    TimoshenkoMember Element() const { return TimoshenkoMember(properties); }
};

struct NodeLoad {
    int node = 0; // position
    std::array<double, 3> value{0.0, 0.0, 0.0};
};

struct LoadCase {
    std::string name;
    // Forces and moments on nodes, global axes.
    std::vector<NodeLoad> nodal;
    // Prescribed displacements of restrained components.
    std::vector<NodeLoad> settlements;
    // Span load of every member (empty when the member carries none).
    std::vector<SpanLoad> span;
};

struct CombinationTerm {
    int loadCase = 0; // position in Frame::cases
    double coefficient = 0.0;
};

struct Combination {
    std::string name;
    std::vector<CombinationTerm> terms;
};

struct Frame {
    std::vector<FrameNode> nodes;
    std::vector<FrameMember> members;
    std::vector<LoadCase> cases;
    std::vector<Combination> combinations;
    int unknowns = 0;
    model::SpreadsheetDialect dialect;
    // Lumped mass of each node along X, along Y and about Z (mass_matrix.h); empty when the
    // model gives no masses.
    std::vector<std::array<double, 3>> masses;
    std::vector<model::ResponseSpectrum> spectra;
    // The code's families of design combinations the model asks for.
    std::vector<DesignFamily> designFamilies;

    // The 6 equation numbers (or kRestrained / kUndefined) of a member's end components.
    std::array<int, 6> MemberEquations(const FrameMember& m) const;
    // The rectangle the nodes take (all zero without nodes), and its larger side, for scales.
    struct Bounds {
        double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    };
    Bounds NodeBounds() const;
    double Size() const;
};

// Checks what the analysis relies on and takes over the numbering of the unknowns; throws
// ModelError.
Frame BuildFrame(const model::Model& model, const model::UnknownNumbering& numbering);

} // namespace orv::solver
