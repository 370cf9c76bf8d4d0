#include "solver/analysis/buckling.h"

#include <Spectra/SymGEigsSolver.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>

#include "solver/analysis/geometric_stiffness.h"
#include "solver/analysis/held_member_buckling.h"

namespace orv::solver {
namespace {

// Adds the members' global matrices, each from its local one, into the entries of `upper`'s
// pattern; a pair the pattern lacks is one the member does not hold (a released rotation),
// whose entry is zero.
void AddMembers(const Frame& frame, SparseMatrix& upper,
                const std::function<Matrix6(std::size_t)>& local) {
    const int* const outer = upper.outerIndexPtr();
    const int* const inner = upper.innerIndexPtr();
    double* const value = upper.valuePtr();
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        const FrameMember& m = frame.members[n];
        const Matrix6 global = StiffnessToGlobal(local(n), m.c, m.s);
        const std::array<int, 6> eq = frame.MemberEquations(m);
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                if (eq[a] < 0 || eq[b] < eq[a]) {
                    continue;
                }
                const int* const end = inner + outer[eq[b] + 1];
                const int* const at = std::find(inner + outer[eq[b]], end, eq[a]);
                if (at != end) {
                    value[at - inner] += global(a, b);
                }
            }
        }
    }
}

SparseMatrix Zeroed(const SparseMatrix& pattern) {
    SparseMatrix upper = pattern;
    std::fill_n(upper.valuePtr(), upper.nonZeros(), 0.0);
    return upper;
}

// The operations Spectra's regular-inverse mode takes for A x = lambda B x: A = -KG, B = K
// (solved with its factorisation), lambda = 1 / alpha.
class NegatedProduct {
  public:
    using Scalar = double;
    explicit NegatedProduct(const SparseMatrix& upper) : upper_(upper) {}
    Eigen::Index rows() const { return upper_.rows(); }
    Eigen::Index cols() const { return upper_.cols(); }
    void perform_op(const double* in, double* out) const {
        Eigen::Map<const Eigen::VectorXd> x(in, rows());
        Eigen::Map<Eigen::VectorXd>(out, rows()) = -(upper_.selfadjointView<Eigen::Upper>() * x);
    }

  private:
    const SparseMatrix& upper_;
};

class FactorisedStiffness {
  public:
    using Scalar = double;
    FactorisedStiffness(const SparseMatrix& upper, const Factorization& ldlt)
        : upper_(upper), ldlt_(ldlt) {}
    Eigen::Index rows() const { return upper_.rows(); }
    Eigen::Index cols() const { return upper_.cols(); }
    void solve(const double* in, double* out) const {
        const Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(in, rows());
        Eigen::Map<Eigen::VectorXd>(out, rows()) = ldlt_.solve(x);
    }
    void perform_op(const double* in, double* out) const {
        Eigen::Map<const Eigen::VectorXd> x(in, rows());
        Eigen::Map<Eigen::VectorXd>(out, rows()) = upper_.selfadjointView<Eigen::Upper>() * x;
    }

  private:
    const SparseMatrix& upper_;
    const Factorization& ldlt_;
};

// The least positive alpha of (K + alpha KG) phi = 0 and its phi; alpha infinite when every
// 1 / alpha is at most zero.
struct LinearBuckling {
    double alpha = std::numeric_limits<double>::infinity();
    Eigen::VectorXd phi;
};

// The linear problem only starts the exact one, whose inverse iteration sharpens the vector,
// and the count checks that the mode found is the least: three digits of it are enough. On a
// tall frame, whose sway modes lie close together, each digit more costs restarts.
constexpr double kLanczosTolerance = 1e-3;

LinearBuckling SolveLinear(const StabilityMatrices& m, const Factorization& ldlt) {
    const Eigen::Index n = m.stiffness.rows();
    LinearBuckling out;
    double lambda = 0.0;
    if (n == 1) {
        lambda = -m.geometric.coeff(0, 0) / m.stiffness.coeff(0, 0);
        out.phi = Eigen::VectorXd::Ones(1);
    } else {
        NegatedProduct a(m.geometric);
        FactorisedStiffness b(m.stiffness, ldlt);
        Spectra::SymGEigsSolver<NegatedProduct, FactorisedStiffness,
                                Spectra::GEigsMode::RegularInverse>
            eigs(a, b, 1, std::min<Eigen::Index>(n, 12));
        eigs.init();
        eigs.compute(Spectra::SortRule::LargestAlge, 1000, kLanczosTolerance);
        if (eigs.info() != Spectra::CompInfo::Successful) {
            throw ModelError("la ricerca del moltiplicatore critico non converge.");
        }
        lambda = eigs.eigenvalues()(0);
        out.phi = eigs.eigenvectors().col(0);
    }
    if (lambda > 0.0) {
        out.alpha = 1.0 / lambda;
    }
    return out;
}

