#pragma once
// The decisions of the colour, shape and attribute renderers that are plain
// arithmetic: the compare colour of a node, the level style of blocks and
// titles, the split of a collection, the bar chart geometry and the grid of
// the table renderer. No OpenGL here, so all of it is tested without a
// display; the renderers only turn the results into drawing calls.
//
// Sections: colours | level style and titles | collection split | bar chart |
// table grid.

#include "AttrValue.h"
#include "TextAlign.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NodeRect;

// ---- colours ----

/// An RGB colour, components 0 to 1.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

/// What a compare renderer knows besides the node: its thresholds (percent),
/// its date window and its colours.
struct CompareSettings {
    float lowerPercent = -3.0f;
    float upperPercent = 3.0f;
    /// Dates outside [minDate, maxDate] are shown grey. An empty bound is no
    /// bound.
    AttrValue minDate;
    AttrValue maxDate;
    bool neutralGrey = false;
    Rgb downColour{1, 0, 0};
    Rgb upColour{0, 1, 0};
    Rgb zeroColour{0, 0, 1};
};

/// What a compare renderer read from a node's selection: the number of
/// tuples, whether the first and the last tuple could be read, the first
/// value (first tuple), the second value (last tuple) and the date (first
/// tuple; empty when the renderer has no date attribute).
struct CompareInputs {
    int tupleCount = 0;
    bool firstRead = false;
    bool lastRead = false;
    AttrValue first;
    AttrValue second;
    AttrValue date;
};

/// The colour of a node compared by its first and second value: grey 0.4 for
/// no tuples or a date outside the window, light blue (0.7, 0.7, 1) when
/// either value is not a real number (or is not a number at all), else by the
/// change f = (B - A) / A x 100 percent: below lowerPercent the down colour,
/// above upperPercent the up colour, in between flat grey 0.9 with
/// neutralGrey, else the down or up colour scaled by f / (2 x threshold) plus
/// 0.5, and the zero colour for no change. A first value of 0 gives the zero
/// colour when the second is 0 too, else the up or down colour by the sign of
/// the second. Returns false (out untouched) when the colour is to be left as
/// it is: a tuple that cannot be read, or thresholds that do not enclose 0.
bool compareColour(const CompareSettings& settings, const CompareInputs& inputs, Rgb& out);

/// The last step of compareColour, for a first value a and a second value b
/// that are both numbers and a date inside the window: the colour of the
/// change from a to b. Returns false (out untouched) when the thresholds do
/// not enclose 0 or the change is not a number.
/// Inline: a drawing computes it for every tuple of a table.
inline bool changeColour(const CompareSettings& s, float a, float b, Rgb& out) {
    if (!(s.lowerPercent <= 0.0f && 0.0f <= s.upperPercent)) return false;
    if (a == 0.0f) {
        // No change can be measured against a zero base: only its direction.
        out = b == 0.0f ? s.zeroColour : (b > 0.0f ? s.upColour : s.downColour);
        return true;
    }
    const float f = (b - a) / a * 100.0f;
    if (f != f) return false; // not a number
    if (s.neutralGrey && f >= s.lowerPercent && f <= s.upperPercent) {
        out = Rgb{0.9f, 0.9f, 0.9f};
        return true;
    }
    // Selections rather than branches: over a table the changes come in no
    // order, and every mispredicted branch costs more than the arithmetic.
    const bool down = f < 0.0f;
    const Rgb& c = down ? s.downColour : s.upColour;
    const float threshold = down ? s.lowerPercent : s.upperPercent;
    const bool beyond = down ? f < s.lowerPercent : f > s.upperPercent;
    // Within the thresholds and not 0, the threshold on f's side is not 0;
    // the down or up colour scaled by f / (2 x threshold) plus 0.5.
    const float t = f / (2.0f * threshold);
    out.r = beyond ? c.r : t * c.r + 0.5f;
    out.g = beyond ? c.g : t * c.g + 0.5f;
    out.b = beyond ? c.b : t * c.b + 0.5f;
    if (f == 0.0f) out = s.zeroColour;
    return true;
}

// ---- level style and titles ----

/// The level colour table shared by blocks and titles: row 0 white, row 1
/// yellow, row 2 green (0.1, 0.7, 0.1).
Rgb levelColour(int row);
/// Number of rows of the level colour table.
constexpr int kLevelColourRows = 3;

/// Colour and opacity of a node of depth `level` drawn by a block or title
/// renderer with maximum level `maxLevel`: row maxLevel - level of the level
/// colour table (clamped to the table: deeper rows take the last entry) and
/// alpha level / maxLevel (1 when maxLevel <= 0).
struct LevelStyle {
    Rgb colour;
    float alpha = 1;
};
LevelStyle levelStyle(int level, int maxLevel);

/// Border width in pixels of a block that follows the level style:
/// trunc(widthFactor x (maxLevel - level)), or 1 when that is below 1.
int levelLineWidth(float widthFactor, int level, int maxLevel);

