#pragma once
// A cut through a CushionTree: walks down from the root and yields the first
// clusters, on each path, that satisfy the cut's stop rule (or leaves), among
// those overlapping a row range. Subclasses give the rule: SizeCutIterator by
// tuple count, SpreadCutIterator by spread.
//
// The walk keeps a stack: a cluster that does not stop pushes its children in
// row order, and the stack is popped from the end, so clusters come out right
// to left (highest rows first). The iterator reads the tree without holding
// it: the tree must stay alive and unchanged while the iterator is used.
// A yielded cluster is a copy held by the iterator until the next call
// (leaves are not stored as clusters); index() names it in the tree (the
// table view remembers its picked cluster by that number).

#include "CushionTree.h"

#include <cstdint>
#include <vector>

class CushionCutIterator {
public:
    virtual ~CushionCutIterator() = default;

    /// The next cluster of the cut, or null at the end. A tree without rows
    /// yields nothing. The cluster pointed to is valid until the next call.
    const CushionCluster* next();
    /// The number of the cluster next() gave last: its index for
    /// CushionTree::cluster, or RootIndex for the root.
    int32_t index() const { return m_index; }
    static constexpr int32_t RootIndex = -1;

protected:
    /// Walks tree for the rows first .. last (inclusive; an empty range
    /// yields nothing).
    CushionCutIterator(const CushionTree& tree, int first, int last);
    /// Whether the walk stops at a cluster that is not a leaf.
    virtual bool stopsAt(const CushionCluster& cluster) const = 0;

private:
    // The root is not numbered among the clusters; it is marked on the
    // stack as RootIndex.
    void pushIfOverlapping(int32_t index);

    const CushionTree& m_tree;
    int m_first;
    int m_last;
    std::vector<int32_t> m_stack;
    CushionCluster m_current;
    int32_t m_index = RootIndex;
};
