#pragma once
// Reading OpenGL canvases back for tests: pixels of a canvas's cached
// picture, and PNG screenshots so that a failing test leaves a picture to
// look at. Header-only so that any test of the graphical view can include it
// (add tests/graphview/canvas to the include path).

#include "wxEnhancedGLCanvas.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/wx.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace glreadback {

/// An RGB picture with rows bottom-up (row 0 is the bottom of the window), as
/// OpenGL reads pixels.
struct Picture {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return width <= 0 || height <= 0; }
    /// Pixel at column x, row y counted from the bottom; {0,0,0} outside.
    struct Rgb {
        int r = 0, g = 0, b = 0;
    };
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const uint8_t* p = rgb.data() + static_cast<size_t>(y) * stride + 3 * x;
        return {p[0], p[1], p[2]};
    }
};

/// Copy of the canvas's cached picture (empty when it holds none).
inline Picture cachedPicture(const wxEnhancedGLCanvas& canvas) {
    Picture pic;
    const uint8_t* pixels = canvas.GetCachedPixels();
    if (!pixels || !canvas.IsCacheValid()) return pic;
    pic.width = canvas.GetBufferWidth();
    pic.height = canvas.GetBufferHeight();
    pic.stride = canvasImageStride(pic.width);
    pic.rgb.assign(pixels, pixels + static_cast<size_t>(pic.stride) * pic.height);
    return pic;
}

/// What the screen shows in the canvas's client area, grabbed from the X
/// server (OpenGL's front buffer cannot be read back under the software
/// renderer). Empty when the canvas is not shown.
inline Picture screenPicture(wxEnhancedGLCanvas& canvas) {
    Picture pic;
    if (!canvas.IsShownOnScreen()) return pic;
    canvas.GetClientSize(&pic.width, &pic.height);
    if (pic.empty()) return Picture();
    wxPoint origin = canvas.ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(pic.width, pic.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, pic.width, pic.height, &screen, origin.x, origin.y);
    }
    wxImage image = bitmap.ConvertToImage();
    pic.stride = canvasImageStride(pic.width);
    pic.rgb.assign(static_cast<size_t>(pic.stride) * pic.height, 0);
    const unsigned char* in = image.GetData();
    for (int y = 0; y < pic.height; ++y)
        std::copy(in + static_cast<size_t>(pic.height - 1 - y) * 3 * pic.width,
                  in + static_cast<size_t>(pic.height - y) * 3 * pic.width,
                  pic.rgb.begin() + static_cast<size_t>(y) * pic.stride);
    return pic;
}

/// Writes the picture as a PNG (top row first, as images are viewed).
/// Returns false when it could not be written.
inline bool savePng(const Picture& pic, const std::string& path) {
    if (pic.empty()) return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage image(pic.width, pic.height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t* row = pic.rgb.data() + static_cast<size_t>(pic.height - 1 - y) * pic.stride;
        std::copy(row, row + 3 * pic.width, out + static_cast<size_t>(y) * 3 * pic.width);
    }
    return image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}

/// Saves the canvas (cached picture, else the screen) as a PNG; for tests to
/// call when an expectation fails.
inline bool saveCanvasPng(wxEnhancedGLCanvas& canvas, const std::string& path) {
    Picture pic = cachedPicture(canvas);
    if (pic.empty()) pic = screenPicture(canvas);
    return savePng(pic, path);
}

/// Where tests put their pictures: $BRANDOLIN_TEST_SHOTS_DIR when set, else
/// the system's temporary folder; `name` is appended.
inline std::string picturePath(const std::string& name) {
    const char* dir = std::getenv("BRANDOLIN_TEST_SHOTS_DIR");
    std::string path = dir && *dir ? std::string(dir) + "/"
                                   : std::string(wxFileName::GetTempDir().utf8_str()) + "/";
    return path + name;
}

/// Saves the canvas as picturePath(name) and says where on standard error;
/// for a test's tear-down when it failed.
inline void keepPicture(wxEnhancedGLCanvas& canvas, const std::string& name) {
    const std::string path = picturePath(name);
    if (saveCanvasPng(canvas, path))
        std::fprintf(stderr, "picture of the canvas: %s\n", path.c_str());
}

/// Saves the canvas as picturePath(name) when the running test has failed by
/// the time this guard goes out of scope; nothing is written otherwise.
class PictureOnFailure {
public:
    PictureOnFailure(wxEnhancedGLCanvas* canvas, std::string name)
        : m_canvas(canvas), m_name(std::move(name)) {}
    ~PictureOnFailure() {
        if (m_canvas && testing::Test::HasFailure()) keepPicture(*m_canvas, m_name);
    }
    PictureOnFailure(const PictureOnFailure&) = delete;
    PictureOnFailure& operator=(const PictureOnFailure&) = delete;

private:
    wxEnhancedGLCanvas* m_canvas;
    std::string m_name;
};

} // namespace glreadback
