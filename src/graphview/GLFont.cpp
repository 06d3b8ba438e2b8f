/*
 * Draws ASCII text in OpenGL from FreeType glyphs found through fontconfig. Opened faces are kept
 * in one cache for the whole run. Each GLFont measures the advances of characters 32 to 127 once
 * per face and height, and compiles one glBitmap display list per character in the current GLX
 * context. listOwner is the context that reserved the lists, and device is the context they were
 * last built in. draw rebuilds the lists lazily whenever the current context is not device, so
 * setFace and setHeight only need to clear device.
 */
#include "GLFont.h"

#include "GLCheck.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Characters below 32 or from 128 up have no list and an advance of 0.
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;

// Fonts are looked up and opened once per face name for the whole run: views
// create a font per paint, and fontconfig matching is the slow part.
class FaceCache {
public:
    // Runs at program exit, since the cache is a function-local static; the faces are closed
    // before the library they were opened from.
    ~FaceCache() {
        for (auto& entry : faces)
            if (entry.second) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
    }

    /// The opened face for `name` (null when nothing usable was found).
    FT_Face get(const std::string& name) {
        // A failed lookup is cached as null as well, so a missing font is matched only once.
        auto it = faces.find(name);
        if (it != faces.end()) return it->second;
        FT_Face face = open(name);
        faces[name] = face;
        return face;
    }

private:
    FT_Face open(const std::string& name) {
        // The library is created on the first open; if that fails, library stays null and the next
        // open tries again.
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return nullptr;
        }
        std::string family = name.empty() ? std::string("sans-serif") : name;
        // fontconfig knows "Helvetica Narrow" but not the hyphenated spelling
        // some callers use.
        std::replace(family.begin(), family.end(), '-', ' ');

        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return nullptr;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // The config and default substitutions fill in what the pattern leaves out, so FcFontMatch
        // has a complete pattern to match against; the match is a separate pattern and is
        // destroyed on its own below.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        FT_Face face = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // FC_INDEX picks the face inside a collection file; index stays 0 when the match has
            // none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0)
                face = nullptr;
        }
        FcPatternDestroy(match);
        return face;
    }

    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

/// The face of `name` sized to a cell of `height` pixels, or null.
FT_Face sizedFace(const std::string& name, int height) {
    if (height <= 0) return nullptr;
    FT_Face face = faceCache().get(name);
    if (!face) return nullptr;
    // The height is that of the character cell (ascent plus descent), so
    // text of height h fits a line of h pixels.
    FT_Size_RequestRec request = {};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // The size is in 26.6 fixed point, so a height of 24 becomes 24 << 6 = 1536. The font is
    // rejected only when both this request and the plain pixel-size call fail.
    request.height = static_cast<FT_Long>(height) << 6;
    if (FT_Request_Size(face, &request) != 0 && FT_Set_Pixel_Sizes(face, 0, height) != 0)
        return nullptr;
    return face;
}

// Only one-bit bitmaps are accepted, because glBitmap takes one bit per pixel.
bool loadMonoGlyph(FT_Face face, int c) {
    return FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0 &&
           face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

} // namespace

GLFont::GLFont() : GLFont("", 24) {}

GLFont::GLFont(const std::string& face, int height) : faceName(face), height(height) {
    reserveLists();
    measure();
}

// Lists are deleted only while the context that reserved them is current; otherwise they are left
// to that context.
GLFont::~GLFont() {
    if (listBase && listOwner && glXGetCurrentContext() == listOwner)
        glDeleteLists(listBase, kCharCount);
}

void GLFont::reserveLists() {
    const void* context = glXGetCurrentContext();
    if (!context) return;
    // glGenLists returns 0 on failure, and then listBase and listOwner keep their old values.
    GLuint base = glGenLists(kCharCount);
    if (base) {
        listBase = base;
        listOwner = context;
    }
}

void GLFont::setFace(const std::string& face) {
    if (face == faceName) return;
    faceName = face;
    measure();
    // Clearing device makes the next draw rebuild, even when no context is current now.
    device = nullptr;
    if (glXGetCurrentContext()) rebuild();
}

void GLFont::setHeight(int newHeight) {
    if (newHeight == height) return;
    height = newHeight;
    measure();
    device = nullptr;
    if (glXGetCurrentContext()) rebuild();
}

int GLFont::advanceOf(int c) const {
    if (c < kFirstChar || c >= kFirstChar + kCharCount) return 0;
    return advance[c - kFirstChar];
}

float GLFont::textWidth(const char* text) const {
    if (!text) return 0.0f;
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += advanceOf(static_cast<unsigned char>(*p));
    return static_cast<float>(width);
}

