// The maths of drawing a cell: colour schemes, value bars, trend colours,
// text fading, divider bands, comparison arrows and cluster bars.

#include "CellRendering.h"
#include "ColumnLabelMarks.h"
#include "ColumnSettings.h"
#include "CushionCluster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A column of integers 10 .. 20 with bars on.
ColumnSettings bars() {
    // Values run from 10 to 20 with the bar mark at 0 of the range for 10 and 1 for 20. Most tests
    // below trace their pixel numbers from this 10-wide range and a 100-pixel column.
    ColumnSettings s;
    s.barsOn = true;
    s.minValue = AttrValue::makeInt(10);
    s.maxValue = AttrValue::makeInt(20);
    // Kept equal to max minus min (20 - 10); tests set it to 0 to model a column whose values are
    // all equal.
    s.valueRange = 10;
    s.baseColour = {0.2f, 0.4f, 0.6f};
    return s;
}

} // namespace

TEST(ColourSchemes, RainbowRunsFromDarkBlueToDarkRed) {
    struct Case {
        float x, r, g, b;
    };
    // The last three cases check clamping: -1 and NaN give the start colour (dark blue), and 7
    // gives the end colour (dark red).
    for (const Case& c :
         {Case{0, 0, 0, 0.8f}, Case{0.25f, 0, 0.9f, 1.0f}, Case{0.5f, 0, 1, 0}, Case{1, 0.8f, 0, 0},
          Case{-1, 0, 0, 0.8f}, Case{7, 0.8f, 0, 0}, Case{NAN, 0, 0, 0.8f}}) {
        Rgb k = rainbowColour(c.x);
        EXPECT_NEAR(k.r, c.r, 1e-5) << c.x;
        EXPECT_NEAR(k.g, c.g, 1e-5) << c.x;
        EXPECT_NEAR(k.b, c.b, 1e-5) << c.x;
    }
}

TEST(ColourSchemes, ValueAndCushionSchemesByIndex) {
    ColumnSettings s = bars();
    // Index 0 returns the column's base colour itself (green 0.4). An index with no scheme, such
    // as 9, falls back to the basic one, giving the base red 0.2.
    EXPECT_FLOAT_EQ(valueSchemeFunction(0)(s, 0.3f).g, 0.4f);   // base colour
    EXPECT_FLOAT_EQ(valueSchemeFunction(1)(s, 0.3f).b, 0.7f);   // monochrome
    EXPECT_FLOAT_EQ(valueSchemeFunction(3)(s, 0.5f).b, 0.3f);   // brightness
    EXPECT_FLOAT_EQ(valueSchemeFunction(9)(s, 0.3f).r, 0.2f);   // unknown: basic
    EXPECT_FLOAT_EQ(cushionSchemeFunction(1)(s, 1, 0).r, 0.6f); // mono first ...
    EXPECT_FLOAT_EQ(cushionSchemeFunction(1)(s, 1, 1).r, 1.0f); // ... then white
    EXPECT_FLOAT_EQ(errorColour(s, 0.5f).r, 1);
    EXPECT_FLOAT_EQ(barPaletteColour(0).b, 220 / 255.0f);
    EXPECT_FLOAT_EQ(barPaletteColour(8).r, 200 / 255.0f); // wraps after seven
}

