#pragma once
// The OpenGL cell renderer of the GL grid. One renderer draws every cell of a
// grid (wxGLGrid::SetGridRenderer); the base class is concrete and fills each
// cell's background.

#include "GLCellContext.h"
#include "wxGLGridCellWorker.h"

#include <wx/gdicmn.h>
#include <wx/object.h>

class wxGLGrid;
class wxGLGridCellAttr;
class CushionCluster;

/// Draws cells with OpenGL. Called from the grid's paint with the grid's
/// context current, a pixel projection with y growing downwards, the column
/// translated so that its left edge is x = 0, the vertical row scale applied,
/// blending set to (source alpha, one minus source alpha) and a scissor box
/// around the column. A renderer that changes other OpenGL state restores it
/// before returning.
///
/// When rows are thinner than a pixel the grid draws only one row per pixel
/// row, the row holding the pixel's centre, with context.y and
/// context.height stretched over the pixel row (see
/// wxGLGrid::SetRowSampling): a renderer that fills its rectangle with
/// polygons then shows what drawing every row would show.
class wxGLGridCellRenderer : public wxGLGridCellWorker {
public:
    wxGLGridCellRenderer() = default;

    /// Draws one cluster of rows of a compressed column: context.y and
    /// context.height span the cluster's rows, context.row is its first row.
    /// Does nothing here; the table view's renderer draws cluster bars.
    virtual void DrawCluster(GLCellContext& context, const CushionCluster& cluster);

    /// Draws one cell: here the background, filled as one rectangle from
    /// (x, y) to (x + width, y + height) in the grid's selection background
    /// when the cell is selected, else the grid's own background colour; the
    /// system button-face colour when the grid is disabled.
    virtual void Draw(GLCellContext& context);

    /// Size the cell's value needs: width = its text width in context.font,
    /// height = the font's tallest glyph. (0, 0) without a font or a table.
    virtual wxSize GetBestSize(wxGLGrid& grid, wxGLGridCellAttr& attr, GLCellContext& context,
                               int row, int col);

    /// A new renderer of the same kind.
    virtual wxObjectDataPtr<wxGLGridCellRenderer> Clone() const;
};

/// How renderers are held: the pointer owns one reference.
using wxGLGridCellRendererPtr = wxObjectDataPtr<wxGLGridCellRenderer>;
