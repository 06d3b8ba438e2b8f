#include "LayoutGeometry.h"
#include "SquarifyRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

Bounds box(float y0, float y1, float x0, float x1) {
    return Bounds{{y0, x0}, {y1, x1}};
}

struct Row {
    int first, last;
    Bounds q;
    int d;
};

// Runs the row builder on plain weights and records what it reports.
struct RowRun {
    std::vector<Row> rows;
    std::vector<Bounds> leafStarts;
    int placed = 0;

    RowRun(const std::vector<int32_t>& sizes, int numGroups, Bounds r, double unit) {
        placed = squarifyRows(
            int(sizes.size()), numGroups, [&](int i) { return sizes[i]; }, r, unit,
            [&](int first, int last, const Bounds& q, int d) {
                rows.push_back({first, last, q, d});
            },
            [&](const Bounds& rest, int) { leafStarts.push_back(rest); });
    }
};

void expectBox(const Bounds& b, float y0, float y1, float x0, float x1) {
    EXPECT_FLOAT_EQ(b.lo[0], y0);
    EXPECT_FLOAT_EQ(b.hi[0], y1);
    EXPECT_FLOAT_EQ(b.lo[1], x0);
    EXPECT_FLOAT_EQ(b.hi[1], x1);
}

} // namespace

TEST(WorstTest, AspectOfRows) {
    // Four items of 2500 px^2 in a 100 px wide node: one alone is a 25 x 100
    // strip, two make squares, three make 75 x 33.3 cells.
    struct Case {
        std::vector<double> areas;
        double thickness;
        double expected;
    } cases[] = {
        {{2500}, 25, 4},
        {{2500, 2500}, 50, 1},
        {{2500, 2500, 2500}, 75, 2.25},
        {{100, 0, 400}, 10, 4}, // items of zero area do not count
        {{0, 0}, 10, 0},        // nothing with an area
        {{2500}, 0, 0},         // zero thickness
        {{}, 10, 0},            // empty row
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(worst(c.areas.data(), c.areas.size(), c.thickness), c.expected)
            << "thickness " << c.thickness << ", " << c.areas.size() << " items";
    }
}

TEST(WorstTest, ExtremesGiveTheSameValueAsTheWholeRow) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> area(0.0, 5000.0), thick(0.01, 200.0);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<double> row(1 + rng() % 12);
        double lo = 0, hi = 0;
        for (double& a : row) {
            a = (rng() % 5 == 0) ? 0.0 : area(rng);
            if (a > 0) {
                lo = lo > 0 ? std::min(lo, a) : a;
                hi = std::max(hi, a);
            }
        }
        const double t = thick(rng);
        ASSERT_EQ(worstOfExtremes(lo, hi, t), worst(row.data(), row.size(), t))
            << "trial " << trial;
    }
}

TEST(AddRidgeTermsTest, AddsParabolaAndFlattensZeroExtent) {
    float linear = 1, quadratic = -2;
    addRidgeTerms(linear, quadratic, 0, 100, 1);
    EXPECT_FLOAT_EQ(linear, 1 + 100 * 0.04f);
    EXPECT_FLOAT_EQ(quadratic, -2 - 0.04f);

    // Symmetric over the bounds, with slope +-4h there (no constant term).
    float l = 0, q = 0;
    addRidgeTerms(l, q, 20, 60, 0.5f);
    auto f = [&](float x) { return q * x * x + l * x; };
    EXPECT_NEAR(f(20), f(60), 1e-4);
    EXPECT_NEAR(f(40) - f(20), 0.5f * 40, 1e-4);
    EXPECT_NEAR(2 * q * 20 + l, 2.0, 1e-5);
    EXPECT_NEAR(2 * q * 60 + l, -2.0, 1e-5);

    float zl = 3, zq = 4;
    addRidgeTerms(zl, zq, 7, 7, 1);
    EXPECT_EQ(zl, 0);
    EXPECT_EQ(zq, 0);
}

TEST(TableGridTest, ColumnsAndRows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int count;
        float width, height, aspect;
        int columns, rows;
    } cases[] = {
        {10, 400, 100, 8, 3, 4}, // ceil(sqrt(10 * 400 / 800)) = 3
        {1, 400, 100, 8, 1, 1},
        {1, 400, 10, 8, 1, 1}, // more columns than cells would leave empty
                               // space
        {6, 1000, 10, 1, 6, 1},
        {4, 100, 100, 1, 2, 2},
        {5, 100, 0, 8, 5, 1}, // zero height
        {5, 0, 100, 8, 1, 5}, // zero width
        {4, 0, 0, 8, 1, 4},
        {3, 100, 100, 0, 3, 1}, // no usable aspect
        {3, nan, 100, 8, 1, 3},
        {0, 400, 100, 8, 0, 0},
    };
    for (const auto& c : cases) {
        const TableGrid g = tableGrid(c.count, c.width, c.height, c.aspect);
        EXPECT_EQ(g.columns, c.columns) << c.count << " cells in " << c.width << " x " << c.height;
        EXPECT_EQ(g.rows, c.rows) << c.count << " cells in " << c.width << " x " << c.height;
    }
}

