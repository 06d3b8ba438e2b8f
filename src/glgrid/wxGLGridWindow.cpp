/*
 * Renders a grid's cell area through one OpenGL context shared by all live windows, found through
 * a static registry, and keeps a BGRA copy of the last full drawing. Paint events and Render both
 * go to renderAt, which compares a snapshot of the paint inputs with the one stored alongside the
 * picture. On a match it reuses the picture: it swaps when the back buffer still holds it and
 * otherwise draws it back with glDrawPixels first. On a mismatch it lets the grid draw and reads
 * the result back. Refresh and InvalidateCache clear the valid flag; mouse, key and focus events
 * are passed on to the grid.
 */
#include "wxGLGridWindow.h"

#include "GLCheck.h"
#include "GLProjection.h"
#include "wxEnhancedGLCanvas.h"
#include "wxGLGrid.h"
#include "wxGLGridColLabelWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// A function-local static is built on first use, so windows made during static initialization
// elsewhere still find it; std::set keeps the pointers ordered, which fixes which window begin()
// names.
std::set<wxGLGridWindow*>& registry() {
    static std::set<wxGLGridWindow*> windows;
    return windows;
}

} // namespace

wxGLGridWindow::wxGLGridWindow(wxGLGrid* grid, wxGLGridColLabelWindow* colLabelWin, wxWindowID id,
                               const wxPoint& pos, const wxSize& size)
    : wxGLCanvas(grid, id, canvasAttributes(), pos, size, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                 "wxGLGridWindow"),
      m_owner(grid), m_colLabelWin(colLabelWin) {
    // Only the first listed window is looked at: when it has no context, this window tries to make
    // its own instead of searching further.
    if (!registry().empty() && (*registry().begin())->m_context) {
        m_context = (*registry().begin())->m_context;
    } else {
        auto context = std::make_shared<SerialGLContext>(this);
        // A context that failed to initialize is dropped, leaving m_context null, and renderAt
        // then refuses to paint.
        if (context->IsOK()) m_context = std::move(context);
    }
    // The window is listed only after choosing a context, so it cannot pick itself as the one to
    // share from.
    registry().insert(this);

    Bind(wxEVT_PAINT, &wxGLGridWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &wxGLGridWindow::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &wxGLGridWindow::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_LEFT_UP, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_LEFT_DCLICK, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_MIDDLE_DOWN, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_MIDDLE_UP, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_MIDDLE_DCLICK, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_RIGHT_UP, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_RIGHT_DCLICK, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_MOTION, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_ENTER_WINDOW, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_MOUSEWHEEL, &wxGLGridWindow::OnMouseEvent, this);
    Bind(wxEVT_KEY_DOWN, &wxGLGridWindow::OnKey, this);
    Bind(wxEVT_KEY_UP, &wxGLGridWindow::OnKey, this);
    Bind(wxEVT_CHAR, &wxGLGridWindow::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &wxGLGridWindow::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &wxGLGridWindow::OnFocus, this);
}

wxGLGridWindow::~wxGLGridWindow() {
    // The shared_ptr keeps the context alive for any remaining windows that still hold it.
    registry().erase(this);
}

const std::set<wxGLGridWindow*>& wxGLGridWindow::Registry() {
    return registry();
}

const std::vector<uint8_t>& wxGLGridWindow::GetPicture(int* width, int* height) const {
    if (width) *width = m_pictureWidth;
    if (height) *height = m_pictureHeight;
    // Kept as BGRA (what the read-back and the comparison of a repaint want);
    // RGB with 4-byte aligned rows is made here for those who look at it.
    const size_t w = static_cast<size_t>(m_pictureWidth);
    // Each RGB row is rounded up to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    const size_t stride = (3 * w + 3) / 4 * 4;
    m_rgbPicture.assign(stride * static_cast<size_t>(m_pictureHeight), 0);
    for (size_t y = 0; y < static_cast<size_t>(m_pictureHeight); ++y)
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* in = m_picture.data() + (y * w + x) * 4;
            uint8_t* out = m_rgbPicture.data() + y * stride + 3 * x;
            // The kept pixels are B, G, R, A, so bytes 2, 1, 0 become R, G, B and alpha is
            // dropped.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    return m_rgbPicture;
}

