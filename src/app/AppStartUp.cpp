#include "AppStartUp.h"

#include "AppBitmaps.h"
#include "AppConfig.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "StatusLog.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/splash.h>

#include <cstdio>

bool parseCommandLine(const std::vector<std::string>& args, AppStartOptions* options,
                      std::string* error) {
    AppStartOptions result;
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
            result.files.push_back(a);
        } else if (a == "--") {
            onlyFiles = true;
        } else if (a == "--verbose" || a == "-v") {
            result.verbose = true;
        } else if (a == "--help" || a == "-h") {
            result.help = true;
        } else if (a == "--screenshot") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                if (error) *error = "--screenshot needs a file name";
                return false;
            }
            result.screenshot = args[++i];
        } else if (a.compare(0, 13, "--screenshot=") == 0) {
            result.screenshot = a.substr(13);
            if (result.screenshot.empty()) {
                if (error) *error = "--screenshot needs a file name";
                return false;
            }
        } else {
            if (error) *error = "unknown option " + a;
            return false;
        }
    }
    if (options) *options = std::move(result);
    return true;
}

std::string commandLineUsage(const std::string& programName) {
    return "Usage: " + programName +
           " [options] [FILE...]\n"
           "Table data visualization: opens each FILE (a SQLite database, or a script of SQL\n"
           "statements) as the File > Open command does.\n"
           "\n"
           "Options:\n"
           "  --verbose          also write every status-line message to standard error\n"
           "  --screenshot PNG   save a picture of the main window once the files are loaded\n"
           "                     and every window is drawn, then exit\n"
           "  --help             show this text and exit\n";
}

void installStatusSink(bool verbose) {
    setStatusSink([verbose](const std::string& message) {
        if (verbose) {
            std::fprintf(stderr, "%s\n", message.c_str());
            std::fflush(stderr);
        }
        if (AppMainFrame* frame = theMainFrame()) {
            if (frame->GetStatusBar())
                wxLogStatus(frame, "%s", wxString::FromUTF8(message.c_str()));
        }
    });
}

AppMainFrame* startApplication(const AppStartOptions& options, const std::string& configFile) {
    const AppConfig& config = AppConfig::load(configFile);
    installStatusSink(options.verbose);

    const AppViews& views = appViews();
    for (const auto* hook : {&views.createVisualizationSettingsRegistry,
                             &views.createTreemapViewRegistry, &views.createScenarioRegistries,
                             &views.registerRendererKinds, &views.createPredefinedScenarios}) {
        if (*hook) (*hook)();
    }

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();

    auto* frame = new AppMainFrame("Brandolin", wxDefaultPosition, wxSize(400, 400));

    if (config.intValue("UI.splashscreen") != 0) {
        wxBitmap splash = loadAppBitmap("bitmaps/splash.png");
        if (splash.IsOk())
            new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2000, frame,
                               wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxSIMPLE_BORDER | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
        wxYield();
    }

    frame->createMenus();
    frame->createStatusLine();
    wxTheApp->SetTopWindow(frame);
    frame->Show(true);
    frame->createOwnedWindows();

    // Someone who names files on the command line wants to see their tables.
    bool loaded = false;
    for (const std::string& file : options.files)
        loaded = frame->openFile(file) || loaded;
    if (loaded)
        frame->showDatabaseView();
    return frame;
}
