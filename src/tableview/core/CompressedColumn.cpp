/*
 * Turns a column's cluster tree into rectangles for the grid to draw. clusterBands walks a size
 * cut sized so that about one cluster falls on each pixel row of the window. cushionBands walks a
 * spread cut set by the column's cushion threshold and colours each cushion by its scheme, faded
 * by cushionTint. Both clear and refill the caller's vector.
 */
#include "CompressedColumn.h"

#include "ColumnSettings.h"
#include "SizeCutIterator.h"
#include "SpreadCutIterator.h"

#include <algorithm>

int clusterCutSize(int firstRow, int endRow, int windowHeight) {
    // Example: rows 0 .. 1000 in a 100-pixel window give 10 rows per cluster; 50 rows in 100
    // pixels give 0, raised to 1.
    const int n = (endRow - firstRow) / std::max(1, windowHeight);
    return std::max(1, n);
}

void clusterBands(const CushionTree& tree, int firstRow, int endRow, int windowHeight,
                  int rowHeight, std::vector<ClusterBand>& out) {
    out.clear();
    SizeCutIterator it(tree, clusterCutSize(firstRow, endRow, windowHeight), firstRow, endRow - 1);
    while (const CushionCluster* c = it.next()) {
        const int y = c->first * rowHeight;
        out.push_back({*c, it.index(), y, (c->last + 1) * rowHeight - y});
    }
}

Rgb cushionTint(Rgb colour, float colouring) {
    const float white = 1 - colouring;
    return {colouring * colour.r + white, colouring * colour.g + white,
            colouring * colour.b + white};
}

void cushionBands(const CushionTree& tree, const ColumnSettings& settings, float colouring,
                  int firstRow, int endRow, int rowHeight, int cellWidth,
                  std::vector<CushionBand>& out) {
    out.clear();
    // A sizeUnit of 0 or less counts as 1, so the size never divides by zero.
    const float unit = static_cast<float>(std::max(1, tree.sizeUnit));
    SpreadCutIterator it(tree, thresholdCurve(settings.cushionThreshold), firstRow, endRow - 1);
    int k = 0;
    while (const CushionCluster* c = it.next()) {
        const float size = static_cast<float>(c->count()) / unit;
        const Rgb colour = settings.cushionSchemeFn(settings, size, k++);
        out.push_back({*c, 0, c->first * rowHeight, cellWidth, c->count() * rowHeight,
                       cushionTint(colour, colouring)});
    }
}