void wxGLGridWindow::ScrollWindow(int dx, int, const wxRect*) {
    Refresh(false);
    // Only a horizontal scroll moves the column labels, so the label strip is repainted just then.
    if (dx != 0 && m_colLabelWin) m_colLabelWin->Refresh(false);
}

void wxGLGridWindow::Refresh(bool eraseBackground, const wxRect* rect) {
    m_cacheValid = false;
    wxGLCanvas::Refresh(eraseBackground, rect);
}

bool wxGLGridWindow::PaintState::operator==(const PaintState& o) const {
    // std::tie compares the members in order; a member added to PaintState but not listed here
    // would not take part in the cache check.
    return std::tie(width, height, tx, ty, enabled, gridLines, rowSampling, rows, cols, colsRight,
                    rowHeight, minRowHeight, cursorRow, cursorCol, floatRowHeight, cellZoom,
                    renderer) == std::tie(o.width, o.height, o.tx, o.ty, o.enabled, o.gridLines,
                                          o.rowSampling, o.rows, o.cols, o.colsRight, o.rowHeight,
                                          o.minRowHeight, o.cursorRow, o.cursorCol,
                                          o.floatRowHeight, o.cellZoom, o.renderer);
}

wxGLGridWindow::PaintState wxGLGridWindow::currentState(int width, int height, int tx,
                                                        int ty) const {
    const wxGLGrid& g = *m_owner;
    PaintState s;
    s.width = width;
    s.height = height;
    s.tx = tx;
    s.ty = ty;
    s.enabled = g.IsEnabled();
    s.gridLines = g.GridLinesEnabled();
    s.rowSampling = g.GetRowSampling();
    s.rows = g.GetNumberRows();
    s.cols = g.GetNumberCols();
    // The right edge of the last column changes with any column width, so it stands in for the
    // column geometry.
    s.colsRight = s.cols > 0 ? g.GetColRight(s.cols - 1) : 0;
    s.rowHeight = g.GetDefaultRowSize();
    s.minRowHeight = g.GetRowMinimalAcceptableHeight();
    s.cursorRow = g.GetGridCursorRow();
    s.cursorCol = g.GetGridCursorCol();
    s.floatRowHeight = g.GetFloatRowHeight();
    s.cellZoom = g.GetCellZoom();
    s.renderer = g.GetGridRenderer();
    return s;
}

bool wxGLGridWindow::Render() {
    return renderAt(0, 0);
}

bool wxGLGridWindow::renderAt(int originX, int originY) {
    // Without a context or while hidden nothing is drawn and the kept picture and its flag stay as
    // they are.
    if (!m_context || !IsShownOnScreen()) return false;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    if (width <= 0 || height <= 0 || !m_context->SetCurrent(*this)) return false;

    int tx = 0, ty = 0;
    // The scrolled position of the logical origin gives the drawing offset; a paint adds its DC's
    // device origin on top.
    m_owner->CalcScrolledPosition(0, 0, &tx, &ty);
    tx += originX;
    ty += originY;
    const PaintState state = currentState(width, height, tx, ty);
    if (m_cacheValid && state == m_pictureState && m_pictureWidth == width &&
        m_pictureHeight == height) {
        // Comparing the back buffer is cheaper than redrawing it, so the picture is copied in only
        // when the comparison fails.
        if (!backBufferHoldsPicture()) drawPicture(width, height);
        SwapBuffers();
        BRANDOLIN_GL_CHECK("wxGLGridWindow cached paint");
        return true;
    }

    m_owner->DrawCellWindow(width, height, tx, ty);
    // Only real drawings are counted; reuses of the picture above return before this.
    ++m_drawCount;

    // Read again: drawing the highlight makes (0, 0) the current cell when
    // there was none.
    m_pictureState = currentState(width, height, tx, ty);
    // Four bytes per pixel, with the product taken in size_t: a 100 x 50 window needs 20000 bytes.
    m_picture.resize(static_cast<size_t>(4) * width * height);
    setPackState();
    // The read happens before the swap, since the back buffer's content is undefined afterwards;
    // rows come bottom-up, as OpenGL returns them.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, m_picture.data());
    m_pictureWidth = width;
    m_pictureHeight = height;
    // The picture counts as valid only once the read-back is done, so an early return above leaves
    // the next paint to draw again.
    m_cacheValid = true;
    SwapBuffers();
    BRANDOLIN_GL_CHECK("wxGLGridWindow paint");
    return true;
}

