/*
 * Keeps an RGBA image in memory and turns it into an OpenGL texture on demand, tagging the texture
 * with the serial of the context it was made in. Draw calls Upload, which makes a new texture
 * whenever the current serial differs from the stored one. Resize, SetPixels and Release drop the
 * texture, deleting it only when its own context is current. ForgetUpload drops it with no OpenGL
 * call at all.
 */
#include "GLTexture.h"

#include "wxEnhancedGLCanvas.h"

#include <GL/gl.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>

namespace {

// Serial of the current SerialGLContext; Upload treats 0 as no context and uploads nothing.
uint64_t currentContext() {
    return SerialGLContext::currentSerial();
}

} // namespace

GLTexture::~GLTexture() {
    if (m_uploaded && m_context && m_context == currentContext()) glDeleteTextures(1, &m_name);
}

void GLTexture::ForgetUpload() {
    m_uploaded = false;
    m_name = 0;
    m_context = 0;
}

void GLTexture::Release() {
    if (m_uploaded && m_context && m_context == currentContext()) glDeleteTextures(1, &m_name);
    ForgetUpload();
}

void GLTexture::Resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w != m_width || h != m_height) {
        m_width = w;
        m_height = h;
        // Four bytes per pixel, all zero: a 3 x 2 image holds 24 bytes.
        m_pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    if (m_uploaded && m_context == currentContext()) glDeleteTextures(1, &m_name);
    ForgetUpload();
}

void GLTexture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    // Drops any upload and sets the size to 0, so the new pixels are uploaded on the next Draw.
    Resize(0, 0);
    m_width = std::max(0, w);
    m_height = std::max(0, h);
    m_pixels = std::move(rgba);
    // Pads with zeros or cuts, so the buffer holds exactly w * h * 4 bytes: a 2 x 1 image given 5
    // bytes ends up with 8.
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4, 0);
}

bool GLTexture::Load(const std::string& path, bool flip) {
    // LoadFile with wxBITMAP_TYPE_PNG needs the PNG handler registered; it is added on first need.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxString file(path);
    if (file.empty()) return false;
    // Suppresses wx log messages while loading; a failure shows only as the false return.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(file, wxBITMAP_TYPE_PNG) || !image.IsOk()) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int y = 0; y < h; ++y) {
        // With flip, file row 0 goes to the last row: for h = 4, rows 0 to 3 land in rows 3 to 0.
        const int dy = flip ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const size_t s = static_cast<size_t>(y) * w + x;
            uint8_t* d = &rgba[(static_cast<size_t>(dy) * w + x) * 4];
            d[0] = rgb[s * 3];
            d[1] = rgb[s * 3 + 1];
            d[2] = rgb[s * 3 + 2];
            // Without an alpha channel, pixel (10, 10, 10) sums to 30 and becomes transparent,
            // while (20, 10, 5) sums to 35 and stays opaque.
            d[3] = alpha ? alpha[s] : (d[0] + d[1] + d[2] >= 32 ? 255 : 0);
        }
    }
    SetPixels(w, h, std::move(rgba));
    return true;
}

void GLTexture::Upload() {
    const uint64_t context = currentContext();
    if (m_uploaded && m_context == context) return;
    // A texture of another context is not deleted here: that context may be
    // gone, and a name of it means nothing in this one.
    ForgetUpload();
    if (!context || m_width <= 0 || m_height <= 0) return;
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are read byte-packed, matching m_pixels, which has no padding between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    m_uploaded = true;
    m_context = context;
}

void GLTexture::Draw(float x, float y, float w, float h) {
    if (m_width <= 0 || m_height <= 0) return;
    if (w == -1) w = static_cast<float>(m_width);
    if (h == -1) h = static_cast<float>(m_height);
    Upload();
    if (!m_uploaded) return;
    // GL_MODULATE multiplies each texel by the current colour, so glColor tints or fades the
    // image.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // Pixel row 0 maps to the edge at y and the last row to the edge at y + h.
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}
