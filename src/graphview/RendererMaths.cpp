/*
 * Pure helpers for the treemap renderers: colours for comparing two values, per-level colours,
 * line widths and title layout, even splits of an interval, bar chart ranges and cells, table
 * grids and a title size test. They draw nothing themselves; callers pass in node rectangles,
 * attribute values and settings, and get back numbers or colours to draw with.
 */
#include "RendererMaths.h"

#include "TreeNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---- colours ----

namespace {

// Maps a weight t in [0, 0.5] to between mid-grey and the full colour: t = 0.25 on red (1, 0, 0)
// gives (0.75, 0.5, 0.5).
Rgb scaledPlusHalf(const Rgb& c, float t) {
    return Rgb{t * c.r + 0.5f, t * c.g + 0.5f, t * c.b + 0.5f};
}

// An empty bound sets no limit, so nothing falls before it.
bool beforeBound(const AttrValue& d, const AttrValue& bound) {
    return !bound.isEmpty() && d.less(bound);
}

} // namespace

// Returns false, leaving out untouched, when a value could not be read, the thresholds do not
// bracket zero, or the change is NaN. Otherwise it gives grey for no tuples or a date out of
// range, and light blue when the values are not both real.
bool compareColour(const CompareSettings& s, const CompareInputs& in, Rgb& out) {
    if (in.tupleCount <= 0) {
        out = Rgb{0.4f, 0.4f, 0.4f};
        return true;
    }
    if (!in.firstRead || !in.lastRead) return false;
    const bool realValues = in.first.kind() == AttrValue::Real &&
                            in.second.kind() == AttrValue::Real &&
                            !std::isnan(in.first.realValue()) && !std::isnan(in.second.realValue());
    if (!realValues) {
        out = Rgb{0.7f, 0.7f, 1.0f};
        return true;
    }
    if (!in.date.isEmpty() &&
        (beforeBound(in.date, s.minDate) || (!s.maxDate.isEmpty() && s.maxDate.less(in.date)))) {
        out = Rgb{0.4f, 0.4f, 0.4f};
        return true;
    }
    // The two thresholds must bracket 0. This also keeps the divisions below away from zero: f > 0
    // within the band means upperPercent >= f > 0.
    if (!(s.lowerPercent <= 0.0f && 0.0f <= s.upperPercent)) return false;

    const float a = in.first.toReal();
    const float b = in.second.toReal();
    if (a == 0.0f) {
        // No change can be measured against a zero base: only its direction.
        out = b == 0.0f ? s.zeroColour : (b > 0.0f ? s.upColour : s.downColour);
        return true;
    }
    // Percentage change from the first value: a = 50, b = 60 gives f = 20. With upperPercent = 40
    // and no neutral grey, the up colour is weighted 20 / 80 = 0.25.
    const float f = (b - a) / a * 100.0f;
    if (std::isnan(f)) return false;
    if (f < s.lowerPercent) {
        out = s.downColour;
    } else if (f > s.upperPercent) {
        out = s.upColour;
    } else if (s.neutralGrey) {
        out = Rgb{0.9f, 0.9f, 0.9f};
    } else if (f < 0.0f) {
        // lowerPercent <= f < 0 here, so the threshold is not 0.
        out = scaledPlusHalf(s.downColour, f / (2.0f * s.lowerPercent));
    } else if (f > 0.0f) {
        out = scaledPlusHalf(s.upColour, f / (2.0f * s.upperPercent));
    } else {
        out = s.zeroColour;
    }
    return true;
}

// ---- level style and titles ----

Rgb levelColour(int row) {
    static const Rgb table[kLevelColourRows] = {{1, 1, 1}, {1, 1, 0}, {0.1f, 0.7f, 0.1f}};
    // Rows past the table's end take its last row.
    row = std::clamp(row, 0, kLevelColourRows - 1);
    return table[row];
}

LevelStyle levelStyle(int level, int maxLevel) {
    LevelStyle style;
    // Deepest level (level == maxLevel) takes row 0 and alpha 1. Level 1 of 3 takes row 2 with
    // alpha 1/3.
    style.colour = levelColour(maxLevel - level);
    style.alpha = maxLevel > 0 ? float(level) / float(maxLevel) : 1.0f;
    return style;
}

int levelLineWidth(float widthFactor, int level, int maxLevel) {
    // Truncated and at least 1: factor 1.5, level 0 of 3 gives 4.
    const int w = static_cast<int>(widthFactor * float(maxLevel - level));
    return w < 1 ? 1 : w;
}

TitleStyle titleStyle(int level, int maxLevel, int baseSize) {
    TitleStyle style;
    if (level == 1) {
        style.hAlign = AlignRight;
        style.vAlign = AlignTop;
    } else {
        style.hAlign = AlignCentre;
        style.vAlign = AlignMiddle;
    }
    style.look = levelStyle(level, maxLevel);
    // Shallower levels get larger titles: level 1 of 3 with base 10 gives 30.
    style.fontSize = (maxLevel - level + 1) * baseSize;
    return style;
}

void titleAnchor(const NodeRect& rect, TextAlign hAlign, TextAlign vAlign, float& x, float& y) {
    if (hAlign == AlignCentre)
        x = (rect.x0 + rect.x1) / 2.0f;
    else if (hAlign == AlignRight)
        x = rect.x1 - 10.0f;
    else
        x = rect.x0 + 10.0f;
    // Top is the y1 edge. Anchors sit 10 units inside the chosen edge.
    if (vAlign == AlignTop)
        y = rect.y1 - 10.0f;
    else if (vAlign == AlignMiddle)
        y = (rect.y0 + rect.y1) / 2.0f;
    else
        y = rect.y0 + 10.0f;
}

