/*
 * Draws and measures text with the GLUT Helvetica bitmap fonts: size 10 gives the 10-point font,
 * and any other size gives the 12-point one. initGlutText starts GLUT at most once and caches the
 * outcome, and the drawing and width functions do nothing (width 0) when that start fails.
 */
#include "GlutText.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdlib>

bool initGlutText() {
    // -1 not tried yet, 0 failed, 1 ready. GLUT ends the process when it is
    // used uninitialised or cannot open its display, so both are checked here.
    static int state = -1;
    if (state >= 0) return state == 1;
    // GLUT started elsewhere counts as ready.
    if (glutGet(GLUT_INIT_STATE)) {
        state = 1;
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    // Without a display, failure is cached and GLUT is never tried again.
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

} // namespace

void drawSizedText(float x, float y, const char* text, int size) {
    if (!text || !initGlutText()) return;
    void* font = glutFontFor(size);
    glRasterPos2f(x, y);
    for (const char* p = text; *p; ++p)
        glutBitmapCharacter(font, static_cast<unsigned char>(*p));
}

void drawSmallText(float x, float y, const char* text) {
    drawSizedText(x, y, text, 10);
}

int sizedTextWidth(const char* text, int size) {
    if (!text || !*text || !initGlutText()) return 0;
    void* font = glutFontFor(size);
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += glutBitmapWidth(font, static_cast<unsigned char>(*p));
    return width;
}
