// Speed and quality of the treemap layouts on two-level trees with random
// weights: 100 groups x 1,000 leaves and 1,000 x 1,000, laid out in a
// 1280 x 1024 view, beside d3-hierarchy's treemaps in Node.js on the same
// weights.
//
// For each algorithm it times the layout call alone (15 rounds, or 7 for the
// larger tree, after a warm-up) and building the tree, sorting the weights
// and laying it out (5 rounds, or 3), wall-clock in milliseconds, and
// measures the mean and worst aspect ratio of the leaf rectangles. Given the
// command of the reference (d3_compare.js, see run_compare.sh) it starts that
// process once and drives it over pipes, so that the rounds alternate: ours,
// the reference's, ours, ... A change of machine load then hits both sides
// alike, and both processes stay warm (the reference's compiled code
// included). Prints the best (min) and median round of each side with the
// ratios, and the goals: layout and build-sort-layout at least 10x faster,
// mean leaf aspect at most 1.10x the reference's.
//
// Usage: layout_bench [--reference-command COMMAND] [--quick]
//   --reference-command  run by /bin/sh; speaks the protocol of d3_compare.js
//   --quick              only the 100 x 1,000 tree

#include "LayoutGeometry.h"
#include "TreeNode.h"
#include "TreemapLayout.h"

#include "BenchFigure.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

/// The best round: on a shared, noisy machine the one least disturbed.
double best(const std::vector<double>& xs) {
    return *std::min_element(xs.begin(), xs.end());
}

