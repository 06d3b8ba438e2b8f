/*
 * Draws a node's tuples as a grid of cells inside the node's rectangle, with one quad per tuple
 * and attribute. tableGrid chooses the rows and cell sizes from the tuple count, the attribute
 * count, the rectangle's size and the cell aspect. tableCellOrigin places each cell, and
 * tableCellColours picks its left and right colours.
 */
#include "TableRenderer.h"

#include "CsmSelection.h"
#include "RenderContext.h"
#include "TreeNode.h"

#include <GL/gl.h>

TableRenderer::TableRenderer() = default;
TableRenderer::~TableRenderer() = default;

std::string TableRenderer::KindName() const {
    return "Table";
}

void TableRenderer::Render(TreeNode* node, RenderContext* context) {
    const CsmSelection* selection = node ? node->selection() : nullptr;
    if (!selection) return;
    const NodeRect& r = node->rect();
    const int n = selection->size();
    const int k = static_cast<int>(attributeNames.size());
    const TableGrid grid = tableGrid(n, k, r.x1 - r.x0, r.y1 - r.y0, cellAspect);
    if (grid.empty()) return;

    GLfloat saved[4];
    currentColourOf(context, saved);
    glBegin(GL_QUADS); // smooth shading, as the renderer map draws
    // Kept outside the loop so that tupleValues refills the same vectors for every tuple.
    std::vector<AttrValue> values;
    std::vector<bool> valid;
    for (int t = 0; t < n; ++t) {
        selection->tupleValues(selection->tupleAt(t), attributeNames, values, valid);
        for (int i = 0; i < k; ++i) {
            // An attribute whose value is missing or unreadable is passed as kind -1 with ok
            // false.
            const bool ok = size_t(i) < valid.size() && valid[size_t(i)];
            const CellColours c = tableCellColours(ok ? values[size_t(i)].kind() : -1, ok);
            float x = 0, y = 0;
            tableCellOrigin(grid, r, t, i, x, y);
            // Both left vertices get the left colour and both right vertices the right colour, so
            // smooth shading produces a horizontal gradient across the cell.
            glColor3f(c.left.r, c.left.g, c.left.b);
            glVertex2f(x, y);
            glColor3f(c.right.r, c.right.g, c.right.b);
            glVertex2f(x + grid.cellWidth, y);
            glVertex2f(x + grid.cellWidth, y + grid.rowHeight);
            glColor3f(c.left.r, c.left.g, c.left.b);
            glVertex2f(x, y + grid.rowHeight);
        }
    }
    glEnd();
    // Restores the colour read before drawing.
    glColor4fv(saved);
}
