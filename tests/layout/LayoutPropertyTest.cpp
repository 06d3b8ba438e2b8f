// Properties every treemap layout keeps on random trees (fixed seeds):
// children tile their parent with areas in proportion to their weights, every
// node is placed, and a second layout of the same tree gives the same result.

#include "LayoutTestTrees.h"
#include "LevelLayout.h"
#include "TableLayout.h"
#include "TreemapLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace layouttest;

namespace {

double overlap(const NodeRect& a, const NodeRect& b) {
    const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

/// Checks that node's children lie inside it without overlapping and, when
/// `tiles`, cover it; then the same below. Every node must have been placed.
void checkTiling(const TreeNode* node, bool tiles, const char* what) {
    const NodeRect& p = node->rect();
    ASSERT_FALSE(sameRect(p, staleRect())) << what << ": a node was not placed";
    const int n = node->childCount();
    if (n == 0) return;
    // Rounding: float coordinates of a view of about 1000 px.
    const double eps = 2e-3;
    const double parentArea = double(p.x1 - p.x0) * double(p.y1 - p.y0);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const NodeRect& c = node->child(i)->rect();
        EXPECT_LE(c.x0, c.x1);
        EXPECT_LE(c.y0, c.y1);
        EXPECT_GE(c.x0, p.x0 - eps) << what;
        EXPECT_LE(c.x1, p.x1 + eps) << what;
        EXPECT_GE(c.y0, p.y0 - eps) << what;
        EXPECT_LE(c.y1, p.y1 + eps) << what;
        sum += double(c.x1 - c.x0) * double(c.y1 - c.y0);
        for (int j = 0; j < i; ++j)
            EXPECT_LE(overlap(c, node->child(j)->rect()), 1e-3 * (1 + parentArea / n)) << what;
    }
    if (tiles) {
        EXPECT_NEAR(sum, parentArea, 1e-4 * parentArea + 1e-3) << what;
        // Each child gets the share of the area that its weight has of the
        // weights, within the rounding of float coordinates along its border.
        double total = 0;
        for (int i = 0; i < n; ++i)
            total += node->child(i)->size();
        for (int i = 0; total > 0 && i < n; ++i) {
            const NodeRect& c = node->child(i)->rect();
            const double area = double(c.x1 - c.x0) * double(c.y1 - c.y0);
            const double border = double(c.x1 - c.x0) + double(c.y1 - c.y0);
            EXPECT_NEAR(area, parentArea * node->child(i)->size() / total,
                        1e-4 * parentArea + eps * border + 1e-3)
                << what << ": child " << i << " of " << n;
        }
    }
    for (int i = 0; i < n; ++i)
        checkTiling(node->child(i), tiles, what);
}

/// Rectangles and cushions of the whole tree, to compare two layouts.
void collect(const TreeNode* node, std::vector<float>& out) {
    const NodeRect& r = node->rect();
    const CushionSurface& c = node->cushion();
    out.insert(out.end(),
               {r.y0, r.y1, r.x0, r.x1, c.linear_y, c.quadratic_y, c.linear_x, c.quadratic_x});
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

bool finiteCushions(const TreeNode* node) {
    const CushionSurface& c = node->cushion();
    for (float v : {c.linear_y, c.quadratic_y, c.linear_x, c.quadratic_x})
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < node->childCount(); ++i)
        if (!finiteCushions(node->child(i))) return false;
    return true;
}

struct Named {
    const char* name;
    Ref<TreeDataLayout> layout;
    bool tiles;
};

std::vector<Named> layouts() {
    std::vector<Named> out;
    const char* names[] = {"squarified", "slice-and-dice", "strip"};
    for (int a : {Squarified, SliceAndDice, Strip}) {
        Ref<TreemapLayout> t(new TreemapLayout);
        t->configure(true, 0.9f);
        t->setAlgorithm(a);
        out.push_back({names[a], t, true});
    }
    Ref<LevelLayout> level(new LevelLayout);
    Ref<TreemapLayout> top(new TreemapLayout);
    top->setAlgorithm(Squarified);
    level->setLevelLayout(top.get(), 0);
    level->setLevelLayout(Ref<TableLayout>(new TableLayout).get(), -1);
    // Tables may leave the end of their last row empty.
    out.push_back({"treemap of tables", level, false});
    return out;
}

} // namespace

TEST(LayoutPropertyTest, RandomTreesAreTiledAndLaidOutTheSameTwice) {
    std::mt19937 rng(20261216);
    for (int trial = 0; trial < 40; ++trial) {
        Ref<TreeNode> root = finish(randomTree(rng, 4, 9));
        const float w = float(1 + rng() % 1280), h = float(1 + rng() % 1024);
        for (const Named& l : layouts()) {
            SCOPED_TRACE(testing::Message() << l.name << ", trial " << trial);
            markStale(root.get());
            l.layout->layout(root.get(), rect(0, h, 0, w));
            checkTiling(root.get(), l.tiles, l.name);
            EXPECT_TRUE(finiteCushions(root.get()));

            std::vector<float> first, second;
            collect(root.get(), first);
            l.layout->layout(root.get(), rect(0, h, 0, w));
            collect(root.get(), second);
            ASSERT_EQ(first.size(), second.size());
            EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
        }
    }
}

TEST(LayoutPropertyTest, SkewedWeightsStillTile) {
    // Weights from 1 to a million in one node, sorted and unsorted.
    for (bool sorted : {false, true}) {
        std::mt19937 rng(99);
        std::vector<int32_t> weights(300);
        for (int32_t& x : weights)
            x = 1 + int32_t(rng() % 1000000) * int32_t(rng() % 2);
        if (sorted) std::sort(weights.rbegin(), weights.rend());
        Ref<TreeNode> root = finish(fan(int(weights.size())));
        int64_t total = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            root->child(int(i))->setSize(weights[i]);
            total += weights[i];
        }
        root->setSize(int32_t(total));
        for (const Named& l : layouts()) {
            if (!l.tiles) continue;
            SCOPED_TRACE(testing::Message() << l.name << (sorted ? ", sorted" : ""));
            markStale(root.get());
            l.layout->layout(root.get(), rect(0, 1024, 0, 1280));
            checkTiling(root.get(), true, l.name);
        }
    }
}
