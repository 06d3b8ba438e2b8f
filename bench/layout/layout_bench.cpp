// Speed and quality of the treemap layouts on two-level trees with random
// weights: 100 groups x 1,000 leaves and 1,000 x 1,000, laid out in a
// 1280 x 1024 view.
//
// For each algorithm it prints the time of the layout call alone (best of 15,
// or of 7 for the larger tree, after a warm-up), the time of building the
// tree, sorting the weights and laying it out (best of 3), wall-clock in
// milliseconds, and the mean and worst aspect ratio of the leaf
// rectangles. Given the figures of the reference run (d3_compare.js, see
// run_compare.sh) it prints them alongside with the ratios and the goals:
// layout at least 10x faster, mean leaf aspect at most 1.10x the reference's.
//
// Usage: layout_bench [--reference FILE] [--quick]
//   --quick  only the 100 x 1,000 tree

#include "LayoutGeometry.h"
#include "TreeNode.h"
#include "TreemapLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kWidth = 1280, kHeight = 1024;
constexpr uint32_t kSeed = 20261216;

/// mulberry32, written the same way in d3_compare.js so both sides lay out
/// the same weights.
class Generator {
public:
    explicit Generator(uint32_t seed) : a(seed) {}
    uint32_t next() {
        a += 0x6D2B79F5u;
        uint32_t t = (a ^ (a >> 15)) * (a | 1u);
        t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
        return t ^ (t >> 14);
    }

private:
    uint32_t a;
};

using Weights = std::vector<std::vector<int32_t>>;

/// Leaf weights 1..1000, group after group.
Weights makeWeights(int groups, int leaves) {
    Generator gen(kSeed);
    Weights w(static_cast<size_t>(groups), std::vector<int32_t>(static_cast<size_t>(leaves)));
    for (auto& row : w)
        for (int32_t& x : row)
            x = int32_t(1 + gen.next() % 1000);
    return w;
}

/// Builds the tree: groups by total weight and leaves by weight, both
/// descending (stable, as the reference sorts), with the weights as sizes.
Ref<TreeNode> buildSorted(const Weights& weights) {
    std::vector<std::vector<int32_t>> rows = weights;
    std::vector<int64_t> sums(rows.size());
    for (size_t g = 0; g < rows.size(); ++g) {
        std::stable_sort(rows[g].begin(), rows[g].end(), std::greater<int32_t>());
        sums[g] = std::accumulate(rows[g].begin(), rows[g].end(), int64_t(0));
    }
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sums[a] > sums[b]; });

    Ref<TreeNode> root(new TreeNode(0));
    int64_t total = 0;
    for (size_t g : order) {
        Ref<TreeNode> group(new TreeNode(0));
        for (int32_t w : rows[g]) {
            Ref<TreeNode> leaf(new TreeNode(w));
            group->addChild(leaf.get());
        }
        group->setSize(int32_t(sums[g]));
        total += sums[g];
        root->addChild(group.get());
    }
    root->setSize(int32_t(total));
    root->expandTuples(); // no selections: only validates the groups/leaves split
    return root;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

/// The best of several runs: on a shared, noisy machine the fastest run is
/// the one least disturbed by other work. The reference reports the same.
double best(const std::vector<double>& xs) {
    return *std::min_element(xs.begin(), xs.end());
}

struct Aspect {
    double mean = 0, worst = 0;
    long count = 0;
};

void leafAspects(const TreeNode* node, double& sum, Aspect& a) {
    if (!node->hasChildren()) {
        const NodeRect& r = node->rect();
        const double w = double(r.x1) - r.x0, h = double(r.y1) - r.y0;
        if (w > 0 && h > 0) {
            const double ratio = std::max(w / h, h / w);
            sum += ratio;
            ++a.count;
            a.worst = std::max(a.worst, ratio);
        }
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        leafAspects(node->child(i), sum, a);
}

Aspect aspectOf(const TreeNode* root) {
    Aspect a;
    double sum = 0;
    leafAspects(root, sum, a);
    a.mean = a.count ? sum / double(a.count) : 0;
    return a;
}

/// Figures of the reference run: "<tiling> <shape> <figure> <value>" per line.
std::map<std::string, double> readReference(const char* path) {
    std::map<std::string, double> out;
    std::ifstream in(path);
    std::string tiling, shape, figure;
    double value;
    while (in >> tiling >> shape >> figure >> value)
        out[tiling + " " + shape + " " + figure] = value;
    return out;
}

struct Algo {
    const char* name;
    int algorithm;
};

} // namespace

