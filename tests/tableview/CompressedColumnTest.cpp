// What a compressed column draws: the cut size, one band per cluster, and the
// cushions of a sorted column with their colours.

#include "CompressedColumn.h"
#include "ColumnSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A merged tree over the values 1, 1, 2, 10 (leaves 0-1, 2, 3).
struct WorkedExample {
    std::vector<AttrValue> store{AttrValue::makeInt(1), AttrValue::makeInt(1),
                                 AttrValue::makeInt(2), AttrValue::makeInt(10)};
    CushionTree tree;
    WorkedExample() {
        std::vector<const AttrValue*> values;
        for (const AttrValue& v : store)
            values.push_back(&v);
        tree.BuildFromValues(values.data(), values.size(), store[0], store[3]);
        tree.MergeTo(1);
    }
};

} // namespace

TEST(CompressedColumn, CutSizeIsRowsPerPixelAndAZeroHighWindowCountsAsOne) {
    struct Case {
        int first, end, height, n;
    };
    for (const Case& c : {Case{0, 1000000, 500, 2000}, Case{100, 1100, 500, 2}, Case{0, 10, 500, 1},
                          Case{0, 1000, 0, 1000}, Case{0, 1000, -3, 1000}, Case{5, 5, 500, 1}})
        EXPECT_EQ(clusterCutSize(c.first, c.end, c.height), c.n)
            << c.first << ".." << c.end << " in " << c.height;
}

TEST(CompressedColumn, ClusterBandsSpanTheirRows) {
    WorkedExample ex;
    std::vector<ClusterBand> bands;
    // Four rows in a 2-pixel window: clusters of at most 2 tuples.
    clusterBands(ex.tree, 0, 4, 2, 15, bands);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].index, 2); // right to left
    EXPECT_EQ(bands[0].cluster.first, 3);
    EXPECT_EQ(bands[0].y, 45);
    EXPECT_EQ(bands[0].height, 15);
    EXPECT_EQ(bands[2].y, 0);
    EXPECT_EQ(bands[2].height, 30);
    // A window of 0 pixels still draws (as 1 pixel: the whole column at once).
    clusterBands(ex.tree, 0, 4, 0, 15, bands);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].index, CushionCutIterator::RootIndex);
    EXPECT_EQ(bands[0].height, 60);
    // Rows outside the window are left out.
    clusterBands(ex.tree, 3, 4, 100, 15, bands);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].y, 45);
}

TEST(CompressedColumn, CushionsTakeTheSchemeColourFadedByTheColouring) {
    WorkedExample ex;
    ColumnSettings s;
    s.cushionThreshold = 0; // down to the leaves
    s.baseColour = {0.2f, 0.4f, 0.6f};
    s.cushionSchemeFn = cushionSchemeFunction(2); // "Bicolor (evolution)"
    std::vector<CushionBand> bands;
    cushionBands(ex.tree, s, 0.5f, 0, 4, 10, 80, bands);
    ASSERT_EQ(bands.size(), 3u);
    // The first cushion drawn takes the base colour, the next white, ...
    EXPECT_FLOAT_EQ(bands[0].colour.r, 0.6f);
    EXPECT_FLOAT_EQ(bands[0].colour.b, 0.8f);
    EXPECT_FLOAT_EQ(bands[1].colour.r, 1.0f);
    EXPECT_FLOAT_EQ(bands[2].colour.g, 0.7f);
    EXPECT_EQ(bands[2].x, 0);
    EXPECT_EQ(bands[2].y, 0);
    EXPECT_EQ(bands[2].width, 80);
    EXPECT_EQ(bands[2].height, 20);
    // ... and starts again with every column.
    cushionBands(ex.tree, s, 0.5f, 0, 4, 10, 80, bands);
    EXPECT_FLOAT_EQ(bands[0].colour.r, 0.6f);

    // "Rainbow (size)" colours by size in units; a unit of 0 counts as 1.
    s.cushionSchemeFn = cushionSchemeFunction(3);
    s.cushionThreshold = 1; // the root's single child: 4 rows
    ex.tree.sizeUnit = 0;
    cushionBands(ex.tree, s, 1, 0, 4, 10, 80, bands);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_FLOAT_EQ(bands[0].colour.r, rainbowColour(4).r);
    EXPECT_FALSE(std::isnan(bands[0].colour.g));
}

TEST(CompressedColumn, ColouringZeroLeavesTheShadingWhite) {
    Rgb c = cushionTint({0.2f, 0.4f, 0.6f}, 0);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
    c = cushionTint({0.2f, 0.4f, 0.6f}, 1);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
}
