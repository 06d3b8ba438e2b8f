#pragma once
// Small trees of bare nodes (no selections) and rectangle checks for the layout tests.

#include "TreeNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>

namespace layouttest {

/// Expects the node's rectangle to be exactly {y0, y1, x0, x1} (float equality).
inline void expectRect(const TreeNode* node, float y0, float y1, float x0, float x1) {
    const NodeRect& r = node->rect();
    EXPECT_FLOAT_EQ(r.y0, y0);
    EXPECT_FLOAT_EQ(r.y1, y1);
    EXPECT_FLOAT_EQ(r.x0, x0);
    EXPECT_FLOAT_EQ(r.x1, x1);
}

/// A node without children.
inline Ref<TreeNode> leaf() {
    return Ref<TreeNode>(new TreeNode(0));
}

/// A node holding the given children in order.
inline Ref<TreeNode> group(std::initializer_list<Ref<TreeNode>> children) {
    Ref<TreeNode> node(new TreeNode(0));
    for (const Ref<TreeNode>& c : children)
        node->addChild(c.get());
    return node;
}

/// A node with n leaf children.
inline Ref<TreeNode> fan(int n) {
    Ref<TreeNode> node(new TreeNode(0));
    for (int i = 0; i < n; ++i)
        node->addChild(leaf().get());
    return node;
}

/// Makes the tree ready for layout as the hierarchy leaves it after building:
/// groups before leaves at every node and the partition valid.
inline Ref<TreeNode> finish(Ref<TreeNode> root) {
    root->expandTuples();
    return root;
}

inline NodeRect rect(float y0, float y1, float x0, float x1) {
    NodeRect r;
    r.y0 = y0;
    r.y1 = y1;
    r.x0 = x0;
    r.x1 = x1;
    return r;
}

/// A rectangle no layout produces, to see which nodes a layout did not touch.
inline NodeRect staleRect() {
    return rect(-7, -6, -5, -4);
}

inline bool sameRect(const NodeRect& a, const NodeRect& b) {
    return a.y0 == b.y0 && a.y1 == b.y1 && a.x0 == b.x0 && a.x1 == b.x1;
}

/// Gives node and everything below it the stale rectangle.
inline void markStale(TreeNode* node) {
    node->setRect(staleRect());
    for (int i = 0; i < node->childCount(); ++i)
        markStale(node->child(i));
}

/// A random tree of up to `depth` levels below the root (fixed by the seed of
/// rng): every inner node has 1..maxFan children, some of which are leaves.
inline Ref<TreeNode> randomTree(std::mt19937& rng, int depth, int maxFan) {
    Ref<TreeNode> node(new TreeNode(0));
    const int n = 1 + int(rng() % unsigned(maxFan));
    for (int i = 0; i < n; ++i) {
        if (depth > 1 && rng() % 3 != 0)
            node->addChild(randomTree(rng, depth - 1, maxFan).get());
        else
            node->addChild(leaf().get());
    }
    return node;
}

} // namespace layouttest
