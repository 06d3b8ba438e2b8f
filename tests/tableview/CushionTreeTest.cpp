// Building and merging cushion trees, and the two cuts through them.

#include "CushionTree.h"
#include "ColumnCodes.h"
#include "SizeCutIterator.h"
#include "SpreadCutIterator.h"
#include "TableFixture.h"

#include "CsmClusterAlgorithm_Attr.h"
#include "Progress.h"
#include "TreeData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <utility>

namespace {

struct Span {
    int first, last;
    float mean;
    bool valid;
    bool operator==(const Span& o) const {
        return first == o.first && last == o.last && mean == o.mean && valid == o.valid;
    }
};

std::vector<Span> leaves(const CushionTree& t) {
    std::vector<Span> out;
    for (int i = 0; i < t.leafCount; ++i) {
        const CushionCluster& c = t.cluster(i);
        out.push_back({c.first, c.last, c.mean, c.valid});
    }
    return out;
}

template <class It> std::vector<std::pair<int, int>> cut(It it) {
    std::vector<std::pair<int, int>> out;
    while (const CushionCluster* c = it.next())
        out.push_back({c->first, c->last});
    return out;
}

void expectNoNaN(const CushionTree& t) {
    EXPECT_FALSE(std::isnan(t.root.mean));
    EXPECT_FALSE(std::isnan(t.maxSpread));
    for (const CushionCluster& c : t.allClusters()) {
        EXPECT_FALSE(std::isnan(c.mean)) << c.first << ".." << c.last;
        EXPECT_FALSE(std::isnan(c.spread)) << c.first << ".." << c.last;
    }
}

} // namespace

using CushionTreeTest = TableFixture;

TEST_F(CushionTreeTest, WorkedExampleBuildsRunsAndMergesClosestFirst) {
    CsmSelection* s = column({"1", "1", "2", "10"});
    CushionTree t;
    ASSERT_TRUE(t.BuildFromRows(s, rowids(4), "v"));
    EXPECT_EQ(leaves(t),
              (std::vector<Span>{{0, 1, 0, true}, {2, 2, 1.0f / 9, true}, {3, 3, 1, true}}));
    EXPECT_EQ(t.sizeUnit, 1);
    EXPECT_FLOAT_EQ(t.missingPenalty(), 9);

    t.MergeTo(1);
    ASSERT_EQ(t.clusterCount(), 5);
    const CushionCluster& g = t.cluster(3); // the first merge
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.right, 1);
    EXPECT_EQ(g.count(), 3);
    EXPECT_FLOAT_EQ(g.mean, 1.0f / 27);
    // 2 * (1/27 + 0) + 1 * (1/9 - 1/27 + 0), over 3
    EXPECT_FLOAT_EQ(g.spread, (2.0f / 27 + 2.0f / 27) / 3);
    ASSERT_EQ(t.root.children, (std::vector<int32_t>{4}));
    EXPECT_EQ(t.cluster(4).count(), 4);
    EXPECT_EQ(t.cluster(4).left, 3);
    EXPECT_FLOAT_EQ(t.maxSpread, t.cluster(4).spread);
    // The root has a value of its own: the mean of everything.
    EXPECT_FLOAT_EQ(t.root.mean, t.cluster(4).mean);
    EXPECT_EQ(t.root.count(), 4);
    EXPECT_FALSE(t.root.IsLeaf());
}

TEST_F(CushionTreeTest, MissingValuesJoinEachOtherButNeverDefinedNeighbours) {
    CushionTree t;
    ASSERT_TRUE(t.BuildFromRows(column({"NULL", "NULL", "5", "NULL", "7", "7"}), rowids(6), "v"));
    EXPECT_EQ(
        leaves(t),
        (std::vector<Span>{{0, 1, 0, false}, {2, 2, 0, true}, {3, 3, 0, false}, {4, 5, 1, true}}));
    EXPECT_FLOAT_EQ(t.missingPenalty(), 2); // the range in the column's units
    t.MergeTo(1);
    expectNoNaN(t);
    EXPECT_FALSE(t.root.valid);
}

