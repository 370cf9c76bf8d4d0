/*
 * Turns the model's members into a graph of nodes, orders the nodes so that joined ones lie close
 * together, and hands out the solver's unknown numbers in that order. BuildGraph gives the
 * adjacency lists, Search walks them level by level, and NodeOrder uses it to choose a starting
 * node for each connected part. NumberUnknowns then skips the components that are held or that
 * nothing resists. MeasureBand works from a finished numbering and tells how narrow the matrix
 * came out. Inside, nodes are positions in Model::nodes; the user's ids are looked up through an
 * IdIndex.
 */
#include "model/unknown_numbering.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "model/id_index.h"

namespace orv::model {
namespace {

// Nodes joined by members, as adjacency lists in one array (node indices, not user ids).
struct NodeGraph {
    std::vector<std::size_t> start; // neighbours of node n: at [start[n], start[n + 1])
    // Two members between the same two nodes enter each other's list twice, so Degree counts
    // member ends rather than distinct neighbours.
    std::vector<std::size_t> neighbours;

    std::size_t Degree(std::size_t n) const { return start[n + 1] - start[n]; }
};

// The results of Find are used directly as subscripts below, so every node id in the members,
// springs and restraints must exist in the model.
IdIndex IndexById(const std::vector<Node>& nodes) {
    return IndexItems(nodes, [](const Node& n) { return n.id; });
}

// Counts first, then fills, so that one array of the exact size holds all the lists. For members
// 0-1 and 1-2 the counts are {0, 1, 2, 1}, their running sums {0, 1, 3, 4}, and the neighbours {1,
// 0, 2, 1}.
NodeGraph BuildGraph(const Model& model, const IdIndex& index) {
    const std::size_t count = model.nodes.size();
    NodeGraph graph;
    graph.start.assign(count + 1, 0);
    for (const Member& member : model.members) {
        const std::size_t i = index.Find(member.nodeI);
        const std::size_t j = index.Find(member.nodeJ);
        // A member with both ends on one node joins nothing. The filling pass has to skip the same
        // members, or the slots would not match the counts.
        if (i != j) {
            ++graph.start[i + 1];
            ++graph.start[j + 1];
        }
    }
    std::partial_sum(graph.start.begin(), graph.start.end(), graph.start.begin());
    graph.neighbours.resize(graph.start[count]);
    // The next free slot of each node; a copy, since start must keep the beginnings of the lists.
    std::vector<std::size_t> fill(graph.start.begin(), graph.start.end() - 1);
    for (const Member& member : model.members) {
        const std::size_t i = index.Find(member.nodeI);
        const std::size_t j = index.Find(member.nodeJ);
        if (i != j) {
            graph.neighbours[fill[i]++] = j;
            graph.neighbours[fill[j]++] = i;
        }
    }
    return graph;
}

// Breadth-first search that lists the nodes it reaches, neighbours taken by rising degree.
class Search {
  public:
    explicit Search(const NodeGraph& graph)
        : graph_(graph), mark_(graph.start.size() - 1, 0), placed_(graph.start.size() - 1) {}

    // Visits the component of `root` among nodes not yet taken; returns the nodes in visiting
    // order, in `levels` how many levels deep it went and in `lastLevel` where the deepest
    // level starts within the list.
    const std::vector<std::size_t>& Visit(std::size_t root, std::size_t& levels,
                                          std::size_t& lastLevel) {
        // A new stamp makes the marks of earlier visits stale at once, without clearing the array.
        ++stamp_;
        // The list returned is this member itself, so each visit overwrites what the previous one
        // returned.
        order_.clear();
        order_.push_back(root);
        mark_[root] = stamp_;
        std::size_t levelStart = 0;
        levels = 0;
        lastLevel = 0;
        // One turn per level, until a level adds no nodes. On the path 0-1-2 from node 0 this ends
        // with levels = 3 and lastLevel = 2.
        while (levelStart < order_.size()) {
            ++levels;
            lastLevel = levelStart;
            // Fixed before Append lengthens the list, so that nodes found now count as the next
            // level.
            const std::size_t levelEnd = order_.size();
            for (std::size_t k = levelStart; k < levelEnd; ++k) {
                Append(order_[k]);
            }
            levelStart = levelEnd;
        }
        return order_;
    }

