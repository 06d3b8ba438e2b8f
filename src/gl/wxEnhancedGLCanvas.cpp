#include "wxEnhancedGLCanvas.h"

#include "GLCheck.h"
#include "GLProjection.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <map>

namespace {

// RGBA with 8 bits per channel, destination alpha included: compositing the
// software image relies on the alpha OpenGL leaves behind.
int s_attribs[] = {WX_GL_RGBA,
                   WX_GL_DOUBLEBUFFER,
                   WX_GL_MIN_RED,
                   8,
                   WX_GL_MIN_GREEN,
                   8,
                   WX_GL_MIN_BLUE,
                   8,
                   WX_GL_MIN_ALPHA,
                   8,
                   0};
// A display without such a visual still gets a canvas (the software image
// then covers OpenGL's drawing) rather than a failed window.
int s_fallbackAttribs[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, 0};

} // namespace

const int* canvasAttributes() {
    static const int* chosen =
        wxGLCanvas::IsDisplaySupported(s_attribs) ? s_attribs : s_fallbackAttribs;
    return chosen;
}

namespace {

// The graphical views' visual: that of canvasAttributes(), with buffers
// whose swap copies the back buffer to the window and leaves it as it was
// (so that an expose with nothing changed needs no drawing) where the
// display has such a visual (`keeps`).
struct ViewVisual {
    wxGLAttributes attributes;
    bool keeps = false;
};

const ViewVisual& viewVisual() {
    static const ViewVisual chosen = [] {
        const bool full = canvasAttributes() == s_attribs;
        auto base = [full](wxGLAttributes& a) -> wxGLAttributes& {
            a.PlatformDefaults().RGBA().DoubleBuffer();
            if (full) a.MinRGBA(8, 8, 8, 8);
            return a;
        };
        ViewVisual choice;
#if defined(GLX_SWAP_METHOD_OML) && defined(GLX_SWAP_COPY_OML)
        base(choice.attributes);
        choice.attributes.AddAttribute(GLX_SWAP_METHOD_OML);
        choice.attributes.AddAttribute(GLX_SWAP_COPY_OML);
        choice.attributes.EndList();
        choice.keeps = wxGLCanvas::IsDisplaySupported(choice.attributes);
        if (choice.keeps) return choice;
        choice.attributes.Reset();
#endif
        base(choice.attributes).EndList();
        return choice;
    }();
    return chosen;
}

} // namespace

namespace {

uint64_t s_lastSerial = 0;

// The toolkit's handle of each live SerialGLContext that was made current,
// with its serial. A context that dies leaves; a new context that gets the
// same handle enters with its own serial.
std::map<const void*, uint64_t>& serialsByHandle() {
    static std::map<const void*, uint64_t> serials;
    return serials;
}

} // namespace

SerialGLContext::SerialGLContext(wxGLCanvas* canvas)
    : wxGLContext(canvas), m_serial(++s_lastSerial) {}

SerialGLContext::~SerialGLContext() {
    std::map<const void*, uint64_t>& serials = serialsByHandle();
    for (auto it = serials.begin(); it != serials.end();)
        it = it->second == m_serial ? serials.erase(it) : std::next(it);
}

bool SerialGLContext::SetCurrent(const wxGLCanvas& canvas) const {
    if (!wxGLContext::SetCurrent(canvas)) return false;
    if (const void* handle = glXGetCurrentContext()) serialsByHandle()[handle] = m_serial;
    return true;
}

uint64_t SerialGLContext::currentSerial() {
    const void* handle = glXGetCurrentContext();
    if (!handle) return 0;
    const std::map<const void*, uint64_t>& serials = serialsByHandle();
    const auto it = serials.find(handle);
    return it == serials.end() ? 0 : it->second;
}

namespace {

// Stops nested paint and size handling of every canvas (a size event raised
// while painting, a paint raised while laying out).
bool s_inPaintOrSize = false;

class PaintGuard {
public:
    PaintGuard() { s_inPaintOrSize = true; }
    ~PaintGuard() { s_inPaintOrSize = false; }
};

} // namespace

wxBEGIN_EVENT_TABLE(wxEnhancedGLCanvas, wxGLCanvas)
    EVT_SIZE(wxEnhancedGLCanvas::OnSize)
    EVT_PAINT(wxEnhancedGLCanvas::OnPaint)
    EVT_MOUSE_EVENTS(wxEnhancedGLCanvas::OnMouse)
    EVT_ERASE_BACKGROUND(wxEnhancedGLCanvas::OnEraseBackground)
wxEND_EVENT_TABLE()

