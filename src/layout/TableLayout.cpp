/*
 * Lays out a tree as nested grids: layout gives root its rect, then layoutBelow places each node's
 * children in a grid and recurses into every child, so each grid fills the cell just assigned.
 */
#include "TableLayout.h"

#include "LayoutGeometry.h"

void TableLayout::layout(TreeNode* rootNode, const NodeRect& rect) {
    if (!rootNode) return;
    rootNode->setRect(rect);
    root = rootNode;
    layoutBelow(rootNode);
}

void TableLayout::layoutBelow(TreeNode* node) {
    layoutChildren(node, 0, 0, CushionSurface{});
    int count = 0;
    const Ref<TreeNode>* children = node->getChildren(count);
    for (int i = 0; i < count; ++i)
        layoutBelow(children[i].get());
}

void TableLayout::layoutChildren(TreeNode* node, uint8_t, float, CushionSurface) {
    if (!node) return;
    int n = 0;
    const Ref<TreeNode>* children = node->getChildren(n);
    if (n == 0) return;
    const NodeRect& r = node->rect();
    const float width = r.x1 - r.x0;
    const float height = r.y1 - r.y0;
    // The negated test also rejects NaN extents; zero extents pass and give zero-sized cells.
    if (!(width >= 0 && height >= 0)) return;
    const TableGrid grid = tableGrid(n, width, height, cell_aspect);
    const float cellW = width / float(grid.columns);
    const float cellH = height / float(grid.rows);
    const float x0 = r.x0, y0 = r.y0;
    for (int k = 0; k < n; ++k) {
        const int column = k % grid.columns;
        // Rows are counted from the top: with 3 rows, child 0 goes to row index 2, whose y0 is
        // highest because y grows upwards.
        const int row = grid.rows - 1 - k / grid.columns;
        NodeRect cell;
        cell.y0 = y0 + float(row) * cellH;
        cell.y1 = cell.y0 + cellH;
        cell.x0 = x0 + float(column) * cellW;
        cell.x1 = cell.x0 + cellW;
        children[k]->setRect(cell);
    }
}