TEST(SquarifyRowsTest, FourEqualItemsMakeFourSquares) {
    RowRun run({1, 1, 1, 1}, 0, box(0, 100, 0, 100), 2500);
    EXPECT_EQ(run.placed, 4);
    ASSERT_EQ(run.rows.size(), 2u);
    EXPECT_EQ(run.rows[0].first, 0);
    EXPECT_EQ(run.rows[0].last, 2);
    EXPECT_EQ(run.rows[0].d, 0);
    expectBox(run.rows[0].q, 50, 100, 0, 100);
    EXPECT_EQ(run.rows[1].first, 2);
    EXPECT_EQ(run.rows[1].last, 4);
    EXPECT_EQ(run.rows[1].d, 1);
    expectBox(run.rows[1].q, 0, 50, 0, 100);
    // No groups: the switch to the leaves happens before anything is placed.
    ASSERT_EQ(run.leafStarts.size(), 1u);
    expectBox(run.leafStarts[0], 0, 100, 0, 100);
}

TEST(SquarifyRowsTest, FreshRowTakesASecondItemEvenWhenWorse) {
    // After the first row (40, 20) closes, 20 alone would be almost square
    // (ratio 1.25) and 20 + 10 is worse (5.6), yet 10 joins it; only the last
    // 10 opens a row of its own.
    RowRun run({40, 20, 20, 10, 10}, 0, box(0, 100, 0, 100), 100);
    ASSERT_EQ(run.rows.size(), 3u);
    EXPECT_EQ(run.rows[0].last, 2);
    expectBox(run.rows[0].q, 40, 100, 0, 100);
    EXPECT_EQ(run.rows[1].first, 2);
    EXPECT_EQ(run.rows[1].last, 4);
    expectBox(run.rows[1].q, 0, 40, 0, 75);
    EXPECT_EQ(run.rows[2].first, 4);
    expectBox(run.rows[2].q, 0, 40, 75, 100);
    EXPECT_EQ(run.rows[2].d, 0);
}

TEST(SquarifyRowsTest, LeavesContinueTheRowOfTheLastGroups) {
    // Two groups then two leaves: the switch is reported with the whole
    // rectangle, since the first row is still open when the groups end.
    RowRun run({1, 1, 1, 1}, 2, box(0, 100, 0, 100), 2500);
    ASSERT_EQ(run.leafStarts.size(), 1u);
    expectBox(run.leafStarts[0], 0, 100, 0, 100);
    ASSERT_EQ(run.rows.size(), 2u);

    // Groups only: the switch is reported once, after the last closed row.
    RowRun groups({1, 1, 1, 1}, 4, box(0, 100, 0, 100), 2500);
    ASSERT_EQ(groups.leafStarts.size(), 1u);
    expectBox(groups.leafStarts[0], 0, 50, 0, 100);
}

TEST(SquarifyRowsTest, StopsWhenTheRectangleRunsOut) {
    // Weights worth three times the node: the first row takes everything.
    RowRun run({1, 1, 1}, 3, box(0, 100, 0, 100), 10000);
    EXPECT_EQ(run.placed, 1);
    ASSERT_EQ(run.rows.size(), 1u);
    expectBox(run.rows[0].q, 0, 100, 0, 100);
    EXPECT_EQ(run.leafStarts.size(), 1u);

    RowRun none({1, 1}, 0, box(0, 0, 0, 100), 1);
    EXPECT_EQ(none.placed, 0);
    EXPECT_TRUE(none.rows.empty());
}

TEST(SquarifyRowsTest, ZeroWeightsJoinRowsWithoutClosingThem) {
    RowRun run({0, 0, 1, 1, 1, 1, 0}, 0, box(0, 100, 0, 100), 2500);
    EXPECT_EQ(run.placed, 7);
    ASSERT_EQ(run.rows.size(), 2u);
    EXPECT_EQ(run.rows[0].first, 0);
    EXPECT_EQ(run.rows[0].last, 4);
    expectBox(run.rows[0].q, 50, 100, 0, 100);
    EXPECT_EQ(run.rows[1].last, 7);
}
