// The renderers' arithmetic without a display: compare colours, level styles
// and title anchors, collection splits, bar chart geometry, the table grid,
// the interactors' texts and the highlight area.

#include "InteractorTexts.h"
#include "RendererMaths.h"
#include "TreeNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the renderers' arithmetic without GL or a window: the colour a compare renderer picks
// from two values and a date, level and title styles, how titles are fitted, collection splits,
// bar-chart ranges, cells, grid lines and axis labels, the table grid, interactor texts, and which
// node and pixel area a highlight takes. The helpers real, date and quote build AttrValue and
// CompareInputs values, so each table case fits on one line; quote marks three tuples with the
// first and last ones read. Most tests are tables of cases run in a loop, with the expected
// numbers worked out in comments.
AttrValue real(double v) {
    return AttrValue::makeReal(v);
}

// Parses the text as a date; the tests rely only on how dates order and on their span in seconds.
AttrValue date(const char* text) {
    AttrValue d;
    d.setFromText(text, AttrValue::Date);
    return d;
}

// Three tuples with the first and last read; the date defaults to the empty value, meaning no date
// was read.
CompareInputs quote(AttrValue a, AttrValue b, AttrValue d = AttrValue()) {
    CompareInputs in;
    // Any tuple count above zero would do; the count of 0 in none gives the no-tuples colour.
    in.tupleCount = 3;
    in.firstRead = in.lastRead = true;
    in.first = std::move(a);
    in.second = std::move(b);
    in.date = std::move(d);
    return in;
}

} // namespace

TEST(CompareColour, TableOfCases) {
    CompareSettings standard; // -3 % .. +3 %
    CompareSettings grey;
    grey.neutralGrey = true;
    CompareSettings dated;
    // A window from 2005-01-01 to 2005-06-30, with both ends inclusive according to the edge case.
    dated.minDate = date("2005-01-01");
    dated.maxDate = date("2005-06-30");
    CompareSettings openEnded; // no upper date bound
    openEnded.minDate = date("2005-01-01");
    CompareSettings aboveZero;
    // Thresholds of 1 % and 5 %, so a 3 % rise falls between them.
    aboveZero.lowerPercent = 1;
    aboveZero.upperPercent = 5;
    CompareSettings zeroThresholds;
    zeroThresholds.lowerPercent = 0;
    zeroThresholds.upperPercent = 0;
    // NaN as a value, which is expected to give the colour for values that cannot be compared.
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        const char* what;
        const CompareSettings& settings;
        CompareInputs in;
        bool set;
        Rgb colour;
    };
    // Default inputs: no tuples.
    CompareInputs none;
    CompareInputs unreadFirst = quote(real(1), real(2));
    unreadFirst.firstRead = false;
    CompareInputs unreadLast = quote(real(1), real(2));
    unreadLast.lastRead = false;
    // Below the lower threshold gives red and above the upper gives green; in between, grey 0.5
    // moves towards them in proportion, so +1 % of 3 % gives green 0.5 + 0.5 × 1/3 = 0.5 + 1/6,
    // and -2 % gives red 0.5 + 0.5 × 2/3. Values that are not reals give (0.7, 0.7, 1); no tuples
    // or a date outside the window give (0.4, 0.4, 0.4).
    const Case cases[] = {
        {"f = -10 %: down", standard, quote(real(100), real(90)), true, {1, 0, 0}},
        {"f = +10 %: up", standard, quote(real(100), real(110)), true, {0, 1, 0}},
        {"f = +1 %: towards up",
         standard,
         quote(real(100), real(101)),
         true,
         {0.5f, 0.5f + 1.0f / 6.0f, 0.5f}},
        {"f = -2 %: towards down",
         standard,
         quote(real(100), real(98)),
         true,
         {0.5f + 1.0f / 3.0f, 0.5f, 0.5f}},
        {"no change: zero colour", standard, quote(real(100), real(100)), true, {0, 0, 1}},
        {"small change, neutral grey", grey, quote(real(100), real(101)), true, {0.9f, 0.9f, 0.9f}},
        {"large change beats neutral grey", grey, quote(real(100), real(80)), true, {1, 0, 0}},
        {"text values",
         standard,
         quote(AttrValue::makeString("a"), real(2)),
         true,
         {0.7f, 0.7f, 1}},
        {"integer values are not reals",
         standard,
         quote(AttrValue::makeInt(100), AttrValue::makeInt(90)),
         true,
         {0.7f, 0.7f, 1}},
        {"a NaN value", standard, quote(real(nan), real(2)), true, {0.7f, 0.7f, 1}},
        {"no tuples", standard, none, true, {0.4f, 0.4f, 0.4f}},
        {"first tuple unread", standard, unreadFirst, false, {}},
        {"last tuple unread", standard, unreadLast, false, {}},
        {"date before the window",
         dated,
         quote(real(100), real(90), date("2004-12-31")),
         true,
         {0.4f, 0.4f, 0.4f}},
        {"date after the window",
         dated,
         quote(real(100), real(90), date("2005-07-01")),
         true,
         {0.4f, 0.4f, 0.4f}},
        {"date on the window's edge",
         dated,
         quote(real(100), real(90), date("2005-06-30")),
         true,
         {1, 0, 0}},
        {"no date read", dated, quote(real(100), real(90)), true, {1, 0, 0}},
        {"empty bound is no bound",
         openEnded,
         quote(real(100), real(90), date("2999-01-01")),
         true,
         {1, 0, 0}},
        {"thresholds above 0 leave the colour", aboveZero, quote(real(100), real(103)), false, {}},
        {"zero thresholds: any rise is up",
         zeroThresholds,
         quote(real(100), real(100.5)),
         true,
         {0, 1, 0}},
        {"zero base and zero", standard, quote(real(0), real(0)), true, {0, 0, 1}},
        {"zero base, rise", standard, quote(real(0), real(0.01)), true, {0, 1, 0}},
        {"zero base, fall", standard, quote(real(0), real(-2)), true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // -1 lies outside every colour, so it shows that nothing was written when the function
        // returns false.
        Rgb out{-1, -1, -1};
        EXPECT_EQ(compareColour(c.settings, c.in, out), c.set);
        if (!c.set) {
            EXPECT_EQ(out.r, -1.0f) << "left untouched";
            continue;
        }
        // No case may yield NaN, not even one with a NaN input or a zero base.
        EXPECT_FALSE(std::isnan(out.r) || std::isnan(out.g) || std::isnan(out.b));
        EXPECT_NEAR(out.r, c.colour.r, 1e-5);
        EXPECT_NEAR(out.g, c.colour.g, 1e-5);
        EXPECT_NEAR(out.b, c.colour.b, 1e-5);
    }
}

