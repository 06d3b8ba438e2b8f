#pragma once
// A layout made of other layouts, one per depth of the tree: for example a
// squarified treemap for the clusters and a table of cells for the tuples
// below them.

#include "TreeDataLayout.h"

#include <cstdint>
#include <map>

class LevelLayout : public TreeDataLayout {
public:
    LevelLayout() = default;

    /// Registers layout for the nodes at the given depth: it lays out the
    /// children of those nodes (depth 0 lays out the root's children). Depth -1
    /// is the default for every depth without an entry of its own. An earlier
    /// entry for the depth is released; a null layout only removes it. The
    /// layout is held (counted) until replaced or until this layout goes.
    void setLevelLayout(TreeDataLayout* layout, int depth);

    /// The layout registered for exactly this depth (-1: the default), or
    /// null. Not counted for the caller.
    TreeDataLayout* getLevelLayout(int depth) const;

    /// Gives root rect and lays out every depth of the tree with its layout,
    /// starting from orientation !orientation_flag, ridge height 1 and a flat
    /// surface. When root's size is 0 the weights are computed first (as the
    /// treemap layout does), so that a tree arriving after the layout was made
    /// is still laid out. Null root does nothing.
    void layout(TreeNode* root, const NodeRect& rect) override;

    /// Lays out node's children with the layout of depth 0 (or the default),
    /// one level only.
    void layoutChildren(TreeNode* node, uint8_t orientation, float height,
                        CushionSurface surface) override;

private:
    void layoutLevel(TreeNode* node, int depth, bool recurse, int orientation, float height,
                     CushionSurface surface);

    std::map<int32_t, Ref<TreeDataLayout>> level_layouts;
};
