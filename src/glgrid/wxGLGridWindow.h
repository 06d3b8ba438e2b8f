#pragma once
// The OpenGL cell area of a wxGLGrid. Every live cell window is listed in one
// process-wide registry, and each new one shares the OpenGL context of the
// first listed, so display lists (the shared cell font) and textures serve
// every grid.
//
// The window keeps the picture of its last complete drawing. A paint with
// nothing changed since (an expose: another window moved away, a notebook
// page came back) shows that picture again instead of drawing every cell:
// when the back buffer still holds it (read back and compared), it is just
// swapped to the screen; otherwise the kept copy goes back with one
// glDrawPixels first.
// The picture goes stale on Refresh (every change of what the grid shows
// asks for one), on InvalidateCache, on a size change, and whenever the
// size, the scroll position, the row or column geometry, the cursor or a few
// other inputs read at paint time differ from those of the kept picture.

#include "wxEnhancedGLCanvas.h" // SerialGLContext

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

    /// The OpenGL context (shared by all grid windows), or null.
    SerialGLContext* GetContext() const { return m_context.get(); }

    /// Paints the cell area now (with the context made current), as a paint
    /// event does: copies the kept picture back when it is still valid,
    /// otherwise draws the cells and keeps the new picture. False when it
    /// could not paint (no context, not shown, empty client area). Used by
    /// the paint handler, tests and benchmarks.
    bool Render();

    /// Asks for a repaint as the toolkit's Refresh does, and marks the kept
    /// picture stale so that the repaint draws the cells again. Every change
    /// of what the cell area shows (scrolling, sizes, data, selection,
    /// cursor, settings) ends here; RefreshRect comes here too.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    /// Marks the kept picture stale without asking for a repaint: the next
    /// paint, whatever causes it, draws the cells again.
    void InvalidateCache() { m_cacheValid = false; }
    /// True while the kept picture stands for the grid as it is (as far as
    /// the window knows: the next paint may still find that the size or the
    /// scroll position moved).
    bool IsCacheValid() const { return m_cacheValid; }
    /// Number of paints that drew the cells (not counting copies of the kept
    /// picture) since the window was made.
    long GetDrawCount() const { return m_drawCount; }

    /// A copy of the picture of the last complete drawing: RGB, rows
    /// bottom-up, each row padded to a multiple of 4 bytes. Width and height
    /// 0 before the first one. Owned by the window and valid until the next
    /// call; for tests and screenshots (it is converted on every call).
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

    /// What a drawing depends on besides the grid's data and settings: the
    /// window's size and origin and the grid's geometry, cursor and state
    /// read at paint time. A kept picture is shown only for an equal state,
    /// so a change that forgot to ask for a repaint still draws anew.
    struct PaintState {
        int width = 0, height = 0, tx = 0, ty = 0;
        bool enabled = true, gridLines = true, rowSampling = true;
        int rows = 0, cols = 0, colsRight = 0, rowHeight = 0, minRowHeight = 0;
        int cursorRow = -1, cursorCol = -1;
        float floatRowHeight = 0.0f, cellZoom = 0.0f;
        const void* renderer = nullptr;
        bool operator==(const PaintState& other) const;
    };
    PaintState currentState(int width, int height, int tx, int ty) const;

    bool renderAt(int originX, int originY);
    /// Copies the kept picture into the back buffer of a `width` x
    /// `height` window.
    void drawPicture(int width, int height);
    /// Whether the back buffer holds exactly the kept picture.
    bool backBufferHoldsPicture();
    /// Pixel store for reading back: tight rows, nothing skipped.
    static void setPackState();

    wxGLGrid* m_owner;
    wxGLGridColLabelWindow* m_colLabelWin;
    std::shared_ptr<SerialGLContext> m_context;
    bool m_cacheValid = false;
    PaintState m_pictureState;
    long m_drawCount = 0;
    std::vector<uint8_t> m_picture;            // BGRA, rows bottom-up, no padding
    mutable std::vector<uint8_t> m_rgbPicture; // GetPicture's copy
    std::vector<uint8_t> m_band;               // rows of the back buffer being compared
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};
