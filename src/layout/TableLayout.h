#pragma once
// Places the children of every node in a grid of equal cells, row by row from
// the top left, with cells about `cell_aspect` times wider than high. Sets no
// cushions and ignores weights.

#include "TreeDataLayout.h"

class TableLayout : public TreeDataLayout {
public:
    TableLayout() = default;

    /// Gives root rect, then lays out root's children and, depth first, the
    /// children of every node below inside the cell the node just received.
    /// Null root does nothing.
    void layout(TreeNode* root, const NodeRect& rect) override;

    /// Places node's n children in c columns and r rows of equal cells inside
    /// node's rect: c = ceil(sqrt(n * width / (cell_aspect * height))) kept
    /// between 1 and n, r = ceil(n / c). Child k goes to column k mod c of row
    /// k / c counted from the top (y1) down; the last row may be incomplete.
    /// A rect of zero width or height gives zero-sized cells; an inverted rect
    /// places nothing. orientation, height and surface are not used.
    void layoutChildren(TreeNode* node, uint8_t orientation, float height,
                        CushionSurface surface) override;

    /// Wanted width-to-height ratio of a cell (initially 8).
    void setCellAspect(float aspect) { cell_aspect = aspect; }
    float cellAspect() const { return cell_aspect; }

private:
    void layoutBelow(TreeNode* node);

    float cell_aspect = 8.0f;
};
