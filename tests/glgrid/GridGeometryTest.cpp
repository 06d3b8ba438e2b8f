// The row geometry of the GL grid: fitted heights, integer heights and row
// scale from the zoom examples, the row under a pixel, grid-line fading and
// the hover text.
#include "GridGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace gridgeom;

TEST(GridGeometry, FittedRowHeight) {
    struct Case {
        float requested;
        int clientHeight;
        int rows;
        float expected;
        float fitLimit = std::numeric_limits<float>::infinity();
    };
    const Case cases[] = {
        {0.01f, 500, 10000, 0.05f}, // raised to the fit height
        {7.8f, 500, 10, 50.0f},     // fit beats the request
        {7.8f, 500, 1000, 7.0f},    // above 1: whole pixels
        {0.3f, 100, 1000, 0.3f},    // up to 1: stays fractional
        {1.0f, 10, 1000, 1.0f},
        {0.0f, 0, 10, 0.0f},  // a zero height is never produced
        {-2.0f, 0, 10, 0.0f}, // nor a negative one
        {5.0f, 500, 0, 0.0f}, // no rows
        {std::numeric_limits<float>::quiet_NaN(), 500, 10, 0.0f},
        // A few rows in a tall window: the fit height stops at the limit,
        // so the rows keep their readable height instead of 190 pixels...
        {0.0f, 760, 4, 17.0f, 17.0f},
        {10.0f, 760, 4, 17.0f, 17.0f},
        {20.0f, 760, 4, 20.0f, 17.0f},    // ...and taller rows can still be asked for
        {0.0f, 500, 10000, 0.05f, 17.0f}, // a big table fits as before
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(fittedRowHeight(c.requested, c.clientHeight, c.rows, c.fitLimit),
                        c.expected)
            << c.requested << " in " << c.clientHeight << " px, " << c.rows << " rows";
}

TEST(GridGeometry, WheelScrollsThreeRowsPerNotchAndAtLeastAPixel) {
    struct Case {
        int rotation, delta, lines;
        float pitch;
        int expected;
    };
    const Case cases[] = {
        {-120, 120, 3, 17.0f, -51},                              // down three readable rows
        {120, 120, 3, 17.0f, 51},   {-240, 120, 3, 17.0f, -102}, // two notches at once
        {-40, 120, 3, 17.0f, -17}, // a fine-grained wheel: a third of a notch
        {-120, 120, 3, 0.05f, -1}, // rows far below a pixel: one pixel
        {120, 120, 3, 0.05f, 1},    {0, 120, 3, 17.0f, 0},
        {-120, 0, 3, 17.0f, -51}, // no delta: one notch
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelScrollPixels(c.rotation, c.delta, c.lines, c.pitch), c.expected)
            << c.rotation << "/" << c.delta << " at " << c.pitch;
}

TEST(GridGeometry, IntegerHeightAndScaleOfTheZoomExamples) {
    // Minimum 2, 10000 rows, 500 px: 0.05 gives rows of 2 drawn at 0.025.
    EXPECT_EQ(integerRowHeight(0.05f, 2), 2);
    EXPECT_FLOAT_EQ(rowScale(0.05f, 2, 500, 10000), 0.025f);
    // 7 px rows: the default minimum 15 draws them as 15 at 7/15; with the
    // minimum 2 they are 7 at scale 1.
    EXPECT_EQ(integerRowHeight(7.0f, 15), 15);
    EXPECT_FLOAT_EQ(rowScale(7.0f, 15, 500, 1000), 7.0f / 15.0f);
    EXPECT_EQ(integerRowHeight(7.0f, 2), 7);
    EXPECT_FLOAT_EQ(rowScale(7.0f, 2, 500, 1000), 1.0f);
    // A window taller than the fitted table: the table still fills it.
    EXPECT_FLOAT_EQ(rowScale(0.05f, 2, 1000, 10000), 0.05f);
    // A few rows in a tall window are not stretched over it (12.7 times):
    // they keep their integer height.
    EXPECT_FLOAT_EQ(rowScale(13.0f, 15, 760, 4), 1.0f);
    // No rows (or no height) never divides by zero.
    EXPECT_FLOAT_EQ(rowScale(0.05f, 2, 500, 0), 1.0f);
    EXPECT_FLOAT_EQ(rowScale(1.0f, 0, 500, 10), 1.0f);
    EXPECT_GT(rowScale(0.5f, 2, 0, 10), 0.0f);
}

TEST(GridGeometry, RowAtPixelUnderScale) {
    struct Case {
        int y;
        int rowHeight;
        float scale;
        int rows;
        int expected;
    };
    const Case cases[] = {
        // Rows of 2 at 0.025: 20 rows per pixel.
        {0, 2, 0.025f, 10000, 0},
        {1, 2, 0.025f, 10000, 20},
        {2, 2, 0.025f, 10000, 40},
        {499, 2, 0.025f, 10000, 9980},
        {500, 2, 0.025f, 10000, -1}, // below the last row
        {-1, 2, 0.025f, 10000, -1},  // above the first: "no row" stays -1
        // Unscaled rows.
        {14, 15, 1.0f, 100, 0},
        {15, 15, 1.0f, 100, 1},
        {1499, 15, 1.0f, 100, 99},
        {1500, 15, 1.0f, 100, -1},
        // Rows of 15 drawn at 7/15: 7 pixels each.
        {6, 15, 7.0f / 15.0f, 100, 0},
        {7, 15, 7.0f / 15.0f, 100, 1},
        {0, 15, 1.0f, 0, -1}, // no rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowAtPixel(c.y, c.rowHeight, c.scale, c.rows), c.expected)
            << "y " << c.y << ", height " << c.rowHeight << ", scale " << c.scale;
}

TEST(GridGeometry, GridLinesFadeWithTheRowHeight) {
    // (height - minimum) / (6 - minimum) below the fade height, opaque from 6.
    struct Case {
        int rowHeight;
        int minimum;
        float alpha;
    };
    const Case cases[] = {{2, 2, 0.0f}, {3, 2, 0.25f}, {4, 2, 0.5f},        {5, 2, 0.75f},
                          {6, 2, 1.0f}, {20, 2, 1.0f}, {15, 15, 1.0f},      {6, 6, 1.0f},
                          {5, 5, 0.0f}, {3, 3, 0.0f},  {4, 3, 1.0f / 3.0f}, {1, 1, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(gridLineAlpha(c.rowHeight, c.minimum), c.alpha)
            << "height " << c.rowHeight << ", minimum " << c.minimum;
}

TEST(GridGeometry, VisibleRowsAndPixelCentres) {
    RowRange r = visibleRows(0, 500, 0.05f, 10000);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 10000);
    r = visibleRows(150, 650, 15.0f, 1000);
    EXPECT_EQ(r.first, 10);
    EXPECT_EQ(r.last, 44);
    r = visibleRows(0, 500, 15.0f, 0);
    EXPECT_GE(r.first, r.last);

    // Rows of 3 at 0.03: pixel row p's centre lies in row
    // floor((scroll + p + 0.5) / 0.09).
    EXPECT_EQ(rowAtPixelCentre(0, 0, 3, 0.03f), 5);
    EXPECT_EQ(rowAtPixelCentre(1, 0, 3, 0.03f), 16);
    EXPECT_EQ(rowAtPixelCentre(0, 100, 3, 0.03f), 1116);
}

TEST(GridGeometry, CentreRow) {
    EXPECT_EQ(centreRow(500, 0, 20.0f), 12);
    EXPECT_EQ(centreRow(500, 1000, 20.0f), 62);
    EXPECT_EQ(centreRow(500, 0, 0.05f), 5000);
    EXPECT_EQ(centreRow(500, 0, 0.0f), 0);
}

TEST(GridGeometry, HoverMessage) {
    EXPECT_EQ(hoverMessage(3, "close", "12.5"), "Row: 3, column: close, value: 12.5");
    EXPECT_EQ(hoverMessage(0, "name", ""), "Row: 0, column: name, value: <no value>");
    // A '%' in a label or value is text, not a conversion.
    EXPECT_EQ(hoverMessage(7, "%d", "50%s %n"), "Row: 7, column: %d, value: 50%s %n");
    // Cut to the buffer, never overflowing it.
    const std::string longValue(1000, 'x');
    const std::string cut = hoverMessage(1, "c", longValue);
    EXPECT_EQ(cut.size(), 199u);
    EXPECT_EQ(cut.rfind("Row: 1, column: c, value: xxx", 0), 0u);
    EXPECT_EQ(hoverMessage(1, std::string(500, 'L'), "v").size(), 199u);
}
