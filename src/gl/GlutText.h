#pragma once
// Small bitmap text through GLUT's Helvetica fonts, for chart labels and
// captions. GLUT must be initialised once before any of it is drawn or
// measured: the program calls initGlutText() at start-up; tests call it too.
// The functions below also initialise it on first use when a display is
// available, and do nothing (width 0) when it cannot be initialised, rather
// than letting GLUT end the process. GLUT's fonts have Latin-1 only, so text
// with characters beyond ASCII (UTF-8) is drawn and measured with a FreeType
// font of about the same size instead (GLFont), which needs no GLUT.

/// Initialises GLUT once for the whole process (later calls return the first
/// result). Needs an X display ($DISPLAY); returns false without one.
bool initGlutText();

/// Draws `text` in Helvetica 10 starting at the raster position (x, y) in the
/// current model-view coordinates. Null text draws nothing. Needs a current
/// OpenGL context.
void drawSmallText(float x, float y, const char* text);

/// Draws `text` at (x, y) like drawSmallText, in Helvetica 10 when `size` is
/// 10 and Helvetica 12 for any other size.
void drawSizedText(float x, float y, const char* text, int size);

/// Width in pixels of `text` in the font drawSizedText uses for `size`: the
/// sum of the GLUT widths of its characters. 0 for null or empty text, and 0
/// when GLUT cannot be initialised. Needs no OpenGL context.
int sizedTextWidth(const char* text, int size);
