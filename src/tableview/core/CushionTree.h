#pragma once
// A one-dimensional hierarchical clustering of one column of a table view, in
// display order. Runs of equal adjacent values are the leaves; then the two
// adjacent clusters whose values are closest are merged, again and again, into
// a binary tree. Drawing a column whose rows are smaller than a pixel walks the
// tree only as deep as the screen resolution asks (SizeCutIterator), and the
// cushions of a sorted column show its groups by spread (SpreadCutIterator).
//
// Storage: clusters are numbered, the leaves first (0 .. leafCount - 1, in
// row order), then the merged groups in merge order; children are those
// numbers. A leaf is kept as an 8-byte record (its last row, its value and
// whether it has one: its first row is the previous leaf's last + 1, its
// spread 0), a merged group as a 24-byte CushionCluster; cluster(i) gives
// either as a CushionCluster. A column of ten million distinct values thus
// costs 32 bytes a row after a full merge, not 48. The root is a separate
// group listing the top-level clusters. Building is linear in the rows and
// reserves the groups for the whole tree (n - 1 for n leaves) at once; the
// merge keeps the closest of the adjacent pairs in a heap, so merging all
// the way costs O(n log n). After a full merge the tree holds the n leaves
// and n - 1 groups and nothing else.
//
// Usage: build (BuildFromRows, BuildFromCodes or BuildFromNodes), then
// MergeTo(1). Each tree keeps its own merge state and reads only what it
// was built from, so trees can be built independently, on different threads
// at once.

#include "CushionCluster.h"
#include "CushionClusterGroup.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AttrValue;
class CsmSelection;
class Progress;
struct ColumnCodes;
class TreeNode;

class CushionTree {
public:
    CushionTree() = default;
    CushionTree(const CushionTree&) = delete;
    CushionTree& operator=(const CushionTree&) = delete;
    CushionTree(CushionTree&&) = default;
    CushionTree& operator=(CushionTree&&) = default;

    /// Covers every row; its top-level clusters are listed in root.children.
    /// Its mean is the count-weighted mean of the top-level clusters and it is
    /// valid when they all are, so a cut that stops at the root still draws a
    /// defined value.
    CushionClusterGroup root;
    /// 1 for a tree built from rows; the tuple count of the largest node for a
    /// tree built from nodes (0 when there were none).
    int sizeUnit = 1;
    /// The largest spread of a merged group whose values are all defined (0
    /// before any merge), in units of the column's range. Groups holding
    /// missing values are left out: their spreads count the missing-value
    /// penalty in the column's own units.
    float maxSpread = 0;
    /// Rows a tree can cover: row indices share a word with a flag.
    static constexpr int MaxRows = (1 << 30) - 1;
    /// Number of leaf clusters after building.
    int leafCount = 0;

    /// Builds the leaves from the values of column for the tuples rows (rowids
    /// of selection's table, in display order; row i is rows[i]). The values
    /// are normalised by the selection's range of the column. A value that
    /// cannot be read (unknown column, missing row, SQL NULL) is missing.
    /// Returns false, leaving a tree without rows, when selection is null.
    bool BuildFromRows(CsmSelection* selection, const std::vector<int>& rows,
                       const std::string& column);
    /// Builds the leaves from the nodes at depth level below node (breadth
    /// first, left to right), each standing for the rows of its tuples: node k
    /// covers the rows after those of nodes 0 .. k-1. A node's value is the
    /// column value of the first tuple of its selection (in tuple order);
    /// nodes without tuples cover no rows and are skipped. Returns false,
    /// leaving a tree without rows, when node is null.
    bool BuildFromNodes(TreeNode* node, int level, const std::string& column);
    /// The same tree as BuildFromRows over the selection and column codes
    /// was built for, from the codes: rows are rowids in display order (a
    /// rowid codes does not know counts as missing). Reads no value, so a
    /// new row order costs one pass over the rows.
    void BuildFromCodes(const ColumnCodes& codes, const std::vector<int>& rows);
    /// Builds the leaves from values already read: values[i] is row i's value
    /// (null or empty for a missing one), normalised by minimum and maximum.
    /// The two builds above end here; tests and benchmarks use it directly.
    void BuildFromValues(const AttrValue* const* values, size_t count, const AttrValue& minimum,
                         const AttrValue& maximum);

    /// Merges the closest adjacent top-level clusters until at most n remain
    /// (nothing when there are already at most n). Among equal distances the
    /// pair queued first merges first (the pairs of leaves are queued in row
    /// order, then each merge queues its new pairs, left one first). The merge
    /// state is released once the tree is merged down to one cluster.
    /// With a progress, the merge reports (merges done, merges to do) every
    /// few thousand merges; a report answering false stops it there, leaving
    /// a consistent tree of more than n top-level clusters that a later
    /// MergeTo continues. Returns whether at most n clusters remain.
    bool MergeTo(int n, Progress* progress = nullptr);

    /// |mean - v| when the cluster and v are both defined, the missing-value
    /// penalty when exactly one of them is, 0 when neither is.
    float ClusterDistance(const CushionCluster& cluster, float v, bool defined) const;
    /// Distance of a missing value from a defined one: the column's range in
    /// its own units, or 1 when the range is 0 or not finite (so missing
    /// values never merge into defined ones at distance 0).
    float missingPenalty() const { return m_missingPenalty; }