TEST_F(CushionTreeTest, AllEqualValuesNormaliseToZeroAndKeepMissingApart) {
    CushionTree t;
    ASSERT_TRUE(t.BuildFromRows(column({"3", "3", "NULL", "3"}), rowids(4), "v"));
    // Range 0: every value is 0, and the penalty stays positive, so the
    // missing value is not swallowed by its equal-looking neighbours.
    EXPECT_EQ(leaves(t), (std::vector<Span>{{0, 1, 0, true}, {2, 2, 0, false}, {3, 3, 0, true}}));
    EXPECT_GT(t.missingPenalty(), 0);
    t.MergeTo(1);
    expectNoNaN(t);

    CushionTree none; // nothing but missing values: no range at all
    ASSERT_TRUE(none.BuildFromRows(column({"NULL", "NULL"}), rowids(2), "v"));
    none.MergeTo(1);
    EXPECT_EQ(none.leafCount, 1);
    expectNoNaN(none);
}

TEST_F(CushionTreeTest, DistinctValuesThatNormaliseAlikeStaySeparateLeaves) {
    struct Case {
        std::vector<std::string> literals;
        std::vector<std::pair<int, int>> leafRows;
    };
    const Case cases[] = {
        // Range "a".."b" is 1; "ab" lies 98/96 from "a", beyond the range,
        // yet it is not "b".
        {{"'a'", "'b'", "'ab'", "'b'"}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{"'b'", "'b'", "'ab'", "'ab'"}, {{0, 1}, {2, 3}}},
        // Neighbours too close for a float's precision at the top of the range.
        {{"0", "1000000000", "1000000001", "1000000001"}, {{0, 0}, {1, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        CushionTree t;
        ASSERT_TRUE(
            t.BuildFromRows(column(c.literals), rowids(static_cast<int>(c.literals.size())), "v"));
        std::vector<std::pair<int, int>> rows;
        for (const Span& leaf : leaves(t))
            rows.push_back({leaf.first, leaf.last});
        EXPECT_EQ(rows, c.leafRows) << c.literals[2];
        t.MergeTo(1);
        expectNoNaN(t);
        EXPECT_EQ(t.root.count(), static_cast<int>(c.literals.size()));
    }
    // The value beyond the range keeps its position; the drawing clamps it.
    CushionTree t;
    ASSERT_TRUE(t.BuildFromRows(column({"'a'", "'ab'", "'b'"}), rowids(3), "v"));
    ASSERT_EQ(t.leafCount, 3);
    EXPECT_FLOAT_EQ(t.cluster(1).mean, 98.0f / 96.0f);
}

TEST_F(CushionTreeTest, UnreadableColumnsAndEmptyTablesGiveTreesWithoutNaN) {
    CsmSelection* s = column({"1", "2"});
    CushionTree unknown;
    ASSERT_TRUE(unknown.BuildFromRows(s, rowids(2), "nope"));
    EXPECT_EQ(leaves(unknown), (std::vector<Span>{{0, 1, 0, false}}));

    CushionTree empty;
    ASSERT_TRUE(empty.BuildFromRows(s, {}, "v"));
    empty.MergeTo(1);
    EXPECT_EQ(empty.root.count(), 0);
    EXPECT_EQ(empty.root.mean, 0);
    EXPECT_TRUE(cut(SizeCutIterator(empty, 1000, 0, 10)).empty());
    EXPECT_FALSE(empty.BuildFromRows(nullptr, rowids(2), "v"));
}

TEST_F(CushionTreeTest, CutsWalkRightToLeftWithinTheRowRange) {
    CushionTree t;
    ASSERT_TRUE(t.BuildFromRows(column({"1", "1", "2", "10"}), rowids(4), "v"));
    t.MergeTo(1);
    using Rows = std::vector<std::pair<int, int>>;
    // The spread cut at t = 1 stops at the root's single child.
    EXPECT_EQ(cut(SpreadCutIterator(t, 1, 0, 3)), (Rows{{0, 3}}));
    // At t = 0 it descends to the leaves.
    EXPECT_EQ(cut(SpreadCutIterator(t, 0, 0, 3)), (Rows{{3, 3}, {2, 2}, {0, 1}}));
    // Size cut: clusters of at most n tuples.
    EXPECT_EQ(cut(SizeCutIterator(t, 3, 0, 3)), (Rows{{3, 3}, {0, 2}}));
    EXPECT_EQ(cut(SizeCutIterator(t, 1, 0, 3)), (Rows{{3, 3}, {2, 2}, {0, 1}}));
    // Only the clusters overlapping the rows asked for.
    EXPECT_EQ(cut(SizeCutIterator(t, 1, 2, 2)), (Rows{{2, 2}}));
    EXPECT_TRUE(cut(SizeCutIterator(t, 1, 2, 1)).empty());
    // With n at least the row count the root itself comes out.
    SizeCutIterator all(t, 4, 0, 3);
    EXPECT_EQ(all.next(), &t.root);
    EXPECT_EQ(all.next(), nullptr);
}

TEST(ThresholdCurve, MapsTheSliderOntoAShareOfTheLargestSpread) {
    EXPECT_EQ(thresholdCurve(0), 0);
    EXPECT_FLOAT_EQ(thresholdCurve(1), 1);
    EXPECT_NEAR(thresholdCurve(0.5f), 0.0759, 5e-5);
    EXPECT_EQ(thresholdCurve(-1), 0);
    EXPECT_FLOAT_EQ(thresholdCurve(2), 1);
    EXPECT_EQ(thresholdCurve(NAN), 0);
}

TEST_F(CushionTreeTest, BuildFromNodesCoversEachNodesRows) {
    CsmSelection* s = column({"5", "5", "7", "5", "9"});
    Ref<TreeData> tree(new TreeData(s));
    Ref<CsmClusterAlgorithm_Attr> distinct(
        new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "v"));
    tree->applyAlgorithm(distinct.get());
    // Nodes at level 1: {5: 3 tuples}, {7: 1}, {9: 1}.
    CushionTree t;
    ASSERT_TRUE(t.BuildFromNodes(tree->getRoot(), 1, "v"));
    EXPECT_EQ(leaves(t), (std::vector<Span>{{0, 2, 0, true}, {3, 3, 0.5f, true}, {4, 4, 1, true}}));
    EXPECT_EQ(t.sizeUnit, 3);
    EXPECT_EQ(t.root.count(), 5);
    t.MergeTo(1);
    EXPECT_EQ(t.root.children.size(), 1u);
    EXPECT_FALSE(t.BuildFromNodes(nullptr, 1, "v"));
}

// A label click builds the trees from column codes made once per table: in
// any row order they must give the very tree the values give, and a column
// whose equality is no equivalence (numbers beside texts) is not coded.
TEST_F(CushionTreeTest, CodesBuildTheTreeTheValuesBuild) {
    struct Case {
        const char* name;
        std::vector<std::string> literals;
        bool coded;
    };
    // More distinct values than 16-bit codes hold, with runs and gaps.
    std::vector<std::string> many;
    for (int i = 0; i < 80000; ++i)
        many.push_back(i % 1000 == 7 ? "NULL" : std::to_string((i - (i % 10 == 1)) * 37 % 80021));
    const Case cases[] = {
        {"more values than 16 bits code", many, true},
        {"integers with runs and NULLs",
         {"3", "3", "NULL", "1", "NULL", "NULL", "7", "3", "1"},
         true},
        {"texts normalising alike", {"'a'", "'ab'", "'b'", "'ab'", "'B'", "'a'", "NULL"}, true},
        {"reals, zero of both signs",
         {"0.5", "-0.0", "0.0", "2.25", "0.5", "-1e300", "1e300"},
         true},
        {"all equal", {"4", "4", "4"}, true},
        {"only NULLs", {"NULL", "NULL"}, true},
        {"one row", {"9"}, true},
        {"dates", {"'2024-01-02'", "'2023-12-31'", "'2024-01-02'", "'2024-02-29'"}, true},
        {"numbers beside texts", {"1", "'1'", "2", "'x'"}, false},
    };
    for (const Case& k : cases) {
        CsmSelection* s = column(k.literals);
        const int n = static_cast<int>(k.literals.size());
        std::vector<int> rows = rowids(n);
        ColumnCodes codes;
        ASSERT_EQ(codes.Build(s, rows, "v"), k.coded) << k.name;
        if (!k.coded) {
            EXPECT_FALSE(codes.IsValid()) << k.name;
            continue;
        }
        // 32-bit codes only where 16 bits do not hold them.
        EXPECT_EQ(codes.byRowid.empty(), k.literals.size() < 65536) << k.name;
        std::vector<int> reversed(rows.rbegin(), rows.rend());
        std::vector<int> shuffled = rows;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
        for (const std::vector<int>& order : {rows, reversed, shuffled}) {
            CushionTree fromValues, fromCodes;
            ASSERT_TRUE(fromValues.BuildFromRows(s, order, "v"));
            fromCodes.BuildFromCodes(codes, order);
            EXPECT_EQ(leaves(fromCodes), leaves(fromValues)) << k.name;
            EXPECT_EQ(fromCodes.missingPenalty(), fromValues.missingPenalty()) << k.name;
            fromValues.MergeTo(1);
            fromCodes.MergeTo(1);
            const std::vector<CushionCluster> x = fromCodes.allClusters();
            const std::vector<CushionCluster> y = fromValues.allClusters();
            ASSERT_EQ(x.size(), y.size()) << k.name;
            for (size_t i = 0; i < y.size(); ++i) {
                const CushionCluster &a = x[i], &b = y[i];
                EXPECT_TRUE(a.first == b.first && a.last == b.last && a.mean == b.mean &&
                            a.spread == b.spread && a.valid == b.valid && a.left == b.left)
                    << k.name << " cluster " << i;
            }
            EXPECT_EQ(fromCodes.maxSpread, fromValues.maxSpread) << k.name;
            EXPECT_EQ(fromCodes.root.mean, fromValues.root.mean) << k.name;
        }
    }
    ColumnCodes none;
    EXPECT_FALSE(none.Build(column({"1"}), rowids(1), "nope")); // unknown column
    EXPECT_FALSE(none.Build(nullptr, rowids(1), "v"));
}

// The merge as plainly stated: an ordered multimap of distances and a list of
// top-level clusters, searched and erased entry by entry. The tree's heap must
// merge the same pairs in the same order.
TEST(CushionTreeMerge, MatchesTheQueueOfAdjacentDistances) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<AttrValue> store;
        const int n = 5 + round * 7;
        for (int i = 0; i < n; ++i) {
            int r = static_cast<int>(rng() % 12);
            store.push_back(r == 0 ? AttrValue() : AttrValue::makeInt(r)); // ties and gaps
        }
        std::vector<const AttrValue*> values;
        for (const AttrValue& v : store)
            values.push_back(&v);
        CushionTree t;
        t.BuildFromValues(values.data(), values.size(), AttrValue::makeInt(1),
                          AttrValue::makeInt(11));

        // Reference: clusters as (first, last, mean, spread, valid), queue
        // keyed by distance, equal keys in insertion order.
        struct C {
            int first, last;
            float mean, spread;
            bool valid;
        };
        std::vector<C> top;
        for (int i = 0; i < t.leafCount; ++i) {
            const CushionCluster& c = t.cluster(i);
            top.push_back({c.first, c.last, c.mean, 0, c.valid});
        }
        auto dist = [&](const C& a, const C& b) {
            if (a.valid && b.valid) return std::fabs(a.mean - b.mean);
            return a.valid != b.valid ? t.missingPenalty() : 0.0f;
        };
        std::multimap<float, int> queue; // distance -> first row of the left cluster
        for (size_t i = 0; i + 1 < top.size(); ++i)
            queue.insert({dist(top[i], top[i + 1]), top[i].first});
        auto indexOf = [&](int first) {
            for (size_t i = 0; i < top.size(); ++i)
                if (top[i].first == first) return i;
            return top.size();
        };
        auto erase = [&](size_t left) {
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (it->second == top[left].first) {
                    queue.erase(it);
                    return;
                }
        };
        std::vector<C> merged;
        while (!queue.empty()) {
            size_t l = indexOf(queue.begin()->second);
            if (l > 0) erase(l - 1);
            erase(l);
            if (l + 2 < top.size()) erase(l + 1);
            const C L = top[l], R = top[l + 1];
            C g{L.first, R.last, 0, 0, L.valid && R.valid};
            const double lc = L.last - L.first + 1, rc = R.last - R.first + 1;
            g.mean = static_cast<float>((rc * R.mean + lc * L.mean) / (lc + rc));
            g.spread = static_cast<float>(
                (lc * (dist(g, L) + L.spread) + rc * (dist(g, R) + R.spread)) / (lc + rc));
            top[l] = g;
            top.erase(top.begin() + static_cast<long>(l) + 1);
            merged.push_back(g);
            if (l > 0) queue.insert({dist(top[l - 1], g), top[l - 1].first});
            if (l + 1 < top.size()) queue.insert({dist(g, top[l + 1]), g.first});
        }

        t.MergeTo(1);
        ASSERT_EQ(static_cast<size_t>(t.clusterCount()),
                  static_cast<size_t>(t.leafCount) + merged.size());
        for (size_t i = 0; i < merged.size(); ++i) {
            const CushionCluster& c = t.cluster(t.leafCount + static_cast<int>(i));
            EXPECT_EQ(c.first, merged[i].first) << "round " << round << " merge " << i;
            EXPECT_EQ(c.last, merged[i].last) << "round " << round << " merge " << i;
            EXPECT_EQ(c.mean, merged[i].mean) << "round " << round << " merge " << i;
            EXPECT_EQ(c.spread, merged[i].spread) << "round " << round << " merge " << i;
            EXPECT_EQ(c.valid, merged[i].valid) << "round " << round << " merge " << i;
        }
        EXPECT_EQ(t.root.children.size(), 1u);
        // Merged all the way: 8 bytes a leaf, 24 a group, and the root's one child.
        EXPECT_EQ(t.memoryBytes(), static_cast<size_t>(t.leafCount) * 8 +
                                       merged.size() * sizeof(CushionCluster) + sizeof(int32_t));
    }
}

