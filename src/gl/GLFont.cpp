#include "GLFont.h"

#include "GLCheck.h"
#include "UnicodeText.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// Saves the client pixel-store state and sets it for glyph bitmaps packed
// byte by byte, most significant bit first; glPopClientAttrib restores it.
void pushTightPixelStore() {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;

// Fonts are looked up and opened once per face name for the whole run: views
// create a font per paint, and fontconfig matching is the slow part.
class FaceCache {
public:
    ~FaceCache() {
        for (auto& entry : faces)
            if (entry.second) FT_Done_Face(entry.second);
        for (auto& entry : files)
            if (entry.second) FT_Done_Face(entry.second);
        for (auto& entry : sorted)
            if (entry.second) FcFontSetDestroy(entry.second);
        if (library) FT_Done_FreeType(library);
    }

    /// The opened face for `name` (null when nothing usable was found).
    FT_Face get(const std::string& name) {
        auto it = faces.find(name);
        if (it != faces.end()) return it->second;
        FT_Face face = open(name);
        faces[name] = face;
        return face;
    }

private:
    FT_Face open(const std::string& name) {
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
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0)
                face = nullptr;
        }
        FcPatternDestroy(match);
        return face;
    }

public:
    /// A face that can draw `c` for text in face `name`: the first of the
    /// fonts fontconfig ranks for that name whose character set holds c,
    /// opened once per file. Null when no installed font has c.
    FT_Face fallback(const std::string& name, char32_t c) {
        auto key = std::make_pair(name, c);
        auto it = fallbacks.find(key);
        if (it != fallbacks.end()) return it->second;
        FT_Face face = findFallback(name, c);
        fallbacks[key] = face;
        return face;
    }

private:
    FT_Face findFallback(const std::string& name, char32_t c) {
        FcFontSet*& set = sorted[name];
        if (!set) {
            std::string family = name.empty() ? std::string("sans-serif") : name;
            std::replace(family.begin(), family.end(), '-', ' ');
            FcPattern* pattern = FcPatternCreate();
            if (!pattern) return nullptr;
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
            FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
            FcPatternDestroy(pattern);
            if (!set) return nullptr;
        }
        for (int i = 0; i < set->nfont; ++i) {
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
                !FcCharSetHasChar(chars, static_cast<FcChar32>(c)))
                continue;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            const std::string path = reinterpret_cast<const char*>(file);
            const std::string fileKey = path + "#" + std::to_string(index);
            auto it = files.find(fileKey);
            FT_Face face = nullptr;
            if (it != files.end()) {
                face = it->second;
            } else {
                if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
                if (library && FT_New_Face(library, path.c_str(), index, &face) != 0)
                    face = nullptr;
                files[fileKey] = face;
            }
            // Colour-only faces (emoji bitmaps) cannot be drawn as bitmaps here.
            if (face && FT_Get_Char_Index(face, c) != 0 && FT_IS_SCALABLE(face)) return face;
        }
        return nullptr;
    }

    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    std::map<std::pair<std::string, char32_t>, FT_Face> fallbacks;
    std::map<std::string, FcFontSet*> sorted;
    std::map<std::string, FT_Face> files;
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

/// `face` sized to a cell of `height` pixels, or null.
FT_Face sizeFace(FT_Face face, int height) {
    if (height <= 0 || !face) return nullptr;
    // The height is that of the character cell (ascent plus descent), so
    // text of height h fits a line of h pixels.
    FT_Size_RequestRec request = {};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(height) << 6;
    if (FT_Request_Size(face, &request) != 0 && FT_Set_Pixel_Sizes(face, 0, height) != 0)
        return nullptr;
    return face;
}

/// The face of `name` sized to a cell of `height` pixels, or null.
FT_Face sizedFace(const std::string& name, int height) {
    if (height <= 0) return nullptr;
    return sizeFace(faceCache().get(name), height);
}