    // Kept apart from the marks because a component is visited several times before its nodes are
    // taken.
    void Take(std::size_t n) { placed_[n] = true; }
    bool Taken(std::size_t n) const { return placed_[n]; }

  private:
    void Append(std::size_t n) {
        const std::size_t first = order_.size();
        for (std::size_t k = graph_.start[n]; k < graph_.start[n + 1]; ++k) {
            const std::size_t m = graph_.neighbours[k];
            // Marked when listed and not when expanded: a node reached from two sides, or by two
            // parallel members, is listed once.
            if (mark_[m] != stamp_ && !placed_[m]) {
                mark_[m] = stamp_;
                order_.push_back(m);
            }
        }
        // Only the nodes this one added are sorted; those added by earlier nodes stay ahead of
        // them, as Cuthill-McKee requires.
        SortByDegree(first);
    }

    // The nodes of order_ from `first` on, stably by rising degree. A frame's node has a handful
    // of neighbours: those are sorted by insertion, which allocates no buffer as stable_sort does.
    void SortByDegree(std::size_t first) {
        const auto byDegree = [this](std::size_t a, std::size_t b) {
            return graph_.Degree(a) < graph_.Degree(b);
        };
        // Both ways give the same order, so the limit affects speed alone.
        constexpr std::size_t kFewNodes = 16;
        if (order_.size() - first > kFewNodes) {
            std::stable_sort(order_.begin() + static_cast<std::ptrdiff_t>(first), order_.end(),
                             byDegree);
            return;
        }
        for (std::size_t k = first + 1; k < order_.size(); ++k) {
            const std::size_t node = order_[k];
            std::size_t at = k;
            // The strict comparison stops at an equal degree, which keeps the sort stable, and the
            // bound at `first` keeps a node out of its predecessors' groups.
            for (; at > first && byDegree(node, order_[at - 1]); --at) {
                order_[at] = order_[at - 1];
            }
            order_[at] = node;
        }
    }