/// How a title of a node is written when the renderer follows the level
/// style: level 1 right-aligned hanging from the top, others centred in both
/// directions; (maxLevel - level + 1) x baseSize pixels high.
struct TitleStyle {
    TextAlign hAlign = AlignLeft;
    TextAlign vAlign = AlignBaseline;
    int fontSize = 15;
    LevelStyle look;
};
TitleStyle titleStyle(int level, int maxLevel, int baseSize);

/// Anchor of a title in `rect` (model units, y up): x at the centre for
/// AlignCentre, 10 left of the right edge for AlignRight, else 10 right of
/// the left edge; y 10 below the top for AlignTop, at the centre for
/// AlignMiddle, else 10 above the bottom.
void titleAnchor(const NodeRect& rect, TextAlign hAlign, TextAlign vAlign, float& x, float& y);

/// How a title is written in its tile: not at all (`shown` false), or at
/// `size` pixels, the text cut after `length` bytes (the whole text, or a
/// prefix that ends on a character boundary) followed by an ellipsis "…"
/// when `ellipsis` is set.
struct TitleFit {
    bool shown = false;
    int size = 0;
    size_t length = 0;
    bool ellipsis = false;
};

/// Smallest title height in pixels that still reads.
constexpr int kMinTitleSize = 8;

/// Fits `text` (UTF-8) into a room of `roomWidth` x `roomHeight` pixels:
/// the preferred size when the room is high and wide enough; else the
/// largest size (down to kMinTitleSize) at which the whole text fits both
/// ways; else, at the largest size the height allows (at most the
/// preferred), the longest prefix of at least two characters that fits with
/// "…" after it; else nothing. `measure`(text, size) gives the width in
/// pixels of a text at a size; it is called a logarithmic number of times
/// per size tried.
TitleFit fitTitle(const std::string& text, float roomWidth, float roomHeight, int preferredSize,
                  const std::function<float(const std::string&, int)>& measure);

/// The room a title has in its tile of `width` x `height` pixels with the
/// given alignment (the anchor of titleAnchor): 10 pixels off the aligned
/// edge and as much off the other for left or right alignment, 2 pixels a
/// side when centred; 10 pixels off the top when hanging from it, 4 in all
/// otherwise. Never negative.
void titleRoom(float width, float height, TextAlign hAlign, TextAlign vAlign, float& roomWidth,
               float& roomHeight);

// ---- collection split ----

/// Part k of the interval [a, b] cut into `count` equal parts: [a + k x step,
/// a + (k + 1) x step] with step = (b - a) / count, and step 0 (the point a)
/// when count <= 0.
void splitInterval(float a, float b, int count, int k, float& lo, float& hi);

// ---- bar chart ----

/// The value range of a chart: the lowest and the highest value and their
/// span. `flat` marks data whose values are all equal (span 0): such values
/// are drawn at mid height. The span may be infinite when the values reach
/// the ends of the double range (-1e308 to 1e308); the fractions and axis
/// values below stay finite then.
struct BarRange {
    double lo = 0;
    double hi = 1;
    double span = 1;
    bool flat = false;
};

/// The range of `values` (only entries whose `valid` flag is set, that are
/// not empty and whose number is finite count: infinities and NaN are gaps):
/// with a fixed width (rangeWidth != 0) it is rangeMin to rangeMin +
/// rangeWidth; otherwise the minimum and the maximum of the values as
/// numbers (AttrValue::toReal: dates in seconds). Equal values give a flat
/// range; no value that counts gives lo 0, span 1.
BarRange barRange(const std::vector<AttrValue>& values, const std::vector<bool>& valid,
                  float rangeMin, float rangeWidth);

/// Where a value lies in its range: |value - lo| / span; 0.5 (mid height)
/// in a flat range; NaN (a gap: nothing is drawn for it) for a value whose
/// number is not finite. Never overflows, even across an infinite span.
double barFraction(const AttrValue& value, const BarRange& range);

/// The value of the axis at fraction a (0 at lo, 1 at hi) of the range,
/// computed without overflow; lo for a flat range.
double barAxisValue(const BarRange& range, double a);

/// A number written short for an axis label with `digits` significant
/// digits (at least 1): plain below 1000 ("29.43", "0.5", "-3"), with a
/// suffix K, M, G, T from a thousand to below 1e15 ("1.2M", "250K"), else in
/// scientific notation without a plus sign or leading zeros ("1e308",
/// "-2.5e-7"); "inf", "-inf" and "nan" for those.
std::string compactNumber(double v, int digits = 3);

/// Texts of the labels at fractions a[0], a[1], ... of a chart axis whose
/// values are of AttrValue kind `kind` in `range`: dates as "YYYY-MM-DD",
/// times as "HH:MM", other kinds as compact numbers with just enough
/// significant digits (3 to 15) that neighbouring labels differ where their
/// values do.
std::vector<std::string> axisLabelTexts(const BarRange& range, int kind,
                                        const std::vector<double>& a);

