// main() for tests that need wxWidgets: starts the toolkit on the (virtual) X
// display, runs every test, then shuts the toolkit down. Listing the tests
// needs no display.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/wx.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "GUI tests need an X display (run them through ./test.sh)\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "could not start wxWidgets on display %s\n", std::getenv("DISPLAY"));
        return 1;
    }
    wxTheApp->CallOnInit();
    // What the program keeps in the toolkit's configuration (recent files)
    // stays in memory: tests write nothing into the home folder.
    delete wxConfigBase::Set(new wxFileConfig("brandolin-tests", "", "", "", 0));
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
