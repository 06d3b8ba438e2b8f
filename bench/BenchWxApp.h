#pragma once
// Starting and ending the toolkit in the benchmark programs that open windows.

#include <wx/wx.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

/// Starts wxWidgets with a plain application object for the program `argv0`
/// (its own arguments are not passed on). False, with the reason on stderr,
/// when there is no X display or the toolkit does not start; then nothing
/// needs ending.
inline bool startWx(const char* argv0) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s needs an X display (run it through xvfb-run)\n", argv0);
        return false;
    }
    wxApp::SetInstance(new wxApp);
    static char* wxArgv[] = {const_cast<char*>(argv0), nullptr};
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "could not start wxWidgets\n");
        return false;
    }
    wxTheApp->CallOnInit();
    return true;
}

/// Ends what startWx started.
inline void endWx() {
    wxTheApp->OnExit();
    wxEntryCleanup();
}

} // namespace bench
