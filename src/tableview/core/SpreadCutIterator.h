#pragma once
// The cut the cushions of a sorted column are drawn with: clusters whose
// spread is at most a share t of the tree's largest spread (or leaves). t = 1
// stops at the top-level clusters; t = 0 descends to the leaves.

#include "CushionCutIterator.h"

class SpreadCutIterator : public CushionCutIterator {
public:
    /// Clusters of tree overlapping rows first .. last (inclusive) whose spread
    /// is at most tree.maxSpread * t, or leaves. The root never stops (its
    /// spread is larger than any real one).
    SpreadCutIterator(const CushionTree& tree, float t, int first, int last)
        : CushionCutIterator(tree, first, last), m_limit(tree.maxSpread * t) {}

protected:
    bool stopsAt(const CushionCluster& cluster) const override { return cluster.spread <= m_limit; }

private:
    float m_limit;
};

/// Turns a column's clustering setting x (0..1, the "Clustering" slider) into
/// the share t of SpreadCutIterator: (e^(5x) - 1) / (e^5 - 1), so most of the
/// slider's travel is spent on the fine cuts. x is clamped to 0..1 (a value
/// that is not a number counts as 0); thresholdCurve(0) = 0,
/// thresholdCurve(1) = 1.
float thresholdCurve(float x);