TEST(LevelStyle, RowsAlphasAndClamping) {
    // Maximum level 2: the root green and transparent, level 1 yellow at half
    // opacity, level 2 white and opaque.
    LevelStyle s = levelStyle(0, 2);
    EXPECT_FLOAT_EQ(s.colour.r, 0.1f);
    EXPECT_FLOAT_EQ(s.colour.g, 0.7f);
    EXPECT_FLOAT_EQ(s.alpha, 0.0f);
    s = levelStyle(1, 2);
    EXPECT_FLOAT_EQ(s.colour.b, 0.0f);
    EXPECT_FLOAT_EQ(s.colour.r, 1.0f);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f) << "a ratio of levels, not integer division";
    s = levelStyle(2, 2);
    EXPECT_FLOAT_EQ(s.colour.b, 1.0f);
    EXPECT_FLOAT_EQ(s.alpha, 1.0f);
    // A maximum level beyond the table: shallow nodes take the last row.
    s = levelStyle(1, 5);
    // Level 1 of a maximum of 5: alpha 1/5 = 0.2.
    EXPECT_FLOAT_EQ(s.colour.g, 0.7f);
    EXPECT_FLOAT_EQ(s.alpha, 0.2f);
    s = levelStyle(0, 0);
    EXPECT_FLOAT_EQ(s.alpha, 1.0f) << "no division by a zero maximum";
    // A negative level still gets a colour, with red at 1.
    EXPECT_FLOAT_EQ(levelColour(-3).r, 1.0f);

    // The widths fit base × (maximum − level), raised to at least 1: 3 × 2 = 6, 3 × 1 = 3, 3 × 0
    // gives 1, and 0.4 × 2 = 0.8 gives 1.
    EXPECT_EQ(levelLineWidth(3, 0, 2), 6);
    EXPECT_EQ(levelLineWidth(3, 1, 2), 3);
    EXPECT_EQ(levelLineWidth(3, 2, 2), 1) << "a zero width becomes 1";
    EXPECT_EQ(levelLineWidth(0.4f, 0, 2), 1);
}

TEST(TitleStyle, SizesAlignmentsAndAnchors) {
    // Level 1 of 2 with base size 15 gets twice the size, 30, anchored top right at half opacity;
    // level 2 gets the base size, centred.
    const TitleStyle one = titleStyle(1, 2, 15);
    EXPECT_EQ(one.fontSize, 30);
    EXPECT_EQ(one.hAlign, AlignRight);
    EXPECT_EQ(one.vAlign, AlignTop);
    EXPECT_FLOAT_EQ(one.look.alpha, 0.5f);
    const TitleStyle two = titleStyle(2, 2, 15);
    EXPECT_EQ(two.fontSize, 15);
    EXPECT_EQ(two.hAlign, AlignCentre);
    EXPECT_EQ(two.vAlign, AlignMiddle);

    const NodeRect r{20, 120, 40, 240}; // y0, y1, x0, x1
    float x = 0, y = 0;
    // The anchor sits 10 pixels in from the chosen edges: right and top give (240 − 10, 120 − 10),
    // centre and middle the midpoint (140, 70), left and baseline (40 + 10, 20 + 10).
    titleAnchor(r, AlignRight, AlignTop, x, y);
    EXPECT_FLOAT_EQ(x, 230);
    EXPECT_FLOAT_EQ(y, 110);
    titleAnchor(r, AlignCentre, AlignMiddle, x, y);
    EXPECT_FLOAT_EQ(x, 140);
    EXPECT_FLOAT_EQ(y, 70);
    titleAnchor(r, AlignLeft, AlignBaseline, x, y);
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_FLOAT_EQ(y, 30);
}

