// Small models written in code, solved, and read back by user numbers; every solve also checks
// that the solution satisfies the equations and the supports balance the loads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/member_diagram.h"

namespace orv::solver::testing {

// Steel-like values in kN and m, with shear flexibility large enough to matter.
inline constexpr double kE = 200e6;
inline constexpr double kG = 80e6;
inline constexpr double kA = 0.01;
inline constexpr double kI = 2e-4;
inline constexpr double kAs = 0.004;
inline constexpr double kEI = kE * kI;
inline constexpr double kEA = kE * kA;
inline constexpr double kGAs = kG * kAs;

#define EXPECT_REL(actual, expected)                                                               \
    EXPECT_NEAR((actual), (expected), 1e-9 * std::abs(expected)) << #actual

class ModelBuilder {
  public:
    ModelBuilder() {
        Material(1, kE, kG);
        Section(1, kA, kI, kAs);
    }
    ModelBuilder& Node(int id, double x, double y) {
        model_.nodes.push_back({id, x, y});
        return *this;
    }
    ModelBuilder& Material(int id, double E, double G, double gamma = 0.0, double alfa = 0.0) {
        model_.materials.push_back({id, E, G, gamma, alfa});
        return *this;
    }
    ModelBuilder& Section(int id, double A, double I, double As, double h = 0.0) {
        model_.sections.push_back({id, A, I, As, h});
        return *this;
    }
    // Expansion and depth for thermal loads, on material and section 1.
    ModelBuilder& Thermal(double alfa, double h) {
        model_.materials[0].alfa = alfa;
        model_.sections[0].h = h;
        return *this;
    }
    ModelBuilder& Member(int id, int i, int j, bool hingeI = false, bool hingeJ = false,
                         int section = 1, int material = 1) {
        model_.members.push_back({id, i, j, material, section, hingeI, hingeJ});
        return *this;
    }
    ModelBuilder& Support(int node, bool ux, bool uy, bool rz) {
        model_.restraints.push_back({node, ux, uy, rz});
        return *this;
    }
    ModelBuilder& Spring(int node, double kx, double ky, double kr) {
        model_.springs.push_back({node, kx, ky, kr});
        return *this;
    }
    ModelBuilder& Settlement(const std::string& c, int node, double ux, double uy, double rz) {
        Case(c);
        model_.settlements.push_back({c, node, ux, uy, rz});
        return *this;
    }
    ModelBuilder& NodalLoad(const std::string& c, int node, double fx, double fy, double mz) {
        Case(c);
        model_.nodalLoads.push_back({c, node, fx, fy, mz});
        return *this;
    }
    ModelBuilder& Distributed(const std::string& c, int member, model::LoadDirection direction,
                              double qi, double qj) {
        Case(c);
        model_.memberLoads.push_back(
            {c, member, model::MemberLoadKind::kDistributed, direction, qi, qj, 0.0});
        return *this;
    }
    ModelBuilder& Point(const std::string& c, int member, model::LoadDirection direction,
                        double force, double a) {
        Case(c);
        model_.memberLoads.push_back(
            {c, member, model::MemberLoadKind::kPoint, direction, force, 0.0, a});
        return *this;
    }
    ModelBuilder& Couple(const std::string& c, int member, double couple, double a) {
        Case(c);
        model_.memberLoads.push_back({c, member, model::MemberLoadKind::kCouple,
                                      model::LoadDirection::kLocalY, couple, 0.0, a});
        return *this;
    }
    ModelBuilder& Temperature(const std::string& c, int member, double dTu, double dTm) {
        Case(c);
        model_.thermalLoads.push_back({c, member, dTu, dTm});
        return *this;
    }
    ModelBuilder& Stability(const std::string& name, bool secondOrder) {
        model_.stability.push_back({name, secondOrder});
        return *this;
    }
    ModelBuilder& SelfWeight(const std::string& c, double factor) {
        Case(c);
        model_.selfWeights.push_back({c, factor});
        return *this;
    }
    ModelBuilder& Combine(const std::string& name, const std::string& c, double coefficient) {
        model_.combinations.push_back({name, c, coefficient});
        return *this;
    }
    const model::Model& model() const { return model_; }

