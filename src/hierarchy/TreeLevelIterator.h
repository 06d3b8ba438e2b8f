#pragma once
// Walks the nodes at one depth of a tree breadth first, left to right (used
// by the table view to visit the groups of one sort level in row order).
//
// The iterator does not hold the tree: the caller keeps it alive and unchanged
// during the walk.

#include <cstddef>
#include <vector>

class TreeNode;

class TreeLevelIterator {
public:
    /// Walks the nodes at exactly depth below root (depth 0 is root itself).
    /// A null root or a negative depth yields nothing.
    TreeLevelIterator(TreeNode* root, int depth);

    /// The next node at the depth, or null when there are no more. Not
    /// counted for the caller.
    TreeNode* next();

private:
    std::vector<TreeNode*> queue; // front at index head
    size_t head = 0;
    int depth;
    int current_depth = 0;
    size_t left_at_depth = 1;
};