// ---- collection split ----

void splitInterval(float a, float b, int count, int k, float& lo, float& hi) {
    // The k-th of count equal slices: a = 0, b = 10, count 4, k = 1 gives [2.5, 5]. A count of 0
    // gives lo = hi = a.
    const float step = count > 0 ? (b - a) / float(count) : 0.0f;
    lo = a + float(k) * step;
    hi = a + float(k + 1) * step;
}

// ---- bar chart ----

BarRange barRange(const std::vector<AttrValue>& values, const std::vector<bool>& valid,
                  float rangeMin, float rangeWidth) {
    BarRange range;
    if (rangeWidth != 0.0f) {
        range.lo = rangeMin;
        range.span = rangeWidth;
        return range;
    }
    bool any = false;
    double lo = 0, hi = 0;
    for (size_t t = 0; t < values.size(); ++t) {
        // Skips values that are unflagged, have no flag at all, are empty or are NaN.
        if (t >= valid.size() || !valid[t] || values[t].isEmpty()) continue;
        const double v = values[t].toReal();
        if (std::isnan(v)) continue;
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
    }
    range.lo = any ? lo : 0.0;
    // A span of 1 when no value counted or all were equal, so barFraction never divides by zero.
    // Values 3 and 7 give lo 3, span 4.
    range.span = any && hi - lo != 0.0 ? hi - lo : 1.0;
    return range;
}

double barFraction(const AttrValue& value, const BarRange& range) {
    return std::fabs(double(value.toReal()) - range.lo) / range.span;
}

UnitRect barCell(double pos, double v, int n, bool vertical) {
    const double across = n > 0 ? 1.0 / n : 0.0;
    if (vertical) return UnitRect{pos, 0.0, across, v};
    return UnitRect{0.0, pos, v, across};
}

int barGridCount(float extentPixels, float cellPixels) {
    if (!(extentPixels > 0.0f) || !(cellPixels > 0.0f)) return 0;
    return static_cast<int>(extentPixels / cellPixels);
}

int barLabelTuple(int j, int m, int n) {
    if (n <= 0 || m <= 0) return -1;
    // Spreads m labels over n tuples: n = 10, m = 4, j = 3 gives tuple 7.
    const int t = static_cast<int>(double(n) * double(j) / double(m));
    return std::clamp(t, 0, n - 1);
}

std::string barFractionLabel(int j, int m) {
    char text[32];
    // Sign always shown: j = 1, m = 4 gives "+0.25".
    std::snprintf(text, sizeof text, "%+5.2f", m > 0 ? double(j) / double(m) : 0.0);
    return text;
}

// ---- table grid ----

TableGrid tableGrid(int n, int k, float width, float height, float cellAspect) {
    TableGrid grid;
    if (n <= 0 || k <= 0 || !(width > 0.0f) || !(height > 0.0f) || !(cellAspect > 0.0f))
        return grid;
    // Columns chosen so that blocks come near cellAspect. For n = 12, 400 by 100, aspect 1:
    // ceil(sqrt 48) = 7 columns, then 2 rows.
    const double cols = std::ceil(std::sqrt(double(n) * width / (double(cellAspect) * height)));
    // A node far wider than high could ask for more columns than an int holds.
    grid.cols = std::max(1, static_cast<int>(std::min(cols, 1e9)));
    grid.rows = (n + grid.cols - 1) / grid.cols;
    grid.blockWidth = width / float(grid.cols);
    grid.rowHeight = height / float(grid.rows);
    grid.cellWidth = grid.blockWidth / float(k);
    return grid;
}

void tableCellOrigin(const TableGrid& grid, const NodeRect& rect, int t, int i, float& x,
                     float& y) {
    const int col = grid.cols > 0 ? t % grid.cols : 0;
    // Tuple 0 takes the row with the largest y, and rows then fill left to right.
    const int row = grid.cols > 0 ? grid.rows - 1 - t / grid.cols : 0;
    x = rect.x0 + float(col) * grid.blockWidth + float(i) * grid.cellWidth;
    y = rect.y0 + float(row) * grid.rowHeight;
}

CellColours tableCellColours(int kind, bool readOk) {
    // The second colour of each pair is the first at 0.85.
    if (!readOk) return {{0.4f, 0.4f, 0.4f}, {0.34f, 0.34f, 0.34f}};
    switch (kind) {
    case AttrValue::Integer:
        return {{1, 1, 0}, {0.85f, 0.85f, 0}};
    case AttrValue::Real:
        return {{0, 1, 1}, {0, 0.85f, 0.85f}};
    case AttrValue::String:
        return {{0, 1, 0}, {0, 0.85f, 0}};
    case AttrValue::Date:
        return {{1, 0, 1}, {0.85f, 0, 0.85f}};
    default:
        return {{0, 0, 1}, {0, 0, 0.85f}};
    }
}

// ---- title legibility ----

bool titleReadable(const NodeRect& rect, int fontSize) {
    // A font size of 0 or less counts as 1.
    const float size = float(fontSize > 0 ? fontSize : 1);
    // Written so that a NaN extent reads as too small.
    return rect.x1 - rect.x0 >= size && rect.y1 - rect.y0 >= size;
}
