// The row-height slider's mapping both ways, and the fading of bars added for
// small rows.

#include "RowHeightSlider.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RowHeightSlider, PositionsToHeights) {
    struct Case {
        int position;
        float height;
    };
    for (const Case& c : {Case{0, 0}, Case{60, 0.5f}, Case{120, 1.0f}, Case{260, 10.5f},
                          Case{400, 20}, Case{500, 1 + 380 * 19 / 280.0f}})
        EXPECT_FLOAT_EQ(sliderToRowHeight(c.position), c.height) << c.position;
}

TEST(RowHeightSlider, HeightsToPositionsTruncate) {
    struct Case {
        float height;
        int position;
    };
    for (const Case& c : {Case{0, 0}, Case{0.5f, 60}, Case{1, 120}, Case{10.5f, 260}, Case{20, 400},
                          Case{10, 252}, Case{1000, 500}, Case{-2, 0}, Case{NAN, 0}})
        EXPECT_EQ(rowHeightToSlider(c.height), c.position) << c.height;
    // A round trip from 10 pixels lands a little lower.
    EXPECT_NEAR(sliderToRowHeight(rowHeightToSlider(10)), 9.957f, 1e-3);
}

TEST(RowHeightSlider, BarsAddedForSmallRowsFadeIn) {
    EXPECT_FLOAT_EQ(smallRowCellZoom(8, true), 0.1f);
    EXPECT_FLOAT_EQ(smallRowCellZoom(0, true), 1.1f);
    EXPECT_FLOAT_EQ(smallRowCellZoom(4, true), 0.6f);
    EXPECT_FLOAT_EQ(smallRowCellZoom(9, true), 1);
    EXPECT_FLOAT_EQ(smallRowCellZoom(2, false), 1);
}