void GLFont::measure() {
    std::fill(std::begin(advance), std::end(advance), 0);
    m_maxHeight = 0;
    FT_Face face = sizedFace(faceName, height);
    if (!face) return;
    for (int i = 0; i < kCharCount; ++i) {
        if (!loadMonoGlyph(face, kFirstChar + i)) continue;
        // Rounds the 26.6 advance to whole pixels: 870 (about 13.6 px) gives (870 + 32) >> 6 = 14.
        // m_maxHeight is the tallest glyph bitmap and is used by draw for vertical alignment.
        advance[i] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        m_maxHeight = std::max(m_maxHeight, static_cast<int>(face->glyph->bitmap.rows));
    }
}

void GLFont::rebuild() {
    const void* context = glXGetCurrentContext();
    if (!context) return;
    // Lists reserved in another (unshared) context mean nothing here; that
    // context keeps and frees its own.
    if (!listBase || listOwner != context) reserveLists();
    if (!listBase || listOwner != context) return;
    device = context;

    FT_Face face = sizedFace(faceName, height);
    // The unpack state is set so that glBitmap reads tightly packed rows of rowBytes bytes, and it
    // is pushed first so the caller's state comes back afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    std::vector<GLubyte> rows;
    for (int i = 0; i < kCharCount; ++i) {
        // With a null face or an unloadable glyph, the list still gets an empty bitmap, so the
        // character moves the raster position by its advance.
        rows.assign(1, 0); // never a null pointer, even for a blank glyph
        GLsizei w = 0, h = 0;
        GLfloat xorig = 0, yorig = 0;
        if (face && loadMonoGlyph(face, kFirstChar + i)) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            w = static_cast<GLsizei>(bitmap.width);
            h = static_cast<GLsizei>(bitmap.rows);
            // Bits rounded up to whole bytes: a 10-pixel-wide glyph gives 2 bytes per row.
            int rowBytes = (w + 7) / 8;
            if (w > 0 && h > 0) {
                rows.assign(static_cast<size_t>(rowBytes) * h, 0);
                // FreeType rows run top-down, glBitmap rows bottom-up.
                for (int r = 0; r < h; ++r) {
                    const unsigned char* src = bitmap.buffer + r * bitmap.pitch;
                    if (bitmap.pitch < 0) src = bitmap.buffer + (r - h + 1) * bitmap.pitch;
                    // Copies only rowBytes of each source row, so the padding in the pitch is
                    // dropped.
                    std::copy(src, src + rowBytes, rows.begin() + (h - 1 - r) * rowBytes);
                }
            } else {
                w = h = 0;
            }
            xorig = static_cast<GLfloat>(-face->glyph->bitmap_left);
            // glBitmap puts the bitmap's lower left at the raster position minus (xorig, yorig);
            // for example h = 12 and bitmap_top = 10 give yorig = 2, which puts two rows below the
            // baseline.
            yorig = static_cast<GLfloat>(h - face->glyph->bitmap_top);
        }
        glNewList(listBase + i, GL_COMPILE);
        // The raster advance comes from measure, so measure must run for the same face and height
        // before the lists are built.
        glBitmap(w, h, xorig, yorig, static_cast<GLfloat>(advance[i]), 0, rows.data());
        glEndList();
    }
    glPopClientAttrib();
    BRANDOLIN_GL_CHECK("GLFont rebuild");
}

void GLFont::draw(float x, float y, const char* format, ...) {
    if (!format) return;
    char text[256];
    va_list args;
    va_start(args, format);
    // Formatted text longer than 255 characters is cut off by vsnprintf.
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    // Keep only the characters that have a list; vsnprintf already cut the
    // text to the buffer.
    GLubyte codes[256];
    int length = 0;
    int width = 0;
    for (const char* p = text; *p; ++p) {
        int c = static_cast<unsigned char>(*p);
        if (c < kFirstChar || c >= kFirstChar + kCharCount) continue;
        codes[length++] = static_cast<GLubyte>(c);
        width += advance[c - kFirstChar];
    }

    // The text is measured first, but nothing is drawn without a current context or without lists
    // built in it.
    if (!glXGetCurrentContext()) return;
    if (device != glXGetCurrentContext()) rebuild();
    if (!listBase || device != glXGetCurrentContext()) return;

    float dx = 0, dy = 0;
    // Left and baseline need no shift; centre and right move left by half or all of the width, and
    // top and middle move down by all or half of m_maxHeight.
    if (hAlign == AlignCentre)
        dx = -width / 2.0f;
    else if (hAlign == AlignRight)
        dx = static_cast<float>(-width);
    if (vAlign == AlignTop)
        dy = -static_cast<float>(m_maxHeight);
    else if (vAlign == AlignMiddle)
        dy = -m_maxHeight / 2.0f;

    glRasterPos2f(x + dx, y + dy);
    glPushAttrib(GL_LIST_BIT);
    // With the base offset by 32, character code c calls list listBase + c - 32; pushing
    // GL_LIST_BIT restores the caller's list base.
    glListBase(listBase - kFirstChar);
    glCallLists(length, GL_UNSIGNED_BYTE, codes);
    glPopAttrib();
}