bool loadMonoGlyph(FT_Face face, int c) {
    return FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0 &&
           face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

bool loadMonoGlyphIndex(FT_Face face, FT_UInt index) {
    return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) ==
               0 &&
           face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

bool isAsciiCode(char32_t c) {
    return c >= char32_t(kFirstChar) && c < char32_t(kFirstChar + kCharCount);
}

} // namespace

GLFont::GLFont() : GLFont("", 24) {}

GLFont::GLFont(const std::string& face, int height) : faceName(face), height(height) {
    reserveLists();
    measure();
}

GLFont::~GLFont() {
    if (listBase && listOwner && glXGetCurrentContext() == listOwner)
        glDeleteLists(listBase, kCharCount);
}

void GLFont::reserveLists() {
    const void* context = glXGetCurrentContext();
    if (!context) return;
    GLuint base = glGenLists(kCharCount);
    if (base) {
        listBase = base;
        listOwner = context;
    }
}

void GLFont::setFace(const std::string& face) {
    if (face == faceName) return;
    faceName = face;
    glyphs.clear();
    measure();
    device = nullptr;
    if (glXGetCurrentContext()) rebuild();
}

void GLFont::setHeight(int newHeight) {
    if (newHeight == height) return;
    height = newHeight;
    glyphs.clear();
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
    const char* p = text;
    for (; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80) break;
        width += advanceOf(c);
    }
    if (*p) {
        // Beyond ASCII: every character by its own glyph, measured as it is
        // drawn (a lone combining mark on its dotted circle).
        std::vector<char32_t> chars = decodeUtf8(text, std::strlen(text));
        baseLoneMarks(chars);
        width = 0;
        for (char32_t c : chars)
            width += charAdvance(c);
    }
    return static_cast<float>(width);
}

int GLFont::charAdvance(char32_t c) const {
    if (isAsciiCode(c)) return advance[c - kFirstChar];
    if (c < char32_t(kFirstChar)) return 0; // control characters take no room
    return glyph(c).advance;
}

const GLFont::Glyph& GLFont::glyph(char32_t c) const {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    Glyph& g = glyphs[c];
    // The face itself when it has the character, else the first installed
    // font that has it, else the face's own mark for a missing glyph (a box:
    // visible, unlike nothing).
    FT_Face primary = faceCache().get(faceName);
    FT_Face face = nullptr;
    FT_UInt index = 0;
    if (primary && (index = FT_Get_Char_Index(primary, c)) != 0) {
        face = primary;
    } else if (FT_Face other = faceCache().fallback(faceName, c)) {
        face = other;
        index = FT_Get_Char_Index(other, c);
    } else {
        face = primary;
        index = 0;
    }
    face = sizeFace(face, height);
    if (!face || !loadMonoGlyphIndex(face, index)) return g;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.advance = isCombiningMark(c) ? 0 : static_cast<int>((face->glyph->advance.x + 32) >> 6);
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    const int rowBytes = (g.width + 7) / 8;
    if (g.width > 0 && g.height > 0) {
        g.bits.assign(static_cast<size_t>(rowBytes) * size_t(g.height), 0);
        for (int r = 0; r < g.height; ++r) {
            const unsigned char* src = bitmap.buffer + r * bitmap.pitch;
            if (bitmap.pitch < 0) src = bitmap.buffer + (r - g.height + 1) * bitmap.pitch;
            std::copy(src, src + rowBytes, g.bits.begin() + (g.height - 1 - r) * rowBytes);
        }
    } else {
        g.width = g.height = 0;
    }
    g.bits.resize(std::max<size_t>(g.bits.size(), 1)); // never a null bitmap
    g.xorig = static_cast<float>(-face->glyph->bitmap_left);
    g.yorig = static_cast<float>(g.height - face->glyph->bitmap_top);
    // The primary face keeps the size it is measured at.
    sizedFace(faceName, height);
    return g;
}