TEST(CellRendering, ValueBars) {
    ColumnSettings s = bars();
    CellRect r;
    const AttrValue atMinimum = AttrValue::makeInt(10), mid = AttrValue::makeInt(15),
                    beyond = AttrValue::makeInt(40), missing;

    // 15 lies (15 - 10) / 10 = 0.5 along the range, so the bar ends at 0.5 * 100 = 50. It starts
    // at the given y of 30, and y1 is 30 + 10 + 1.
    ASSERT_TRUE(valueBar(s, &mid, 100, 30, 10, 1, r));
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.x1, 50);
    EXPECT_EQ(r.y0, 30);
    EXPECT_EQ(r.y1, 41); // over the grid line
    EXPECT_FLOAT_EQ(r.colour.g, 0.4f);

    valueBar(s, &atMinimum, 100, 0, 10, 1, r); // the minimum still shows 2 pixels
    EXPECT_EQ(r.x1, 2);
    valueBar(s, &beyond, 100, 0, 10, 1, r); // clamped to the column
    EXPECT_EQ(r.x1, 100);
    valueBar(s, &missing, 100, 0, 10, 1, r); // missing: light grey, full width
    EXPECT_EQ(r.x1, 100);
    EXPECT_FLOAT_EQ(r.colour.r, 0.85f);
    valueBar(s, nullptr, 100, 0, 10, 1, r);
    EXPECT_EQ(r.x1, 100);

    // With outline bars, x0 is two pixels left of where the full bar would end: 50 - 2 = 48, and
    // 100 - 2 = 98 for a missing value.
    s.fullBars = false; // outline: a 2-pixel mark at the end
    valueBar(s, &mid, 100, 0, 10, 1, r);
    EXPECT_EQ(r.x0, 48);
    valueBar(s, &missing, 100, 0, 10, 1, r);
    EXPECT_EQ(r.x0, 98);

    // 14 is at (14 - 10) / 10 = 0.4, below the 0.5 threshold, so it is transparent. 16 is at 0.6,
    // so it takes the alpha of 0.7 passed in.
    s.barThreshold = 0.5f; // at 0.4 of the range: transparent
    const AttrValue at04 = AttrValue::makeInt(14), at06 = AttrValue::makeInt(16);
    valueBar(s, &at04, 100, 0, 10, 0.7f, r);
    EXPECT_EQ(r.colour.a, 0);
    valueBar(s, &at06, 100, 0, 10, 0.7f, r);
    EXPECT_FLOAT_EQ(r.colour.a, 0.7f);

    s.valueRange = 0; // all values equal: bars to the right edge that show, no NaN
    valueBar(s, &mid, 100, 0, 10, 1, r);
    EXPECT_EQ(r.x1, 100);
    EXPECT_EQ(r.x0, 98) << "outline mode: the mark at the right edge";
    EXPECT_GT(r.colour.a, 0);
    EXPECT_EQ(barPosition(s, mid), 1);

    s.barsOn = false;
    EXPECT_FALSE(valueBar(s, &mid, 100, 0, 10, 1, r));
}

// Row 0 is always blue, even for a fall. On later rows a fall (2 to 1) is red, a rise is green,
// and equal, missing or null values are blue.
TEST(CellRendering, TrendColours) {
    const Rgb blue{0, 0, 200 / 255.0f}, red{230 / 255.0f, 14 / 255.0f, 14 / 255.0f},
        green{61 / 255.0f, 151 / 255.0f, 24 / 255.0f};
    const AttrValue one = AttrValue::makeInt(1), two = AttrValue::makeInt(2), none;
    struct Case {
        int row;
        const AttrValue *previous, *current;
        Rgb expected;
    };
    for (const Case& c :
         {Case{0, &two, &one, blue}, Case{5, &two, &one, red}, Case{5, &one, &two, green},
          Case{5, &one, &one, blue}, Case{5, &none, &one, blue}, Case{5, &one, nullptr, blue}}) {
        Rgb k = trendColour(c.row, c.previous, c.current);
        EXPECT_FLOAT_EQ(k.r, c.expected.r) << c.row;
        EXPECT_FLOAT_EQ(k.g, c.expected.g) << c.row;
        EXPECT_FLOAT_EQ(k.b, c.expected.b) << c.row;
    }
}

