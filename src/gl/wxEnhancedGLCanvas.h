#pragma once
// The OpenGL drawing surface under every graphical view.
//
// On top of wxGLCanvas it sets up a 2-D pixel projection before every
// drawing (origin at the lower left, y upwards, one unit a pixel), keeps the
// last complete drawing as a pixel cache so that exposes and mouse overlays
// cost one glDrawPixels at most (an expose right after a drawing only swaps,
// where the display keeps the back buffer through a swap), and composites a software RGB image
// (CanvasImage) that scene code may fill under whatever OpenGL draws. Subclasses draw through
// DrawScene, react to size changes through OnSceneResize and to the mouse through OnSceneMouse.

#include "CanvasImage.h"

#include <wx/glcanvas.h>
#include <wx/wx.h>

#include <cstdint>
#include <memory>

/// The attribute list of the program's OpenGL canvases (graphical views and
/// the grids): RGBA with 8 bits per channel and destination alpha,
/// double-buffered, or a plain RGBA visual on a display without one. Chosen
/// once; needs the display.
const int* canvasAttributes();

/// The OpenGL context of the program's canvases, with a serial number that no
/// other context of the run ever gets. Objects that keep something inside a
/// context (textures, display lists) remember the serial rather than the
/// context's address: a context made after another one died may well get the
/// same address, and must not be taken for the old one.
class SerialGLContext : public wxGLContext {
public:
    /// A new context for `canvas`'s visual (see wxGLContext); serials start at
    /// 1 and grow by one per context.
    explicit SerialGLContext(wxGLCanvas* canvas);
    /// Forgets the serial: currentSerial() no longer reports it.
    ~SerialGLContext() override;
    SerialGLContext(const SerialGLContext&) = delete;
    SerialGLContext& operator=(const SerialGLContext&) = delete;

    /// This context's serial number (never 0).
    uint64_t serial() const { return m_serial; }
    /// Makes the context current on `canvas`, as wxGLContext does, and notes
    /// that it is the current one.
    bool SetCurrent(const wxGLCanvas& canvas) const override;

    /// The serial of the OpenGL context current on this thread, or 0 when
    /// none is or it was not made current through a SerialGLContext (GUI
    /// thread only).
    static uint64_t currentSerial();

private:
    uint64_t m_serial;
};

class wxEnhancedGLCanvas : public wxGLCanvas {
public:
    /// Creates the canvas as a child of `parent` with `style` plus
    /// wxFULL_REPAINT_ON_RESIZE, the window name "wxEnhancedGLCanvas" and an
    /// RGBA, double-buffered visual with 8 bits per channel including
    /// destination alpha (the compositing needs it), whose swap keeps the
    /// back buffer where the display has one. With `other` the new
    /// canvas uses the same OpenGL context as `other` (display lists and
    /// textures are common); the context lives as long as any canvas using
    /// it. Without a usable visual the canvas has no context and every paint
    /// and mouse event is a no-op.
    wxEnhancedGLCanvas(wxWindow* parent, wxEnhancedGLCanvas* other = nullptr,
                       wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0);
    /// Frees the pixel buffer; releases this canvas's share of the context.
    ~wxEnhancedGLCanvas() override;

    /// Draws the whole scene. Called from the paint handler with the context
    /// current, the pixel projection set up and the colour buffer cleared to
    /// white with destination alpha 0. `image` is the client-sized software
    /// image (pixels null when caching is off); set image.written after
    /// writing into it. Does nothing here.
    virtual void DrawScene(CanvasImage& image);

    /// The drawable area is now `width` x `height` pixels. Called by Redraw,
    /// once before the first drawing, and after size events: not from the
    /// size handler itself but once at the next paint (or mouse event) for
    /// the size the window has then, so that a stream of size events while
    /// the user drags the window's border costs one layout and one drawing
    /// per painted frame, not one per event. No context is guaranteed to be
    /// current. Does nothing here.
    virtual void OnSceneResize(int width, int height);

    /// A mouse event, called with the context current and the projection set
    /// up; whatever it draws is shown at once (the back buffer is swapped
    /// after it returns). Does nothing here.
    virtual void OnSceneMouse(wxMouseEvent& event);

    /// Reads the client size, marks the cache stale, calls OnSceneResize and
    /// refreshes the whole window. Every settings change of a view ends here.
    void Redraw();

    /// Marks the cache stale without refreshing; the next paint draws the
    /// scene again.
    void InvalidateCache();

    /// The cached picture (RGB, rows bottom-up, stride canvasImageStride of
    /// the buffer width) when caching is enabled, else null. Owned by the
    /// canvas; valid until the next paint or size change.
    const uint8_t* GetCachedPixels() const;
    /// Width and height in pixels of the cached picture.
    int GetBufferWidth() const { return bufferWidth; }
    int GetBufferHeight() const { return bufferHeight; }
    /// Allocated size of the pixel buffer in bytes (-1 before the first
    /// sizing).
    int GetBufferCapacity() const { return capacity; }

    /// True while the pixel buffer holds the last complete drawing; paints
    /// then only copy it to the screen.
    bool IsCacheValid() const { return cacheValid; }
    /// Whether a buffer swap leaves the back buffer as it was on this
    /// canvas's visual (so an expose right after a drawing only swaps).
    bool SwapKeepsBackBuffer() const { return swapKeepsBackBuffer; }
    /// Number of complete scene drawings so far (never reset).
    int GetPaintCount() const { return paintCount; }

    /// Whether complete drawings are stored in the pixel buffer (default
    /// true). Without caching every paint draws the scene and the image
    /// handed to DrawScene has no pixels.
    void SetCachingEnabled(bool enabled);

    /// The OpenGL context of this canvas (shared with the canvas it was
    /// created with), or null when none could be made. Owned by the canvases
    /// that use it.
    SerialGLContext* GetContext() const { return glContext.get(); }

    /// Makes the context current on this canvas when the window is shown.
    /// Returns false when there is no context or the window is not shown yet.
    bool MakeCurrent();

    /// True while any canvas of the process is inside its paint or size
    /// handling (a nested paint or size event is dropped then).
    static bool IsHandlingPaintOrSize();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    /// Identity matrices, glOrtho(0, w, 0, h, -1, 1) and the viewport for
    /// the current client size.
    void setupProjection();
    /// Sizes the pixel buffer for the current client size; `fill` whitens it.
    void sizeBuffer(bool fill);

    /// Calls OnSceneResize for the present client size when a size event
    /// asked for it since the last call.
    void applyPendingResize();

    bool initialised = false;
    bool resizePending = false;
    bool cacheValid = false;
    /// The back buffer holds exactly the cached picture: an expose with
    /// nothing changed only swaps. Set by the paints that leave it so,
    /// cleared by anything that may draw into it or make it anew.
    bool backHoldsCache = false;
    bool cachingEnabled = true;
    std::unique_ptr<uint8_t[]> pixels;
    int capacity = -1;
    int bufferWidth = 0;
    int bufferHeight = 0;
    int paintCount = 0;

    std::shared_ptr<SerialGLContext> glContext;
    /// The visual's buffer swap copies the back buffer to the window and
    /// leaves it as it was (chosen so where the display allows).
    const bool swapKeepsBackBuffer;

    wxDECLARE_EVENT_TABLE();
};
