#include "solver/analysis/mechanism.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orv::solver {

namespace {

constexpr int kMaxMotions = 12;
// Weak pivots whose motions are examined for each free motion; each costs a factorisation.
constexpr int kMaxExaminedPivots = 12;
constexpr std::size_t kMaxListedNodes = 40;
// A component moves with the motion, and a member or spring is strained by it, when it reaches
// this fraction of the motion's largest component.
constexpr double kMoving = 1e-6;

const char* ComponentWords(int c) {
    static const char* const kWords[3] = {"ux (spostamento X)", "uy (spostamento Y)",
                                          "rz (rotazione)"};
    return kWords[c];
}

std::string Message(const std::vector<FreeNode>& nodes, bool incomplete) {
    std::string text = "La struttura e' labile: la matrice di rigidezza e' singolare.\n"
                       "Sono liberi di muoversi:\n";
    for (std::size_t n = 0; n < nodes.size() && n < kMaxListedNodes; ++n) {
        text += "  nodo " + std::to_string(nodes[n].id) + ":";
        const char* separator = " ";
        for (int c = 0; c < 3; ++c) {
            if (nodes[n].components[c]) {
                text += separator;
                text += ComponentWords(c);
                separator = ", ";
            }
        }
        text += "\n";
    }
    if (nodes.size() > kMaxListedNodes) {
        text += "  ... e altri " + std::to_string(nodes.size() - kMaxListedNodes) + " nodi.\n";
    }
    if (incomplete) {
        text += "  (potrebbero esserci altri moti liberi oltre a questi)\n";
    }
    text += "Aggiungere vincoli o molle, oppure togliere cerniere.";
    return text;
}

// A vector z with K z = 0 (to rounding) from the weak pivot k: z is 1 at the pivot's unknown,
// 0 at every unknown eliminated after it, and solves the leading block of the eliminated before
// it. That block is regular, its pivots having all been sound.
Eigen::VectorXd NullVector(const SparseMatrix& upper, const Factorization& factorization, int k) {
    const auto& position = factorization.permutationP().indices();
    const int n = static_cast<int>(upper.rows());
    const int pivot = factorization.permutationPinv().indices()(k);
    std::vector<int> sub(n, -1);
    int size = 0;
    for (int i = 0; i < n; ++i) {
        if (position(i) < k) {
            sub[i] = size++;
        }
    }
    Eigen::VectorXd z = Eigen::VectorXd::Zero(n);
    z(pivot) = 1.0;
    if (size == 0) {
        return z;
    }
    std::vector<Eigen::Triplet<double, int>> entries;
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(size);
    for (int c = 0; c < n; ++c) {
        for (SparseMatrix::InnerIterator it(upper, c); it; ++it) {
            const int r = static_cast<int>(it.row());
            if (sub[r] >= 0 && sub[c] >= 0) {
                entries.emplace_back(sub[r], sub[c], it.value());
            } else if (sub[r] >= 0 && c == pivot) {
                rhs(sub[r]) -= it.value();
            } else if (sub[c] >= 0 && r == pivot) {
                rhs(sub[c]) -= it.value();
            }
        }
    }
    SparseMatrix block(size, size);
    block.setFromTriplets(entries.begin(), entries.end());
    Factorization blockFactorization(block);
    if (blockFactorization.info() != Eigen::Success) {
        return z;
    }
    const Eigen::VectorXd y = blockFactorization.solve(rhs);
    for (int i = 0; i < n; ++i) {
        if (sub[i] >= 0) {
            z(i) = y(sub[i]);
        }
    }
    return z;
}

// Rotations weigh as the displacement they cause across the model.
double RotationWeight(const Frame& frame) {
    return frame.Size() > 0.0 ? frame.Size() : 1.0;
}

// Whether the motion z moves every member and every spring as a rigid body: no member stretches,
// no held member end turns against the member's chord (which would bend or shear it), no spring
// is stretched or turned, beyond kMoving of the motion's largest component.
bool StrainsNothing(const Frame& frame, const Eigen::VectorXd& z) {
    const double rotationWeight = RotationWeight(frame);
    std::vector<std::array<double, 3>> u(frame.nodes.size(), {0.0, 0.0, 0.0});
    double largest = 0.0;
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            const int e = frame.nodes[n].equation[c];
            if (e >= 0) {
                u[n][c] = z(e);
                largest = std::max(largest, std::abs(z(e)) * (c == kRz ? rotationWeight : 1.0));
            }
        }
    }
    const double allowed = kMoving * largest;
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            const double moved = std::abs(u[n][c]) * (c == kRz ? rotationWeight : 1.0);
            if (frame.nodes[n].spring[c] != 0.0 && !(moved <= allowed)) {
                return false;
            }
        }
    }
    for (const FrameMember& m : frame.members) {
        Vector6 ends;
        for (int c = 0; c < 3; ++c) {
            ends(c) = u[m.nodeI][c];
            ends(3 + c) = u[m.nodeJ][c];
        }
        const Vector6 d = ToLocal(ends, m.c, m.s);
        const double length = m.properties.length;
        const double chord = (d(4) - d(1)) / length;
        double strain = std::abs(d(3) - d(0));
        if (!m.properties.hingeI) {
            strain = std::max(strain, length * std::abs(d(kRotationI) - chord));
        }
        if (!m.properties.hingeJ) {
            strain = std::max(strain, length * std::abs(d(kRotationJ) - chord));
        }
        if (!(strain <= allowed)) {
            return false;
        }
    }
    return true;
}

