#pragma once
// What a column whose rows are compressed below the minimum row height draws:
// one bar per cluster of its value clustering, about one per pixel row, and,
// when the column is sorted, one shaded cushion per group of rows. These
// functions compute the rows, rectangles and colours; the grid draws them.
//
// Geometry is in the grid's unscaled cell coordinates: row r starts at
// r * rowHeight (the integer row height), and the grid's vertical scale maps
// that onto the window.

#include "ColourSchemes.h"
#include "CushionCutIterator.h"
#include "CushionTree.h"

#include <vector>

struct ColumnSettings;

/// The cluster size at which drawing rows firstRow .. endRow - 1 into a cell
/// window windowHeight pixels high stops descending: (endRow - firstRow) /
/// windowHeight rows per pixel, at least 1. A window height of 0 or less
/// counts as 1.
int clusterCutSize(int firstRow, int endRow, int windowHeight);

/// One cluster to draw (a copy, and its number in the tree:
/// CushionCutIterator::index) and the rows it spans: y = first * rowHeight,
/// height = (last + 1) * rowHeight - y.
struct ClusterBand {
    CushionCluster cluster;
    int32_t index = CushionCutIterator::RootIndex;
    int y = 0;
    int height = 0;
};

/// The bars of a compressed column: the clusters of the size cut
/// (clusterCutSize) of tree over rows firstRow .. endRow - 1, right to left.
/// out is cleared first and keeps its capacity, so a paint allocates nothing
/// once it has drawn a column.
void clusterBands(const CushionTree& tree, int firstRow, int endRow, int windowHeight,
                  int rowHeight, std::vector<ClusterBand>& out);

/// One cushion to draw: the cushion image stretched over (x, y, width,
/// height), multiplied by colour.
struct CushionBand {
    CushionCluster cluster;
    int x = 0, y = 0, width = 0, height = 0;
    Rgb colour;
};

/// A cushion's colour faded towards white: each channel colouring * c +
/// (1 - colouring); colouring 0 gives white (shading only), 1 the colour.
Rgb cushionTint(Rgb colour, float colouring);

/// The cushions of a sorted column: the clusters of the spread cut of its
/// sort tree over rows firstRow .. endRow - 1 with t =
/// thresholdCurve(settings.cushionThreshold), each over the whole cell width
/// (x 0) and its rows, coloured by the column's cushion scheme applied to
/// its size in units ((last - first + 1) / sizeUnit, a sizeUnit below 1
/// counting as 1) and tinted by colouring. The scheme's alternation starts
/// afresh with every call. out is cleared first and keeps its capacity.
void cushionBands(const CushionTree& tree, const ColumnSettings& settings, float colouring,
                  int firstRow, int endRow, int rowHeight, int cellWidth,
                  std::vector<CushionBand>& out);
