// Entry point: the options that need no display are handled before the toolkit
// starts, so --help works anywhere and a missing display gets a clear message.
#include "AppStartUp.h"
#include "MyApp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppStartOptions options;
    std::string error;
    if (!parseCommandLine(args, &options, &error)) {
        std::fprintf(stderr, "brandolin: %s\n%s", error.c_str(),
                     commandLineUsage("brandolin").c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(commandLineUsage("brandolin").c_str(), stdout);
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "brandolin: no X display (DISPLAY is not set); run it under xvfb-run "
                             "or through ./run.sh\n");
        return 1;
    }
    const int rc = wxEntry(argc, argv);
    if (MyApp::exitStatus() != 0) return MyApp::exitStatus();
    return rc;
}