TEST(TitleFit, SizesShortensOrLeavesOut) {
    // A stand-in font: every character (not byte) half as wide as the size.
    auto measure = [](const std::string& text, int size) {
        int characters = 0;
        for (unsigned char c : text)
            characters += (c & 0xC0) != 0x80;
        return 0.5f * float(size) * float(characters);
    };
    struct Case {
        const char* text;
        float roomWidth, roomHeight;
        int preferred;
        bool shown;
        int size;
        const char* drawn; // the kept prefix, before any ellipsis
        bool ellipsis;
    } cases[] = {
        {"Tech", 100, 50, 30, true, 30, "Tech", false},             // fits as it is
        {"Technology", 100, 50, 30, true, 20, "Technology", false}, // smaller
        {"Tech", 100, 12, 30, true, 12, "Tech", false},             // as high as the tile
        {"Tech", 100, 7, 30, false, 0, "", false},                  // too low to read
        {"Consumer Services", 40, 50, 30, true, 8, "Consumer ", true},
        {"Consumer Services", 8, 50, 30, false, 0, "", false}, // not two characters
        {"Ab", 6, 50, 30, false, 0, "", false},
        {"", 100, 50, 30, false, 0, "", false},
        // Cut on a character boundary, never inside a character.
        {"\xC3\x9C\xC3\xB1\xC3\xAF\xC3\xA7\xC3\xB6\xC3\xB0\xC3\xA9 "
         "Holdings",
         20, 50, 15, true, 8, "\xC3\x9C\xC3\xB1\xC3\xAF\xC3\xA7", true},
    };
    // Worked numbers: "Technology" has 10 characters, and 0.5 × 20 × 10 = 100 fills the width
    // exactly; "Consumer " plus the ellipsis is 10 characters, and 0.5 × 8 × 10 = 40.
    for (const Case& c : cases) {
        const TitleFit fit = fitTitle(c.text, c.roomWidth, c.roomHeight, c.preferred, measure);
        EXPECT_EQ(fit.shown, c.shown) << c.text;
        if (!c.shown) continue;
        EXPECT_EQ(fit.size, c.size) << c.text;
        // fit.length counts bytes into the text, so the kept prefix is compared byte for byte.
        EXPECT_EQ(std::string(c.text).substr(0, fit.length), c.drawn) << c.text;
        EXPECT_EQ(fit.ellipsis, c.ellipsis) << c.text;
        // Whatever is drawn fits the room.
        const std::string drawn = c.drawn + std::string(c.ellipsis ? "\xE2\x80\xA6" : "");
        EXPECT_LE(measure(drawn, fit.size), c.roomWidth) << c.text;
        EXPECT_LE(fit.size, c.roomHeight) << c.text;
    }

    float w = 0, h = 0;
    // Right and top leave 80 × 40 of a 100 × 50 tile, centre and middle leave 96 × 46, and a 3 × 3
    // tile leaves nothing rather than a negative size.
    titleRoom(100, 50, AlignRight, AlignTop, w, h);
    EXPECT_FLOAT_EQ(w, 80);
    EXPECT_FLOAT_EQ(h, 40);
    titleRoom(100, 50, AlignCentre, AlignMiddle, w, h);
    EXPECT_FLOAT_EQ(w, 96);
    EXPECT_FLOAT_EQ(h, 46);
    titleRoom(3, 3, AlignLeft, AlignTop, w, h);
    EXPECT_FLOAT_EQ(w, 0);
    EXPECT_FLOAT_EQ(h, 0);
}