// phi^T K(alpha) phi, member by member, springs included.
class EnergyAlongAlpha {
  public:
    EnergyAlongAlpha(const Frame& frame, const std::vector<double>& N, const Eigen::VectorXd& phi)
        : frame_(frame), N_(N) {
        local_.reserve(frame.members.size());
        for (const FrameMember& m : frame.members) {
            const std::array<int, 6> eq = frame.MemberEquations(m);
            Vector6 global;
            for (int a = 0; a < 6; ++a) {
                global(a) = eq[a] >= 0 ? phi(eq[a]) : 0.0;
            }
            local_.push_back(ToLocal(global, m.c, m.s));
        }
        for (const FrameNode& node : frame.nodes) {
            for (int c = 0; c < 3; ++c) {
                if (node.equation[c] >= 0) {
                    springs_ += node.spring[c] * phi(node.equation[c]) * phi(node.equation[c]);
                }
            }
        }
    }

    double operator()(double alpha) const {
        double energy = springs_;
        for (std::size_t n = 0; n < local_.size(); ++n) {
            const MemberProperties& p = frame_.members[n].properties;
            energy += EnergyUnderAxialForce(p, alpha * N_[n], local_[n]);
        }
        return energy;
    }

    // The largest alpha below which every member still stands its compression in shear.
    double ShearLimit() const {
        double limit = std::numeric_limits<double>::infinity();
        for (std::size_t n = 0; n < local_.size(); ++n) {
            const double c = frame_.members[n].properties.shearCompliance;
            if (N_[n] < 0.0 && c > 0.0) {
                limit = std::min(limit, 1.0 / (-N_[n] * c));
            }
        }
        return limit;
    }

  private:
    const Frame& frame_;
    const std::vector<double>& N_;
    std::vector<Vector6> local_;
    double springs_ = 0.0;
};

// The root of phi^T K(alpha) phi = 0 near `start`, by secants kept below the shear limit.
double RayleighRoot(const EnergyAlongAlpha& energy, double start) {
    const double limit = energy.ShearLimit();
    double a0 = std::min(start, 0.999 * limit);
    double a1 = a0 * (1.0 - 1e-4);
    double g0 = energy(a0);
    // Not finite only where a member's stability functions have their pole, u = pi to the last
    // bit: that is the root.
    if (!std::isfinite(g0)) {
        return a0;
    }
    double g1 = energy(a1);
    for (int step = 0; step < 100 && g1 != g0; ++step) {
        double a2 = a1 - g1 * (a1 - a0) / (g1 - g0);
        if (!(a2 < limit)) {
            a2 = (a1 + limit) / 2.0;
        }
        if (!(a2 > 0.0)) {
            a2 = a1 / 2.0;
        }
        const double g2 = energy(a2);
        if (!std::isfinite(g2) || std::abs(a2 - a1) <= 1e-15 * std::abs(a2)) {
            return a2;
        }
        a0 = a1;
        g0 = g1;
        a1 = a2;
        g1 = g2;
    }
    return a1;
}

std::vector<std::array<double, 3>> Shape(const Frame& frame, const Eigen::VectorXd& phi) {
    std::vector<std::array<double, 3>> shape(frame.nodes.size(), {0.0, 0.0, 0.0});
    double largest = 0.0;
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            const int e = frame.nodes[n].equation[c];
            shape[n][c] = e >= 0 ? phi(e) : 0.0;
            if (c != kRz && std::abs(shape[n][c]) > std::abs(largest)) {
                largest = shape[n][c];
            }
        }
    }
    if (largest != 0.0) {
        for (auto& node : shape) {
            for (double& v : node) {
                v /= largest;
            }
        }
    }
    return shape;
}

