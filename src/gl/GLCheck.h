#pragma once
// One OpenGL error check for the whole program. BRANDOLIN_GL_CHECK("where")
// reports (to the status log and standard error) every pending OpenGL error with
// the place it was noticed. It is active in debug builds always, and in any
// build when the environment variable BRANDOLIN_GL_CHECK is set to a value
// other than "0" (the test runs set it, so the optimised builds of CI check
// too); otherwise it costs one test of a flag.

/// Drains the OpenGL error queue, reporting each error with `where` (a short
/// description of the call site, may be null). Returns the first error found
/// (GL_NO_ERROR, 0, when there was none). Needs a current context.
unsigned glCheckErrors(const char* where);

/// True when BRANDOLIN_GL_CHECK checks (decided once per process).
bool glCheckEnabled();

/// Number of OpenGL errors glCheckErrors has reported since the process
/// started (tests compare it before and after drawing).
long glErrorsReported();

#define BRANDOLIN_GL_CHECK(where)                                                                  \
    do {                                                                                           \
        if (glCheckEnabled()) (void)glCheckErrors(where);                                          \
    } while (0)