TEST(TitleStyle, OnlyReadableTitlesAreWritten) {
    struct C {
        NodeRect rect; // y0, y1, x0, x1
        int fontSize;
        bool readable;
    } cases[] = {
        {{0, 15, 0, 15}, 15, true},        // exactly the text's height and width
        {{0, 100, 0, 300}, 45, true},      // a big tile, a level-1 title
        {{0, 14.9f, 0, 300}, 15, false},   // too low
        {{0, 300, 0, 14.9f}, 15, false},   // too narrow
        {{0, 0.01f, 0, 0.01f}, 15, false}, // one of 100,000 clusters
        {{0, 0, 0, 0}, 15, false},         // not laid out
        {{0, 40, 0, 40}, 45, false},       // big enough for a deeper level only
        {{0, NAN, 0, 100}, 15, false},
    };
    // A title is readable only when both sides of the tile reach the font size; a NaN side counts
    // as unreadable.
    for (const C& c : cases)
        EXPECT_EQ(titleReadable(c.rect, c.fontSize), c.readable)
            << c.rect.x1 - c.rect.x0 << " x " << c.rect.y1 - c.rect.y0 << " at " << c.fontSize;
}

TEST(CollectionSplit, EqualPartsOfTheAxis) {
    float lo = 0, hi = 0;
    // Part i of n equal parts: (70 − 10) / 2 = 30 each, so part 0 is 10..40 and part 1 is 40..70.
    splitInterval(10, 70, 2, 0, lo, hi);
    EXPECT_FLOAT_EQ(lo, 10);
    EXPECT_FLOAT_EQ(hi, 40);
    splitInterval(10, 70, 2, 1, lo, hi);
    EXPECT_FLOAT_EQ(lo, 40);
    EXPECT_FLOAT_EQ(hi, 70);
    splitInterval(0, 90, 3, 2, lo, hi);
    EXPECT_FLOAT_EQ(lo, 60);
    EXPECT_FLOAT_EQ(hi, 90);
    splitInterval(10, 70, 0, 0, lo, hi);
    EXPECT_FLOAT_EQ(lo, 10) << "no shape renderers: a zero step";
    EXPECT_FLOAT_EQ(hi, 10);
}

TEST(BarGeometry, RangesFractionsCellsGridAndLabels) {
    // A constant attribute: a flat range, every value at mid height.
    std::vector<AttrValue> flat{real(5), real(5), real(5)};
    std::vector<bool> all{true, true, true};
    // 0, 0 asks for no fixed range; every value is 5, so the range is flat.
    BarRange range = barRange(flat, all, 0, 0);
    EXPECT_DOUBLE_EQ(range.lo, 5);
    EXPECT_TRUE(range.flat);
    EXPECT_DOUBLE_EQ(barFraction(flat[1], range), 0.5);
    // On a flat range every axis fraction maps back to the one value.
    EXPECT_DOUBLE_EQ(barAxisValue(range, 0.75), 5);
    // A single tuple also makes a flat range.
    range = barRange({real(5)}, {true}, 0, 0);
    EXPECT_TRUE(range.flat) << "one tuple";
    EXPECT_DOUBLE_EQ(barFraction(real(5), range), 0.5);

    // Unread and empty values do not count.
    std::vector<AttrValue> some{real(2), real(100), AttrValue(), real(6)};
    // The value 100 is not read and the third value is empty, leaving 2 and 6: lo 2, span 4, and 6
    // at fraction 1.
    range = barRange(some, {true, false, true, true}, 0, 0);
    EXPECT_DOUBLE_EQ(range.lo, 2);
    EXPECT_DOUBLE_EQ(range.span, 4);
    EXPECT_DOUBLE_EQ(barFraction(some[3], range), 1);
    // A fixed range wins; nothing readable gives the unit span.
    range = barRange(some, {true, true, true, true}, -10, 20);
    EXPECT_DOUBLE_EQ(range.lo, -10);
    EXPECT_DOUBLE_EQ(range.span, 20);
    range = barRange(some, {false, false, false, false}, 0, 0);
    EXPECT_DOUBLE_EQ(range.span, 1);
    // Dates range in seconds.
    range = barRange({date("2005-01-01"), date("2005-01-03")}, {true, true}, 0, 0);
    // Two days is 2 × 86400 = 172800 seconds, checked within 200.
    EXPECT_NEAR(range.span, 2 * 86400, 200);

    // One attribute and 4 tuples: bars a quarter wide, side by side.
    UnitRect cell = barCell(1.0 / 4, 0.5, 4, true);
    EXPECT_DOUBLE_EQ(cell.x, 0.25);
    EXPECT_DOUBLE_EQ(cell.y, 0);
    EXPECT_DOUBLE_EQ(cell.w, 0.25);
    EXPECT_DOUBLE_EQ(cell.h, 0.5);
    cell = barCell(0.75, 0.5, 4, false);
    EXPECT_DOUBLE_EQ(cell.x, 0);
    EXPECT_DOUBLE_EQ(cell.y, 0.75);
    EXPECT_DOUBLE_EQ(cell.w, 0.5);
    EXPECT_DOUBLE_EQ(cell.h, 0.25);

    // Counts whole 45-pixel cells: 90 gives 2 and 200 gives 4, since 200 / 45 ≈ 4.4.
    EXPECT_EQ(barGridCount(90, 45), 2);
    EXPECT_EQ(barGridCount(44, 45), 0);
    EXPECT_EQ(barGridCount(0, 45), 0);
    EXPECT_EQ(barGridCount(200, 45), 4);

    EXPECT_EQ(barLabelTuple(0, 2, 4), 0);
    EXPECT_EQ(barLabelTuple(1, 2, 4), 2);
    EXPECT_EQ(barLabelTuple(2, 2, 4), 3) << "clamped to the last tuple";
    EXPECT_EQ(barLabelTuple(1, 3, 1), 0);
    EXPECT_EQ(barLabelTuple(0, 2, 0), -1);
}