// Heights 0 and 1 hide the text. From height 2 the alpha climbs by a quarter per pixel, reaching 1
// at height 6, and stays 1 at 7.
TEST(CellRendering, TextFadesWithTheRowHeight) {
    EXPECT_FALSE(textShown(1));
    EXPECT_FALSE(textShown(0));
    const float alpha[] = {0, 0.25f, 0.5f, 0.75f, 1, 1};
    for (int h = 2; h <= 7; ++h) {
        EXPECT_TRUE(textShown(h));
        EXPECT_FLOAT_EQ(textAlpha(h), alpha[h - 2]) << h;
    }
}

TEST(CellRendering, DividerBandsAndTints) {
    const AttrValue a = AttrValue::makeString("a"), b = AttrValue::makeString("b");
    // The band flag starts true and flips whenever a value differs from the one above: a, a stay
    // true, b, b flip to false, a flips back, and the first null flips again. Two nulls in a row
    // count as equal.
    EXPECT_EQ(dividerBands({&a, &a, &b, &b, &a, nullptr, nullptr}),
              (std::vector<bool>{true, true, false, false, true, false, false}));
    EXPECT_TRUE(dividerBands({}).empty());

    const Rgb selection{0.1f, 0.2f, 0.3f};
    CellRect r;
    EXPECT_FALSE(cellTint(false, 0, true, selection, 80, 0, 10, 1, r)); // column 0 never tints
    EXPECT_FALSE(cellTint(false, -1, true, selection, 80, 0, 10, 1, r));
    // The rectangle spans the 80-pixel width, and y1 is 20 + 10 + 1.
    ASSERT_TRUE(cellTint(false, 2, true, selection, 80, 20, 10, 0.5f, r));
    EXPECT_FLOAT_EQ(r.colour.r, 240 / 255.0f);
    EXPECT_FLOAT_EQ(r.colour.a, 0.3f);
    EXPECT_EQ(r.x1, 80);
    EXPECT_EQ(r.y1, 31);
    // With the third flag false, the tint's red is 200/255 instead of 240/255.
    cellTint(false, 2, false, selection, 80, 20, 10, 1, r);
    EXPECT_FLOAT_EQ(r.colour.r, 200 / 255.0f);
    // With the first flag set, even column 0 gets a tint, and it takes the selection colour itself
    // (green 0.2).
    cellTint(true, 0, false, selection, 80, 20, 10, 1, r);
    EXPECT_FLOAT_EQ(r.colour.g, 0.2f);
}

TEST(CellRendering, ComparisonArrows) {
    const AttrValue one = AttrValue::makeInt(1), two = AttrValue::makeInt(2), none;
    EXPECT_EQ(comparisonMark(&one, &two), ComparisonMark::Up);
    EXPECT_EQ(comparisonMark(&two, &one), ComparisonMark::Down);
    EXPECT_EQ(comparisonMark(&one, &one), ComparisonMark::Equal);
    EXPECT_EQ(comparisonMark(&none, &one), ComparisonMark::None);
    EXPECT_EQ(comparisonMark(&one, nullptr), ComparisonMark::None);

    // The mark is scaled by row height / mark height = 8 / 16 = 0.5. It becomes 6 wide,
    // right-aligned to 100 (x0 94), and 8 high, filling the row from 40 to 48.
    CellRect half = comparisonPlacement(100, 40, 8, 12, 16); // 16 high in an 8-pixel row
    EXPECT_FLOAT_EQ(half.x0, 94);
    EXPECT_FLOAT_EQ(half.x1, 100);
    EXPECT_FLOAT_EQ(half.y0, 40);
    EXPECT_FLOAT_EQ(half.y1, 48);
    // In a 20-pixel row the 12 x 16 mark keeps its size: x0 = 100 - 12 = 88, and it is centred
    // vertically at 40 + (20 - 16) / 2 = 42.
    CellRect kept = comparisonPlacement(100, 40, 20, 12, 16); // never scaled up
    EXPECT_FLOAT_EQ(kept.x0, 88);
    EXPECT_FLOAT_EQ(kept.y0, 42);
}

