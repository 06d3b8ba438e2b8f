/*
 * Creates and tears down a framebuffer object with one RGBA8 colour renderbuffer, through entry
 * points fetched by name with glXGetProcAddressARB. framebufferCalls fills a table of them once
 * per process. The constructor, the destructor and available all go through that table, and do
 * nothing when any entry is missing. The constructor leaves the new framebuffer bound, so drawing
 * done while the object lives lands in the renderbuffer. The destructor binds framebuffer 0 again
 * before deleting.
 */
#include "GLOffscreenBuffer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

namespace {

// The framebuffer entry points, looked up once: they are not part of the
// OpenGL 1.1 the program links against.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // All nine entry points are needed: with only some of them the constructor returns at once and
    // usable() stays false.
    bool ok() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorage &&
               framebufferRenderbuffer && checkFramebufferStatus;
    }
};

// Casts the looked-up address to the exact function-pointer type of the member it fills.
template <class F> void lookUp(F& f, const char* name) {
    f = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const FramebufferCalls& framebufferCalls() {
    // Function-local static, so the lookups run once, on the first call, and every later call gets
    // the same table.
    static const FramebufferCalls calls = [] {
        FramebufferCalls c;
        lookUp(c.genFramebuffers, "glGenFramebuffers");
        lookUp(c.deleteFramebuffers, "glDeleteFramebuffers");
        lookUp(c.bindFramebuffer, "glBindFramebuffer");
        lookUp(c.genRenderbuffers, "glGenRenderbuffers");
        lookUp(c.deleteRenderbuffers, "glDeleteRenderbuffers");
        lookUp(c.bindRenderbuffer, "glBindRenderbuffer");
        lookUp(c.renderbufferStorage, "glRenderbufferStorage");
        lookUp(c.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        lookUp(c.checkFramebufferStatus, "glCheckFramebufferStatus");
        return c;
    }();
    return calls;
}

} // namespace

GLOffscreenBuffer::GLOffscreenBuffer(int width, int height) {
    const FramebufferCalls& gl = framebufferCalls();
    if (!gl.ok()) return;
    // Empties the error queue so that the glGetError below reports only errors raised by the calls
    // that follow.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.genFramebuffers(1, &fbo);
    gl.bindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.genRenderbuffers(1, &colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // True only when no call raised an error and the driver reports the attachment set as
    // complete.
    complete = glGetError() == GL_NO_ERROR &&
               gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

GLOffscreenBuffer::~GLOffscreenBuffer() {
    const FramebufferCalls& gl = framebufferCalls();
    if (!gl.ok()) return;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    // A name that is still 0 was never generated, so it is skipped.
    if (colour) gl.deleteRenderbuffers(1, &colour);
    if (fbo) gl.deleteFramebuffers(1, &fbo);
}

bool GLOffscreenBuffer::available() const {
    return framebufferCalls().ok();
}
