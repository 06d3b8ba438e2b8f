#pragma once
// An off-screen RGBA colour buffer (a framebuffer object) of the current
// OpenGL context: pictures larger than any window are drawn into it with the
// context's own fonts and textures, then read back.

#include <GL/gl.h>

/// Binds a framebuffer of width x height for drawing while it lives; the
/// window's own framebuffer is bound again when it goes. Make the context
/// current first.
class GLOffscreenBuffer {
public:
    GLOffscreenBuffer(int width, int height);
    ~GLOffscreenBuffer();
    GLOffscreenBuffer(const GLOffscreenBuffer&) = delete;
    GLOffscreenBuffer& operator=(const GLOffscreenBuffer&) = delete;

    /// Whether this OpenGL has framebuffer objects at all.
    bool available() const;
    /// Whether the buffer was made and can be drawn into.
    bool usable() const { return complete; }

private:
    GLuint fbo = 0;
    GLuint colour = 0;
    bool complete = false;
};