// The count is taken this fraction below a multiplier found, clear of the stiffness's singularity
// there; a lower multiplier closer than that is not told apart from it.
constexpr double kCountMargin = 1e-6;

// The least multiplier at which a member buckles alone between its held ends, and the member;
// infinite and -1 without one in compression.
std::pair<double, int> LeastHeldMember(const Frame& frame, const std::vector<double>& N) {
    std::pair<double, int> least(std::numeric_limits<double>::infinity(), -1);
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        if (!(N[n] < 0.0)) {
            continue;
        }
        const double alpha = HeldEndsCriticalCompression(frame.members[n].properties) / -N[n];
        if (alpha < least.first) {
            least = {alpha, static_cast<int>(n)};
        }
    }
    return least;
}

// The Wittrick-Williams count: how many critical multipliers of the frame lie below alpha, the
// members' own with their ends held and the negative pivots of `ldlt`, the factorisation of the
// stiffness under alpha N. -1 when the factorisation met a zero pivot: alpha is itself one.
std::int64_t CountBelow(const Frame& frame, const std::vector<double>& N, double alpha,
                        const Factorization& ldlt) {
    const Eigen::VectorXd& pivots = ldlt.vectorD();
    if (ldlt.info() != Eigen::Success || !pivots.allFinite()) {
        return -1;
    }
    std::int64_t count = (pivots.array() < 0.0).count();
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        count += HeldEndsModesBelow(frame.members[n].properties, alpha * N[n]);
    }
    return count;
}

std::int64_t CriticalMultipliersBelow(const Frame& frame, const SparseMatrix& pattern,
                                      const std::vector<double>& N, double alpha,
                                      Factorization& ldlt) {
    ldlt.factorize(StiffnessUnderAxialForces(frame, pattern, N, alpha));
    return CountBelow(frame, N, alpha, ldlt);
}

struct Refined {
    double alpha = std::numeric_limits<double>::infinity();
    // The count on the last factorisation, and where it was taken.
    double countedAt = 0.0;
    std::int64_t count = -1;
};

// Improves alpha and phi together: phi by inverse iteration with K just below alpha, alpha as
// the root of phi^T K(alpha) phi = 0 near it, until alpha settles. The shift is near enough for
// the inverse iteration to close in fast, and far enough that the same factorisation counts the
// multipliers below it.
Refined Refine(const Frame& frame, const std::vector<double>& N, const StabilityMatrices& m,
               Factorization& ldlt, Eigen::VectorXd& phi, double alpha) {
    Refined r;
    for (int iteration = 0; iteration < 30; ++iteration) {
        r.countedAt = alpha * (1.0 - kCountMargin);
        ldlt.factorize(StiffnessUnderAxialForces(frame, m.stiffness, N, r.countedAt));
        r.count = CountBelow(frame, N, r.countedAt, ldlt);
        const Eigen::VectorXd next =
            ldlt.solve(m.geometric.selfadjointView<Eigen::Upper>() * phi).col(0);
        if (!next.allFinite() || next.norm() == 0.0) {
            break; // K singular to the last bit there: alpha is the root
        }
        phi = next.normalized();
        const double settled = RayleighRoot(EnergyAlongAlpha(frame, N, phi), alpha);
        const bool done = std::abs(settled - alpha) <= 1e-13 * std::abs(settled);
        alpha = settled;
        if (done) {
            break;
        }
    }
    r.alpha = alpha;
    return r;
}

// The least critical multiplier when the count finds one below `above` (it is 0 at zero):
// halving on the count to a narrow bracket, then the refinement from within it, with narrower
// brackets while the refinement lands outside. `above` lies below every member's own multiplier,
// so the members count nothing there and the multiplier sought makes the stiffness singular:
// its shape moves the nodes, and the refinement can find it.
double LowestBelow(const Frame& frame, const std::vector<double>& N, const StabilityMatrices& m,
                   Factorization& ldlt, Eigen::VectorXd& phi, double above) {
    double lo = 0.0, hi = above;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    phi.resize(m.stiffness.rows());
    for (double width = 1e-3;; width *= 1e-3) {
        while (hi - lo > width * hi) {
            const double mid = 0.5 * (lo + hi);
            (CriticalMultipliersBelow(frame, m.stiffness, N, mid, ldlt) == 0 ? lo : hi) = mid;
        }
        for (Eigen::Index k = 0; k < phi.size(); ++k) {
            phi(k) = spread(random);
        }
        const double alpha = Refine(frame, N, m, ldlt, phi, 0.5 * (lo + hi)).alpha;
        if ((alpha >= lo && alpha <= hi) || width < 1e-12) {
            return alpha >= lo && alpha <= hi ? alpha : 0.5 * (lo + hi);
        }
    }
}

} // namespace

