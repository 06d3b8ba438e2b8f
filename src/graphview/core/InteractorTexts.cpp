/*
 * Builds the status-line texts of the describing interactors by joining attribute names and
 * values, and works out the window rectangle a highlight covers and which hit-path node a
 * selection level picks. Each function stands alone, with no shared state.
 */
#include "InteractorTexts.h"

#include "TreeNode.h"

#include <algorithm>
#include <cmath>

std::string tupleDescription(const std::vector<AttrText>& attributes) {
    std::string text;
    for (const AttrText& a : attributes) {
        text += a.name;
        text += ": ";
        text += a.readOk ? a.value : std::string("<error>");
        text += ' ';
    }
    return text;
}

std::string groupDescription(int tupleCount, const std::vector<std::string>& names) {
    std::string text = "Elements: " + std::to_string(tupleCount) + " Keys: ";
    for (const std::string& name : names) {
        text += name;
        text += ' ';
    }
    return text;
}

std::string clusterValueDescription(const std::vector<AttrText>& attributes, int count) {
    std::string text;
    if (count < 0) return text;
    // Using <= shows count + 1 entries; for example, count 1 over three attributes gives the first
    // two, and the size check stops at shorter lists.
    for (size_t i = 0; i <= size_t(count) && i < attributes.size(); ++i) {
        const AttrText& a = attributes[i];
        text += a.name;
        text += ':';
        text += a.readOk ? a.value : std::string("<error>");
        text += "   ";
    }
    return text;
}

namespace {

// Truncation towards zero, kept inside the int range.
long truncated(double v) {
    // NaN must be caught here because std::clamp would return it unchanged and the cast would then
    // be undefined.
    if (std::isnan(v)) return 0;
    return static_cast<long>(std::clamp(v, -1e9, 1e9));
}

} // namespace

PixelArea highlightArea(const NodeRect& rect, float scaleX, float scaleY, int windowWidth,
                        int windowHeight) {
    long x = truncated(double(scaleX) * rect.x0);
    long y = truncated(double(scaleY) * rect.y0);
    // The right edge is the truncated left edge plus the truncated width, so sx 2, x0 1.3, x1 2.0
    // gives x 2 and right 2 + trunc(2.4) = 4.
    long right = x + truncated(double(scaleX) * (rect.x1 - rect.x0) + 1.0);
    long top = y + truncated(double(scaleY) * (rect.y1 - rect.y0) + 1.0);
    x = std::max(x, 0L);
    y = std::max(y, 0L);
    // A negative window size counts as 0, which makes the area empty.
    right = std::min(right, long(std::max(windowWidth, 0)));
    top = std::min(top, long(std::max(windowHeight, 0)));
    PixelArea area;
    if (right <= x || top <= y) return area;
    area.x = int(x);
    area.y = int(y);
    area.width = int(right - x);
    area.height = int(top - y);
    return area;
}

int highlightIndex(int level, int pathLength) {
    if (level >= 0) return level < pathLength ? level : -1;
    // For example, level -1 with length 5 gives 4, the deepest node; level -5 gives 0, the root,
    // so it is rejected.
    const int index = pathLength + level;
    return index >= 1 ? index : -1;
}
