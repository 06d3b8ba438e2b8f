#pragma once
// One OpenGL error check for the whole program. In debug builds
// BRANDOLIN_GL_CHECK("where") reports (to the status log and standard error)
// every pending OpenGL error with the place it was noticed; in release builds
// it compiles to nothing.

/// Drains the OpenGL error queue, reporting each error with `where` (a short
/// description of the call site, may be null). Returns the first error found
/// (GL_NO_ERROR, 0, when there was none). Needs a current context.
unsigned glCheckErrors(const char* where);

#ifdef NDEBUG
#define BRANDOLIN_GL_CHECK(where) ((void)0)
#else
#define BRANDOLIN_GL_CHECK(where) ((void)glCheckErrors(where))
#endif
