// wxGLGrid: pictures of the grid at any size, drawn off screen. The cells
// are drawn by the same code as the window's paint, into a framebuffer
// object of the cell window's context (so the cell font and textures are
// there), with the grid's geometry lent the picture's size for that one
// drawing; the column labels are drawn into a memory bitmap above them.
// Nothing is scaled from the screen.

#include "GLOffscreenBuffer.h"
#include "GridGeometry.h"
#include "wxGLGrid.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridWindow.h"

#include <wx/dcmemory.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

void wxGLGrid::GetCellAreaSize(int* width, int* height) const {
    if (m_pictureArea.x > 0) {
        if (width) *width = m_pictureArea.x;
        if (height) *height = m_pictureArea.y;
        return;
    }
    int w = 0, h = 0;
    if (m_gridWin) m_gridWin->GetClientSize(&w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void wxGLGrid::GetCellAreaScroll(int* x, int* y) const {
    if (m_pictureArea.x > 0) {
        if (x) *x = m_pictureScroll.x;
        if (y) *y = m_pictureScroll.y;
        return;
    }
    CalcUnscrolledPosition(0, 0, x, y);
}

bool wxGLGrid::RenderPicture(int width, int height, wxImage& picture, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const int maxSide = maxPictureSide();
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        return fail("a picture is 1 to " + std::to_string(maxSide) + " pixels on each side, not " +
                    size);
    wxGLContext* context = m_gridWin ? m_gridWin->GetContext() : nullptr;
    if (!context || !m_gridWin->IsShownOnScreen() || !context->SetCurrent(*m_gridWin))
        return fail("the table is not on screen");

    const int labelHeight = m_colLabelHeight > 0 ? std::min(m_colLabelHeight, height) : 0;
    const int cellHeight = height - labelHeight;
    if (cellHeight > 0) {
        GLint maxBuffer = 0, maxViewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxBuffer);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
        if (width > maxBuffer || cellHeight > maxBuffer || width > maxViewport[0] ||
            cellHeight > maxViewport[1])
            return fail("this OpenGL cannot draw pictures larger than " +
                        std::to_string(std::min<int>(maxBuffer, maxViewport[0])) + " pixels");
    }
    if (!picture.Create(width, height, false))
        return fail("not enough memory for a picture of " + size);

    int scrollX = 0, scrollY = 0;
    CalcUnscrolledPosition(0, 0, &scrollX, &scrollY);

    // The labels, scrolled with the cells as the label strip is.
    if (labelHeight > 0) {
        wxBitmap strip(width, labelHeight, 24);
        if (!strip.IsOk()) return fail("not enough memory for a picture of " + size);
        {
            wxMemoryDC dc(strip);
            dc.SetBackground(wxBrush(m_colLabelWin ? m_colLabelWin->GetBackgroundColour()
                                                   : GetLabelBackgroundColour()));
            dc.Clear();
            dc.SetDeviceOrigin(-scrollX, 0);
            wxArrayInt cols;
            for (int col = 0; col < m_numCols; ++col) {
                if (GetColRight(col) <= scrollX) continue;
                if (GetColLeft(col) >= scrollX + width) break;
                cols.Add(col);
            }
            DrawColLabels(dc, cols);
        }
        const wxImage labels = strip.ConvertToImage();
        if (!labels.IsOk()) return fail("drawing the picture failed");
        std::memcpy(picture.GetData(), labels.GetData(), size_t(width) * 3 * labelHeight);
    }
    if (cellHeight <= 0) return true;

    // The rows at the picture's size: a table whose rows all show in the
    // window is fitted to the picture as the window would fit it; otherwise
    // rows keep their height (raised only where the picture is taller than
    // the whole table) and the picture starts at the window's top row.
    const float savedFloat = m_floatRowHeight;
    const int savedInteger = m_defaultRowHeight;
    const float savedScale = m_rowScale;
    int cw = 0, ch = 0;
    m_gridWin->GetClientSize(&cw, &ch);
    const float fitOnScreen = gridgeom::fittedRowHeight(0.0f, ch, m_numRows, m_fitRowHeightLimit);
    const bool fitted = fitOnScreen > 0.0f && m_floatRowHeight <= fitOnScreen * 1.0001f;
    const float pictureFloat = gridgeom::fittedRowHeight(
        fitted ? 0.0f : m_floatRowHeight, cellHeight, m_numRows, m_fitRowHeightLimit);
    if (pictureFloat > 0.0f) {
        m_floatRowHeight = pictureFloat;
        m_defaultRowHeight = gridgeom::integerRowHeight(pictureFloat, m_minAcceptableRowHeight);
    }
    UpdateRowScale(width, cellHeight);
    const double oldPitch = static_cast<double>(savedInteger) * savedScale;
    const double newPitch = static_cast<double>(m_defaultRowHeight) * m_rowScale;
    // A fitted table, or one whose rows were raised to fill the picture,
    // shows whole from its first row.
    int top = scrollY;
    if (fitted || m_floatRowHeight != savedFloat)
        top = 0;
    else if (newPitch != oldPitch && oldPitch > 0.0)
        top = static_cast<int>(static_cast<long long>(scrollY / oldPitch) * newPitch);
    m_pictureArea = wxSize(width, cellHeight);
    m_pictureScroll = wxPoint(scrollX, top);

    bool drawn = false;
    std::string why;
    {
        GLOffscreenBuffer buffer(width, cellHeight);
        if (buffer.available() && buffer.usable()) {
            DrawCellWindow(width, cellHeight, -scrollX, -top);
            glFinish();
            // Read bottom-up a row at a time into the top-down picture.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            unsigned char* out = picture.GetData() + size_t(width) * 3 * labelHeight;
            const size_t row = size_t(width) * 3;
            for (int y = 0; y < cellHeight; ++y)
                glReadPixels(0, y, width, 1, GL_RGB, GL_UNSIGNED_BYTE,
                             out + size_t(cellHeight - 1 - y) * row);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            drawn = glGetError() == GL_NO_ERROR;
        } else {
            why = buffer.available() ? "cannot make an off-screen buffer of " + size
                                     : "this OpenGL has no off-screen buffers";
        }
    }

    // The window's own geometry again; its kept picture was not touched.
    m_pictureArea = wxSize(0, 0);
    m_floatRowHeight = savedFloat;
    m_defaultRowHeight = savedInteger;
    m_rowScale = savedScale;
    PrepareGridFont();
    if (!drawn) return fail(why.empty() ? "drawing the picture failed" : why);
    return true;
}
