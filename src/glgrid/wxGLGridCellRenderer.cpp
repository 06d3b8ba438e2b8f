/*
 * The base renderer fills a cell with one flat background rectangle, measures a value's text with
 * the context's font, and clones itself as a new renderer.
 */
#include "wxGLGridCellRenderer.h"

#include "GLFont.h"
#include "wxGLGrid.h"
#include "wxGLGridTableBase.h"

#include <wx/settings.h>

#include <GL/gl.h>

void wxGLGridCellRenderer::DrawCluster(GLCellContext&, const CushionCluster&) {}

void wxGLGridCellRenderer::Draw(GLCellContext& context) {
    wxGLGrid* grid = context.grid;
    // A context without a grid draws nothing.
    if (!grid) return;
    wxColour colour;
    if (grid->IsEnabled())
        colour = context.isSelected ? grid->GetSelectionBackground() : grid->GetBackgroundColour();
    else
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // glColor3ub sets alpha to full, so the fill stays opaque under the grid's blending.
    glColor3ub(colour.Red(), colour.Green(), colour.Blue());
    glRecti(context.x, context.y, context.x + context.width, context.y + context.height);
}

wxSize wxGLGridCellRenderer::GetBestSize(wxGLGrid& grid, wxGLGridCellAttr&, GLCellContext& context,
                                         int row, int col) {
    // The height is the font's tallest glyph whatever the text, and the width assumes one
    // unwrapped line.
    if (!context.font || !grid.GetTable()) return wxSize(0, 0);
    const std::string value = grid.GetTable()->GetValue(row, col);
    return wxSize(static_cast<int>(context.font->textWidth(value)),
                  static_cast<int>(context.font->maxHeight()));
}

wxGLGridCellRendererPtr wxGLGridCellRenderer::Clone() const {
    // The base class holds no state, so a fresh object is a full clone.
    return wxGLGridCellRendererPtr(new wxGLGridCellRenderer);
}
