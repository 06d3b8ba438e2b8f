/*
 * Turns node data and geometry into the numbers the renderers draw with: compare colours, level
 * colours and title sizes, interval splits, bar chart ranges, labels and grid lines, and table
 * layouts. The functions keep no state between calls apart from read-only tables. Several build on
 * one another. compareColour ends in changeColour and titleStyle uses levelStyle. barFraction and
 * barAxisValue read a BarRange made by barRange, and axisLabelTexts formats barAxisValue results
 * through compactNumber. barXLabels and barYLabels filter their positions through spacedLabels.
 */
#include "RendererMaths.h"

#include "TreeNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// ---- colours ----

namespace {

// True only for a bound that is set and that d precedes, so an empty bound never excludes a date.
bool beforeBound(const AttrValue& d, const AttrValue& bound) {
    return !bound.isEmpty() && d.less(bound);
}

} // namespace

bool compareColour(const CompareSettings& s, const CompareInputs& in, Rgb& out) {
    // The no-tuple case is checked before the read flags, so an empty selection is still coloured
    // grey although nothing was read.
    if (in.tupleCount <= 0) {
        out = Rgb{0.4f, 0.4f, 0.4f};
        return true;
    }
    // Returning false here leaves out as the caller had it.
    if (!in.firstRead || !in.lastRead) return false;
    // Both values must be of Real kind and not NaN, so an Integer value also takes the light blue
    // branch.
    const bool realValues = in.first.kind() == AttrValue::Real &&
                            in.second.kind() == AttrValue::Real &&
                            !std::isnan(in.first.realValue()) && !std::isnan(in.second.realValue());
    if (!realValues) {
        out = Rgb{0.7f, 0.7f, 1.0f};
        return true;
    }
    // The window is tested only when a date was read. Both comparisons are strict, so a date equal
    // to either bound counts as inside.
    if (!in.date.isEmpty() &&
        (beforeBound(in.date, s.minDate) || (!s.maxDate.isEmpty() && s.maxDate.less(in.date)))) {
        out = Rgb{0.4f, 0.4f, 0.4f};
        return true;
    }
    // The values are narrowed to float here, and changeColour does the threshold arithmetic.
    return changeColour(s, in.first.toReal(), in.second.toReal(), out);
}

// ---- level style and titles ----

Rgb levelColour(int row) {
    static const Rgb table[kLevelColourRows] = {{1, 1, 1}, {1, 1, 0}, {0.1f, 0.7f, 0.1f}};
    // levelStyle passes maxLevel - level, which is negative for a level deeper than maxLevel and
    // grows for shallow levels. For example, maxLevel 5 and level 1 give row 4, which is clamped
    // to row 2.
    row = std::clamp(row, 0, kLevelColourRows - 1);
    return table[row];
}

LevelStyle levelStyle(int level, int maxLevel) {
    LevelStyle style;
    style.colour = levelColour(maxLevel - level);
    // Alpha rises with depth: with maxLevel 4, level 1 gets 0.25 and level 4 gets 1. The maxLevel
    // > 0 test avoids a division by zero.
    style.alpha = maxLevel > 0 ? float(level) / float(maxLevel) : 1.0f;
    return style;
}

int levelLineWidth(float widthFactor, int level, int maxLevel) {
    // The value is truncated toward zero and then raised to at least 1. For example, factor 1.5,
    // maxLevel 4 and level 2 give 3, and the deepest level gets 1.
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
    // The font grows for shallower levels. For example, baseSize 12 and maxLevel 3 give 36 pixels
    // at level 1 and 12 at level 3.
    style.fontSize = (maxLevel - level + 1) * baseSize;
    return style;
}

void titleAnchor(const NodeRect& rect, TextAlign hAlign, TextAlign vAlign, float& x, float& y) {
    // Left and bottom are the fallbacks, so AlignLeft, AlignBaseline (the TitleStyle defaults) and
    // any other value land 10 units in from the left and bottom edges.
    if (hAlign == AlignCentre)
        x = (rect.x0 + rect.x1) / 2.0f;
    else if (hAlign == AlignRight)
        x = rect.x1 - 10.0f;
    else
        x = rect.x0 + 10.0f;
    // y grows upwards, so the top edge is y1.
    if (vAlign == AlignTop)
        y = rect.y1 - 10.0f;
    else if (vAlign == AlignMiddle)
        y = (rect.y0 + rect.y1) / 2.0f;
    else
        y = rect.y0 + 10.0f;
}