    const NodeGraph& graph_;
    std::vector<unsigned> mark_;
    std::vector<bool> placed_;
    std::vector<std::size_t> order_;
    unsigned stamp_ = 0;
};

// Reverse Cuthill-McKee: each component from a pseudo-peripheral node, all reversed at the end.
std::vector<std::size_t> NodeOrder(const NodeGraph& graph) {
    const std::size_t count = graph.start.size() - 1;
    std::vector<std::size_t> byDegree(count);
    std::iota(byDegree.begin(), byDegree.end(), std::size_t{0});
    // Stable, so nodes of equal degree are tried in the model's order. Unconnected nodes have
    // degree 0 and come first here, hence last after the reversal.
    std::stable_sort(byDegree.begin(), byDegree.end(), [&graph](std::size_t a, std::size_t b) {
        return graph.Degree(a) < graph.Degree(b);
    });
    Search search(graph);
    std::vector<std::size_t> order;
    order.reserve(count);
    for (const std::size_t candidate : byDegree) {
        if (search.Taken(candidate)) {
            continue;
        }
        // A pseudo-peripheral root: a node of least degree in the deepest level, for as long
        // as starting from it makes the search deeper.
        std::size_t root = candidate;
        std::size_t levels = 0;
        std::size_t lastLevel = 0;
        const std::vector<std::size_t>* visited = &search.Visit(root, levels, lastLevel);
        // The rounds are capped to bound the cost. However the loop ends, `visited` holds the
        // search from `root`.
        for (int round = 0; round < 8; ++round) {
            const std::size_t far =
                *std::min_element(visited->begin() + static_cast<std::ptrdiff_t>(lastLevel),
                                  visited->end(), [&graph](std::size_t a, std::size_t b) {
                                      return graph.Degree(a) < graph.Degree(b);
                                  });
            std::size_t farLevels = 0;
            std::size_t farLast = 0;
            visited = &search.Visit(far, farLevels, farLast);
            // The search from `far` has replaced the list, so the one from `root` must be made
            // again. On the path 0-1-2, starting from 2 gives 3 levels as from 0, and 0 stays the
            // root.
            if (farLevels <= levels) {
                visited = &search.Visit(root, levels, lastLevel);
                break;
            }
            root = far;
            levels = farLevels;
            lastLevel = farLast;
        }
        // Taken only now that the root is settled; taking nodes earlier would hide them from the
        // repeated visits.
        for (const std::size_t n : *visited) {
            search.Take(n);
            order.push_back(n);
        }
    }
    // Reversal keeps the distance between any two nodes in the order and usually makes the profile
    // smaller.
    std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

UnknownNumbering NumberUnknowns(const Model& model) {
    const IdIndex index = IndexById(model.nodes);
    const NodeGraph graph = BuildGraph(model, index);
    const std::size_t count = model.nodes.size();

    // What resists each component of each node: members, springs, supports.
    std::vector<std::array<bool, 3>> stiff(count, {false, false, false});
    for (const Member& member : model.members) {
        const std::size_t i = index.Find(member.nodeI);
        const std::size_t j = index.Find(member.nodeJ);
        // A member resists both displacements at its ends whatever its hinges; a hinge releases
        // the rotation alone.
        stiff[i][kUx] = stiff[i][kUy] = stiff[j][kUx] = stiff[j][kUy] = true;
        // One unhinged member end is enough to give the node's rotation stiffness, whatever the
        // other members do.
        stiff[i][kRz] = stiff[i][kRz] || !member.hingeI;
        stiff[j][kRz] = stiff[j][kRz] || !member.hingeJ;
    }
    for (const Spring& spring : model.springs) {
        std::array<bool, 3>& s = stiff[index.Find(spring.node)];
        // A spring constant of zero adds no stiffness, and never cancels what a member already
        // gave.
        s[kUx] = s[kUx] || spring.kx > 0.0;
        s[kUy] = s[kUy] || spring.ky > 0.0;
        s[kRz] = s[kRz] || spring.kr > 0.0;
    }
    std::vector<std::array<bool, 3>> held(count, {false, false, false});
    for (const Restraint& restraint : model.restraints) {
        held[index.Find(restraint.node)] = {restraint.ux, restraint.uy, restraint.rz};
    }

    UnknownNumbering numbering;
    numbering.ofNode.assign(count, {kNoStiffness, kNoStiffness, kNoStiffness});
    for (const std::size_t n : NodeOrder(graph)) {
        for (int c = kUx; c <= kRz; ++c) {
            // Tested before stiffness: a held component gets no unknown even where members reach
            // it, and is marked as restrained even where nothing does.
            if (held[n][c]) {
                numbering.ofNode[n][c] = kRestrained;
            } else if (stiff[n][c]) {
                // Numbers run without gaps, and the unknowns of one node follow each other as ux,
                // uy, rz.
                numbering.ofNode[n][c] = numbering.count++;
            }
        }
    }
    return numbering;
}

// The numbering must come from this same model, as ofNode is read by the node's position.
BandFigures MeasureBand(const Model& model, const UnknownNumbering& numbering) {
    const IdIndex index = IndexById(model.nodes);
    // Lowest unknown coupled with each unknown; at first each is coupled with itself.
    std::vector<int> lowest(static_cast<std::size_t>(numbering.count));
    std::iota(lowest.begin(), lowest.end(), 0);
    BandFigures figures;
    for (const Member& member : model.members) {
        std::array<int, 6> ends{};
        std::size_t used = 0;
        for (const int node : {member.nodeI, member.nodeJ}) {
            for (const int unknown : numbering.ofNode[index.Find(node)]) {
                // The marks are negative, so this drops held and unresisted components, which have
                // no row in the matrix.
                if (unknown >= 0) {
                    ends[used++] = unknown;
                }
            }
        }
        // With no unknown at either end the range is empty, and its minimum and maximum could not
        // be dereferenced.
        if (used == 0) {
            continue;
        }
        const auto [low, high] = std::minmax_element(ends.begin(), ends.begin() + used);
        figures.halfBandwidth = std::max(figures.halfBandwidth, *high - *low);
        for (std::size_t k = 0; k < used; ++k) {
            int& l = lowest[static_cast<std::size_t>(ends[k])];
            l = std::min(l, *low);
        }
    }
    // Each column counts from its lowest coupled row down to the diagonal. One member with one end
    // fully held leaves unknowns 0, 1 and 2: half-bandwidth 2, profile 1 + 2 + 3 = 6.
    for (std::size_t u = 0; u < lowest.size(); ++u) {
        figures.profile += static_cast<std::int64_t>(u) - lowest[u] + 1;
    }
    return figures;
}

} // namespace orv::model
