#pragma once
// Bitmap text for OpenGL: a font face at a pixel height turned into 96
// display lists (characters 32 to 127) with measured advances, plus the small
// GLUT text used for chart labels and captions (GlutText.h).
//
// Any Unicode text is drawn: characters beyond ASCII are rasterised on first
// use, from the face or from another installed font that has them.
//
// Faces are looked up with fontconfig ("Helvetica" resolves to an installed
// sans face; a hyphenated name such as "Helvetica-Narrow" is looked up as
// "Helvetica Narrow") and rasterised with FreeType into glBitmap lists.

#include "TextAlign.h"

#include <map>
#include <string>
#include <vector>

/// One bitmap font, owned by its user (one per use site). Advances and the
/// tallest glyph are measured with FreeType alone when the face or height is
/// set (no OpenGL needed), also for the empty face, so widths and alignment
/// are right from the start. The display lists are built lazily on the first
/// draw (or by setFace/setHeight when a context is current) and rebuilt
/// whenever a draw happens with a different current OpenGL context than the
/// one they were built in. Canvases that share one context (see
/// wxEnhancedGLCanvas) therefore share the lists.
///
/// A face that cannot be found or opened gives advances of 0 and draws
/// nothing; it never fails otherwise.
class GLFont {
public:
    /// Face "" (the desktop's default sans face) at height 24, AlignLeft,
    /// AlignBaseline.
    GLFont();
    /// Face `face` at `height` pixels (the character cell height: ascent plus
    /// descent), AlignLeft, AlignBaseline. Reserves the 96 display lists when
    /// a context is current.
    GLFont(const std::string& face, int height);
    /// Deletes the 96 display lists (when a context is current).
    ~GLFont();
    GLFont(const GLFont&) = delete;
    GLFont& operator=(const GLFont&) = delete;

    /// Changes the face; rebuilds when it differs from the current one.
    void setFace(const std::string& face);
    /// Changes the cell height in pixels; rebuilds when it differs.
    void setHeight(int height);

    const std::string& getFace() const { return faceName; }
    int getHeight() const { return height; }

    /// Width in pixels of UTF-8 `text` drawn with this font: the sum of the
    /// advances of its characters (combining marks and control characters
    /// take none; bytes that are not UTF-8 count as the replacement mark
    /// U+FFFD). 0 for null or empty text. Needs no OpenGL.
    float textWidth(const char* text) const;
    float textWidth(const std::string& text) const { return textWidth(text.c_str()); }

    /// Height in pixels of the tallest glyph (its inked box) over the 96
    /// characters (0 when the face could not be opened).
    float maxHeight() const { return static_cast<float>(tallestGlyph); }

    /// Advance in pixels of character `c` (0 outside 32 to 127).
    int advanceOf(int c) const;

    /// Draws printf-style text with its anchor at (x, y) in the current
    /// model-view coordinates (the raster position goes through the matrix),
    /// shifted by hAlign/vAlign: AlignCentre -width/2, AlignRight -width;
    /// AlignTop -maxHeight, AlignMiddle -maxHeight/2, otherwise the baseline
    /// lies on y. The formatted text is UTF-8, cut at 1023 bytes (on a
    /// character boundary). Characters 32 to 127 come from the display lists;
    /// any other character from the face when it has it, else from the first
    /// installed font (in fontconfig's order for the face) that has it, else
    /// the face's missing-glyph box; bytes that are not UTF-8 show as U+FFFD;
    /// right-to-left runs are drawn in visual order (see visualOrder in
    /// UnicodeText.h); control characters are skipped. Null `format` draws
    /// nothing. Uses the current OpenGL colour as the raster colour is set
    /// by the raster position.
    void draw(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    /// Draw the text's pixels as points instead of bitmaps (default off):
    /// the same pixels in the same colour, but one draw call per text where
    /// the software rasterizer pays dearly for each bitmap. Taken only where
    /// the two cannot differ (no texturing, lighting, fog or depth test);
    /// bitmaps otherwise.
    void setDrawsPoints(bool on) { drawsPoints = on; }
    bool getDrawsPoints() const { return drawsPoints; }

    /// Horizontal alignment (AlignLeft, AlignCentre, AlignRight).
    TextAlign hAlign = AlignLeft;
    /// Vertical alignment (AlignTop, AlignMiddle, AlignBaseline).
    TextAlign vAlign = AlignBaseline;

private:
    /// A character beyond the display lists, rasterised once per face and
    /// height: its advance and its bitmap (rows bottom-up, as glBitmap takes
    /// them; never empty, so the pointer is never null).
    struct Glyph {
        int advance = 0;
        int width = 0;
        int height = 0;
        float xorig = 0, yorig = 0;
        std::vector<unsigned char> bits = std::vector<unsigned char>(1, 0);
    };
    const Glyph& glyph(char32_t c) const;
    int charAdvance(char32_t c) const;

    /// Draws the glyphs of `codes` (count ASCII codes) or of `chars` from
    /// the current raster position as points, as glBitmap would place them,
    /// and moves the raster position on as glBitmap would. False, drawing
    /// nothing, where points could differ from bitmaps.
    bool drawAsPoints(const unsigned char* codes, int count, const std::vector<char32_t>* chars);

    void rebuild();
    void reserveLists();
    void measure();

    /// OpenGL context the lists were last built in (opaque; never
    /// dereferenced), null before the first build.
    const void* device = nullptr;
    /// First of 96 consecutive display lists; 0 while none are reserved.
    unsigned listBase = 0;
    /// Context in which listBase was reserved (opaque).
    const void* listOwner = nullptr;
    std::string faceName;
    int height = 24;
    int tallestGlyph = 0;
    int advance[96] = {};
    /// Characters beyond 32 to 127 met so far (measuring fills it too).
    mutable std::map<char32_t, Glyph> glyphs;
    /// The bitmaps of characters 32 to 127 as the display lists hold them
    /// (filled with the lists).
    std::vector<Glyph> asciiGlyphs;
    bool drawsPoints = false;
    /// Points of the text being drawn (window coordinates), kept for reuse.
    std::vector<float> points;
};
