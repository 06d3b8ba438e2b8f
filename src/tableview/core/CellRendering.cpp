/*
 * Works out, without drawing anything, the rectangles, colours and text opacity of one table cell
 * or one compressed-column cluster, from the column's settings and the cell's geometry. Cell bars
 * and cluster bars place their values the same way: barPosition, or the full width for a flat
 * column, truncated to whole pixels. Missing values are found through present(), which treats null
 * and empty alike. Nothing keeps state between calls except the static empty value in
 * dividerBands.
 */
#include "CellRendering.h"

#include "AttrValue.h"
#include "ColumnSettings.h"
#include "CushionCluster.h"
#include "ValueDifference.h"

#include <algorithm>
#include <cmath>

namespace {

bool present(const AttrValue* v) {
    return v && !v->isEmpty();
}

const Rgba missingGrey{0.85f, 0.85f, 0.85f, 1};
const Rgb trendBlue{0, 0, 200 / 255.0f};

Rgba withAlpha(Rgb c, float a) {
    return {c.r, c.g, c.b, a};
}

float clamp01(double x) {
    return x > 0 ? static_cast<float>(std::min(x, 1.0)) : 0.0f; // NaN falls to 0
}

// Pixel counts from a position 0..1 along a width: truncated, as the bars
// keep integer geometry.
int pixels(float x, int w) {
    // Example: x 0.5 and w 101 give 50.5, truncated to 50.
    return static_cast<int>(clamp01(x) * static_cast<float>(w));
}

} // namespace

namespace {

/// A column whose values are all equal: its range is known (the bars are on)
/// and 0. Its bars are drawn full width, so they show.
bool flatColumn(const ColumnSettings& s) {
    // An empty minValue means no range is known, so valueRange 0 alone does not make a column
    // flat.
    return !s.minValue.isEmpty() && s.valueRange == 0;
}

} // namespace

float barPosition(const ColumnSettings& s, const AttrValue& value) {
    if (flatColumn(s)) return 1;
    // The negated test also rejects a NaN range, which fails every comparison, so the division
    // below always has a positive, finite divisor.
    if (!(s.valueRange > 0) || !std::isfinite(s.valueRange)) return 0;
    // fabs places a value below minValue as far along as one the same distance above it; for
    // example, range 10, minValue 0 and value 4 give 0.4.
    return clamp01(std::fabs(ValueDifference(s.minValue, value)) / s.valueRange);
}

bool valueBar(const ColumnSettings& s, const AttrValue* value, int w, int y, int h, float zoom,
              CellRect& out) {
    if (!s.barsOn) return false;
    // A missing value keeps e = w and the grey colour, so its marker sits at the right edge.
    int e = w;
    Rgba colour = missingGrey;
    if (present(value)) {
        const float x = barPosition(s, *value);
        // A value exactly at the threshold is hidden: threshold 0.3 and x 0.3 give opacity 0, yet
        // the rectangle is still returned.
        const bool shown = s.barThreshold == 0 || x > s.barThreshold;
        colour = withAlpha(s.valueSchemeFn(s, x), shown ? zoom : 0.0f);
        // Example: x 0.01 and w 100 give 1 pixel, raised to 2; x 0.5 gives 50.
        e = std::max(2, pixels(x, w));
    }
    out.x0 = static_cast<float>(s.fullBars ? 0 : e - 2);
    out.x1 = static_cast<float>(e);
    out.y0 = static_cast<float>(y);
    out.y1 = static_cast<float>(y + h + 1);
    out.colour = colour;
    return true;
}

Rgb trendColour(int row, const AttrValue* previous, const AttrValue* current) {
    if (row == 0 || !present(previous) || !present(current)) return trendBlue;
    // Both orders are tested because less may hold neither way, and then the colour stays blue.
    if (current->less(*previous)) return {230 / 255.0f, 14 / 255.0f, 14 / 255.0f};
    if (previous->less(*current)) return {61 / 255.0f, 151 / 255.0f, 24 / 255.0f};
    return trendBlue;
}

bool textShown(int h) {
    return h >= 2;
}

float textAlpha(int h) {
    if (h >= 6) return 1;
    if (h <= 2) return 0;
    // Example: h 4 gives 0.5.
    return static_cast<float>(h - 2) / 4;
}

