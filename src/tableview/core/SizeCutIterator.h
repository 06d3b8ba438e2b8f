#pragma once
// The cut a compressed column is drawn with: clusters of at most n tuples (or
// leaves), so that about one cluster falls on each pixel row.

#include "CushionCutIterator.h"

class SizeCutIterator : public CushionCutIterator {
public:
    /// Clusters of tree overlapping rows first .. last (inclusive) that cover
    /// at most n tuples, or leaves. With n at least the number of rows the
    /// root itself is yielded.
    SizeCutIterator(const CushionTree& tree, int n, int first, int last)
        : CushionCutIterator(tree, first, last), m_n(n) {}

protected:
    bool stopsAt(const CushionCluster& cluster) const override { return cluster.count() <= m_n; }

private:
    int m_n;
};
