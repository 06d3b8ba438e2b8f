#pragma once
// The root group of a CushionTree: a cluster covering every row that lists the
// top-level clusters of the tree in row order, any number of them (the merged
// groups below it have exactly two children each, linked by index).

#include "CushionCluster.h"

#include <cstdint>
#include <vector>

struct CushionClusterGroup : CushionCluster {
    /// Marks the root in `left` and `right`: its children are in `children`.
    static constexpr int32_t ListedChildren = -2;

    /// The spread of the root: larger than any real spread, so that a cut by
    /// spread never stops at the root.
    static constexpr float RootSpread = 1.0e10f;

    CushionClusterGroup() {
        spread = RootSpread;
        left = right = ListedChildren;
    }

    /// Indices in the tree's cluster array of the top-level clusters, in row
    /// order. After a full merge there is one (none for a tree without rows).
    std::vector<int32_t> children;
};