    /// Cluster i (0 <= i < clusterCount()): leaf i for i < leafCount, else
    /// the merged group made by merge i - leafCount.
    CushionCluster cluster(int i) const {
        if (i >= leafCount) return m_groups[static_cast<size_t>(i - leafCount)];
        const Leaf& leaf = m_leaves[static_cast<size_t>(i)];
        CushionCluster c;
        c.first = i > 0 ? m_leaves[static_cast<size_t>(i) - 1].last + 1 : 0;
        c.last = leaf.last;
        c.mean = leaf.mean;
        c.valid = leaf.valid;
        return c;
    }
    /// Number of clusters, the root left out: the leaves and the merged groups.
    int clusterCount() const { return leafCount + static_cast<int>(m_groups.size()); }
    /// cluster(0) .. cluster(clusterCount() - 1), for comparing trees.
    std::vector<CushionCluster> allClusters() const;
    /// Heap bytes held by the tree (clusters, root list and any build state).
    size_t memoryBytes() const;

private:
    void reset();
    void buildUnits(const AttrValue* const* values, const int* sizes, size_t count,
                    const AttrValue& minimum, const AttrValue& maximum);
    void startMerge();
    uint64_t entryKey(int32_t left);
    struct HeapEntry;
    void siftUp(size_t i);
    void siftDown(size_t i);
    void popTop();
    void prefetchNext();
    void push(const HeapEntry& e);
    void growHeap();
    static size_t heapOffsetFor(const HeapEntry* store);
    void requeue(int32_t slot);
    void compactTop();
    void releaseMergeState();
    void setRootFromChildren();

    float m_missingPenalty = 1;

    // A leaf: a run of equal values (see cluster()).
    struct Leaf {
        int32_t last : 31;
        bool valid : 1;
        float mean;
    };
    static_assert(sizeof(Leaf) == 8, "leaves are kept at 8 bytes");
    void reserveClusters(size_t leaves);
    void addLeaf(int32_t last, float mean, bool valid);
    std::vector<Leaf> m_leaves;
    // The merged groups, in merge order: cluster leafCount + k is m_groups[k].
    std::vector<CushionCluster> m_groups;

    // Merge state, made by the first MergeTo and released after a full merge.
    //
    // Each top-level cluster has a slot: the slots are numbered by the
    // clusters' positions when the merge starts (row order), and a merged
    // group takes the slot of its left part, so the first slot stays the
    // first cluster and a left neighbour's link to its right neighbour never
    // changes. A slot holds all a merge reads and writes about its cluster
    // and about the pair it makes with its right neighbour in 40 bytes: a
    // merge of a million clusters mostly waits for memory, and the cluster
    // array is then only ever appended to.
    //
    // A pair's key is its distance and a sequence number (the order pairs
    // got their distance in), packed into one integer. The pair merged next
    // is the one of smallest key; that pair is always closer than both pairs
    // beside it, so only such local minima are queued: an 8-ary min-heap of
    // about a third of the pairs. Each slot knows whether its pair lies below
    // its left and its right neighbour pair and whether the heap holds an
    // entry for its current key, so a merge, which changes the keys of the
    // two pairs around the new group only, rechecks the four pairs beside it
    // and queues new entries for those that became local minima or got a new
    // key. An entry whose pair got a new key or stopped being a local minimum
    // is left where it is and dropped when it comes to the top: keeping each
    // entry's place up to date would cost a write into a random slot at
    // every level an entry moves, more than the entries left behind cost.
    //
    // Each merge leaves one slot unused. When a quarter of the slots are
    // unused, the used ones are moved down to the front in row order (the
    // first slot stays first) and the heap is made again from the queued
    // pairs: the pairs keep their keys, so the merges that follow are the
    // same, and the slots' memory beyond the used ones goes back to the
    // system. The merge of a column of ten million distinct values then
    // peaks at about three quarters of the slots' 320 MB, not all of it
    // beside the tree it has made.
    // 32 bytes, two to a cache line: the flags share words with indices
    // that stay below 2^30 (rows) or 2^31 (clusters).
    struct TopCluster {
        uint64_t key;        // of its pair with the right neighbour (when there is one)
        int32_t prev : 31;   // slot of the left neighbour, -1 for the first
        bool belowLeft : 1;  // its pair's key is below the pair on its left, or none is there
        int32_t next : 31;   // slot of the right neighbour, -1 for the last
        bool belowRight : 1; // ... below the pair on its right, or none is there
        uint32_t index : 31; // the cluster's number (see cluster())
        bool queued : 1;     // its pair is a local minimum, in the heap with its key
        float mean;
        float spread;
        int32_t last : 31; // its first row is the left neighbour's last + 1
        bool valid : 1;
    };
    static_assert(sizeof(TopCluster) == 32, "two top-level records to a cache line");
    struct HeapEntry {
        uint64_t key; // distance bits above the sequence number
        int32_t slot; // the left cluster of the pair
        int32_t unused;
    };
    bool m_merging = false;
    std::vector<TopCluster> m_top;
    int32_t m_firstRow = 0; // first row of the first slot
    int m_topCount = 0;
    uint32_t m_nextSeq = 0;
    // The heap's storage; the heap starts m_heapOffset entries into it, placed
    // so that each group of eight children fills two cache lines.
    std::vector<HeapEntry> m_heapStore;
    size_t m_heapOffset = 0;
    size_t m_heapSize = 0;
    size_t m_heapCapacity = 0; // entries the store holds from m_heapOffset on
    // The top entry was merged and waits for the first entry queued by that
    // merge to take its place.
    bool m_rootFree = false;
    HeapEntry* heap() { return m_heapStore.data() + m_heapOffset; }
};