TEST(BarGeometry, InfiniteAndHugeValuesAreGapsOrFiniteFractions) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinities and NaN do not stretch the scale: they are gaps.
    std::vector<AttrValue> values{real(-inf), real(2), real(nan), real(6), real(inf)};
    // Only 2 and 6 are finite, so they alone set lo and hi.
    BarRange range = barRange(values, std::vector<bool>(5, true), 0, 0);
    EXPECT_DOUBLE_EQ(range.lo, 2);
    EXPECT_DOUBLE_EQ(range.hi, 6);
    EXPECT_FALSE(range.flat);
    EXPECT_DOUBLE_EQ(barFraction(values[3], range), 1);
    for (int t : {0, 2, 4})
        EXPECT_TRUE(std::isnan(barFraction(values[size_t(t)], range))) << t;
    // Only infinities: nothing counts, the unit range.
    range = barRange({real(inf), real(-inf)}, {true, true}, 0, 0);
    EXPECT_DOUBLE_EQ(range.lo, 0);
    EXPECT_DOUBLE_EQ(range.span, 1);

    // The ends of the double range: the span overflows, the fractions and
    // axis values do not.
    values = {real(-1e308), real(0), real(1e308), real(5e307)};
    // 1e308 − (−1e308) = 2e308 is beyond the largest double, so the span is infinite; the
    // fractions still come out, e.g. 5e307 sits at (5e307 + 1e308) / 2e308 = 0.75.
    range = barRange(values, std::vector<bool>(4, true), 0, 0);
    EXPECT_TRUE(std::isinf(range.span));
    const double expected[] = {0, 0.5, 1, 0.75};
    for (size_t t = 0; t < values.size(); ++t)
        EXPECT_DOUBLE_EQ(barFraction(values[t], range), expected[t]) << t;
    EXPECT_DOUBLE_EQ(barAxisValue(range, 0), -1e308);
    EXPECT_DOUBLE_EQ(barAxisValue(range, 0.5), 0);
    EXPECT_DOUBLE_EQ(barAxisValue(range, 1), 1e308);
    // The labels at the ends show the extremes in exponent form.
    EXPECT_EQ(axisLabelTexts(range, AttrValue::Real, {0, 0.5, 1}),
              (std::vector<std::string>{"-1e308", "0", "1e308"}));
}

TEST(AxisLabels, CompactNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int digits;
        const char* text;
    } cases[] = {
        {0, 3, "0"},
        {29.43, 4, "29.43"},
        {29.43, 3, "29.4"},
        {0.5, 3, "0.5"},
        {-3, 3, "-3"},
        {8, 3, "8"},
        {999, 3, "999"},
        {999.96, 3, "1K"},
        {1234, 3, "1.23K"},
        {1.2e6, 3, "1.2M"},
        {-250000, 3, "-250K"},
        {7.5e9, 3, "7.5G"},
        {3e12, 3, "3T"},
        {1e308, 3, "1e308"},
        {-1.797e308, 3, "-1.8e308"},
        {2.5e-7, 3, "2.5e-7"},
        {0.00123, 3, "0.00123"},
        {1e15, 3, "1e15"},
        {inf, 3, "inf"},
        {-inf, 3, "-inf"},
        {std::nan(""), 3, "nan"},
        {1000.01, 7, "1.00001K"},
    };
    // digits counts significant digits: 999.96 rounds to 1000 at 3 digits and so becomes 1K; K, M,
    // G and T step by 1000, and larger values such as 1e15 switch to exponent form.
    for (const Case& c : cases)
        EXPECT_EQ(compactNumber(c.v, c.digits), c.text) << c.v << " with " << c.digits;
    // Never the 309 digits of the largest double.
    EXPECT_LE(compactNumber(std::numeric_limits<double>::max()).size(), 8u);
}