std::vector<double> AxialForces(const LoadState& state) {
    std::vector<double> N;
    N.reserve(state.endForces.size());
    for (const Vector6& f : state.endForces) {
        N.push_back((f(3) - f(0)) / 2.0);
    }
    return N;
}

StabilityMatrices AssembleStabilityMatrices(const Frame& frame, const std::vector<double>& N) {
    StabilityMatrices m;
    m.stiffness = AssembleStiffness(frame).upper;
    m.geometric = Zeroed(m.stiffness);
    AddMembers(frame, m.geometric, [&](std::size_t n) -> Matrix6 {
        return N[n] * GeometricStiffness(frame.members[n].properties);
    });
    return m;
}

SparseMatrix StiffnessUnderAxialForces(const Frame& frame, const SparseMatrix& pattern,
                                       const std::vector<double>& N, double alpha) {
    SparseMatrix k = Zeroed(pattern);
    const int* const outer = k.outerIndexPtr();
    for (const FrameNode& node : frame.nodes) {
        for (int c = 0; c < 3; ++c) {
            if (node.equation[c] >= 0) {
                k.valuePtr()[outer[node.equation[c] + 1] - 1] += node.spring[c];
            }
        }
    }
    AddMembers(frame, k, [&](std::size_t n) {
        return StiffnessUnderAxialForce(frame.members[n].properties, alpha * N[n]);
    });
    return k;
}

CriticalMultiplier FindCriticalMultiplier(const Frame& frame, const std::vector<double>& N) {
    CriticalMultiplier result;
    const double largest =
        N.empty() ? 0.0 : std::abs(*std::max_element(N.begin(), N.end(), [](double a, double b) {
            return std::abs(a) < std::abs(b);
        }));
    result.compressed =
        std::any_of(N.begin(), N.end(), [largest](double n) { return n < -1e-12 * largest; });
    if (!result.compressed) {
        return result;
    }
    const auto [alone, member] = LeastHeldMember(frame, N);
    const auto takeMemberAlone = [&, alone = alone, member = member] {
        result.alpha = alone;
        result.member = member;
        result.shape.assign(frame.nodes.size(), {0.0, 0.0, 0.0});
        return result;
    };
    if (frame.unknowns == 0) {
        return takeMemberAlone();
    }
    const StabilityMatrices m = AssembleStabilityMatrices(frame, N);
    Factorization ldlt;
    ldlt.analyzePattern(m.stiffness);
    ldlt.factorize(m.stiffness);
    const LinearBuckling linear = SolveLinear(m, ldlt);
    result.linearAlpha = linear.alpha;
    Eigen::VectorXd phi = linear.phi.normalized();
    Refined frameMode;
    if (std::isfinite(linear.alpha)) {
        frameMode = Refine(frame, N, m, ldlt, phi,
                           RayleighRoot(EnergyAlongAlpha(frame, N, phi), linear.alpha));
    }
    double alpha = frameMode.alpha;
    // The frame's mode found from the linear one need not be the least, and a member buckling
    // between ends that do not move is not in the linear problem at all: the count just below
    // the least found tells whether a lower one was missed. The refinement's last factorisation
    // gives it when that was just below the frame's mode.
    const bool counted = alpha <= alone && frameMode.countedAt < alpha &&
                         frameMode.countedAt >= alpha * (1.0 - 2.0 * kCountMargin);
    const double countedAt =
        counted ? frameMode.countedAt : std::min(alone, alpha) * (1.0 - kCountMargin);
    const std::int64_t below =
        counted ? frameMode.count
                : CriticalMultipliersBelow(frame, m.stiffness, N, countedAt, ldlt);
    if (below == 0) {
        if (alone < alpha) {
            return takeMemberAlone();
        }
    } else {
        alpha = LowestBelow(frame, N, m, ldlt, phi, countedAt);
    }
    result.alpha = alpha;
    result.shape = Shape(frame, phi);
    return result;
}

} // namespace orv::solver
