#include "wxGLGridWindow.h"

#include "GLCheck.h"
#include "wxEnhancedGLCanvas.h"
#include "wxGLGrid.h"
#include "wxGLGridColLabelWindow.h"

#include <GL/gl.h>

namespace {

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
    if (!registry().empty() && (*registry().begin())->m_context) {
        m_context = (*registry().begin())->m_context;
    } else {
        auto context = std::make_shared<wxGLContext>(this);
        if (context->IsOK()) m_context = std::move(context);
    }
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
    registry().erase(this);
}

const std::set<wxGLGridWindow*>& wxGLGridWindow::Registry() {
    return registry();
}

const std::vector<uint8_t>& wxGLGridWindow::GetPicture(int* width, int* height) const {
    if (width) *width = m_pictureWidth;
    if (height) *height = m_pictureHeight;
    return m_picture;
}

void wxGLGridWindow::ScrollWindow(int dx, int, const wxRect*) {
    Refresh(false);
    if (dx != 0 && m_colLabelWin) m_colLabelWin->Refresh(false);
}

bool wxGLGridWindow::Render() {
    return renderAt(0, 0);
}

bool wxGLGridWindow::renderAt(int originX, int originY) {
    if (!m_context || !IsShownOnScreen()) return false;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    if (width <= 0 || height <= 0 || !m_context->SetCurrent(*this)) return false;

    int tx = 0, ty = 0;
    m_owner->CalcScrolledPosition(0, 0, &tx, &ty);
    m_owner->DrawCellWindow(width, height, tx + originX, ty + originY);

    if (m_keepPicture) {
        const int stride = (3 * width + 3) / 4 * 4;
        m_picture.resize(static_cast<size_t>(stride) * height);
        glFlush();
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, m_picture.data());
        m_pictureWidth = width;
        m_pictureHeight = height;
    }
    SwapBuffers();
    BRANDOLIN_GL_CHECK("wxGLGridWindow paint");
    return true;
}

void wxGLGridWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxPoint origin = dc.GetDeviceOrigin();
    renderAt(origin.x, origin.y);
}

// The whole window is repainted on every resize (full repaint style).
void wxGLGridWindow::OnSize(wxSizeEvent&) {}

void wxGLGridWindow::OnEraseBackground(wxEraseEvent&) {}

void wxGLGridWindow::OnMouseEvent(wxMouseEvent& event) {
    if (event.ButtonDown(wxMOUSE_BTN_ANY) && FindFocus() != this) SetFocus();
    m_owner->ProcessGridCellMouseEvent(event);
}

void wxGLGridWindow::OnKey(wxKeyEvent& event) {
    if (!m_owner->GetEventHandler()->ProcessEvent(event)) event.Skip();
}

void wxGLGridWindow::OnFocus(wxFocusEvent& event) {
    if (!m_owner->GetEventHandler()->ProcessEvent(event)) event.Skip();
}