TEST(AxisLabels, EachLineGetsTheAxisValueAtItInOrder) {
    // The range 10.5 .. 68.63 over 4 lines: the values at the lines, rising,
    // whatever the order of the tuples.
    std::vector<AttrValue> values{real(29.43), real(14.86), real(68.63), real(10.5)};
    // The tuples are out of order; the range is 10.5..68.63, a span of 58.13.
    BarRange range = barRange(values, std::vector<bool>(4, true), 0, 0);
    // 10.5 + 0.25 × 58.13 ≈ 25.03 gives "25"; 0.5 gives 39.565, written "39.6"; 0.75 gives
    // 54.0975, written "54.1".
    std::vector<std::string> texts = axisLabelTexts(range, AttrValue::Real, {0, 0.25, 0.5, 0.75});
    EXPECT_EQ(texts, (std::vector<std::string>{"10.5", "25", "39.6", "54.1"}));

    // Close values get the digits that tell them apart.
    range = barRange({real(1000.01), real(1000.05)}, {true, true}, 0, 0);
    texts = axisLabelTexts(range, AttrValue::Real, {0, 0.5, 1});
    EXPECT_EQ(texts, (std::vector<std::string>{"1.00001K", "1.00003K", "1.00005K"}));

    // Dates are labelled as dates.
    range = barRange({date("2005-01-01"), date("2005-01-05")}, {true, true}, 0, 0);
    texts = axisLabelTexts(range, AttrValue::Date, {0, 0.5, 1});
    EXPECT_EQ(texts, (std::vector<std::string>{"2005-01-01", "2005-01-03", "2005-01-05"}));
}

TEST(AxisLabels, OverlappingLabelsAreLeftOut) {
    const float nan = std::nanf("");
    struct Case {
        std::vector<float> start, extent;
        float lo, hi, gap;
        std::vector<int> kept;
    } cases[] = {
        // Date labels 60 wide every 45 pixels: every other one.
        {{0, 45, 90, 135, 180}, {60, 60, 60, 60, 60}, 0, 300, 4, {0, 2, 4}},
        // The gap counts; the last one would run past the end.
        {{0, 20, 40, 60}, {18, 18, 18, 18}, 0, 70, 4, {0, 2}},
        // A band kept free at the top (y labels below the legend).
        {{2, 32, 62, 92}, {10, 10, 10, 10}, 0, 70, 0, {0, 1}},
        // A NaN start (a repeated text) is never drawn.
        {{0, nan, 100}, {10, 10, 10}, 0, 200, 4, {0, 2}},
        {{}, {}, 0, 100, 4, {}},
    };
    // First case worked through: label 0 covers 0..60 and the gap takes it to 64, so the label at
    // 45 is dropped and the one at 90 kept; 90 + 64 = 154 drops the one at 135, and 180..240 fits
    // under 300. Second case: 40 + 18 + 4 = 62 passes 60, and 60 + 18 passes 70 anyway.
    for (const Case& c : cases)
        EXPECT_EQ(spacedLabels(c.start, c.extent, c.lo, c.hi, c.gap), c.kept);
}

TEST(BarGeometry, GridLinesAndLabelFractions) {
    struct Case {
        float extent, cell;
        std::vector<float> lines;
    } cases[] = {
        {90, 45, {0, 0.5f}},
        {200, 45, {0, 0.25f, 0.5f, 0.75f}},
        {135, 45, {0, 1 / 3.0f, 2 / 3.0f}},
        {134, 45, {0, 0.5f}}, // a line per cell started
        {44, 45, {}},         // narrower than one cell
        {0, 45, {}},
        {100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent << " / " << c.cell);
        // Lines stand at j / n with n = floor(extent / cell): 135 / 45 = 3 gives thirds, 134 / 45
        // ≈ 2.98 gives halves, and a zero cell gives none.
        EXPECT_EQ(barGridLines(c.extent, c.cell), c.lines);
        // Labels stand at the lines.
        const std::vector<double> at = barLabelFractions(int(c.lines.size()));
        ASSERT_EQ(at.size(), c.lines.size());
        for (size_t j = 0; j < at.size(); ++j)
            EXPECT_FLOAT_EQ(float(at[j]), c.lines[j]);
    }
    // A flat range gets a single label at mid height.
    EXPECT_EQ(barLabelFractions(4, true), std::vector<double>{0.5})
        << "flat: one value, mid height";
    EXPECT_TRUE(barLabelFractions(0).empty());
}

