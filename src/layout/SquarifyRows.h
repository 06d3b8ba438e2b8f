#pragma once
// The row building of the squarified treemap, over plain weights.
//
// The treemap layout hands in the weights of one node's children and gets
// back the rows to place; the tests drive it with plain arrays.

#include "LayoutGeometry.h"

#include <algorithm>
#include <cstdint>

/// Worst aspect ratio a new row starts with. It is not the ratio of the row's
/// first item alone, so the next item always joins a freshly started row.
constexpr double kSquarifyFreshRow = 1e10;

/// Splits `count` items into squarified rows inside the rectangle `r`.
///
/// Items [0, numGroups) are groups and [numGroups, count) leaves; a row may hold
/// the last groups and the first leaves. `sizeAt(i)` gives the weight of item i
/// (int32, >= 0); `unit` is the area in square pixels per unit of weight (the
/// node's area over the node's weight, > 0).
///
/// Rows are stacked in direction d, recomputed for the remaining rectangle after
/// every row: d = 1 (a vertical strip taken from the x0 end) when the remaining
/// rectangle is wider than high, else d = 0 (a horizontal band taken from the
/// y1 end). Items join the current row while the row's worst aspect ratio does
/// not grow. For every row `onRow(first, last, q, d)` is called with the item
/// range [first, last), the row rectangle q and the stacking direction; the last
/// row fills the whole remaining rectangle. `onLeaves(remaining, d)` is called
/// exactly once, when the walk passes from the groups to the leaves (even when
/// there are no leaves), with the rectangle not yet taken by closed rows.
///
/// Returns the number of items placed. Items from the returned index on were not
/// placed because the remaining rectangle ran out (only possible through
/// rounding or weights that exceed the node's); the caller decides what they get.
/// An empty `r` or no items places nothing, calls nothing and returns 0.
template <class SizeAt, class OnRow, class OnLeaves>
int squarifyRows(int count, int numGroups, const SizeAt& sizeAt, Bounds r, double unit,
                 OnRow&& onRow, OnLeaves&& onLeaves) {
    if (r.empty() || count <= 0) return 0;
    int d = r.extent(1) > r.extent(0) ? 1 : 0;
    double len = r.extent(1 - d);

    int first = 0;
    int64_t weight = 0;
    // Smallest and largest positive item area of the current row (0: none yet).
    // The worst ratio of a row depends only on these two, which keeps adding an
    // item constant time however long the row grows.
    double minArea = 0, maxArea = 0;
    double previous = kSquarifyFreshRow;

    auto closeRow = [&](int last) {
        const double t = double(weight) * unit / len;
        Bounds q = r;
        if (d == 1) {
            const float end = std::min(float(double(r.lo[1]) + t), r.hi[1]);
            q.hi[1] = end;
            r.lo[1] = end;
        } else {
            const float start = std::max(float(double(r.hi[0]) - t), r.lo[0]);
            q.lo[0] = start;
            r.hi[0] = start;
        }
        onRow(first, last, q, d);
        d = r.extent(1) > r.extent(0) ? 1 : 0;
        len = r.extent(1 - d);
    };

    numGroups = std::min(numGroups, count);
    for (int i = 0; i < count; ++i) {
        if (i == numGroups) onLeaves(static_cast<const Bounds&>(r), d);
        const int32_t size = sizeAt(i);
        const double area = double(size) * unit;
        weight += size;
        if (area > 0) {
            minArea = minArea > 0 ? std::min(minArea, area) : area;
            maxArea = std::max(maxArea, area);
        }
        if (weight <= 0) continue;
        const double w = worstOfExtremes(minArea, maxArea, unit * double(weight) / len);
        // A row never closes empty: that would only happen for an item whose own
        // ratio exceeds the fresh-row mark, and an empty row has nothing to place.
        if (w > previous && i > first) {
            weight -= size;
            closeRow(i);
            first = i;
            weight = size;
            minArea = maxArea = area > 0 ? area : 0;
            previous = kSquarifyFreshRow;
            if (!(len > 0)) {
                if (i < numGroups) onLeaves(static_cast<const Bounds&>(r), d);
                return first;
            }
        } else {
            previous = w;
        }
    }
    if (numGroups == count) onLeaves(static_cast<const Bounds&>(r), d);
    if (first < count) {
        onRow(first, count, static_cast<const Bounds&>(r), d);
    }
    return count;
}