TEST(CushionTreeMerge, StopsAtNTopLevelClustersAndResumes) {
    std::vector<AttrValue> store;
    for (int v : {1, 5, 2, 9, 3})
        store.push_back(AttrValue::makeInt(v));
    std::vector<const AttrValue*> values;
    for (const AttrValue& v : store)
        values.push_back(&v);
    CushionTree t;
    t.BuildFromValues(values.data(), values.size(), AttrValue::makeInt(1), AttrValue::makeInt(9));
    t.MergeTo(3);
    ASSERT_EQ(t.root.children.size(), 3u);
    int covered = 0;
    for (int32_t c : t.root.children) {
        EXPECT_EQ(t.cluster(c).first, covered); // in row order, without gaps
        covered = t.cluster(c).last + 1;
    }
    EXPECT_EQ(covered, 5);
    t.MergeTo(1);
    EXPECT_EQ(t.root.children.size(), 1u);
    EXPECT_EQ(t.cluster(t.root.children[0]).count(), 5);
}

namespace {

// A merge written as plainly as possible: a list of top-level clusters and an
// ordered multimap of adjacent distances, searched entry by entry. It stops at
// `stop` top-level clusters and returns the merged groups in merge order
// (children as indices into the tree's cluster array) and the top level left.
struct RefCluster {
    int first, last;
    float mean, spread;
    bool valid;
    int left, right, index;
};

struct RefMerge {
    std::vector<RefCluster> merged;
    std::vector<int> top; // cluster indices, row order
    float maxSpread = 0;
};

RefMerge referenceMerge(const CushionTree& t, size_t stop) {
    std::vector<RefCluster> top;
    for (int i = 0; i < t.leafCount; ++i) {
        const CushionCluster& c = t.cluster(i);
        top.push_back({c.first, c.last, c.mean, 0, c.valid, -1, -1, i});
    }
    auto dist = [&](const RefCluster& a, float v, bool valid) {
        if (a.valid && valid) return std::fabs(a.mean - v);
        return a.valid != valid ? t.missingPenalty() : 0.0f;
    };
    std::multimap<float, int> queue; // distance -> first row of the left cluster
    for (size_t i = 0; i + 1 < top.size(); ++i)
        queue.insert({dist(top[i], top[i + 1].mean, top[i + 1].valid), top[i].first});
    auto erase = [&](int first) {
        for (auto it = queue.begin(); it != queue.end(); ++it)
            if (it->second == first) {
                queue.erase(it);
                return;
            }
    };
    RefMerge out;
    int next = t.leafCount;
    while (!queue.empty() && top.size() > stop) {
        size_t l = 0;
        while (top[l].first != queue.begin()->second)
            ++l;
        if (l > 0) erase(top[l - 1].first);
        erase(top[l].first);
        if (l + 2 < top.size()) erase(top[l + 1].first);
        const RefCluster L = top[l], R = top[l + 1];
        RefCluster g{L.first, R.last, 0, 0, L.valid && R.valid, L.index, R.index, next++};
        const double lc = L.last - L.first + 1, rc = R.last - R.first + 1;
        g.mean = static_cast<float>((rc * R.mean + lc * L.mean) / (lc + rc));
        g.spread = static_cast<float>((lc * (dist(g, L.mean, L.valid) + L.spread) +
                                       rc * (dist(g, R.mean, R.valid) + R.spread)) /
                                      (lc + rc));
        top[l] = g;
        top.erase(top.begin() + static_cast<long>(l) + 1);
        out.merged.push_back(g);
        if (g.valid) out.maxSpread = std::max(out.maxSpread, g.spread);
        if (l > 0) queue.insert({dist(top[l - 1], g.mean, g.valid), top[l - 1].first});
        if (l + 1 < top.size()) queue.insert({dist(g, top[l + 1].mean, top[l + 1].valid), g.first});
    }
    for (const RefCluster& c : top)
        out.top.push_back(c.index);
    return out;
}

// The tree built from values, merged part of the way (to stop top-level
// clusters) and then all the way, against the plain merge: every group, its
// children, the top level and the largest spread.
void expectPlainMerge(const std::vector<const AttrValue*>& values, const AttrValue& lo,
                      const AttrValue& hi, const std::string& label) {
    const size_t rows = values.size();
    for (size_t stop : {size_t(1), rows / 3 + 1}) {
        CushionTree t;
        t.BuildFromValues(values.data(), values.size(), lo, hi);
        const RefMerge partial = referenceMerge(t, stop);
        const RefMerge full = referenceMerge(t, 1);
        t.MergeTo(static_cast<int>(stop));
        EXPECT_EQ(t.root.children, std::vector<int32_t>(partial.top.begin(), partial.top.end()))
            << label << " stop " << stop;
        t.MergeTo(1); // resumes where it stopped
        ASSERT_EQ(static_cast<size_t>(t.clusterCount()),
                  static_cast<size_t>(t.leafCount) + full.merged.size())
            << label;
        for (size_t i = 0; i < full.merged.size(); ++i) {
            const RefCluster& r = full.merged[i];
            const CushionCluster& c = t.cluster(r.index);
            ASSERT_TRUE(c.first == r.first && c.last == r.last && c.mean == r.mean &&
                        c.spread == r.spread && c.valid == r.valid && c.left == r.left &&
                        c.right == r.right)
                << label << " stop " << stop << " merge " << i;
        }
        EXPECT_EQ(t.root.children, std::vector<int32_t>(full.top.begin(), full.top.end())) << label;
        EXPECT_EQ(t.maxSpread, full.maxSpread) << label;
    }
}

} // namespace