bool cellTint(bool selected, int dividerColumn, bool bandBit, Rgb selectionBackground, int w, int y,
              int h, float zoom, CellRect& out) {
    Rgb c;
    if (selected)
        c = selectionBackground;
    else if (dividerColumn > 0)
        c = bandBit ? Rgb{240 / 255.0f, 240 / 255.0f, 1} : Rgb{200 / 255.0f, 200 / 255.0f, 1};
    else
        return false;
    out = {0, static_cast<float>(y), static_cast<float>(w), static_cast<float>(y + h + 1),
           withAlpha(c, 0.6f * zoom)};
    return true;
}

std::vector<bool> dividerBands(const std::vector<const AttrValue*>& values) {
    std::vector<bool> bands(values.size());
    if (values.empty()) return bands;
    static const AttrValue none;
    // Null entries read as one shared empty value, so consecutive nulls compare equal and stay in
    // one band.
    auto at = [&](size_t i) -> const AttrValue& { return values[i] ? *values[i] : none; };
    bool bit = true;
    // last holds the first value of the current band, not the previous row's value; for example, A
    // A B B A gives the bits 1 1 0 0 1.
    const AttrValue* last = &at(0);
    bands[0] = bit;
    for (size_t i = 1; i < values.size(); ++i) {
        if (!at(i).equals(*last)) {
            bit = !bit;
            last = &at(i);
        }
        bands[i] = bit;
    }
    return bands;
}

ComparisonMark comparisonMark(const AttrValue* source, const AttrValue* destination) {
    if (!present(source) || !present(destination)) return ComparisonMark::None;
    if (source->less(*destination)) return ComparisonMark::Up;
    if (destination->less(*source)) return ComparisonMark::Down;
    return ComparisonMark::Equal;
}

CellRect comparisonPlacement(int w, int y, int h, int imageWidth, int imageHeight) {
    // The image is only ever scaled down: a 32-pixel-high image in a 16-pixel row gives m 0.5, and
    // imageHeight 0 keeps m at 1.
    const float m = imageHeight > h && imageHeight > 0 ? static_cast<float>(h) / imageHeight : 1;
    const float iw = imageWidth * m, ih = imageHeight * m;
    CellRect r;
    r.x0 = w - iw;
    r.y0 = y + (h - ih) * 0.5f;
    r.x1 = r.x0 + iw;
    r.y1 = r.y0 + ih;
    r.colour = {1, 1, 1, 1};
    return r;
}

int clusterRects(const CushionCluster& c, const ColumnSettings& s, int w, int y, int h, float zoom,
                 bool selected, Rgb selectionBackground, CellRect out[3]) {
    int n = 0;
    const float top = static_cast<float>(y);
    if (s.barsOn) {
        int e = w, d = 0;
        Rgba colour = missingGrey;
        if (c.valid) {
            // Clusters of a flat column stand at the full width, as its cells.
            const float mean = flatColumn(s) ? 1.0f : c.mean;
            d = flatColumn(s) ? 0 : pixels(c.spread, w);
            // Example: mean 0.6, spread 0.1 and w 100 give d 10 and e 60 - 5 = 55, so the error
            // bar covers 55 to 65, centred on the mean.
            e = std::max(2, pixels(mean, w) - d / 2);
            const bool shown = s.barThreshold == 0 || mean > s.barThreshold;
            colour = withAlpha(s.valueSchemeFn(s, mean), shown ? zoom : 0.0f);
        }
        // Unlike valueBar, this bar ends at y + h, not y + h + 1.
        out[n++] = {static_cast<float>(s.fullBars ? 0 : e - 2), top, static_cast<float>(e), top + h,
                    colour};
        // d is non-zero only for a valid cluster in a column that is not flat, with a spread of at
        // least one pixel.
        if (d != 0 && s.errorView == 1)
            out[n++] = {static_cast<float>(e), top, static_cast<float>(e + d), top + h,
                        withAlpha(s.errorColourFn(s, c.spread), 1)};
    }
    // The selection opacity here does not follow zoom, unlike in cellTint.
    if (selected)
        out[n++] = {0, top, static_cast<float>(w), top + h + 1,
                    withAlpha(selectionBackground, 0.6f)};
    return n;
}