wxEnhancedGLCanvas::wxEnhancedGLCanvas(wxWindow* parent, wxEnhancedGLCanvas* other, wxWindowID id,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxGLCanvas(parent, viewVisual().attributes, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE,
                 "wxEnhancedGLCanvas"),
      swapKeepsBackBuffer(viewVisual().keeps) {
    if (other && other->glContext) {
        glContext = other->glContext;
    } else {
        auto context = std::make_shared<SerialGLContext>(this);
        if (context->IsOK()) glContext = std::move(context);
    }
}

wxEnhancedGLCanvas::~wxEnhancedGLCanvas() {
    pixels.reset();
}

void wxEnhancedGLCanvas::DrawScene(CanvasImage&) {}

void wxEnhancedGLCanvas::OnSceneResize(int, int) {}

void wxEnhancedGLCanvas::OnSceneMouse(wxMouseEvent&) {}

void wxEnhancedGLCanvas::Redraw() {
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    cacheValid = false;
    resizePending = false;
    OnSceneResize(width, height);
    Refresh(true, nullptr);
}

void wxEnhancedGLCanvas::InvalidateCache() {
    cacheValid = false;
}

const uint8_t* wxEnhancedGLCanvas::GetCachedPixels() const {
    return cachingEnabled ? pixels.get() : nullptr;
}

void wxEnhancedGLCanvas::SetCachingEnabled(bool enabled) {
    if (enabled != cachingEnabled) cacheValid = false;
    cachingEnabled = enabled;
}

bool wxEnhancedGLCanvas::MakeCurrent() {
    if (!glContext || !IsShownOnScreen()) return false;
    // The caller may draw into the back buffer.
    backHoldsCache = false;
    return glContext->SetCurrent(*this);
}

bool wxEnhancedGLCanvas::IsHandlingPaintOrSize() {
    return s_inPaintOrSize;
}

void wxEnhancedGLCanvas::sizeBuffer(bool fill) {
    GetClientSize(&bufferWidth, &bufferHeight);
    sizePixelBuffer(pixels, capacity, canvasImageBytes(bufferWidth, bufferHeight), fill);
}

void wxEnhancedGLCanvas::setupProjection() {
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    setPixelProjection(width, height);
}

void wxEnhancedGLCanvas::OnPaint(wxPaintEvent&) {
    if (s_inPaintOrSize) return;
    PaintGuard guard;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    wxPaintDC dc(this);
    if (!glContext || !IsShownOnScreen() || !glContext->SetCurrent(*this)) return;

    if (!initialised) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        GetClientSize(&width, &height);
        cacheValid = false;
        resizePending = false;
        OnSceneResize(width, height);
        initialised = true;
    }
    applyPendingResize();
    // An empty client area has no projection (glOrtho rejects a zero extent)
    // and nothing to show.
    if (width <= 0 || height <= 0) return;

    // Set on every paint rather than once: the context is shared with other
    // canvases whose code may change the pixel store.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    setupProjection();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    if (cacheValid && pixels) {
        // An expose with nothing changed: when the back buffer still holds
        // the cached picture, swapping shows it again as it is.
        if (!backHoldsCache) {
            glRasterPos2i(0, 0);
            glDrawPixels(bufferWidth, bufferHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.get());
            glFlush();
        }
        SwapBuffers();
        backHoldsCache = swapKeepsBackBuffer;
        BRANDOLIN_GL_CHECK("wxEnhancedGLCanvas cached paint");
        return;
    }

    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    sizeBuffer(true);

    CanvasImage image;
    image.width = bufferWidth;
    image.height = bufferHeight;
    image.stride = canvasImageStride(bufferWidth);
    image.pixels = cachingEnabled ? pixels.get() : nullptr;
    DrawScene(image);

    if (image.written && image.pixels) {
        // The scene may leave a matrix or texturing behind; the image must
        // land at the window's lower left, untextured.
        setupProjection();
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
        glRasterPos2i(0, 0);
        glDrawPixels(image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels);
        glDisable(GL_BLEND);
    }

    if (cachingEnabled) {
        sizeBuffer(false);
        glFlush();
        if (pixels) {
            glReadPixels(0, 0, bufferWidth, bufferHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.get());
            cacheValid = true;
        }
    }
    SwapBuffers();
    backHoldsCache = swapKeepsBackBuffer && cachingEnabled && cacheValid;
    ++paintCount;
    BRANDOLIN_GL_CHECK("wxEnhancedGLCanvas paint");
}

void wxEnhancedGLCanvas::applyPendingResize() {
    if (!resizePending) return;
    resizePending = false;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    OnSceneResize(width, height);
}

void wxEnhancedGLCanvas::OnSize(wxSizeEvent&) {
    if (s_inPaintOrSize) return;
    // The back buffer is made anew for the new size.
    backHoldsCache = false;
    // Only noted here: the scene learns the size at the next paint, which
    // the toolkit gives once per frame however many size events came.
    cacheValid = false;
    resizePending = true;
    Refresh(false);
}

void wxEnhancedGLCanvas::OnMouse(wxMouseEvent& event) {
    // Let the toolkit see the event as well (focus on click and the like).
    event.Skip();
    if (!glContext || !IsShownOnScreen()) return;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    if (width <= 0 || height <= 0 || !glContext->SetCurrent(*this)) return;
    // The pointer is placed on the scene laid out for the present size.
    applyPendingResize();
    setupProjection();
    // What the scene draws now (an outline, say) is no part of the cached
    // picture.
    backHoldsCache = false;
    OnSceneMouse(event);
    SwapBuffers();
    BRANDOLIN_GL_CHECK("wxEnhancedGLCanvas mouse");
}

void wxEnhancedGLCanvas::OnEraseBackground(wxEraseEvent&) {}