namespace {

/// Byte offsets at which the characters of UTF-8 `text` begin, and its
/// length at the end. A byte that does not start a character (a broken
/// sequence) counts as a character of its own.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte: 0xxxxxxx gives one byte, 110xxxxx two,
        // 1110xxxx three and 11110xxx four. A continuation byte or any other lead byte counts as
        // one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        size_t j = 1;
        // Continuation bytes are consumed only while they have the form 10xxxxxx and the text
        // lasts. A truncated sequence therefore ends early and the next byte starts a new
        // character, and i always advances by at least one.
        while (j < n && i + j < text.size() &&
               (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80)
            ++j;
        i += j;
    }
    // The closing entry makes starts[k] the byte length of the first k characters for every k up
    // to the character count.
    starts.push_back(text.size());
    return starts;
}

} // namespace

TitleFit fitTitle(const std::string& text, float roomWidth, float roomHeight, int preferredSize,
                  const std::function<float(const std::string&, int)>& measure) {
    TitleFit fit;
    // An empty text or a missing measuring function returns the default fit, which is not shown.
    if (text.empty() || !measure) return fit;
    // The size is capped by the room's height in whole pixels, so a roomHeight of 20.7 with a
    // preferred size of 24 gives 20.
    const int tallest = std::min(preferredSize, static_cast<int>(std::floor(roomHeight)));
    // The negated comparison also rejects a NaN width.
    if (tallest < kMinTitleSize || !(roomWidth > 0.0f)) return fit;

    // The whole text, as large as both ways allow.
    for (int size = tallest; size >= kMinTitleSize;) {
        const float width = measure(text, size);
        if (width <= roomWidth) {
            fit.shown = true;
            fit.size = size;
            fit.length = text.size();
            return fit;
        }
        // Widths grow about in proportion to the size: jump close to the
        // size that fits, then step down.
        const int guess = static_cast<int>(std::floor(size * roomWidth / width));
        // The next size is one above the guess, at most size - 1 so each pass shrinks, and at
        // least kMinTitleSize. For example, size 20 measuring 300 in a room 150 wide guesses 10,
        // so size 11 is tried next.
        size = std::min(size - 1, std::max(guess, kMinTitleSize - 1) + 1);
        // Size 7 is reached only right after size 8 was tried and failed.
        if (size == kMinTitleSize - 1) break;
    }

    // Shortened: the longest prefix that fits with the ellipsis. The largest
    // size (down from the tallest) that keeps half the characters; failing
    // that, the smallest size, if it keeps at least two characters.
    static const std::string ellipsis = "\xE2\x80\xA6";
    const std::vector<size_t> starts = characterStarts(text);
    // The count is in characters, not bytes (stray bytes count as one each), so both the prefix
    // search and the half rule work in characters.
    const int characters = static_cast<int>(starts.size()) - 1;
    auto longestPrefix = [&](int size) {
        // hi stops one short of the whole text, which has already failed. lo 0 means no prefix
        // fits. The binary search relies on the width growing with the prefix length.
        int lo = 0, hi = characters - 1; // prefixes shorter than the text
        while (lo < hi) {
            // Rounding mid up keeps lo = mid from looping forever when hi is lo + 1.
            const int mid = (lo + hi + 1) / 2;
            if (measure(text.substr(0, starts[size_t(mid)]) + ellipsis, size) <= roomWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    // Each pass cuts the size by a quarter and lands exactly on kMinTitleSize, so from 20 the
    // sizes tried are 20, 15, 11 and 8.
    for (int size = tallest;; size = std::max(kMinTitleSize, size * 3 / 4)) {
        const int kept = longestPrefix(size);
        const bool last = size == kMinTitleSize;
        // Above the smallest size a prefix must keep at least half the characters (5 of 10
        // qualifies, since 2 x 5 >= 10). At the smallest size any two characters will do, and a
        // single character is never shown.
        if (kept >= 2 && (last || 2 * kept >= characters)) {
            fit.shown = true;
            fit.size = size;
            // length is in bytes and taken from starts, so the cut never splits a character.
            fit.length = starts[size_t(kept)];
            fit.ellipsis = true;
            return fit;
        }
        if (last) break;
    }
    return fit;
}

void titleRoom(float width, float height, TextAlign hAlign, TextAlign vAlign, float& roomWidth,
               float& roomHeight) {
    roomWidth = width - (hAlign == AlignCentre ? 4.0f : 20.0f);
    roomHeight = height - (vAlign == AlignTop ? 10.0f : 4.0f);
    // Clamping after the subtraction turns a tile narrower than its margins into a room of 0,
    // which fitTitle rejects.
    roomWidth = std::max(0.0f, roomWidth);
    roomHeight = std::max(0.0f, roomHeight);
}

// ---- collection split ----

void splitInterval(float a, float b, int count, int k, float& lo, float& hi) {
    // Any k is accepted and extrapolates past the interval. For example, count 4 over [0, 10] with
    // k 1 gives [2.5, 5].
    const float step = count > 0 ? (b - a) / float(count) : 0.0f;
    lo = a + float(k) * step;
    hi = a + float(k + 1) * step;
}

// ---- bar chart ----

BarRange barRange(const std::vector<AttrValue>& values, const std::vector<bool>& valid,
                  float rangeMin, float rangeWidth) {
    BarRange range;
    // Any nonzero width, even a negative one, selects the fixed window and ignores the values.
    if (rangeWidth != 0.0f) {
        range.lo = rangeMin;
        range.span = rangeWidth;
        range.hi = range.lo + range.span;
        return range;
    }
    bool any = false;
    double lo = 0, hi = 0;
    for (size_t t = 0; t < values.size(); ++t) {
        // When valid is shorter than values, the missing flags count as unset.
        if (t >= valid.size() || !valid[t] || values[t].isEmpty()) continue;
        const double v = values[t].toReal();
        if (!std::isfinite(v)) continue;
        // The first counted value sets both ends through the !any tests.
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
    }
    if (!any) return range;
    range.lo = lo;
    range.hi = hi;
    range.span = hi - lo; // may be infinite for values near the double limits
    range.flat = hi == lo;
    // A flat range gets span 1 so nothing downstream divides by zero, although barFraction returns
    // 0.5 for it anyway.
    if (range.flat) range.span = 1.0;
    return range;
}

double barFraction(const AttrValue& value, const BarRange& range) {
    const double v = value.toReal();
    if (!std::isfinite(v)) return std::nan("");
    if (range.flat) return 0.5;
    // With a finite span the fraction is the plain ratio: lo 10, span 40 and value 30 give 0.5.
    if (std::isfinite(range.span)) return std::fabs(v - range.lo) / range.span;
    // Halves cannot overflow: the span of the halves is finite.
    return std::fabs(v / 2 - range.lo / 2) / (range.hi / 2 - range.lo / 2);
}

double barAxisValue(const BarRange& range, double a) {
    // In a flat range every fraction maps to lo, so all labels read the single value.
    if (range.flat) return range.lo;
    // Clamping the ends returns lo and hi exactly, without rounding from the weighted sum.
    if (a <= 0.0) return range.lo;
    if (a >= 1.0) return range.hi;
    // Weighted, not lo + a x span: the span may be infinite.
    return range.lo * (1.0 - a) + range.hi * a;
}

std::string compactNumber(double v, int digits) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // A double carries at most 17 significant digits, and fewer than 1 cannot be printed.
    digits = std::clamp(digits, 1, 17);
    char text[64];
    const double mag = std::fabs(v);
    // Zero stays out of scientific form so that it prints as 0. Scientific form starts at 1e15,
    // where the T suffix would pass 999, and below 1e-4.
    if (mag != 0.0 && (mag >= 1e15 || mag < 1e-4)) {
        // digits - 1 decimals after the point give digits significant figures: 3 digits of 2.5e-7
        // print as 2.50e-07.
        std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
        // Mantissa without trailing zeros, exponent without '+' and zeros.
        std::string s = text;
        const size_t e = s.find('e');
        std::string mantissa = s.substr(0, e);
        if (mantissa.find('.') != std::string::npos) {
            // Zeros are stripped only when the mantissa has a point, so a one-digit mantissa stays
            // as it is. Otherwise 2.50 becomes 2.5 and 1.00 becomes 1.
            while (!mantissa.empty() && mantissa.back() == '0')
                mantissa.pop_back();
            if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
        }
        // atoi drops the plus sign and leading zeros: e+308 gives 308 and e-07 gives -7.
        int exponent = std::atoi(s.c_str() + e + 1);
        return mantissa + "e" + std::to_string(exponent);
    }
    static const char* const suffixes[] = {"", "K", "M", "G", "T"};
    int step = 0;
    double scaled = v;
    // The value is divided by 1000 up to four times to pick a suffix from K to T, so 1.5e6 becomes
    // 1.5 at step 2, which is M.
    while (step < 4 && std::fabs(scaled) >= 1000.0) {
        scaled /= 1000.0;
        ++step;
    }
    for (;;) {
        // Plain digits: as many decimals as the significant digits ask for,
        // then trailing zeros dropped ("%g" would switch to exponents).
        const double a = std::fabs(scaled);
        // lead is the power of ten of the leading digit. At 3 digits, 29.43 (lead 1) gets 1
        // decimal and prints as 29.4, while 0.5 (lead -1) gets 3 decimals, printing 0.500, which
        // is trimmed to 0.5.
        const int lead = a > 0.0 ? int(std::floor(std::log10(a))) : 0;
        // Clamping at 0 keeps a large integer part whole instead of asking for negative decimals.
        const int decimals = std::clamp(digits - 1 - lead, 0, 20);
        std::snprintf(text, sizeof text, "%.*f", decimals, scaled);
        std::string s = text;
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0')
                s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        // A small negative value that rounds to zero would otherwise print as -0.
        if (s == "-0") s = "0";
        // Rounding may carry into the next thousand ("999.96" to "1000").
        if (step < 4 && std::fabs(std::atof(s.c_str())) >= 1000.0) {
            scaled /= 1000.0;
            ++step;
            continue;
        }
        return s + suffixes[step];
    }
}

std::vector<std::string> axisLabelTexts(const BarRange& range, int kind,
                                        const std::vector<double>& a) {
    std::vector<std::string> texts(a.size());
    if (kind == AttrValue::Date || kind == AttrValue::Time) {
        for (size_t i = 0; i < a.size(); ++i) {
            const double v = barAxisValue(range, a[i]);
            // Values that are not finite, or that lie beyond about the int64 limit, cannot be cast
            // and fall back to compactNumber.
            if (!std::isfinite(v) || std::fabs(v) > 9.2e18) {
                texts[i] = compactNumber(v);
                continue;
            }
            AttrValue instant;
            // floor moves a fractional second to the instant at or before it.
            instant.setInstant(static_cast<int64_t>(std::floor(v)), kind);
            texts[i] = instant.format();
        }
        return texts;
    }
    std::vector<double> values(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        values[i] = barAxisValue(range, a[i]);
    // Precision grows from 3 to 15 digits until neighbouring labels with different values read
    // differently. If some still collide at 15 digits, the last texts are kept.
    for (int digits = 3; digits <= 15; ++digits) {
        bool distinct = true;
        for (size_t i = 0; i < a.size(); ++i) {
            texts[i] = compactNumber(values[i], digits);
            // Only neighbours are compared, not every pair, and equal values may share a text.
            if (i > 0 && values[i] != values[i - 1] && texts[i] == texts[i - 1]) distinct = false;
        }
        if (distinct) break;
    }
    return texts;
}

std::vector<int> spacedLabels(const std::vector<float>& start, const std::vector<float>& extent,
                              float lo, float hi, float gap) {
    std::vector<int> kept;
    float end = 0;
    for (size_t i = 0; i < start.size() && i < extent.size(); ++i) {
        const float s = start[i], e = start[i] + extent[i];
        // The negated tests make a NaN start or end fail, so that label is dropped. For example,
        // start 95 with extent 10 in [0, 100] ends at 105 and is dropped.
        if (!(s >= lo) || !(e <= hi)) continue;
        // Labels are taken greedily in index order, and each later label is measured from the last
        // kept one, not from a skipped one.
        if (!kept.empty() && s < end + gap) continue;
        kept.push_back(int(i));
        end = e;
    }
    return kept;
}

UnitRect barCell(double pos, double v, int n, bool vertical) {
    // across is each tuple's share of the unit square: n 4 gives bars 0.25 wide, and n 0 gives
    // cells of no width.
    const double across = n > 0 ? 1.0 / n : 0.0;
    if (vertical) return UnitRect{pos, 0.0, across, v};
    return UnitRect{0.0, pos, v, across};
}

int barGridCount(float extentPixels, float cellPixels) {
    if (!(extentPixels > 0.0f) || !(cellPixels > 0.0f)) return 0;
    // The count is truncated, so 250 pixels at 60 per cell give 4.
    return static_cast<int>(extentPixels / cellPixels);
}

int barLabelTuple(int j, int m, int n) {
    if (n <= 0 || m <= 0) return -1;
    // With n 10 and m 4 the chosen tuples are 0, 2, 5 and 7. Working in double keeps n x j from
    // overflowing an int.
    const int t = static_cast<int>(double(n) * double(j) / double(m));
    return std::clamp(t, 0, n - 1);
}

std::vector<float> barGridLines(float extentPixels, float cellPixels) {
    const int m = barGridCount(extentPixels, cellPixels);
    // Line j sits at j / m, so the last line is at (m - 1) / m and none stands at the far end.
    std::vector<float> lines(size_t(m > 0 ? m : 0));
    for (int j = 0; j < m; ++j)
        lines[size_t(j)] = float(j) / float(m);
    return lines;
}

std::vector<double> barLabelFractions(int m, bool flat) {
    // A flat range gets one label in the middle, whatever m is.
    if (flat) return {0.5};
    std::vector<double> at(size_t(m > 0 ? m : 0));
    for (int j = 0; j < m; ++j)
        at[size_t(j)] = double(j) / double(m);
    return at;
}

AxisLabels barXLabels(const std::vector<double>& at, const std::vector<std::string>& texts,
                      const std::vector<float>& widths, float width, bool besideYLabels) {
    AxisLabels labels;
    // Only the first n entries, the count that all three vectors share, are used.
    const size_t n = std::min({at.size(), texts.size(), widths.size()});
    labels.start.resize(n);
    for (size_t j = 0; j < n; ++j) {
        // For example, fraction 0.5 in a chart 200 wide starts at 104.
        labels.start[j] = float(at[j]) * width + 4.0f + (j == 0 && besideYLabels ? 8.0f : 0.0f);
        // The NaN start makes spacedLabels drop the repeated text, while the entry stays in place
        // so shown indices still match texts.
        if (j > 0 && texts[j] == texts[j - 1]) labels.start[j] = std::nanf("");
    }
    labels.shown =
        spacedLabels(labels.start, std::vector<float>(widths.begin(), widths.begin() + n), 0.0f,
                     width, kBarLabelGap);
    return labels;
}

AxisLabels barYLabels(const std::vector<double>& at, float height, bool besideXLabels,
                      bool belowCaption) {
    AxisLabels labels;
    labels.start.resize(at.size());
    for (size_t j = 0; j < at.size(); ++j)
        labels.start[j] = float(at[j]) * height + 2.0f +
                          (j == 0 && besideXLabels ? kBarLabelHeight + 2.0f : 0.0f);
    // The legend band comes off the top. Y labels use a gap of 0, so they may touch.
    const float top = belowCaption ? height - kChartLegendBand : height;
    labels.shown =
        spacedLabels(labels.start, std::vector<float>(at.size(), kBarLabelHeight), 0.0f, top, 0.0f);
    return labels;
}

// ---- table grid ----

TableGrid tableGrid(int n, int k, float width, float height, float cellAspect) {
    TableGrid grid;
    if (n <= 0 || k <= 0 || !(width > 0.0f) || !(height > 0.0f) || !(cellAspect > 0.0f))
        return grid;
    // The column count makes blocks approach the cellAspect proportion. For example, n 12, width
    // 400, height 100 and cellAspect 1 give ceil(sqrt(48)) = 7 columns and 2 rows.
    const double cols = std::ceil(std::sqrt(double(n) * width / (double(cellAspect) * height)));
    // A node far wider than high could ask for more columns than an int holds.
    grid.cols = std::max(1, static_cast<int>(std::min(cols, 1e9)));
    // Ceiling division gives every tuple a slot, and the last row may be partly filled.
    grid.rows = (n + grid.cols - 1) / grid.cols;
    grid.blockWidth = width / float(grid.cols);
    grid.rowHeight = height / float(grid.rows);
    // Each block is split evenly among the k attributes.
    grid.cellWidth = grid.blockWidth / float(k);
    return grid;
}

void tableCellOrigin(const TableGrid& grid, const NodeRect& rect, int t, int i, float& x,
                     float& y) {
    const int col = grid.cols > 0 ? t % grid.cols : 0;
    // Rows are counted down from the top because y grows upwards. With 7 columns and 2 rows, tuple
    // 8 lands in column 1 of the lower row (row index 0). An empty grid gives the rect's corner.
    const int row = grid.cols > 0 ? grid.rows - 1 - t / grid.cols : 0;
    x = rect.x0 + float(col) * grid.blockWidth + float(i) * grid.cellWidth;
    y = rect.y0 + float(row) * grid.rowHeight;
}

CellColours tableCellColours(int kind, bool readOk) {
    // Unreadable values are grey whatever their kind. In every case the right colour is the left
    // colour at 0.85 brightness.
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
    // Time and any other kind fall back to blue.
    default:
        return {{0, 0, 1}, {0, 0, 0.85f}};
    }
}

// ---- title legibility ----

bool titleReadable(const NodeRect& rect, int fontSize) {
    // A font size that is not positive counts as 1.
    const float size = float(fontSize > 0 ? fontSize : 1);
    // Written so that a NaN extent reads as too small.
    return rect.x1 - rect.x0 >= size && rect.y1 - rect.y0 >= size;
}
