// main() for tests that need wxWidgets: starts the toolkit on the (virtual) X
// display, runs every test, then shuts the toolkit down. Listing the tests
// needs no display.
//
// A critical message of the toolkit (Gtk-CRITICAL and the like: a window
// given a size it cannot take, a failed assertion inside GTK) fails the test
// that was running when it was printed; one printed outside any test fails
// the run.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/wx.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The few GLib types the log hook needs (GLib's headers are not needed to
// build the tests; the library itself is loaded with the toolkit).
using GLogFunc = void (*)(const char* domain, int level, const char* message, void* data);
using SetDefaultHandler = GLogFunc (*)(GLogFunc handler, void* data);
constexpr int kLogLevelCritical = 1 << 3;
constexpr int kLogLevelWarning = 1 << 4;

GLogFunc g_previousHandler = nullptr;
int g_criticalsOutsideTests = 0;

// A message the tests must never cause: any critical, and GTK's warning about
// drawing with a negative size.
bool mustFail(const char* domain, int level, const char* message) {
    if (level & kLogLevelCritical) return true;
    return (level & kLogLevelWarning) && domain && std::strcmp(domain, "Gtk") == 0 && message &&
           std::strstr(message, "negative") != nullptr;
}

void logHook(const char* domain, int level, const char* message, void* data) {
    if (g_previousHandler) g_previousHandler(domain, level, message, data);
    if (!mustFail(domain, level, message)) return;
    const std::string text = std::string(domain ? domain : "") +
                             ((level & kLogLevelCritical) ? "-CRITICAL: " : "-WARNING: ") +
                             (message ? message : "");
    if (testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "the toolkit printed " << text;
    else {
        ++g_criticalsOutsideTests;
        std::fprintf(stderr, "toolkit message outside any test: %s\n", text.c_str());
    }
}

void installLogHook() {
    auto set =
        reinterpret_cast<SetDefaultHandler>(dlsym(RTLD_DEFAULT, "g_log_set_default_handler"));
    if (set) g_previousHandler = set(logHook, nullptr);
}

} // namespace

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
    installLogHook();
    wxTheApp->CallOnInit();
    // What the program keeps in the toolkit's configuration (recent files)
    // stays in memory: tests write nothing into the home folder.
    delete wxConfigBase::Set(new wxFileConfig("brandolin-tests", "", "", "", 0));
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc != 0 ? rc : (g_criticalsOutsideTests > 0 ? 1 : 0);
}
