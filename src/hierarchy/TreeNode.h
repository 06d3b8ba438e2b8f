#pragma once
// A node of a hierarchy (TreeData): the tuples it stands for (a selection),
// its place in the layout (rectangle and cushion surface) and its children.
//
// Children are kept partitioned: the "groups" (children that have children of
// their own) come first, then the "leaves". While the tree is being built the
// partition is not maintained (groups_valid false) and only getChildren()
// answers; expandTuples() restores it.
//
// Nodes are reference counted and always held through Ref<TreeNode>. A node
// belongs to one tree; clone() copies nodes and shares their selections.

#include "AttrSet.h"
#include "NodeList.h"
#include "RefCount.h"

#include <atomic>
#include <cstdint>
#include <vector>

class SqlTable;

class CsmAlgorithm;
class CsmSelection;

/// A node's rectangle in view pixels, y growing upwards: the vertical extent
/// first, then the horizontal one. y0 <= y1 and x0 <= x1 once a layout set it.
struct NodeRect {
    float y0 = 0, y1 = 0, x0 = 0, x1 = 0;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    /// (x1 - x0) * (y1 - y0), in square pixels.
    float area() const { return (x1 - x0) * (y1 - y0); }
};

/// Coefficients of a node's cushion: the height over a point (x, y) in view
/// pixels is quadratic_x*x^2 + linear_x*x + quadratic_y*y^2 + linear_y*y.
/// All 0 on a new node (a flat cushion).
struct CushionSurface {
    float linear_y = 0, quadratic_y = 0, linear_x = 0, quadratic_x = 0;
};

class TreeNode : public AttrSet, public RefCount {
public:
    /// A node without children or selection, level 0, cluster id 0, groups
    /// valid. size is the layout weight to start with (callers pass 0).
    explicit TreeNode(int32_t size = 0);
    ~TreeNode() override;
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    /// Nodes come from large blocks (see NodePool): a big tree has one node
    /// per tuple.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // ---- fields ----

    /// Layout weight: 1 for a node without children, else the sum of the
    /// children's sizes once a layout computed it; 0 before.
    int32_t size() const { return size_; }
    void setSize(int32_t size) { size_ = size; }
    /// Rectangle given by the layout (all 0 until one ran).
    const NodeRect& rect() const { return rect_; }
    void setRect(const NodeRect& rect) { rect_ = rect; }
    /// Cushion surface given by the layout (all 0 until one ran).
    const CushionSurface& cushion() const { return cushion_; }
    void setCushion(const CushionSurface& cushion) { cushion_ = cushion; }
    /// Depth in the tree: 0 for a root, parent's level + 1 for a child.
    int32_t level() const { return level_; }
    /// The tuples this node stands for (null when none was given). Owned by
    /// the node (counted); hold a Ref to keep it beyond the node's life.
    /// A tuple node made by expandTuples() keeps only its rowid until its
    /// selection is first asked for (a tree has one per tuple, most never
    /// asked); that first call makes it, and is safe from several threads
    /// reading one tree at once.
    CsmSelection* selection() const {
        const uintptr_t word = selection_.load(std::memory_order_acquire);
        if (!(word & kPendingTuple)) return reinterpret_cast<CsmSelection*>(word);
        return makeTupleSelection();
    }
    /// The rowid of the node's only tuple when its selection holds exactly
    /// one, else -1 (also without a selection). Never makes a tuple node's
    /// selection: the cheap way for work over every tuple node of a tree.
    int tupleId() const;
    /// The table and rowid of the node's only tuple, like tupleId() without
    /// making a tuple node's selection; false (nothing set) when the node
    /// does not stand for exactly one tuple of a table. The table is held by
    /// the node for as long as the node keeps its tuple.
    bool tupleOf(SqlTable*& table, int& rowid) const;
    /// tupleOf for count nodes at once (drawings read the tuples of
    /// thousands of nodes in a row): tables[i] and rowids[i] for nodes[i],
    /// a null table where tupleOf gives false.
    static void tuplesOf(TreeNode* const* nodes, int count, SqlTable** tables, int* rowids);
    /// Id of the cluster the node was made from: 2, 3, ... for the clusters of
    /// one split in creation order, -1 for the rest cluster (tuples that fitted
    /// no bucket), 0 for roots and tuple nodes.
    int32_t cluster_id() const { return cluster_id_; }
    void setClusterId(int32_t id) { cluster_id_ = id; }
    /// Number of leading children that have children ("groups"); meaningful
    /// while groupsValid().
    int32_t numGroups() const { return num_groups; }
    /// Whether the children are partitioned groups-first and numGroups() holds.
    bool groupsValid() const { return groups_valid; }