// Random columns of reals drawn from a few values (many equal distances) with
// missing values, merged part of the way, then all the way: every group, its
// children and the top level must come out as the plain merge makes them.
TEST(CushionTreeMerge, MatchesAPlainMergeOnRandomColumnsWithTiesAndGaps) {
    struct Case {
        unsigned seed;
        int rows;
        int kinds; // distinct values drawn (plus missing)
    };
    const Case cases[] = {{1, 2, 2},
                          {2, 3, 3},
                          {3, 17, 3},
                          {4, 40, 5},
                          {5, 64, 12},
                          {6, 150, 4},
                          {7, 400, 9},
                          {8, 1000, 30},
                          // Large enough for the merge to give unused slots'
                          // pages back while it runs.
                          {9, 5000, 600}};
    for (const Case& k : cases) {
        std::mt19937 rng(k.seed);
        std::vector<AttrValue> store;
        for (int i = 0; i < k.rows; ++i) {
            int r = static_cast<int>(rng() % static_cast<unsigned>(k.kinds + 1));
            store.push_back(r == 0 ? AttrValue() : AttrValue::makeReal(0.25 * r * r));
        }
        std::vector<const AttrValue*> values;
        for (const AttrValue& v : store)
            values.push_back(&v);
        expectPlainMerge(values, AttrValue::makeReal(0.25),
                         AttrValue::makeReal(0.25 * k.kinds * k.kinds),
                         "seed " + std::to_string(k.seed));
    }
}

