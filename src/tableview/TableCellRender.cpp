/*
 * Draws table cells and compressed-column clusters with OpenGL. It takes each column's settings
 * and values from the CTableGrid and its CTableData, and leaves geometry and colour choices to
 * helper functions that return rectangles, marks and alphas. Draw paints in layers: the value bar
 * first, then the comparison arrow, then the selection or divider tint over both, and the text
 * last. The three arrow textures are function-local statics, loaded on first use and shared by
 * every renderer.
 */
#include "TableCellRender.h"

#include "AppBitmaps.h"
#include "CTableData.h"
#include "CTableGrid.h"
#include "CellRendering.h"
#include "ColumnSettings.h"
#include "GLFont.h"
#include "GLTexture.h"

#include <GL/gl.h>

namespace {

// Sets the rectangle's own colour, alpha included, before filling it.
void fill(const CellRect& r) {
    glColor4f(r.colour.r, r.colour.g, r.colour.b, r.colour.a);
    glRectf(r.x0, r.y0, r.x1, r.y1);
}

// Maps 0..255 channels to the 0..1 floats OpenGL takes: 255 becomes 1.0 and 128 about 0.502.
Rgb toRgb(const wxColour& c) {
    return Rgb{c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f};
}

GLTexture& arrow(GLTexture& texture, bool& loaded, const char* path) {
    // loaded is set before Load, so an image that fails to load is not tried again on every draw.
    if (!loaded) {
        loaded = true;
        texture.Load(appImagePath(path).ToStdString(), false);
    }
    return texture;
}

} // namespace

GLTexture& TableCellRender::ArrowUp() {
    static GLTexture texture;
    static bool loaded = false;
    return arrow(texture, loaded, "bitmaps/arrow_up.png");
}

GLTexture& TableCellRender::ArrowDown() {
    static GLTexture texture;
    static bool loaded = false;
    return arrow(texture, loaded, "bitmaps/arrow_dn.png");
}

GLTexture& TableCellRender::ArrowEqual() {
    static GLTexture texture;
    static bool loaded = false;
    return arrow(texture, loaded, "bitmaps/equal.png");
}

// Each getter first loads its image if it was never used, then the texture is told its upload is
// gone.
void TableCellRender::ForgetArrowTextures() {
    ArrowUp().ForgetUpload();
    ArrowDown().ForgetUpload();
    ArrowEqual().ForgetUpload();
}

wxGLGridCellRendererPtr TableCellRender::Clone() const {
    // What a cell shows lives in the grid, not here: a new one draws the same.
    return wxGLGridCellRendererPtr(new TableCellRender);
}

void TableCellRender::Draw(GLCellContext& context) {
    auto* grid = dynamic_cast<CTableGrid*>(context.grid);
    CTableData* data = grid ? grid->GetTableData() : nullptr;
    const int col = context.col, row = context.row;
    // A grid that is not a CTableGrid, a grid without data, or a column outside the grid's columns
    // falls back to the base renderer.
    if (!data || col < 0 || col >= static_cast<int>(grid->GetColumnCount())) {
        wxGLGridCellRenderer::Draw(context);
        return;
    }
    const float zoom = grid->GetCellZoom();
    const int w = context.width, h = context.height, y = context.y;
    const ColumnSettings& s = grid->GetColumnSettings(col);
    const AttrValue* value = data->GetAttrValuePtr(row, col);

    CellRect rect;
    if (valueBar(s, value, w, y, h, zoom, rect)) fill(rect);

    Rgb text{context.textRed, context.textGreen, context.textBlue};
    // Row 0 has no previous row, so trendColour gets null for it.
    if (grid->GetTrendOn(col))
        text = trendColour(row, row > 0 ? data->GetAttrValuePtr(row - 1, col) : nullptr, value);

    const ComparisonSetting& cmp = grid->GetComparison(col);
    // A sampled cell's height is a whole pixel row of many rows thinner
    // than a pixel: no arrow or text belongs there, however tall it is.
    const bool rowHasRoom = !context.sampled;
    // h > 2 keeps arrows out of rows two pixels high or less.
    if (rowHasRoom && h > 2 && cmp.on) {
        const ComparisonMark mark = comparisonMark(data->GetAttrValuePtr(row, cmp.source),
                                                   data->GetAttrValuePtr(row, cmp.destination));
        GLTexture* image = mark == ComparisonMark::Up      ? &ArrowUp()
                           : mark == ComparisonMark::Down  ? &ArrowDown()
                           : mark == ComparisonMark::Equal ? &ArrowEqual()
                                                           : nullptr;
        // A zero width means the image could not be read, so nothing is drawn.
        if (image && image->GetWidth() > 0) {
            const CellRect at = comparisonPlacement(w, y, h, image->GetWidth(), image->GetHeight());
            // The draw colour is white, with the cell zoom as alpha.
            glColor4f(1, 1, 1, zoom);
            image->Draw(at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0);
        }
    }

    // The tint is drawn after the bar and arrow so it covers them, and only when cellTint fills
    // rect.
    if (cellTint(context.isSelected, grid->GetDividerColumn(), grid->GetDividerBand(row),
                 toRgb(grid->GetSelectionBackground()), w, y, h, zoom, rect))
        fill(rect);

    if (rowHasRoom && textShown(h) && context.font) {
        const float alpha = textAlpha(h);
        // Selected cells use the grid's selection foreground instead of the trend colour.
        if (context.isSelected) {
            const Rgb fg = toRgb(grid->GetSelectionForeground());
            glColor4f(fg.r, fg.g, fg.b, alpha);
        } else {
            glColor4f(text.r, text.g, text.b, alpha);
        }
        // The value is data, never a format.
        context.font->draw(2.0f, static_cast<float>(y + h - 2), "%s",
                           data->GetValue(row, col).c_str());
    }
}

void TableCellRender::DrawCluster(GLCellContext& context, const CushionCluster& cluster) {
    auto* grid = dynamic_cast<CTableGrid*>(context.grid);
    // Same guard as Draw, except that a cluster outside a table grid draws nothing at all.
    if (!grid || context.col < 0 || context.col >= grid->GetColumnCount()) return;
    const ColumnSettings& s = grid->GetColumnSettings(context.col);
    // rects holds three entries; clusterRects returns how many of them it filled, and only those
    // are drawn.
    CellRect rects[3];
    const int n =
        clusterRects(cluster, s, context.width, context.y, context.height, grid->GetCellZoom(),
                     context.isSelected, toRgb(grid->GetSelectionBackground()), rects);
    for (int i = 0; i < n; ++i)
        fill(rects[i]);
}