void GLFont::measure() {
    std::fill(std::begin(advance), std::end(advance), 0);
    tallestGlyph = 0;
    FT_Face face = sizedFace(faceName, height);
    if (!face) return;
    for (int i = 0; i < kCharCount; ++i) {
        if (!loadMonoGlyph(face, kFirstChar + i)) continue;
        advance[i] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        tallestGlyph = std::max(tallestGlyph, static_cast<int>(face->glyph->bitmap.rows));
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
    pushTightPixelStore();
    std::vector<GLubyte> rows;
    asciiGlyphs.assign(kCharCount, Glyph());
    for (int i = 0; i < kCharCount; ++i) {
        rows.assign(1, 0); // never a null pointer, even for a blank glyph
        GLsizei w = 0, h = 0;
        GLfloat xorig = 0, yorig = 0;
        if (face && loadMonoGlyph(face, kFirstChar + i)) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            w = static_cast<GLsizei>(bitmap.width);
            h = static_cast<GLsizei>(bitmap.rows);
            int rowBytes = (w + 7) / 8;
            if (w > 0 && h > 0) {
                rows.assign(static_cast<size_t>(rowBytes) * h, 0);
                // FreeType rows run top-down, glBitmap rows bottom-up.
                for (int r = 0; r < h; ++r) {
                    const unsigned char* src = bitmap.buffer + r * bitmap.pitch;
                    if (bitmap.pitch < 0) src = bitmap.buffer + (r - h + 1) * bitmap.pitch;
                    std::copy(src, src + rowBytes, rows.begin() + (h - 1 - r) * rowBytes);
                }
            } else {
                w = h = 0;
            }
            xorig = static_cast<GLfloat>(-face->glyph->bitmap_left);
            yorig = static_cast<GLfloat>(h - face->glyph->bitmap_top);
        }
        glNewList(listBase + i, GL_COMPILE);
        glBitmap(w, h, xorig, yorig, static_cast<GLfloat>(advance[i]), 0, rows.data());
        glEndList();
        Glyph& kept = asciiGlyphs[size_t(i)];
        kept.advance = advance[i];
        kept.width = w;
        kept.height = h;
        kept.xorig = xorig;
        kept.yorig = yorig;
        kept.bits = rows;
    }
    glPopClientAttrib();
    BRANDOLIN_GL_CHECK("GLFont rebuild");
}