TEST(BarGeometry, LabelPositionsAlongBothAxes) {
    const float nan = std::nanf("");
    // For a chart 200 wide the lines stand at x 0, 50, 100 and 150; for one 120 high they stand at
    // y 0, 30, 60 and 90.
    const std::vector<double> quarters{0, 0.25, 0.5, 0.75};
    const std::vector<std::string> distinct{"a", "b", "c", "d"};
    struct XCase {
        const char* what;
        std::vector<std::string> texts;
        std::vector<float> widths;
        float width;
        bool besideY;
        std::vector<float> start;
        std::vector<int> shown;
    } xCases[] = {
        {"4 pixels right of each line",
         distinct,
         {30, 30, 30, 30},
         200,
         false,
         {4, 54, 104, 154},
         {0, 1, 2, 3}},
        {"the first moves aside for the y labels",
         distinct,
         {30, 30, 30, 30},
         200,
         true,
         {12, 54, 104, 154},
         {0, 1, 2, 3}},
        {"wide labels: every other one, kBarLabelGap apart",
         distinct,
         {50, 50, 50, 50},
         200,
         false,
         {4, 54, 104, 154},
         {0, 2}},
        {"the last one would run past the right edge",
         distinct,
         {30, 30, 30, 60},
         200,
         false,
         {4, 54, 104, 154},
         {0, 1, 2}},
        {"a repeated text is written once",
         {"d1", "d1", "d2", "d2"},
         {20, 20, 20, 20},
         200,
         false,
         {4, nan, 104, nan},
         {0, 2}},
    };
    // Wide labels end at 4 + 50 = 54, so the next, starting at 54, leaves no gap and is dropped;
    // 154 + 50 and 154 + 60 both pass 200. A NaN start marks a text that repeats the one before.
    for (const XCase& c : xCases) {
        SCOPED_TRACE(c.what);
        const AxisLabels labels = barXLabels(quarters, c.texts, c.widths, c.width, c.besideY);
        ASSERT_EQ(labels.start.size(), c.start.size());
        for (size_t j = 0; j < c.start.size(); ++j) {
            if (std::isnan(c.start[j]))
                EXPECT_TRUE(std::isnan(labels.start[j])) << j;
            else
                EXPECT_FLOAT_EQ(labels.start[j], c.start[j]) << j;
        }
        EXPECT_EQ(labels.shown, c.shown);
    }

    struct YCase {
        const char* what;
        std::vector<double> at;
        float height;
        bool besideX, caption;
        std::vector<float> start;
        std::vector<int> shown;
    } yCases[] = {
        {"2 pixels above each line", quarters, 120, false, false, {2, 32, 62, 92}, {0, 1, 2, 3}},
        {"the first moves up for the x labels",
         quarters,
         120,
         true,
         false,
         {14, 32, 62, 92},
         {0, 1, 2, 3}},
        {"kept below the legend band of a caption",
         quarters,
         120,
         false,
         true,
         {2, 32, 62, 92},
         {0, 1, 2}},
        {"overlapping labels are left out",
         quarters,
         30,
         false,
         false,
         {2, 9.5f, 17, 24.5f},
         {0, 2}},
        {"a flat range: one label at mid height", {0.5}, 120, false, false, {62}, {0}},
        {"a chart lower than the legend band writes none",
         quarters,
         28,
         false,
         true,
         {2, 9, 16, 23},
         {}},
    };
    // Y labels start 2 above each line, and beside x labels the first starts at 14; a caption
    // keeps the label at 92 out of the top 30 rows of 120; at height 30 the lines are 7.5 apart
    // and only every other label fits; the flat label sits at 0.5 × 120 + 2 = 62.
    for (const YCase& c : yCases) {
        SCOPED_TRACE(c.what);
        const AxisLabels labels = barYLabels(c.at, c.height, c.besideX, c.caption);
        ASSERT_EQ(labels.start.size(), c.start.size());
        for (size_t j = 0; j < c.start.size(); ++j)
            EXPECT_FLOAT_EQ(labels.start[j], c.start[j]) << j;
        EXPECT_EQ(labels.shown, c.shown);
    }
}

TEST(TableGrid, ColumnsRowsAndCells) {
    // 10 tuples, 2 attributes, 100 × 100, factor 8: ceil(sqrt(10 × 100 / (100 × 8))) = ceil(1.118)
    // = 2 columns and 10 / 2 = 5 rows, giving blocks 50 wide and 20 high, each split into two
    // cells 25 wide.
    TableGrid g = tableGrid(10, 2, 100, 100, 8);
    EXPECT_EQ(g.cols, 2);
    EXPECT_EQ(g.rows, 5);
    EXPECT_FLOAT_EQ(g.blockWidth, 50);
    EXPECT_FLOAT_EQ(g.rowHeight, 20);
    EXPECT_FLOAT_EQ(g.cellWidth, 25);

    // Top row first, left to right, y growing upwards.
    const NodeRect r{0, 100, 10, 110};
    float x = 0, y = 0;
    // Tuple 0 sits in the top row, whose bottom is 100 − 20 = 80; tuple 1, attribute 1 starts at
    // 10 + 50 + 25 = 85; tuple 2 opens the second row at y 60, and tuple 9 ends up in the bottom
    // row at 0.
    tableCellOrigin(g, r, 0, 0, x, y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 80);
    tableCellOrigin(g, r, 1, 1, x, y);
    EXPECT_FLOAT_EQ(x, 85);
    EXPECT_FLOAT_EQ(y, 80);
    tableCellOrigin(g, r, 2, 0, x, y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 60);
    tableCellOrigin(g, r, 9, 0, x, y);
    EXPECT_FLOAT_EQ(y, 0);

    // A wide, low node: ceil(sqrt(3 x 400 / 80)) = 4 columns for 3 tuples.
    g = tableGrid(3, 1, 400, 10, 8);
    EXPECT_EQ(g.cols, 4);
    EXPECT_EQ(g.rows, 1);
    // 400 / 4 = 100 per block; 3 tuples leave one block unused.
    EXPECT_FLOAT_EQ(g.blockWidth, 100);

    // Nothing to divide: no grid.
    EXPECT_TRUE(tableGrid(0, 2, 100, 100, 8).empty());
    EXPECT_TRUE(tableGrid(10, 0, 100, 100, 8).empty());
    EXPECT_TRUE(tableGrid(10, 2, 0, 100, 8).empty());
    EXPECT_TRUE(tableGrid(10, 2, 100, 0, 8).empty());
    EXPECT_TRUE(tableGrid(10, 2, 100, 100, 0).empty());

    // The cell colours depend on the value type and change with the second argument, e.g. reals
    // give left red 0.4 and right green 0.34 when it is false.
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::Integer, true).left.g, 1);
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::Real, true).right.b, 0.85f);
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::String, true).left.r, 0);
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::Date, true).right.r, 0.85f);
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::Time, true).left.b, 1);
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::Real, false).left.r, 0.4f);
    EXPECT_FLOAT_EQ(tableCellColours(AttrValue::Real, false).right.g, 0.34f);
}