  private:
    void Case(const std::string& c) {
        if (std::find(model_.loadCases.begin(), model_.loadCases.end(), c) ==
            model_.loadCases.end()) {
            model_.loadCases.push_back(c);
        }
    }
    model::Model model_;
};

// A portal 4.5 wide on columns 3.5 high, its beam of material 2 with modulus beamModulus (the
// columns' kE makes an ordinary beam, 1e19 a rigid one), a force across the top at node 2. Nodes
// 1 and 4 at the bases, 2 and 3 at the top; members 1 and 3 the columns, 2 the beam.
// The design spectrum of a site of high seismicity: ag 0.25 g, F0 2.5, TC* 0.3 s, soil B, q 3.
inline model::ResponseSpectrum
SiteSpectrum(const std::string& name,
             model::SpectrumDirection direction = model::SpectrumDirection::kHorizontal,
             int modes = 0) {
    return {name, direction, 0.25, 2.5,  0.3, model::SoilCategory::kB, model::Topography::kT1,
            3.0,  5.0,       9.81, modes};
}

inline constexpr double kPortalWidth = 4.5;
inline constexpr double kPortalHeight = 3.5;
inline constexpr double kPortalLoad = 8.0;

// `hinged`: pinned bases, the columns hinged there and the beam at both its ends.
inline ModelBuilder PortalFrame(double beamModulus, bool hinged) {
    ModelBuilder b;
    b.Material(2, beamModulus, beamModulus * (kG / kE));
    b.Node(1, 0, 0).Node(2, 0, kPortalHeight).Node(3, kPortalWidth, kPortalHeight);
    b.Node(4, kPortalWidth, 0);
    b.Member(1, 1, 2, hinged, false).Member(2, 2, 3, hinged, hinged, 1, 2);
    b.Member(3, 4, 3, hinged, false);
    b.Support(1, 1, 1, !hinged).Support(4, 1, 1, !hinged);
    b.NodalLoad("vento", 2, kPortalLoad, 0, 0);
    return b;
}

// Fixed bases: it stands, however stiff the beam.
inline ModelBuilder Portal(double beamModulus) {
    return PortalFrame(beamModulus, false);
}

// Four hinges: it sways, however stiff the beam.
inline ModelBuilder FourHingePortal(double beamModulus) {
    return PortalFrame(beamModulus, true);
}

inline Frame Build(const ModelBuilder& builder) {
    return BuildFrame(builder.model(), model::NumberUnknowns(builder.model()));
}

// Solves and checks the solve residual and the equilibrium of every state.
inline Analysis Solve(const ModelBuilder& builder) {
    Analysis analysis = Analyse(Build(builder));
    for (const LoadState& s : analysis.states) {
        EXPECT_LT(s.residual, 1e-12) << s.name;
        EXPECT_LT(s.equilibrium.relativeError, 1e-12) << s.name;
    }
    return analysis;
}

inline std::size_t NodeIndex(const Analysis& a, int id) {
    for (std::size_t n = 0; n < a.frame.nodes.size(); ++n) {
        if (a.frame.nodes[n].id == id) {
            return n;
        }
    }
    ADD_FAILURE() << "no node " << id;
    return 0;
}

inline std::size_t MemberIndex(const Analysis& a, int id) {
    for (std::size_t n = 0; n < a.frame.members.size(); ++n) {
        if (a.frame.members[n].id == id) {
            return n;
        }
    }
    ADD_FAILURE() << "no member " << id;
    return 0;
}

inline std::array<double, 3> Displacement(const Analysis& a, int node, std::size_t state = 0) {
    return a.states[state].displacements[NodeIndex(a, node)];
}

inline std::array<double, 3> Reaction(const Analysis& a, int node, std::size_t state = 0) {
    return a.states[state].reactions[NodeIndex(a, node)];
}

inline MemberDiagram Diagram(const Analysis& a, int member, std::size_t state = 0) {
    const std::size_t m = MemberIndex(a, member);
    return MemberDiagram(a.frame.members[m].properties, a.LoadOn(state, m),
                         a.states[state].endForces[m]);
}

// Displacement of a section in local axes, from the member's own end displacements.
inline SectionDisplacement SectionAt(const Analysis& a, int member, double x,
                                     std::size_t state = 0) {
    const std::size_t m = MemberIndex(a, member);
    const TimoshenkoMember element = a.frame.members[m].Element();
    const SpanLoad load = a.LoadOn(state, m);
    const Vector6 ends = element.MemberEndDisplacements(a.LocalDisplacements(state, m), load);
    return Diagram(a, member, state).DisplacementAt(x, ends);
}

} // namespace orv::solver::testing