// Only the pairs closer than both neighbouring pairs wait in the merge's
// queue: columns shaped so that those local minima are few, many, all tied,
// or keep appearing as merged groups come closer to their neighbours than the
// pair just merged (long runs beside single rows), must merge as the plain
// merge does.
TEST(CushionTreeMerge, MatchesAPlainMergeOnShapedColumns) {
    struct Case {
        const char* name;
        std::function<double(int)> value; // of row i; NaN for a missing value
        int rows;
    };
    const Case cases[] = {
        {"gaps growing", [](int i) { return double(i) * i; }, 120},
        {"gaps shrinking", [](int i) { return -double(120 - i) * (120 - i); }, 120},
        {"zigzag", [](int i) { return i % 2 ? 100.0 + i : double(i); }, 151},
        {"equal gaps", [](int i) { return double(i); }, 200},
        {"two values alternating", [](int i) { return double(i % 2); }, 99},
        {"runs beside single rows",
         [](int i) { return i % 40 < 35 ? double(i / 40) : 0.5 + (i % 7) * 0.1; }, 400},
        {"missing every third row",
         [](int i) { return i % 3 == 0 ? std::nan("") : std::sin(i * 0.7); }, 240},
        {"one row", [](int) { return 1.0; }, 1},
    };
    for (const Case& k : cases) {
        std::vector<AttrValue> store;
        double lo = 1e300, hi = -1e300;
        for (int i = 0; i < k.rows; ++i) {
            const double v = k.value(i);
            store.push_back(std::isnan(v) ? AttrValue() : AttrValue::makeReal(v));
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        std::vector<const AttrValue*> values;
        for (const AttrValue& v : store)
            values.push_back(&v);
        expectPlainMerge(values, AttrValue::makeReal(lo), AttrValue::makeReal(hi), k.name);
    }
}

// A merge stopped by its progress leaves a tree that a later MergeTo carries
// on to the very tree one uninterrupted merge makes.
TEST(CushionTreeMerge, AMergeStoppedPartWayCarriesOnToTheSameTree) {
    std::mt19937 rng(11);
    std::vector<AttrValue> store;
    for (int i = 0; i < 30000; ++i) {
        const int r = static_cast<int>(rng() % 5000);
        store.push_back(r == 0 ? AttrValue() : AttrValue::makeInt(r));
    }
    std::vector<const AttrValue*> values;
    for (const AttrValue& v : store)
        values.push_back(&v);
    CushionTree whole, stopped;
    whole.BuildFromValues(values.data(), values.size(), AttrValue::makeInt(1),
                          AttrValue::makeInt(4999));
    stopped.BuildFromValues(values.data(), values.size(), AttrValue::makeInt(1),
                            AttrValue::makeInt(4999));
    ASSERT_GT(whole.leafCount, 3 * 4096);
    EXPECT_TRUE(whole.MergeTo(1));
    int reports = 0, stops = 0;
    ProgressFunction stopEveryOther([&](int done, int steps) {
        EXPECT_LE(done, steps);
        return ++reports % 2 == 1;
    });
    while (!stopped.MergeTo(1, &stopEveryOther)) {
        ++stops;
        EXPECT_GT(stopped.root.children.size(), 1u);
    }
    EXPECT_GE(stops, 2);
    const std::vector<CushionCluster> x = stopped.allClusters(), y = whole.allClusters();
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < y.size(); ++i) {
        const CushionCluster &a = x[i], &b = y[i];
        ASSERT_TRUE(a.first == b.first && a.last == b.last && a.mean == b.mean &&
                    a.spread == b.spread && a.valid == b.valid && a.left == b.left &&
                    a.right == b.right)
            << "cluster " << i;
    }
    EXPECT_EQ(stopped.maxSpread, whole.maxSpread);
}