TEST(InteractorTexts, TupleGroupAndClusterValues) {
    // Each pair is written as "name: value " with a trailing space, and a value that was not read
    // becomes <error>.
    EXPECT_EQ(tupleDescription({{"name", "ACME", true}, {"open", "1.5", true}, {"x", "", false}}),
              "name: ACME open: 1.5 x: <error> ");
    EXPECT_EQ(groupDescription(12, {"category", "name", "date"}),
              "Elements: 12 Keys: category name date ");
    EXPECT_EQ(groupDescription(0, {}), "Elements: 0 Keys: ");

    const std::vector<AttrText> values{
        {"category", "Tech", true}, {"name", "ACME", true}, {"date", "", false}};
    // The second argument is the index of the last value included: 0 gives only the first, indexes
    // past the end are clamped, and -1 gives nothing; each pair is followed by three spaces.
    EXPECT_EQ(clusterValueDescription(values, 1), "category:Tech   name:ACME   ");
    EXPECT_EQ(clusterValueDescription(values, 0), "category:Tech   ");
    EXPECT_EQ(clusterValueDescription(values, 2), "category:Tech   name:ACME   date:<error>   ");
    EXPECT_EQ(clusterValueDescription(values, 7), clusterValueDescription(values, 2));
    EXPECT_EQ(clusterValueDescription(values, -1), "");
}

TEST(Highlight, ChosenNodeAndAreaInsideTheWindow) {
    struct Case {
        int level, pathLength, index;
    };
    // Negative levels count back from the end of the path, -1 being the last node, and never reach
    // index 0, so -1 on a one-node path gives -1; non-negative levels are plain indexes, and any
    // that fall outside the path give -1.
    const Case cases[] = {{-1, 3, 2}, {-2, 3, 1}, {-1, 1, -1}, {-3, 3, -1}, {-1, 0, -1},
                          {0, 3, 0},  {2, 3, 2},  {3, 3, -1},  {0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(highlightIndex(c.level, c.pathLength), c.index)
            << "level " << c.level << ", path of " << c.pathLength;

    // x is 20 and the width 70 − 20 + 1 = 51; y starts at 10 for 10.5, and the height comes to 30.
    PixelArea a = highlightArea(NodeRect{10.5f, 40, 20, 70}, 1, 1, 200, 100);
    EXPECT_EQ(a.x, 20);
    EXPECT_EQ(a.y, 10);
    EXPECT_EQ(a.width, 51);
    EXPECT_EQ(a.height, 30);
    // The root covers the window: the extra pixel is cut off.
    a = highlightArea(NodeRect{0, 100, 0, 200}, 1, 1, 200, 100);
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.height, 100);
    // Scaled model units.
    a = highlightArea(NodeRect{0, 50, 0, 100}, 2, 2, 400, 400);
    EXPECT_EQ(a.width, 201);
    EXPECT_EQ(a.height, 101);
    // Partly or wholly outside.
    a = highlightArea(NodeRect{-10, 20, -30, 30}, 1, 1, 200, 100);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, 31);
    EXPECT_EQ(a.height, 21);
    // A rect above a window 100 high, or a 0 × 0 window, leaves an empty area.
    EXPECT_TRUE(highlightArea(NodeRect{150, 160, 10, 20}, 1, 1, 200, 100).empty());
    EXPECT_TRUE(highlightArea(NodeRect{10, 20, 10, 20}, 1, 1, 0, 0).empty());
}
