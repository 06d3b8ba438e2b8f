#pragma once
// Draws every tuple of a node as a row of small cells, one per chosen
// attribute, coloured by the kind of the value ("Table"): a miniature of the
// table that fits the node's rectangle.

#include "AttrSetRenderer.h"
#include "RendererMaths.h"
#include "ShapeRenderer.h"

class TableRenderer : public ShapeRenderer, public AttrSetRenderer {
public:
    /// Cell aspect 8, the standard colours per value kind.
    TableRenderer();
    ~TableRenderer() override;

    /// Lays the node's tuples out in rows of blocks (see tableGrid in
    /// RendererMaths.h), top row first, and draws each attribute's cell as a
    /// quad shaded from the left to the right colour of its value's kind;
    /// a value that cannot be read is grey. Draws nothing for a node without
    /// tuples, a renderer without attributes, or a node without width or
    /// height. Leaves the colour as it found it. Reads the database.
    void Render(TreeNode* node, RenderContext* context) override;
    /// "Table".
    std::string KindName() const override;

    /// Width over height of one tuple's block (default 8); not positive draws
    /// nothing.
    void setCellAspect(float aspect) { cellAspect = aspect; }
    float getCellAspect() const { return cellAspect; }

private:
    float cellAspect = 8;
};
