#pragma once
// The OpenGL cell area of a wxGLGrid. Every live cell window is listed in one
// process-wide registry, and each new one shares the OpenGL context of the
// first listed, so display lists (the shared cell font) and textures serve
// every grid.

#include <wx/glcanvas.h>
#include <wx/wx.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class wxGLGrid;
class wxGLGridColLabelWindow;

class wxGLGridWindow : public wxGLCanvas {
public:
    /// Creates the cell area of `grid` (window name "wxGLGridWindow",
    /// full repaint on resize, RGBA double-buffered visual with 8 bits per
    /// channel including alpha) and registers it. Without a usable visual or
    /// context the window paints nothing.
    wxGLGridWindow(wxGLGrid* grid, wxGLGridColLabelWindow* colLabelWin, wxWindowID id,
                   const wxPoint& pos, const wxSize& size);
    /// Leaves the registry; the context lives on while another window uses it.
    ~wxGLGridWindow() override;

    wxGLGrid* GetOwner() const { return m_owner; }
    /// The OpenGL context (shared by all grid windows), or null.
    wxGLContext* GetContext() const { return m_context.get(); }

    /// Paints the cell area now (with the context made current), as a paint
    /// event does. False when it could not draw (no context, not shown, empty
    /// client area). Used by the paint handler, tests and benchmarks.
    bool Render();

    /// When on, every paint first copies the finished picture (RGB, rows
    /// bottom-up, 4-byte aligned rows) before showing it; tests and
    /// benchmarks read it back with GetPicture. Off initially.
    void SetKeepPicture(bool keep) { m_keepPicture = keep; }
    /// The last kept picture; width and height 0 when none.
    const std::vector<uint8_t>& GetPicture(int* width, int* height) const;

    /// Scrolling repaints the whole area (and the label strip when the
    /// scroll is horizontal) instead of moving pixels.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    /// The live cell windows, ordered.
    static const std::set<wxGLGridWindow*>& Registry();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    bool renderAt(int originX, int originY);

    wxGLGrid* m_owner;
    wxGLGridColLabelWindow* m_colLabelWin;
    std::shared_ptr<wxGLContext> m_context;
    bool m_keepPicture = false;
    std::vector<uint8_t> m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};