/// Which labels of one axis can be drawn without overprinting: label i
/// covers [start[i], start[i] + extent[i]] along the axis (pixels); labels
/// are taken in order and kept when they lie within [lo, hi] and begin at
/// least `gap` pixels after the end of the last kept one (a NaN start is
/// never kept). Returns the
/// indices kept, ascending.
std::vector<int> spacedLabels(const std::vector<float>& start, const std::vector<float>& extent,
                              float lo, float hi, float gap);

/// Height in pixels, from the top of a chart, kept free of value labels for
/// the legend (the captions that name the charted attributes: two lines).
constexpr float kChartLegendBand = 30.0f;

/// One bar (or polyline vertex) of tuple t in the unit square of the node:
/// from (x, y) with extent (w, h). `pos` is the tuple's place along the
/// position axis (0 to 1), `v` its value fraction; n the number of tuples.
/// Vertical charts put pos on x and let the bar grow in y by v; horizontal
/// ones the other way round.
struct UnitRect {
    double x = 0, y = 0, w = 0, h = 0;
};
UnitRect barCell(double pos, double v, int n, bool vertical);

/// Number of grid lines (and labels) across `extentPixels`, one per
/// `cellPixels` started: trunc(extentPixels / cellPixels), 0 for a
/// non-positive extent or cell.
int barGridCount(float extentPixels, float cellPixels);

/// The tuple whose value labels grid line j of m over n tuples:
/// trunc(n x j / m), clamped to n - 1 (and -1 when there are no tuples or no
/// lines).
int barLabelTuple(int j, int m, int n);

/// The grid lines of a chart axis `extentPixels` long, one per `cellPixels`
/// started (barGridCount of them): line j of m at the fraction j / m of the
/// axis, the first at 0.
std::vector<float> barGridLines(float extentPixels, float cellPixels);

/// Where the labels of the m grid lines of an axis stand, as fractions of the
/// axis: j / m for line j. Value labels of a flat range (one value, drawn at
/// mid height) have the single fraction 0.5.
std::vector<double> barLabelFractions(int m, bool flat = false);

/// Height in pixels of a chart label (small text from its baseline to the top
/// of its capitals, with room for descenders).
constexpr float kBarLabelHeight = 10.0f;
/// Least free space in pixels between two labels along the x axis.
constexpr float kBarLabelGap = 4.0f;

/// The labels of one chart axis: where each one starts along the axis, in
/// pixels from the chart's left (x axis) or bottom edge (y axis), NaN for a
/// label not to be written; and which of them are written, ascending.
struct AxisLabels {
    std::vector<float> start;
    std::vector<int> shown;
};

/// Labels along the x axis of a chart `width` pixels wide, label j (text
/// texts[j], widths[j] pixels wide) for the line at fraction at[j]: it starts
/// 4 pixels right of its line, the first 8 more when the y axis has labels
/// in the corner too (`besideYLabels`). A text equal to the one before (two
/// lines on one date) is written once. Written are those inside the chart
/// and kBarLabelGap apart (spacedLabels).
AxisLabels barXLabels(const std::vector<double>& at, const std::vector<std::string>& texts,
                      const std::vector<float>& widths, float width, bool besideYLabels);

/// Labels along the y axis of a chart `height` pixels high, label j for the
/// fraction at[j]: it starts 2 pixels above its line, the first another
/// kBarLabelHeight + 2 higher when the x axis has labels in the corner
/// (`besideXLabels`); each is kBarLabelHeight high. Written are those that
/// do not overlap and end below the top, or below the legend band
/// (kChartLegendBand) of a chart that writes a caption.
AxisLabels barYLabels(const std::vector<double>& at, float height, bool besideXLabels,
                      bool belowCaption);

// ---- table grid ----

/// How a table renderer arranges n tuples of k attributes in a node W x H:
/// cols = ceil(sqrt(n W / (cellAspect H))), rows = ceil(n / cols), each tuple
/// a block of blockWidth x rowHeight, each attribute a cell of cellWidth.
/// Empty (cols 0) when there is nothing to draw: no tuples, no attributes, a
/// node without width or height, or a cell aspect that is not positive.
struct TableGrid {
    int cols = 0;
    int rows = 0;
    float blockWidth = 0;
    float rowHeight = 0;
    float cellWidth = 0;
    bool empty() const { return cols <= 0 || rows <= 0; }
};
TableGrid tableGrid(int n, int k, float width, float height, float cellAspect);

/// Lower-left corner of the cell of attribute i of tuple t in `rect`: tuples
/// fill the top row from the left first (y grows upwards), then the next row
/// down.
void tableCellOrigin(const TableGrid& grid, const NodeRect& rect, int t, int i, float& x, float& y);

/// The left and right colours of a table cell holding a value of `kind`
/// (AttrValue::Kind), or of a value that could not be read (`readOk` false).
struct CellColours {
    Rgb left, right;
};
CellColours tableCellColours(int kind, bool readOk);

// ---- title legibility ----

/// Whether a title of `fontSize` pixels can be read in `rect` (view pixels):
/// the node must be at least as high as the text and as wide as the text is
/// high (about two characters). Smaller nodes get no title, which also keeps
/// a drawing of many thousands of clusters from writing one title per pixel.
bool titleReadable(const NodeRect& rect, int fontSize);