    // ---- children ----

    /// All children in order and their number (null and 0 without children).
    /// The array is owned by the node and valid until its children change.
    const Ref<TreeNode>* getChildren(int& count) const;
    /// The first numGroups() children (the groups). Null and 0 when the
    /// partition is not valid (while a tree is being clustered) or there are
    /// no groups.
    const Ref<TreeNode>* getGroupNodes(int& count) const;
    /// The children after the groups (the leaves). Null and 0 when the
    /// partition is not valid or there are no leaves.
    const Ref<TreeNode>* getLeafNodes(int& count) const;
    /// Number of children.
    int childCount() const { return static_cast<int>(children.size()); }
    bool hasChildren() const { return !children.empty(); }
    /// Child i (0 <= i < childCount()), not counted for the caller.
    TreeNode* child(int i) const { return children[static_cast<size_t>(i)].get(); }

    /// Releases every child and the selection; numGroups() 0, groups valid.
    void clearChildren();
    /// clearChildren(), then holds selection (counted; null allowed).
    void setSelection(CsmSelection* selection);
    /// Appends child (counted), makes its level this level + 1 and marks the
    /// partition invalid. A null child is ignored.
    void addChild(TreeNode* child);

    // ---- building ----

    /// Splits this node's leaves with algorithm. A node with children passes
    /// the call to every child except the rest cluster (cluster id -1) and
    /// returns the sum of their results. A node without children runs the
    /// algorithm on its selection and gets one child per cluster (in the
    /// algorithm's cluster order, each holding the cluster's selection and
    /// id); returns the number of clusters made (0 for a sort, which only
    /// reorders the selection, and for a node without selection). The
    /// partition stays invalid until expandTuples().
    int applyAlgorithm(CsmAlgorithm* algorithm);
    /// Gives every leaf below (or this node, when it has no children) one child
    /// per tuple of its selection, in the selection's tuple order, each with a
    /// new one-tuple selection on the same table; then partitions children
    /// groups-first at every node on the way (groups and leaves each keep
    /// their relative order). Returns the number of tuple nodes made.
    int expandTuples();

    /// A copy of this node and everything below: same size, rect, cushion,
    /// level, numGroups and cluster id, the same selections (shared, counted),
    /// groups valid. The caller holds the only reference.
    Ref<TreeNode> clone() const;
    /// The deepest node containing the point (x, y) in view pixels strictly
    /// inside its rect: null when this node's rect does not strictly contain
    /// it; else the first child (in order) that yields a node, this node when
    /// it has no children, and null when it has children but none yields one.
    /// Not counted for the caller.
    TreeNode* findNodeAt(float x, float y);
    /// Consistency walk: logs "ERROR: node %x has num_groups %d but
    /// getGroupNodes %d" through statusLog for every node whose group count
    /// disagrees with getGroupNodes(), and adds to inner (nodes with children)
    /// and leaves (nodes without) for this node and all below. Repairs
    /// nothing.
    void checkGroups(int& inner, int& leaves) const;

private:
    void partitionGroups();
    // level_ + 1, held at the largest level a node can store.
    int16_t childLevel() const {
        return level_ < INT16_MAX ? static_cast<int16_t>(level_ + 1) : level_;
    }

    // Every tuple of a big tree has a node: the fields are packed to 96
    // bytes (a tree is never deeper than its clustering steps, so 16 bits
    // of level are plenty).
    int32_t size_;
    NodeRect rect_;
    CushionSurface cushion_;
    int16_t level_ = 0;
    bool groups_valid = true;
    int32_t num_groups = 0;
    int32_t cluster_id_ = 0;
    NodeList children;
    // A counted CsmSelection pointer (null allowed), or for a tuple node
    // whose selection was not asked for yet, its rowid in the upper 32 bits
    // and its table's slot (TupleTables in TreeNode.cpp) above the marker bit.
    static constexpr uintptr_t kPendingTuple = 1;
    static_assert(sizeof(uintptr_t) == 8, "a pending tuple needs 64 bits");
    CsmSelection* makeTupleSelection() const;
    // Replaces the selection word (taking over what it holds) and lets go
    // of the previous one.
    void resetSelection(uintptr_t word = 0);
    // The table slot of the tuple nodes one expandTuples() call made so far
    // (taken once for the first leaf of a table; later leaves of the same
    // table add their tuples to `more`, counted in one step at the end).
    struct HeldTuples {
        SqlTable* table = nullptr;
        int slot = -1;
        int64_t more = 0;
    };
    int expandTuples(HeldTuples& held);
    mutable std::atomic<uintptr_t> selection_{0};
};