int main(int argc, char** argv) {
    const char* referencePath = nullptr;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--reference") && i + 1 < argc)
            referencePath = argv[++i];
        else if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else {
            std::fprintf(stderr, "usage: %s [--reference FILE] [--quick]\n", argv[0]);
            return 2;
        }
    }
    // Keep freed memory in the process between runs, as the reference's
    // garbage-collected heap does, so the runs after the first time building
    // the tree rather than the system's page faults.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);

    const auto ref = referencePath ? readReference(referencePath) : std::map<std::string, double>{};
    auto refValue = [&](const std::string& key) {
        const auto it = ref.find(key);
        return it == ref.end() ? -1.0 : it->second;
    };

    const Algo algos[] = {
        {"squarified", Squarified}, {"sliceanddice", SliceAndDice}, {"strip", Strip}};
    std::vector<std::pair<int, int>> shapes = {{100, 1000}};
    if (!quick) shapes.push_back({1000, 1000});

    NodeRect view;
    view.y0 = 0;
    view.y1 = kHeight;
    view.x0 = 0;
    view.x1 = kWidth;

    std::printf("Treemap layouts of two-level trees in a %.0f x %.0f view (times in ms)\n", kWidth,
                kHeight);
    bool goalsMet = true, anyGoal = false;
    for (const auto& [groups, leaves] : shapes) {
        const Weights weights = makeWeights(groups, leaves);
        const std::string shape = std::to_string(groups) + "x" + std::to_string(leaves);
        std::printf("\n%d groups x %d leaves (%d leaves)\n", groups, leaves, groups * leaves);
        std::printf("  %-13s %10s %10s %8s   %10s %10s %8s   %9s %9s %6s   %9s %9s\n", "algorithm",
                    "layout", "reference", "speedup", "total", "reference", "speedup", "mean AR",
                    "reference", "ratio", "worst AR", "reference");
        for (const Algo& algo : algos) {
            Ref<TreemapLayout> layout(new TreemapLayout);
            layout->configure(true, 0.75f);
            layout->setAlgorithm(algo.algorithm);

            Ref<TreeNode> root = buildSorted(weights);
            layout->layout(root.get(), view); // warm-up
            std::vector<double> layoutTimes;
            const int layoutRuns = groups * leaves > 200000 ? 7 : 15;
            for (int i = 0; i < layoutRuns; ++i) {
                const auto start = std::chrono::steady_clock::now();
                layout->layout(root.get(), view);
                layoutTimes.push_back(msSince(start));
            }
            const Aspect aspect = aspectOf(root.get());
            root.reset();

            std::vector<double> totalTimes;
            for (int i = 0; i < 3; ++i) {
                const auto start = std::chrono::steady_clock::now();
                Ref<TreeNode> fresh = buildSorted(weights);
                layout->layout(fresh.get(), view);
                totalTimes.push_back(msSince(start));
                fresh.reset(); // freeing is not timed (the reference's is garbage collected)
            }

            const double ourLayout = best(layoutTimes), ourTotal = best(totalTimes);
            const std::string key = std::string(algo.name) + " " + shape + " ";
            const double refLayout = refValue(key + "layout_ms");
            const double refTotal = refValue(key + "total_ms");
            const double refMean = refValue(key + "mean_aspect");
            const double refWorst = refValue(key + "worst_aspect");
            auto cell = [](double v, const char* fmt) {
                char buf[32] = "-";
                if (v >= 0) std::snprintf(buf, sizeof buf, fmt, v);
                return std::string(buf);
            };
            std::printf("  %-13s %10.3f %10s %7sx   %10.1f %10s %7sx   %9.4f %9s %6s   %9.2f %9s\n",
                        algo.name, ourLayout, cell(refLayout, "%.3f").c_str(),
                        cell(refLayout > 0 ? refLayout / ourLayout : -1, "%.1f").c_str(), ourTotal,
                        cell(refTotal, "%.1f").c_str(),
                        cell(refTotal > 0 ? refTotal / ourTotal : -1, "%.1f").c_str(), aspect.mean,
                        cell(refMean, "%.4f").c_str(),
                        cell(refMean > 0 ? aspect.mean / refMean : -1, "%.3f").c_str(),
                        aspect.worst, cell(refWorst, "%.2f").c_str());
            if (algo.algorithm == Squarified && refLayout > 0 && refTotal > 0 && refMean > 0) {
                anyGoal = true;
                const bool fast = refLayout / ourLayout >= 10;
                const bool fastTotal = refTotal / ourTotal >= 10;
                const bool square = aspect.mean / refMean <= 1.10;
                goalsMet = goalsMet && fast && fastTotal && square;
                std::printf("  goals: layout >= 10x faster: %s (%.1fx); build-sort-layout >= 10x "
                            "faster: %s (%.1fx); mean aspect <= 1.10x the reference: %s (%.3fx)\n",
                            fast ? "met" : "MISSED", refLayout / ourLayout,
                            fastTotal ? "met" : "MISSED", refTotal / ourTotal,
                            square ? "met" : "MISSED", aspect.mean / refMean);
            }
        }
    }
    if (anyGoal) std::printf("\n%s\n", goalsMet ? "All goals met." : "Some goals missed.");
    return 0;
}