/// The median round (mean of the middle two for an even count).
double median(std::vector<double> xs) {
    std::sort(xs.begin(), xs.end());
    const size_t n = xs.size();
    return n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2;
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

/// The reference process, started once through /bin/sh and spoken to one
/// line at a time (see d3_compare.js). Throws std::runtime_error when it
/// cannot be started, ends early or answers with an error.
class Reference {
public:
    explicit Reference(const std::string& command) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("cannot make pipes for the reference");
        pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start the reference");
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[0]);
            close(toChild[1]);
            close(fromChild[0]);
            close(fromChild[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        out = fdopen(toChild[1], "w");
        in = fdopen(fromChild[0], "r");
    }
    ~Reference() {
        if (out) {
            std::fputs("quit\n", out);
            std::fclose(out);
        }
        if (in) std::fclose(in);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    /// Sends one request and returns the answer line without its newline.
    std::string ask(const std::string& request) {
        std::fprintf(out, "%s\n", request.c_str());
        std::fflush(out);
        char line[512];
        if (!std::fgets(line, sizeof line, in))
            throw std::runtime_error("the reference ended while answering \"" + request + "\"");
        std::string answer(line);
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        if (answer.rfind("error", 0) == 0) throw std::runtime_error("reference: " + answer);
        return answer;
    }
    double askNumber(const std::string& request) { return std::stod(ask(request)); }

private:
    pid_t pid = -1;
    FILE* out = nullptr;
    FILE* in = nullptr;
};

struct Algo {
    const char* name;
    int algorithm;
    bool inReference; // d3-hierarchy has a tiling of the same name
};

/// Rounds of one side: times in ms.
struct Side {
    std::vector<double> layout, total;
    Aspect aspect;
};

std::string cell(double v, const char* fmt) {
    char buf[32] = "-";
    if (v >= 0) std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

void printRow(const char* what, const Side& ours, const Side& ref, bool haveRef,
              const std::vector<double> Side::*times) {
    const std::vector<double>& a = ours.*times;
    const std::vector<double>& b = ref.*times;
    const double refMin = haveRef ? best(b) : -1, refMedian = haveRef ? median(b) : -1;
    std::printf("    %-20s %10.3f %10.3f   %10s %10s   %8s %8s\n", what, best(a), median(a),
                cell(refMin, "%.3f").c_str(), cell(refMedian, "%.3f").c_str(),
                cell(haveRef ? refMin / best(a) : -1, "%.1fx").c_str(),
                cell(haveRef ? refMedian / median(a) : -1, "%.1fx").c_str());
}

int run(const char* referenceCommand, bool quick) {
    std::unique_ptr<Reference> reference;
    if (referenceCommand) {
        reference.reset(new Reference(referenceCommand));
        std::printf("Reference: %s\n", reference->ask("version").c_str());
    }

    const Algo algos[] = {{"squarified", Squarified, true},
                          {"sliceanddice", SliceAndDice, true},
                          {"strip", Strip, false}};
    std::vector<std::pair<int, int>> shapes = {{100, 1000}};
    if (!quick) shapes.push_back({1000, 1000});

    NodeRect view;
    view.y0 = 0;
    view.y1 = kHeight;
    view.x0 = 0;
    view.x1 = kWidth;

    std::printf("Treemap layouts of two-level trees in a %.0f x %.0f view (wall-clock ms; rounds "
                "alternate between the two sides)\n",
                kWidth, kHeight);
    for (const auto& [groups, leaves] : shapes) {
        const Weights weights = makeWeights(groups, leaves);
        const std::string shape = std::to_string(groups) + "x" + std::to_string(leaves);
        const bool large = groups * leaves > 200000;
        const int layoutRounds = large ? 7 : 15, totalRounds = large ? 3 : 5;
        std::printf("\n%d groups x %d leaves (%d leaves)\n", groups, leaves, groups * leaves);
        for (const Algo& algo : algos) {
            const bool haveRef = reference && algo.inReference;
            Ref<TreemapLayout> layout(new TreemapLayout);
            layout->configure(true, 0.75f);
            layout->setAlgorithm(algo.algorithm);

            Side ours, ref;
            Ref<TreeNode> root = buildSorted(weights);
            layout->layout(root.get(), view); // warm-up
            if (haveRef)
                reference->ask("prepare " + std::string(algo.name) + " " + std::to_string(groups) +
                               " " + std::to_string(leaves));
            for (int i = 0; i < layoutRounds; ++i) {
                const auto start = std::chrono::steady_clock::now();
                layout->layout(root.get(), view);
                ours.layout.push_back(msSince(start));
                if (haveRef) ref.layout.push_back(reference->askNumber("layout"));
            }
            ours.aspect = aspectOf(root.get());
            root.reset();
            for (int i = 0; i < totalRounds; ++i) {
                const auto start = std::chrono::steady_clock::now();
                Ref<TreeNode> fresh = buildSorted(weights);
                layout->layout(fresh.get(), view);
                ours.total.push_back(msSince(start));
                fresh.reset(); // freeing is not timed (the reference's is garbage collected)
                if (haveRef) ref.total.push_back(reference->askNumber("total"));
            }
            if (haveRef) {
                const std::string a = reference->ask("aspect");
                std::sscanf(a.c_str(), "%lf %lf %ld", &ref.aspect.mean, &ref.aspect.worst,
                            &ref.aspect.count);
            }

            std::printf("  %s\n", algo.name);
            std::printf("    %-20s %10s %10s   %10s %10s   %8s %8s\n", "", "ours min", "median",
                        "d3 min", "median", "speedup", "median");
            printRow("layout", ours, ref, haveRef, &Side::layout);
            printRow("build-sort-layout", ours, ref, haveRef, &Side::total);
            std::printf("    %-20s mean %.4f (d3 %s), worst %.2f (d3 %s), %ld leaves\n",
                        "leaf aspect", ours.aspect.mean,
                        cell(haveRef ? ref.aspect.mean : -1, "%.4f").c_str(), ours.aspect.worst,
                        cell(haveRef ? ref.aspect.worst : -1, "%.2f").c_str(), ours.aspect.count);

            if (haveRef && algo.algorithm == Squarified) {
                const std::string what = std::string(algo.name) + " " + shape;
                bench::figureAtMost("layout " + what + " vs d3", best(ours.layout),
                                    best(ref.layout), "ms", 0.1);
                bench::figureAtMost("build-sort-layout " + what + " vs d3", best(ours.total),
                                    best(ref.total), "ms", 0.1);
                {
                    // Four decimals: the two sides differ in the third.
                    char a[32], b[32];
                    std::snprintf(a, sizeof a, "%.4f", ours.aspect.mean);
                    std::snprintf(b, sizeof b, "%.4f", ref.aspect.mean);
                    const double ratio = ours.aspect.mean / ref.aspect.mean;
                    bench::figure("mean leaf aspect " + what + " vs d3", a, b, ratio, "<= 1.1",
                                  ratio <= 1.1 ? "yes" : "no");
                }
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* referenceCommand = nullptr;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--reference-command") && i + 1 < argc)
            referenceCommand = argv[++i];
        else if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else {
            std::fprintf(stderr, "usage: %s [--reference-command COMMAND] [--quick]\n", argv[0]);
            return 2;
        }
    }
    // Keep freed memory in the process between runs, as the reference's
    // garbage-collected heap does, so the runs after the first time building
    // the tree rather than the system's page faults.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // A reference that dies must not kill us with SIGPIPE: the write fails
    // and the read after it reports the end.
    signal(SIGPIPE, SIG_IGN);
    try {
        return run(referenceCommand, quick);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "layout_bench: %s\n", e.what());
        return 1;
    }
}
