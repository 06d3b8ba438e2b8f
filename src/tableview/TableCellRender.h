#pragma once
// Draws the cells of a table view with OpenGL, and the clusters of its
// compressed columns: value bars, comparison arrows, the selection or
// divider tint and the value as text coloured by its trend. Which of these a
// column shows is the table grid's per-column state (CTableGrid). One
// renderer serves the whole grid.

#include "wxGLGridCellRenderer.h"

class GLTexture;

class TableCellRender : public wxGLGridCellRenderer {
public:
    TableCellRender() = default;
    /// One cluster of a compressed column (context.y and height span its
    /// rows; isSelected marks the picked cluster): its bar (with an error
    /// bar for its spread when the column asks) and the pick tint.
    void DrawCluster(GLCellContext& context, const CushionCluster& cluster) override;
    /// One cell: bar, comparison arrow, tint, then the text (from 2 pixels
    /// of row height on, fading in up to 6). context.grid must be a
    /// CTableGrid showing a CTableData; other grids get the base drawing.
    void Draw(GLCellContext& context) override;
    /// A new table renderer.
    wxGLGridCellRendererPtr Clone() const override;

    /// The comparison images "bitmaps/arrow_up.png", "bitmaps/arrow_dn.png"
    /// and "bitmaps/equal.png", loaded on first use and kept for the whole
    /// run (never null; an image that cannot be read stays empty and draws
    /// nothing).
    static GLTexture& ArrowUp();
    static GLTexture& ArrowDown();
    static GLTexture& ArrowEqual();
    /// The OpenGL context the arrow textures live in is gone (the last grid
    /// window closed): they upload themselves again on their next draw.
    static void ForgetArrowTextures();
};