void wxGLGridWindow::setPackState() {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
}

bool wxGLGridWindow::backBufferHoldsPicture() {
    // After a swap the back buffer's content is undefined; Mesa's software
    // renderer keeps it, other drivers may hold an older frame or nothing.
    // Reading it back and comparing costs far less than glDrawPixels here,
    // and a buffer that differs anywhere is simply drawn over.
    const size_t rowBytes = static_cast<size_t>(4) * m_pictureWidth;
    // Comparing 32 rows at a time keeps m_band small and stops at the first band that differs; a
    // 70-row picture is read as 32, 32 and 6 rows.
    constexpr int band = 32;
    m_band.resize(rowBytes * band);
    setPackState();
    for (int y = 0; y < m_pictureHeight; y += band) {
        const int rows = std::min(band, m_pictureHeight - y);
        glReadPixels(0, y, m_pictureWidth, rows, GL_BGRA, GL_UNSIGNED_BYTE, m_band.data());
        // The picture and the read-back are both bottom-up with unpadded rows, so band y starts at
        // rowBytes * y in the picture.
        if (std::memcmp(m_band.data(), m_picture.data() + rowBytes * y, rowBytes * rows) != 0)
            return false;
    }
    return true;
}

void wxGLGridWindow::drawPicture(int width, int height) {
    // The context is shared with every other grid window and the drawing
    // code of the cells, so every state glDrawPixels depends on is set here.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelZoom(1.0f, 1.0f);
    setPixelProjection(width, height);
    glRasterPos2i(0, 0);
    glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, m_picture.data());
    glFlush();
}

void wxGLGridWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The device origin of the paint DC is added to the scroll offset inside renderAt.
    const wxPoint origin = dc.GetDeviceOrigin();
    renderAt(origin.x, origin.y);
}

// The whole window is repainted on every resize (full repaint style). The
// kept picture is not dropped here: the toolkit sends size events without a
// change of size (when the window is mapped again, for one), and a paint
// compares the size with the picture's anyway.
void wxGLGridWindow::OnSize(wxSizeEvent&) {}

// Handling the erase event with nothing keeps the toolkit from clearing the canvas before the
// OpenGL paint covers it.
void wxGLGridWindow::OnEraseBackground(wxEraseEvent&) {}

void wxGLGridWindow::OnMouseEvent(wxMouseEvent& event) {
    // Any button press gives this window the keyboard focus, so key events reach the grid through
    // OnKey.
    if (event.ButtonDown(wxMOUSE_BTN_ANY) && FindFocus() != this) SetFocus();
    m_owner->ProcessGridCellMouseEvent(event);
}

void wxGLGridWindow::OnKey(wxKeyEvent& event) {
    // Keys go to the grid's own event handler; when it does not handle them the event is skipped
    // so default processing continues.
    if (!m_owner->GetEventHandler()->ProcessEvent(event)) event.Skip();
}

void wxGLGridWindow::OnFocus(wxFocusEvent& event) {
    if (!m_owner->GetEventHandler()->ProcessEvent(event)) event.Skip();
}
