#include "GlutText.h"

#include "GLFont.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdlib>

bool initGlutText() {
    // -1 not tried yet, 0 failed, 1 ready. GLUT ends the process when it is
    // used uninitialised or cannot open its display, so both are checked here.
    static int state = -1;
    if (state >= 0) return state == 1;
    if (glutGet(GLUT_INIT_STATE)) {
        state = 1;
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state = 0;
        return false;
    }
    int argc = 1;
    char name[] = "brandolin";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    state = 1;
    return true;
}

namespace {

void* glutFontFor(int size) {
    return size == 10 ? GLUT_BITMAP_HELVETICA_10 : GLUT_BITMAP_HELVETICA_12;
}

bool isAscii(const char* text) {
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

/// GLUT's fonts have Latin-1 only: text with anything beyond ASCII is drawn
/// with a FreeType font of about the same size, which reaches every script
/// the installed fonts have. One per size, made on first use and never
/// destroyed: its display lists may belong to a context that is gone at exit.
GLFont& unicodeFont(int size) {
    static GLFont* small = new GLFont("Helvetica", 11);
    static GLFont* large = new GLFont("Helvetica", 13);
    return size == 10 ? *small : *large;
}

} // namespace

void drawSizedText(float x, float y, const char* text, int size) {
    if (!text) return;
    if (!isAscii(text)) {
        GLFont& font = unicodeFont(size);
        font.hAlign = AlignLeft;
        font.vAlign = AlignBaseline;
        font.draw(x, y, "%s", text);
        return;
    }
    if (!initGlutText()) return;
    void* font = glutFontFor(size);
    glRasterPos2f(x, y);
    for (const char* p = text; *p; ++p)
        glutBitmapCharacter(font, static_cast<unsigned char>(*p));
}

void drawSmallText(float x, float y, const char* text) {
    drawSizedText(x, y, text, 10);
}

int sizedTextWidth(const char* text, int size) {
    if (!text || !*text) return 0;
    if (!isAscii(text)) return static_cast<int>(unicodeFont(size).textWidth(text));
    if (!initGlutText()) return 0;
    void* font = glutFontFor(size);
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += glutBitmapWidth(font, static_cast<unsigned char>(*p));
    return width;
}
