/*
 * Drains and reports the OpenGL error queue. The switch turns error codes into names for messages.
 * A file-level counter totals every reported error. The enabled flag is fixed on first call in
 * optimised builds.
 */
#include "GLCheck.h"

#include "StatusLog.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* glErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        // Codes outside the listed ones share this name; the hex value is printed beside it.
        return "unknown OpenGL error";
    }
}

long s_errorsReported = 0;

} // namespace

bool glCheckEnabled() {
#ifdef NDEBUG
    static const bool enabled = [] {
        const char* v = std::getenv("BRANDOLIN_GL_CHECK");
        // For example "1" enables checks, while unset, empty or "0" disables them.
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return enabled;
#else
    // Debug builds check always, ignoring the environment.
    return true;
#endif
}

long glErrorsReported() {
    return s_errorsReported;
}

unsigned glCheckErrors(const char* where) {
    GLenum first = GL_NO_ERROR;
    // The queue holds at most one error per kind; the bound guards against a
    // driver that keeps answering with an error (no context current).
    for (int i = 0; i < 16; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        // Only the first error is returned, but every one drained is counted and reported.
        if (first == GL_NO_ERROR) first = error;
        ++s_errorsReported;
        std::fprintf(stderr, "OpenGL error %s (0x%x) at %s\n", glErrorName(error), error,
                     where ? where : "?");
        // Each error goes to both standard error and the status log.
        statusLog("OpenGL error %s at %s", glErrorName(error), where ? where : "?");
    }
    return first;
}
