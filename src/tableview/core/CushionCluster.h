#pragma once
// One cluster of a column's one-dimensional clustering (see CushionTree): a
// contiguous range of rows in display order whose values are close.
//
// Clusters are plain records linked by number, not heap nodes: a tree over a
// column of n rows holds up to 2n - 1 of them, and the table view keeps one
// tree per column of tables of ten million rows, so a merged group is kept
// at 24 bytes (its validity shares a word with its last row; rows are
// counted below 2^30) and a leaf in a smaller record of its own (see
// CushionTree).

#include <cstdint>

struct CushionCluster {
    /// Marks a cluster without children (left and right).
    static constexpr int32_t NoChild = -1;

    CushionCluster() : last(-1), valid(true) {}

    /// First and last row covered (row indices in display order, inclusive).
    int32_t first = 0;
    /// The cluster's value normalised to the column's range, (value - minimum)
    /// / range, clamped to 0..1; 0 for a missing value and for a column whose
    /// values are all equal. A merged group holds the count-weighted mean of
    /// its two children.
    float mean = 0;
    /// Estimate of the mean distance of the members to `mean`; 0 for a leaf.
    /// Distances to a missing value count as the tree's missing-value penalty
    /// (in the column's own units), so a group mixing missing and defined
    /// values has a large spread.
    float spread = 0;
    /// Indices in the tree's cluster array of the two children of a merged
    /// group (left covers the lower rows); NoChild for a leaf.
    int32_t left = NoChild;
    int32_t right = NoChild;
    /// See first (a row index below 2^30).
    int32_t last : 31;
    /// Every tuple covered has a value in the column.
    bool valid : 1;

    /// A run of equal adjacent values, not a merged group.
    bool IsLeaf() const { return left == NoChild; }
    /// Number of tuples (rows) covered.
    int count() const { return last - first + 1; }
};

static_assert(sizeof(CushionCluster) == 24, "merged groups are kept at 24 bytes");
