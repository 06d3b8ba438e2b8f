#include "GridGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace gridgeom {

float fittedRowHeight(float requested, int clientHeight, int rows, float fitLimit) {
    if (rows <= 0 || std::isnan(requested)) return 0.0f;
    float x = requested > 1.0f ? std::floor(requested) : requested;
    float fit = static_cast<float>(clientHeight) / static_cast<float>(rows);
    if (!std::isnan(fitLimit)) fit = std::min(fit, fitLimit);
    x = std::max(x, fit);
    return x > 0.0f && std::isfinite(x) ? x : 0.0f;
}

int integerRowHeight(float floatHeight, int minAcceptable) {
    // Heights come from fittedRowHeight, but a huge value must not overflow.
    const float capped = std::min(floatHeight, 1.0e9f);
    return std::max(minAcceptable, static_cast<int>(capped));
}

float rowScale(float floatHeight, int minAcceptable, int clientHeight, int rows) {
    if (rows <= 0 || minAcceptable < 1) return 1.0f;
    const float m = static_cast<float>(minAcceptable);
    if (floatHeight > m) return 1.0f;
    // The fit term stretches a compressed table over the window, but never
    // draws rows taller than their integer height (a table of a few rows).
    const float fit =
        std::min(1.0f, static_cast<float>(clientHeight) / (m * static_cast<float>(rows)));
    const float scale = std::max(fit, floatHeight / m);
    return scale > 0.0f ? scale : 1.0f;
}

int rowAtPixel(int y, int rowHeight, float scale, int rows) {
    if (y < 0 || rows <= 0 || rowHeight <= 0 || !(scale > 0.0f)) return -1;
    const double pitch = static_cast<double>(rowHeight) * static_cast<double>(scale);
    // The scale is a float: 0.025f is a hair above 1/40, which would put
    // pixel 1 in row 19 instead of 20. A quotient within a few float steps
    // below a whole number counts as that number.
    const double q = static_cast<double>(y) / pitch;
    const double nearest = std::round(q);
    const double row = nearest - q > 0.0 && nearest - q <= q * 5e-7 ? nearest : std::trunc(q);
    if (row >= static_cast<double>(rows)) return -1;
    return static_cast<int>(row);
}

float gridLineAlpha(int rowHeight, int minAcceptable) {
    if (rowHeight >= fadeRowHeight) return 1.0f;
    const int d = fadeRowHeight - minAcceptable;
    if (d <= 0) return 1.0f;
    const float alpha = static_cast<float>(rowHeight - minAcceptable) / static_cast<float>(d);
    return std::clamp(alpha, 0.0f, 1.0f);
}

RowRange visibleRows(double top, double bottom, float floatHeight, int rows) {
    RowRange range;
    if (rows <= 0 || !(floatHeight > 0.0f)) return range;
    const double h = floatHeight;
    range.first = static_cast<int>(std::max(0.0, std::trunc(top / h)));
    range.last = static_cast<int>(std::min<double>(rows, std::trunc(bottom / h + 1.0)));
    return range;
}

long long rowAtPixelCentre(int p, int scrollY, int rowHeight, float scale) {
    const double y = (static_cast<double>(scrollY) + p + 0.5) / static_cast<double>(scale);
    return static_cast<long long>(std::floor(y / rowHeight));
}

std::string hoverMessage(int row, const std::string& label, const std::string& value,
                         size_t maxChars) {
    // The text is formatted with the label and value as arguments, never as
    // the format, so a '%' in a cell prints as itself.
    const std::string& shown = value.empty() ? std::string("<no value>") : value;
    std::vector<char> buf(maxChars + 1);
    std::snprintf(buf.data(), buf.size(), "Row: %d, column: %s, value: %s", row, label.c_str(),
                  shown.c_str());
    return std::string(buf.data());
}

int centreRow(int clientHeight, int scrollY, float floatHeight) {
    if (!(floatHeight > 0.0f)) return 0;
    return static_cast<int>(static_cast<float>(clientHeight / 2 + scrollY) / floatHeight);
}

int wheelScrollPixels(int rotation, int delta, int linesPerAction, float pitch) {
    if (rotation == 0) return 0;
    const double notches =
        delta > 0 ? static_cast<double>(rotation) / delta : (rotation > 0 ? 1.0 : -1.0);
    const double rows = notches * std::max(1, linesPerAction);
    const double pixels = rows * (std::isfinite(pitch) && pitch > 0.0f ? pitch : 1.0f);
    const double capped = std::clamp(std::trunc(pixels), -1.0e9, 1.0e9);
    if (capped == 0.0) return rotation > 0 ? 1 : -1;
    return static_cast<int>(capped);
}

} // namespace gridgeom
