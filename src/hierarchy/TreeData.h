#pragma once
// A hierarchy of tuples: a counted root node whose selection is the whole set
// being shown, split level by level by cluster algorithms and finished with
// one node per tuple. Views and the algorithms working on a tree share it by
// reference count (hold it through Ref<TreeData>).

#include "RefCount.h"
#include "TreeNode.h"

#include <string>
#include <vector>

class CsmAlgorithm;
class CsmSelection;

class TreeData : public RefCount {
public:
    /// A tree without root: every operation does nothing or returns 0.
    TreeData() = default;
    /// A tree around root (counted; null gives a tree without root).
    explicit TreeData(TreeNode* root);
    /// A tree whose new root (size 0) holds selection (counted; null allowed).
    explicit TreeData(CsmSelection* selection);
    ~TreeData() override;
    TreeData(const TreeData&) = delete;
    TreeData& operator=(const TreeData&) = delete;

    /// The root node (null without root). Not counted for the caller.
    TreeNode* getRoot() const { return root.get(); }
    /// Replaces the root's children and selection by selection (no effect
    /// without a root).
    void setSelection(CsmSelection* selection);
    /// TreeNode::applyAlgorithm on the root; 0 without a root. For large
    /// trees the column(s) the algorithm reads are loaded for the whole table
    /// once beforehand, so small leaves do not fetch rows one by one.
    int applyAlgorithm(CsmAlgorithm* algorithm);
    /// For a large tree (a root selection of 4096 tuples or more), loads the
    /// named columns for the whole table, several with one SELECT; unknown
    /// names are skipped. Nothing for a small tree or without a database.
    void preloadColumns(const std::vector<std::string>& columns);
    /// TreeNode::expandTuples on the root; 0 without a root. For a root of
    /// at least kNodesAhead tuples a second thread makes the nodes' memory
    /// ready meanwhile (see NodePool::prepare); it has ended when this
    /// returns or throws.
    int expandTuples();
    static constexpr size_t kNodesAhead = 200000;
    /// A new tree around a clone of the root (nodes copied, selections
    /// shared); a tree without root gives a tree without root. The caller
    /// holds the only reference.
    Ref<TreeData> clone() const;
    /// Sets inner and leaves to 0, then runs TreeNode::checkGroups on the root:
    /// the numbers of nodes with and without children (both 0 without root).
    void countNodes(int& inner, int& leaves) const;
    /// Cuts the tree to the given number of levels: every node at depth
    /// levels - 1 (the root for levels <= 1) loses its children but keeps its
    /// selection.
    void truncate(int levels);

private:
    Ref<TreeNode> root;
};
