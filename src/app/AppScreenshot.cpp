/*
 * Captures a window's pixels by reading its screen rectangle back from the X server, so OpenGL
 * drawing appears as it looks on screen. saveWindowScreenshot raises the window and pumps events
 * so pending paints finish. It then grabs the area and checks whether the picture is a single
 * colour, pumping again and retrying until it has content, before writing a PNG. grabWindowImage
 * grabs once after a single update and yield, with no blank check. Both go through grabScreen,
 * which opens its own display connection per call and turns true-colour pixels into RGB bytes
 * using the image's channel masks.
 */
#include "AppScreenshot.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

namespace {
// Draws what is pending: paint events, idle work, and anything those post.
void pumpEvents(wxWindow* window, int milliseconds) {
    // The body runs at least once, so even zero milliseconds repaints and yields once; each pass
    // sleeps 20 ms, so 500 ms makes up to about 25 passes.
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    do {
        window->Refresh();
        window->Update();
        wxYield();
        if (wxTheApp) wxTheApp->ProcessIdle();
        wxMilliSleep(20);
    } while (wxGetLocalTimeMillis() < end);
}

// One colour channel of a true-colour pixel, scaled to 0..255.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    // ctzl of zero is undefined, so a zero mask must return black before the shift is computed.
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long max = mask >> shift;
    // Example: a 5-bit red mask 0xF800 gives shift 11 and max 31; a channel value of 31 maps to
    // 31*255/31 = 255, and 16 maps to 131.
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

// Reads a rectangle of the root window. The server composes every window into
// the frame buffer, so OpenGL canvases appear as drawn.
bool grabScreen(const wxRect& area, wxImage* image, std::string* error) {
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        *error = "cannot open the X display";
        return false;
    }
    const int screen = DefaultScreen(display.get());
    const int screenW = DisplayWidth(display.get(), screen);
    const int screenH = DisplayHeight(display.get(), screen);
    // A window partly off screen is captured only for its visible part, so the image can be
    // smaller than the window.
    wxRect r = area.Intersect(wxRect(0, 0, screenW, screenH));
    if (r.width <= 0 || r.height <= 0) {
        *error = "the window is not on the screen";
        return false;
    }
    XImage* x = XGetImage(display.get(), RootWindow(display.get(), screen), r.x, r.y,
                          static_cast<unsigned>(r.width), static_cast<unsigned>(r.height),
                          AllPlanes, ZPixmap);
    if (!x) {
        *error = "cannot read the screen";
        return false;
    }
    image->Create(r.width, r.height, false);
    unsigned char* out = image->GetData();
    for (int y = 0; y < r.height; ++y) {
        for (int xx = 0; xx < r.width; ++xx) {
            const unsigned long p = XGetPixel(x, xx, y);
            *out++ = channel(p, x->red_mask);
            *out++ = channel(p, x->green_mask);
            *out++ = channel(p, x->blue_mask);
        }
    }
    XDestroyImage(x);
    return true;
}

bool isBlank(const wxImage& image) {
    const unsigned char* d = image.GetData();
    const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 3; i < n; i += 3)
        if (d[i] != d[0] || d[i + 1] != d[1] || d[i + 2] != d[2]) return false;
    return true;
}
} // namespace

bool saveWindowScreenshot(wxWindow* window, const std::string& fileName, std::string* error) {
    std::string reason;
    if (!window) {
        reason = "no window";
    } else {
        window->Raise();
        pumpEvents(window, 500);
        wxImage image;
        // Ten attempts, and each blank one pumps for 300 ms, so a picture that stays blank is
        // given up after about 3.5 seconds including the first 500 ms.
        for (int attempt = 0; attempt < 10; ++attempt) {
            reason.clear();
            // A failed grab keeps grabScreen's reason and stops retrying at once, since waiting
            // would not make the display readable.
            if (!grabScreen(window->GetScreenRect(), &image, &reason)) break;
            if (!isBlank(image)) break;
            reason = "the picture stayed blank";
            pumpEvents(window, 300);
        }
        if (reason.empty()) {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            // Suppresses the toolkit's own error report for a failed save; the failure is returned
            // through reason instead.
            wxLogNull quiet;
            if (image.SaveFile(wxString::FromUTF8(fileName.c_str()), wxBITMAP_TYPE_PNG))
                return true;
            reason = "cannot write " + fileName;
        }
    }
    if (error) *error = reason;
    return false;
}

bool grabWindowImage(wxWindow* window, wxImage& image, std::string* error) {
    std::string reason;
    if (!window || !window->IsShownOnScreen()) {
        reason = "the view is not on screen";
    } else {
        window->Update();
        wxYield();
        if (grabScreen(window->GetScreenRect(), &image, &reason)) return true;
    }
    if (error) *error = reason;
    return false;
}
