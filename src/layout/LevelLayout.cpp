/*
 * Walks the tree depth first, handing each node's children to the counted layout kept for that
 * depth, or to the default at -1; the walk itself adds each non-root node's ridge, flips the
 * orientation per level and shrinks the height by height_factor.
 */
#include "LevelLayout.h"

void LevelLayout::setLevelLayout(TreeDataLayout* layout, int depth) {
    // std::map::emplace keeps an existing entry, so the old one is erased first to let the new
    // layout replace it.
    level_layouts.erase(depth);
    if (layout) level_layouts.emplace(depth, Ref<TreeDataLayout>(layout));
}

TreeDataLayout* LevelLayout::getLevelLayout(int depth) const {
    const auto it = level_layouts.find(depth);
    return it == level_layouts.end() ? nullptr : it->second.get();
}

void LevelLayout::layout(TreeNode* rootNode, const NodeRect& rect) {
    if (!rootNode) return;
    if (rootNode->size() == 0) computeSizes(rootNode, 1.0f);
    rootNode->setRect(rect);
    root = rootNode;
    layoutLevel(rootNode, 0, true, topOrientation(), 1.0f, CushionSurface{});
}

void LevelLayout::layoutChildren(TreeNode* node, uint8_t orientation, float height,
                                 CushionSurface surface) {
    if (node) layoutLevel(node, 0, false, orientation != 0 ? 1 : 0, height, surface);
}

void LevelLayout::layoutLevel(TreeNode* node, int depth, bool recurse, int o, float height,
                              CushionSurface s) {
    if (!node->hasChildren()) return;
    TreeDataLayout* levelLayout = getLevelLayout(depth);
    if (!levelLayout) levelLayout = getLevelLayout(-1);
    if (!levelLayout) return;
    if (node != root) addRidge(s, node->rect(), height, uint8_t(o));
    // The flipped orientation is what the children receive, and their own level adds its ridge in
    // it before flipping again.
    o = 1 - o;
    // A treemap layout sees a node that is not its own root here, so it adds
    // the node's ridge once more before its rows.
    levelLayout->layoutChildren(node, uint8_t(o), height, s);
    if (!recurse) return;
    int count = 0;
    const Ref<TreeNode>* children = node->getChildren(count);
    for (int i = 0; i < count; ++i)
        layoutLevel(children[i].get(), depth + 1, recurse, o, height * height_factor, s);
}
