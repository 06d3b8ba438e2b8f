// wxGLGrid: painting the cell area with OpenGL and measuring cells.

#include "GLFont.h"
#include "GLProjection.h"
#include "GridGeometry.h"
#include "StatusLog.h"
#include "wxGLGrid.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridWindow.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace {

// Created by the first PrepareGridFont and never deleted; null until then.
GLFont* s_gridFont = nullptr;

// Turns wx 0..255 channels into OpenGL 0..1 values, with alpha given separately.
void setColour(const wxColour& c, float alpha = 1.0f) {
    glColor4f(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, alpha);
}

} // namespace

// Gives null until some grid has called PrepareGridFont.
GLFont* wxGLGridFont() {
    return s_gridFont;
}

void wxGLGrid::PrepareGridFont() {
    if (!s_gridFont) {
        // Lives until the process ends: every grid shares it, and it must
        // outlive the last of them.
        s_gridFont = new GLFont("Helvetica-Narrow", 12);
        s_gridFont->hAlign = AlignLeft;
        s_gridFont->vAlign = AlignBaseline;
    }
    // Set again on every call, so the shared font follows this grid's default cell font and row
    // height.
    s_gridFont->setFace(std::string(GetDefaultCellFont().GetFaceName().utf8_str()));
    s_gridFont->setHeight(m_defaultRowHeight);
}