struct FreeMotion {
    int pivot = -1; // elimination position of the weak pivot that leaves it free, or -1
    Eigen::VectorXd z;
};

// The first motion, left free by a weak pivot of the factorisation of `upper`, that strains
// nothing.
FreeMotion NextFreeMotion(const Frame& frame, const SparseMatrix& upper,
                          const Factorization& factorization, const std::vector<double>& scale) {
    int pivot = FirstWeakPivot(factorization, scale);
    for (int examined = 0; pivot >= 0 && examined < kMaxExaminedPivots; ++examined) {
        Eigen::VectorXd z = NullVector(upper, factorization, pivot);
        if (StrainsNothing(frame, z)) {
            return {pivot, std::move(z)};
        }
        // The factorisation stopped at a pivot that is not finite; none after it is known.
        if (!std::isfinite(factorization.vectorD()(pivot))) {
            break;
        }
        pivot = FirstWeakPivot(factorization, scale, pivot + 1);
    }
    return {};
}

} // namespace

MechanismError::MechanismError(std::vector<FreeNode> freeNodes, bool incomplete)
    : ModelError(Message(freeNodes, incomplete)), freeNodes_(std::move(freeNodes)) {}

std::optional<MechanismError> FindMechanism(const Frame& frame, const Stiffness& stiffness,
                                            Factorization& factorization) {
    FreeMotion motion = NextFreeMotion(frame, stiffness.upper, factorization, stiffness.scale);
    if (motion.pivot < 0) {
        return std::nullopt;
    }
    struct Place {
        int node;
        int component;
    };
    std::vector<Place> places(frame.unknowns);
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            if (frame.nodes[n].equation[c] >= 0) {
                places[frame.nodes[n].equation[c]] = {static_cast<int>(n), c};
            }
        }
    }
    const double rotationWeight = RotationWeight(frame);
    std::vector<std::array<bool, 3>> moving(frame.nodes.size(), {false, false, false});
    SparseMatrix held = stiffness.upper;
    for (int count = 0; count < kMaxMotions && motion.pivot >= 0; ++count) {
        std::vector<double> weight(frame.unknowns);
        int largest = 0;
        for (int e = 0; e < frame.unknowns; ++e) {
            weight[e] = std::abs(motion.z(e)) * (places[e].component == kRz ? rotationWeight : 1.0);
            if (!(weight[e] <= weight[largest])) {
                largest = e;
            }
        }
        for (int e = 0; e < frame.unknowns; ++e) {
            if (weight[e] > kMoving * weight[largest]) {
                moving[places[e].node][places[e].component] = true;
            }
        }
        const double scale = stiffness.scale[largest] > 0.0 ? stiffness.scale[largest] : 1.0;
        held.coeffRef(largest, largest) += scale;
        factorization.factorize(held);
        motion = NextFreeMotion(frame, held, factorization, stiffness.scale);
    }
    std::vector<FreeNode> free;
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        if (moving[n][0] || moving[n][1] || moving[n][2]) {
            free.push_back({frame.nodes[n].id, moving[n]});
        }
    }
    return MechanismError(std::move(free), motion.pivot >= 0);
}

} // namespace orv::solver