TEST(CellRendering, ClusterBarsShowMeanAndSpread) {
    ColumnSettings s = bars();
    CushionCluster c;
    c.first = 0;
    c.last = 99;
    c.mean = 0.5f;
    c.spread = 0.1f;
    CellRect r[3];
    const Rgb selection{0.1f, 0.2f, 0.3f};
    // The mean of 0.5 puts the bar's centre at 50 pixels and the spread of 0.1 is 10 pixels wide.
    // The bar stops half of that short, at 45, and y1 is 10 + 20.
    ASSERT_EQ(clusterRects(c, s, 100, 10, 20, 1, false, selection, r), 1);
    EXPECT_EQ(r[0].x1, 45); // 50 - 10 / 2
    EXPECT_EQ(r[0].y1, 30);
    s.errorView = 1;
    // With errorView on and the cluster picked, three rectangles come out: the bar, a red error
    // bar spanning mean +/- spread / 2 (45 to 55), and a highlight with alpha 0.6 that reaches one
    // pixel lower.
    ASSERT_EQ(clusterRects(c, s, 100, 10, 20, 1, true, selection, r), 3);
    EXPECT_EQ(r[1].x0, 45);
    EXPECT_EQ(r[1].x1, 55);
    EXPECT_FLOAT_EQ(r[1].colour.r, 1);
    EXPECT_FLOAT_EQ(r[2].colour.a, 0.6f); // the picked cluster
    EXPECT_EQ(r[2].y1, 31);

    c.mean = 0; // at the minimum: still 2 pixels
    c.spread = 0;
    clusterRects(c, s, 100, 10, 20, 1, false, selection, r);
    EXPECT_EQ(r[0].x1, 2);
    // A column of equal values (range 0): every cluster full width, with no
    // error bar, even where the clusters' means were normalised to 0.
    ColumnSettings flat = s;
    flat.maxValue = flat.minValue;
    flat.valueRange = 0;
    c.spread = 0.3f;
    ASSERT_EQ(clusterRects(c, flat, 100, 10, 20, 1, false, selection, r), 1);
    EXPECT_EQ(r[0].x1, 100);
    EXPECT_GT(r[0].colour.a, 0);
    // An invalid cluster draws a single grey bar across the full width, even with errorView on and
    // a spread of 5.
    c.valid = false; // missing values: grey to the edge, no error bar
    c.spread = 5;
    ASSERT_EQ(clusterRects(c, s, 100, 10, 20, 1, false, selection, r), 1);
    EXPECT_EQ(r[0].x1, 100);
    EXPECT_FLOAT_EQ(r[0].colour.g, 0.85f);
    s.barsOn = false;
    EXPECT_EQ(clusterRects(c, s, 100, 10, 20, 1, false, selection, r), 0);
}

// Worked first case: arrowLeft = 80 - 2 - 14 = 64, digitLeft = 64 - 8 = 56, and textRight = 56 - 2
// = 54. A digit of 0 puts digitLeft on arrowLeft. In the narrow case textRight comes out 0 rather
// than -6, so the text gets no width.
TEST(ColumnLabelMarks, TextEndsBeforeTheLevelNumberAndTheArrow) {
    struct Case {
        int left, right, height, digit;
        ColumnLabelMarks expected;
    };
    const Case cases[] = {
        {0, 80, 21, 8, {64, 56, 54}},       // arrow 14 wide, 2 from the edge
        {100, 180, 21, 0, {164, 164, 162}}, // one sorted column: no number
        {0, 20, 21, 8, {4, -4, 0}},         // too narrow: the text gets nothing
    };
    for (const Case& c : cases) {
        const ColumnLabelMarks m = columnLabelMarks(c.left, c.right, c.height, c.digit);
        EXPECT_EQ(m.arrowLeft, c.expected.arrowLeft) << c.right;
        EXPECT_EQ(m.digitLeft, c.expected.digitLeft) << c.right;
        EXPECT_EQ(m.textRight, c.expected.textRight) << c.right;
    }
}
