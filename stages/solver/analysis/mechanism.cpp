#include "solver/analysis/mechanism.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orv::solver {

namespace {

constexpr int kMaxMotions = 12;
constexpr std::size_t kMaxListedNodes = 40;
// A component moves with the motion when it reaches this fraction of the largest one.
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

} // namespace

MechanismError::MechanismError(std::vector<FreeNode> freeNodes, bool incomplete)
    : ModelError(Message(freeNodes, incomplete)), freeNodes_(std::move(freeNodes)) {}

MechanismError DescribeMechanism(const Frame& frame, const Stiffness& stiffness,
                                 Factorization& factorization, int weakPivot) {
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
    // Rotations weigh as the displacement they cause across the model.
    const double size = frame.Size() > 0.0 ? frame.Size() : 1.0;
    std::vector<std::array<bool, 3>> moving(frame.nodes.size(), {false, false, false});
    SparseMatrix held = stiffness.upper;
    int pivot = weakPivot;
    for (int motion = 0; motion < kMaxMotions && pivot >= 0; ++motion) {
        const Eigen::VectorXd z = NullVector(held, factorization, pivot);
        std::vector<double> weight(frame.unknowns);
        int largest = 0;
        for (int e = 0; e < frame.unknowns; ++e) {
            weight[e] = std::abs(z(e)) * (places[e].component == kRz ? size : 1.0);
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
        pivot = FirstWeakPivot(factorization, stiffness.scale);
    }
    std::vector<FreeNode> free;
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        if (moving[n][0] || moving[n][1] || moving[n][2]) {
            free.push_back({frame.nodes[n].id, moving[n]});
        }
    }
    return MechanismError(std::move(free), pivot >= 0);
}

} // namespace orv::solver