void GLFont::draw(float x, float y, const char* format, ...) {
    if (!format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    size_t length = std::strlen(text);
    if (size_t(n) >= sizeof text) {
        // Cut: drop a character the cut went through rather than show a mark.
        size_t lead = length;
        while (lead > 0 && length - lead < 4 &&
               (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (lead - 1 + need > length) length = lead - 1;
        }
    }
    // Plain ASCII, the common case of table cells, goes straight to the
    // display lists without decoding.
    bool onlyAscii = true;
    for (size_t i = 0; i < length && onlyAscii; ++i)
        onlyAscii = static_cast<unsigned char>(text[i]) < 0x80;
    GLubyte codes[sizeof text];
    int count = 0;
    int width = 0;
    std::vector<char32_t> chars;
    if (onlyAscii) {
        for (size_t i = 0; i < length; ++i) {
            const int c = static_cast<unsigned char>(text[i]);
            if (c < kFirstChar || c >= kFirstChar + kCharCount) continue;
            codes[count++] = static_cast<GLubyte>(c);
            width += advance[c - kFirstChar];
        }
    } else {
        chars = decodeUtf8(text, length);
        baseLoneMarks(chars);
        visualOrder(chars);
        for (char32_t c : chars)
            width += charAdvance(c);
    }

    if (!glXGetCurrentContext()) return;
    if (device != glXGetCurrentContext()) rebuild();
    if (!listBase || device != glXGetCurrentContext()) return;

    float dx = 0, dy = 0;
    if (hAlign == AlignCentre)
        dx = -width / 2.0f;
    else if (hAlign == AlignRight)
        dx = static_cast<float>(-width);
    if (vAlign == AlignTop)
        dy = -static_cast<float>(tallestGlyph);
    else if (vAlign == AlignMiddle)
        dy = -tallestGlyph / 2.0f;

    glRasterPos2f(x + dx, y + dy);
    if (drawsPoints && drawAsPoints(codes, count, onlyAscii ? nullptr : &chars)) return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(listBase - kFirstChar);
    if (onlyAscii) {
        glCallLists(count, GL_UNSIGNED_BYTE, codes);
    } else {
        pushTightPixelStore();
        for (char32_t c : chars) {
            if (isAsciiCode(c)) {
                const GLubyte code = static_cast<GLubyte>(c);
                glCallLists(1, GL_UNSIGNED_BYTE, &code);
            } else if (c >= char32_t(kFirstChar)) {
                const Glyph& g = glyph(c);
                glBitmap(g.width, g.height, g.xorig, g.yorig, static_cast<GLfloat>(g.advance), 0,
                         g.bits.data());
            }
        }
        glPopClientAttrib();
    }
    glPopAttrib();
}

bool GLFont::drawAsPoints(const unsigned char* codes, int count,
                          const std::vector<char32_t>* chars) {
    if (asciiGlyphs.size() != size_t(kCharCount)) return false;
    // Where a bitmap's fragments would be textured, lit or depth tested,
    // points might come out otherwise.
    if (glIsEnabled(GL_TEXTURE_1D) || glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_LIGHTING) ||
        glIsEnabled(GL_FOG) || glIsEnabled(GL_DEPTH_TEST))
        return false;
    GLint valid = 0;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    // A bitmap at an invalid raster position draws nothing and moves nothing.
    if (!valid) return true;
    GLfloat raster[4], colour[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);

    // Each glyph as glBitmap places it: its lower left pixel at the floor of
    // the raster position (plus the small epsilon the rasterizer adds) less
    // its origin, then the raster position moves on by its advance, in
    // single precision as the raster position is kept.
    points.clear();
    float penX = raster[0];
    const float penY = raster[1];
    auto add = [&](const Glyph& g) {
        if (g.width > 0 && g.height > 0) {
            const int x0 = static_cast<int>(std::floor(penX + 0.0001f - g.xorig));
            const int y0 = static_cast<int>(std::floor(penY + 0.0001f - g.yorig));
            const int rowBytes = (g.width + 7) / 8;
            for (int r = 0; r < g.height; ++r) {
                const unsigned char* row = g.bits.data() + size_t(r) * size_t(rowBytes);
                for (int c = 0; c < g.width; ++c) {
                    if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
                    points.push_back(float(x0 + c) + 0.5f);
                    points.push_back(float(y0 + r) + 0.5f);
                }
            }
        }
        penX += static_cast<float>(g.advance);
    };
    if (!chars) {
        for (int i = 0; i < count; ++i)
            add(asciiGlyphs[size_t(codes[i] - kFirstChar)]);
    } else {
        for (char32_t c : *chars) {
            if (isAsciiCode(c))
                add(asciiGlyphs[size_t(c) - kFirstChar]);
            else if (c >= char32_t(kFirstChar))
                add(glyph(c));
        }
    }

    if (!points.empty()) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_TRANSFORM_BIT);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1,
                1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glPointSize(1.0f);
        glDisable(GL_POINT_SMOOTH);
        glColor4fv(colour);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_EDGE_FLAG_ARRAY);
        glDisableClientState(GL_INDEX_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, points.data());
        glDrawArrays(GL_POINTS, 0, GLsizei(points.size() / 2));
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
    }
    // The raster position ends where the bitmaps would have left it.
    static const GLubyte none = 0;
    glBitmap(0, 0, 0, 0, penX - raster[0], 0, &none);
    return true;
}