void wxGLGrid::DrawCellWindow(int width, int height, int tx, int ty) {
    // Comes first because everything below reads m_rowScale.
    UpdateRowScale(width, height);

    // Resets the state that cell fills and lines must not inherit.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    setPixelProjection(width, height);
    // Origin at the top left of the whole (scrolled) grid, y downwards.
    glTranslatef(static_cast<float>(tx), static_cast<float>(height - ty), 0.0f);
    // The flip makes y grow downwards, the direction the renderers are promised.
    glScalef(1.0f, -1.0f, 1.0f);

    glPushMatrix();
    // The row scale applies only up to the pop. The grid lines are drawn without it, and the
    // spare-space fill and the highlight are drawn with it again.
    glScalef(1.0f, m_rowScale, 1.0f);
    // When one column is redrawn there is no clear; DrawGridCellArea paints just that column
    // white.
    if (m_onlyCol == -1) {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    DrawGridCellArea(width, height, tx, ty);
    glPopMatrix();

    DrawAllGridLines(width, height, tx, ty);

    glScalef(1.0f, m_rowScale, 1.0f);
    DrawGridSpace(width, height, tx, ty);
    // Drawn last so the outline lies over cells and lines.
    DrawHighlight();
    glFlush();
}

void wxGLGrid::DrawGridCellArea(int width, int height, int tx, int ty) {
    // The background is already cleared, so an empty grid or a grid without a renderer shows
    // white.
    if (m_numRows <= 0 || m_numCols <= 0 || !m_gridRenderer) return;

    // Rows are found from the pitch they are really drawn at (integer
    // height times scale), which is the displayed height except when the
    // window grew taller than the fitted table.
    const float pitch = static_cast<float>(m_defaultRowHeight) * m_rowScale;
    const double top = -ty;
    const double bottom = top + height;
    // DrawColumnCells treats the range as half-open: rows.first up to but not including rows.last.
    const gridgeom::RowRange rows = gridgeom::visibleRows(top, bottom, pitch, m_numRows);
    // -tx is the grid x at the window's left edge.
    const int firstCol = ColAt(-tx, true);

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    PrepareGridFont();
    GLCellContext context;
    context.grid = this;
    context.x = 0;
    // Converted once and shared by every cell drawn in this paint.
    const wxColour text = GetDefaultCellTextColour();
    context.textRed = text.Red() / 255.0f;
    context.textGreen = text.Green() / 255.0f;
    context.textBlue = text.Blue() / 255.0f;
    context.textAlpha = 1.0f;
    context.font = s_gridFont;

    int fromCol = firstCol, toCol = m_numCols - 1;
    if (m_onlyCol >= 0 && m_onlyCol < m_numCols) {
        glColor3f(1.0f, 1.0f, 1.0f);
        // Drawn under the row scale, so y is in layout units, one row being m_defaultRowHeight.
        glRecti(GetColLeft(m_onlyCol), rows.first * m_defaultRowHeight, GetColRight(m_onlyCol),
                rows.last * m_defaultRowHeight);
        fromCol = toCol = m_onlyCol;
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const std::clock_t start = std::clock();
    glMatrixMode(GL_MODELVIEW);
    // A negative first column draws nothing.
    for (int col = fromCol; col <= toCol && col >= 0; ++col) {
        const int left = GetColLeft(col);
        // Columns that start right of the window cannot show.
        if (left + tx >= width) break;
        glPushMatrix();
        // Renderers draw at context.x = 0, relative to the column's left edge.
        glTranslatef(static_cast<float>(left), 0.0f, 0.0f);
        glEnable(GL_SCISSOR_TEST);
        // The scissor box is in window pixels and spans the full window height, so it cuts only
        // across.
        glScissor(left + tx, 0, GetColSize(col), height);
        DrawColumnCells(context, rows.first, rows.last, col);
        glDisable(GL_SCISSOR_TEST);
        glPopMatrix();
    }
    // std::clock measures processor time, not wall time.
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    verboseLog("Time %f secs", seconds); // for developers (--verbose), not the status line
    glDisable(GL_BLEND);
}

void wxGLGrid::DrawColumnCells(GLCellContext& context, int firstRow, int lastRow, int col) {
    if (!m_gridRenderer) return;
    // With grid lines on, each cell leaves its last pixel column and row free for the lines
    // DrawAllGridLines puts there.
    const int lineGap = m_gridLinesEnabled ? 1 : 0;
    context.col = col;
    context.width = GetColSize(col) - lineGap;
    context.height = m_defaultRowHeight - lineGap;

    auto drawRow = [&](int row) {
        context.y = row * m_defaultRowHeight;
        context.row = row;
        context.isSelected = IsInSelection(row, col);
        m_gridRenderer->Draw(context);
    };

    const double pitch = static_cast<double>(m_defaultRowHeight) * m_rowScale;
    context.sampled = false;
    // Without sampling, or when a row is at least one pixel tall, each row is drawn at its layout
    // position.
    if (!m_rowSampling || pitch >= 1.0) {
        for (int row = firstRow; row < lastRow; ++row)
            drawRow(row);
        return;
    }
    // Rows thinner than a pixel: a filled cell shows only on the pixels whose
    // centre it contains, so each pixel row shows one row - the one holding
    // its centre. That row alone is drawn, stretched over the whole pixel
    // row (so the rasteriser's snapping of sub-pixel edges cannot lose it):
    // one cell per pixel row, whatever the number of rows.
    int height = 0, width = 0;
    GetCellAreaSize(&width, &height);
    int scrollX = 0, scrollY = 0;
    GetCellAreaScroll(&scrollX, &scrollY);
    const double scale = m_rowScale;
    // Holds the last row drawn, so pixel rows that land on the same row draw it once.
    long long last = -1;
    for (int p = 0; p < height; ++p) {
        const long long row =
            gridgeom::rowAtPixelCentre(p, scrollY, m_defaultRowHeight, m_rowScale);
        // Rows grow with p, so the loop can stop at the first row past the range.
        if (row == last || row < firstRow) continue;
        if (row >= lastRow) break;
        // The pixel row's edges, divided by the scale, give layout units. Example: scale 0.25,
        // scrollY 0, p 10 gives top floor(40) = 40 and bottom ceil(44) = 44, which the scale maps
        // back onto pixel row 10 alone.
        const int top = static_cast<int>(std::floor((scrollY + p) / scale));
        const int bottom = static_cast<int>(std::ceil((scrollY + p + 1) / scale));
        context.row = static_cast<int>(row);
        context.y = top;
        // With grid lines the stretched cell also gives up one layout unit at its bottom.
        context.height = bottom - top - lineGap;
        context.isSelected = IsInSelection(context.row, col);
        context.sampled = true;
        m_gridRenderer->Draw(context);
        last = row;
    }
    // Restored so later users of the context see an unsampled cell height.
    context.sampled = false;
    context.height = m_defaultRowHeight - lineGap;
}

void wxGLGrid::DrawAllGridLines(int width, int height, int tx, int ty) {
    if (!m_gridLinesEnabled || m_numRows <= 0 || m_numCols <= 0) return;
    const int left = -tx;
    const int top = -ty;
    // The lines end at the last column's right edge or the window's right edge, whichever comes
    // first.
    const int right = std::min(left + width, GetColRight(m_numCols - 1));
    // Computed in 64 bits because many rows times the row height can pass INT_MAX.
    const long long tableBottom = static_cast<long long>(m_numRows) * m_defaultRowHeight;
    const int bottom = static_cast<int>(std::min<long long>(top + height, tableBottom));

    const float alpha = gridgeom::gridLineAlpha(m_defaultRowHeight, m_minAcceptableRowHeight);
    // Alpha only fades the lines while blending is on, so thicker rows get opaque lines.
    if (m_defaultRowHeight < gridgeom::fadeRowHeight) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The row height is at least 1, and the loop also stops at the last row.
    const int rowHeight = std::max(1, m_defaultRowHeight);
    setColour(m_gridLineColour, alpha);
    glBegin(GL_LINES);
    // Starting one row early catches a line at the top edge. Example: height 20 and top 45 start
    // at row 1, whose line y 39 is skipped, and then draw row 2 at y 59.
    for (int row = std::max(0, top / rowHeight - 1); row < m_numRows; ++row) {
        const int y = (row + 1) * rowHeight - 1;
        if (y > bottom) break;
        if (y >= top) {
            // The half-pixel offset centres the line on its pixel row.
            glVertex2f(static_cast<float>(left), y + 0.5f);
            glVertex2f(static_cast<float>(right), y + 0.5f);
        }
    }
    glEnd();
    // Turned off whether or not it was turned on above.
    glDisable(GL_BLEND);

    // Column lines are always opaque.
    setColour(m_gridLineColour);
    glBegin(GL_LINES);
    for (int col = ColAt(left, true); col >= 0 && col < m_numCols; ++col) {
        // Each column's line sits in its last pixel, which the cells leave free.
        const int x = GetColRight(col) - 1;
        if (x > right) break;
        if (x >= left) {
            glVertex2f(x + 0.5f, static_cast<float>(top));
            glVertex2f(x + 0.5f, static_cast<float>(bottom));
        }
    }
    glEnd();
}

void wxGLGrid::DrawGridSpace(int width, int height, int tx, int ty) {
    // Called under the row scale: layout rows, window pixels across.
    const int rightCol = m_numCols > 0 ? GetColRight(m_numCols - 1) : 0;
    const double bottomRow = static_cast<double>(m_numRows) * m_defaultRowHeight;
    // A zero or negative scale is taken as 1 to avoid dividing by zero.
    const double scale = m_rowScale > 0.0f ? m_rowScale : 1.0f;
    const double left = -tx;
    const double right = left + width;
    // Window y is divided by the scale to give layout units. Example: ty -100, height 400 and
    // scale 0.5 give top 200 and bottom 1000.
    const double top = -ty / scale;
    const double bottom = (-ty + height) / scale;
    // Nothing to fill when the table covers the whole window.
    if (right <= rightCol && bottom <= bottomRow) return;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    setColour(GetDefaultCellBackgroundColour());
    if (right > rightCol) glRectd(rightCol, top, right, bottom);
    // The two fills may overlap at the bottom-right corner; both use the same colour.
    if (bottom > bottomRow) glRectd(left, bottomRow, right, bottom);
}

void wxGLGrid::DrawHighlight() {
    if (m_numRows <= 0 || m_numCols <= 0) return;
    // An empty cursor shows on the first cell once there is something to show.
    if (m_currentCellCoords == wxGLGridNoCellCoords) m_currentCellCoords.Set(0, 0);
    const int row = m_currentCellCoords.GetRow();
    const int col = m_currentCellCoords.GetCol();
    // The temporary pointer keeps the attribute alive until the call returns.
    DrawCellHighlight(GetCellAttr(row, col).get());
}

void wxGLGrid::DrawCellHighlight(const wxGLGridCellAttr* attr) {
    const int row = m_currentCellCoords.GetRow();
    const int col = m_currentCellCoords.GetCol();
    if (GetColSize(col) <= 0 || m_defaultRowHeight <= 0) return;
    const int penWidth =
        attr && attr->IsReadOnly() ? m_cellHighlightROPenWidth : m_cellHighlightPenWidth;
    if (penWidth <= 0) return;
    wxRect rect = CellToRect(row, col);
    // Insets the rectangle so a wide pen stays inside the cell. Example: pen 3 moves x by 1 and
    // shrinks the width by 2, so the centred line covers pixels x to x+2.
    rect.x += penWidth / 2;
    rect.y += penWidth / 2;
    rect.width -= penWidth - 1;
    rect.height -= penWidth - 1;
    // A selected cell uses the selection foreground so the outline stands out from the selection
    // background.
    setColour(IsInSelection(row, col) ? m_selectionForeground : m_cellHighlightColour);
    glLineWidth(static_cast<float>(penWidth));
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glRecti(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    // Restored so later drawing starts with filled polygons and 1-pixel lines.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
}

void wxGLGrid::DrawColLabels(wxDC& dc, const wxArrayInt& cols) {
    if (m_numCols <= 0) return;
    for (size_t i = 0; i < cols.GetCount(); ++i)
        DrawColLabel(dc, cols[i]);
}

void wxGLGrid::DrawColLabel(wxDC& dc, int col) {
    // INT_MAX leaves the text the full column width.
    DrawColLabelWithin(dc, col, INT_MAX);
}

void wxGLGrid::DrawColLabelWithin(wxDC& dc, int col, int textRight) {
    if (GetColSize(col) <= 0 || m_colLabelHeight <= 0) return;
    const int colLeft = GetColLeft(col);
    const int colRight = GetColRight(col) - 1;
    // Bevel: a dark right and bottom edge, white left and top edges.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
    dc.DrawLine(colRight, 0, colRight, m_colLabelHeight - 1);
    dc.DrawLine(colLeft, m_colLabelHeight - 1, colRight + 1, m_colLabelHeight - 1);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(colLeft, 0, colLeft, m_colLabelHeight - 1);
    dc.DrawLine(colLeft, 0, colRight, 0);

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(GetLabelTextColour());
    dc.SetFont(GetLabelFont());
    // The text sits 2 pixels inside the bevel, and textRight may cut it shorter. Example: left
    // 100, size 80 and textRight INT_MAX give x 102 and width 76.
    const int right = std::min(colLeft + GetColSize(col) - 2, textRight);
    const wxRect rect(colLeft + 2, 2, right - (colLeft + 2), m_colLabelHeight - 4);
    if (rect.width <= 0 || rect.height <= 0) return;

    // The label's lines, aligned as a block and clipped to the rectangle.
    const wxString label = wxString::FromUTF8(GetColLabelValue(col).c_str());
    // Empty tokens are kept, so blank lines in a label keep their space.
    wxArrayString lines = wxStringTokenize(label, "\n", wxTOKEN_RET_EMPTY_ALL);
    if (lines.IsEmpty()) return;
    wxDCClipper clip(dc, rect);
    const bool vertical = m_colLabelTextOrient == wxVERTICAL;
    long textWidth = 0, textHeight = 0;
    std::vector<wxSize> sizes;
    for (const wxString& line : lines) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(line, &w, &h);
        sizes.emplace_back(w, h);
        // Rotated lines swap extents: a line's height spans across and its width runs up the
        // column.
        textWidth = std::max<long>(textWidth, vertical ? h : w);
        textHeight += vertical ? w : h;
    }
    (void)textWidth;
    if (!vertical) {
        int y = rect.y;
        // The lines are aligned as one block, not line by line.
        if (m_colLabelVertAlign == wxALIGN_CENTRE) y += (rect.height - textHeight) / 2;
        if (m_colLabelVertAlign == wxALIGN_BOTTOM) y += rect.height - textHeight;
        for (size_t i = 0; i < lines.GetCount(); ++i) {
            int x = rect.x;
            // A line wider than the label keeps its start in view: it is cut
            // at the right, never at both ends.
            const int room = std::max(0, rect.width - sizes[i].x);
            if (m_colLabelHorizAlign == wxALIGN_CENTRE) x += room / 2;
            if (m_colLabelHorizAlign == wxALIGN_RIGHT) x += room;
            dc.DrawText(lines[i], x, y);
            y += sizes[i].y;
        }
    } else {
        // Rotated text reads upwards; lines run left to right.
        int x = rect.x;
        long totalWidth = 0;
        for (const wxSize& s : sizes)
            totalWidth += s.y;
        if (m_colLabelHorizAlign == wxALIGN_CENTRE) x += (rect.width - totalWidth) / 2;
        if (m_colLabelHorizAlign == wxALIGN_RIGHT) x += rect.width - totalWidth;
        for (size_t i = 0; i < lines.GetCount(); ++i) {
            // Rotated text runs upwards from its anchor, so each line starts at the rectangle's
            // bottom, and top alignment lifts it by the spare height.
            int y = rect.y + rect.height;
            if (m_colLabelVertAlign == wxALIGN_CENTRE) y -= (rect.height - sizes[i].x) / 2;
            if (m_colLabelVertAlign == wxALIGN_TOP) y -= rect.height - sizes[i].x;
            dc.DrawRotatedText(lines[i], x, y, 90.0);
            x += sizes[i].y;
        }
    }
}

void wxGLGrid::AutoSizeColumn(int col, bool setAsMin) {
    if (col < 0 || col >= m_numCols) return;
    PrepareGridFont();
    GLCellContext context;
    context.grid = this;
    context.font = s_gridFont;
    context.col = col;
    context.width = GetColSize(col);
    context.height = m_defaultRowHeight;

    int extentMax = 0;
    // Without a renderer or a table, only the label is measured.
    if (m_gridRenderer && m_table) {
        // A table of many rows is measured on an evenly spread sample, so
        // sizing never freezes the window; the widest values of a column of
        // one kind are rarely rarer than that.
        const int samples = std::min(m_numRows, autoSizeSampleRows);
        for (int i = 0; i < samples; ++i) {
            // Spreads the samples so the first sample is row 0 and the last is row m_numRows - 1.
            const int row = samples == m_numRows
                                ? i
                                : static_cast<int>(static_cast<long long>(i) * (m_numRows - 1) /
                                                   std::max(1, samples - 1));
            const wxGLGridCellAttrPtr attr = GetCellAttr(row, col);
            context.row = row;
            context.y = row * m_defaultRowHeight;
            const wxSize size = m_gridRenderer->GetBestSize(*this, *attr, context, row, col);
            extentMax = std::max(extentMax, size.x);
        }
    }
    {
        wxClientDC dc(m_colLabelWin);
        dc.SetFont(GetLabelFont());
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(wxString::FromUTF8(GetColLabelValue(col).c_str()), &w, &h);
        // A rotated label's height is its width on screen.
        if (m_colLabelTextOrient == wxVERTICAL) w = h;
        extentMax = std::max(extentMax, static_cast<int>(w));
    }
    // Adds a 10-pixel margin, or falls back to the default width when nothing was measured.
    // Example: widest value 53 gives 63.
    extentMax = extentMax == 0 ? m_defaultColWidth : extentMax + 10;
    SetColSize(col, extentMax);
    if (setAsMin) SetColMinimalWidth(col, extentMax);
}

void wxGLGrid::AutoSizeColumns(bool setAsMin) {
    // All columns are sized inside one BeginBatch/EndBatch pair.
    BeginBatch();
    for (int col = 0; col < m_numCols; ++col)
        AutoSizeColumn(col, setAsMin);
    EndBatch();
}
