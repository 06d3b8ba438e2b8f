/*
 * Turns the argument list into AppStartOptions, builds the usage text, routes status messages to
 * the status line and standard error, and runs the start-up sequence that creates and shows the
 * main frame. parseCommandLine reads the arguments once into a local result, then checks which
 * options depend on others. It copies the result out only when everything passed, so a failing
 * parse leaves *options untouched. startApplication needs the toolkit's application object and the
 * GUI thread. It installs the status sink before building anything, shows the frame, and only then
 * queues the file loads, whose callbacks share one flag so the database view is shown once.
 */
#include "AppStartUp.h"

#include "AppBitmaps.h"
#include "AppConfig.h"
#include "AppExportCommands.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "AppWindowPlace.h"
#include "StatusLog.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/splash.h>
#include <wx/thread.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

/// Reads "WxH" with 1 <= W, H <= 10000.
bool parseSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    char x = 0;
    int used = 0;
    // %n does not count toward sscanf's return, so 3 means width, separator and height were read;
    // for "1200x900" this gives w=1200, x='x', h=900 and used=8.
    if (std::sscanf(text.c_str(), "%d%c%d%n", &w, &x, &h, &used) != 3) return false;
    // used must equal the length, so trailing text such as "1200x900px" fails; %c does not skip
    // spaces, so "1200 x900" fails on the separator.
    if (used != static_cast<int>(text.size()) || (x != 'x' && x != 'X')) return false;
    if (w < 1 || h < 1 || w > 10000 || h > 10000) return false;
    *width = w;
    *height = h;
    return true;
}

} // namespace

bool parseCommandLine(const std::vector<std::string>& args, AppStartOptions* options,
                      std::string* error) {
    AppStartOptions result;
    // fail stores the reason only when error is non-null and always returns false, so a caller may
    // pass null just to test validity.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Empty arguments, a lone '-', anything not starting with '-' and every argument after
        // '--' are taken as file names.
        if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
            result.files.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyFiles = true;
            continue;
        }
        if (a == "--verbose" || a == "-v") {
            result.verbose = true;
            continue;
        }
        if (a == "--fit") {
            result.fit = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            result.help = true;
            continue;
        }
        // Options with a value: "--name value" or "--name=value".
        std::string name = a, value;
        bool hasValue = false;
        // Only the first '=' splits, so "--zoom=a=b" gives the value "a=b"; a flag handled above,
        // such as "--verbose=1", reaches the chain below as "--verbose" and fails as unknown.
        const size_t eq = a.find('=');
        if (eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        // Options stored as plain text get a target; --labels, --size, --timeout and --save-size
        // leave it null and are converted after the value is read.
        std::string* target = nullptr;
        std::string what;
        if (name == "--screenshot") {
            target = &result.screenshot;
            what = "a file name";
        } else if (name == "--graph") {
            target = &result.graphTable;
            what = "a table name";
        } else if (name == "--scenario") {
            target = &result.scenario;
            what = "the name of a complete scenario";
        } else if (name == "--table") {
            target = &result.tableTable;
            what = "a table name";
        } else if (name == "--group-by") {
            target = &result.groupBy;
            what = "a list of columns";
        } else if (name == "--size-by") {
            target = &result.sizeBy;
            what = "a column name";
        } else if (name == "--colour-by" || name == "--color-by") {
            target = &result.colourBy;
            what = "a column name";
        } else if (name == "--labels") {
            what = "a number of levels";
        } else if (name == "--size") {
            what = "a size such as 1200x900";
        } else if (name == "--timeout") {
            what = "a number of seconds";
        } else if (name == "--zoom") {
            target = &result.zoom;
            what = "a path of group titles such as \"Banking/Garex Ltd\"";
        } else if (name == "--save-view") {
            target = &result.saveView;
            what = "a file name";
        } else if (name == "--save-size") {
            what = "a size such as 2400x1600";
        } else {
            return fail("unknown option " + a);
        }
        // The separated form takes the next argument whatever it looks like, so "--graph --fit"
        // makes "--fit" the table name.
        if (!hasValue) {
            if (i + 1 >= args.size()) return fail(name + " needs " + what);
            value = args[++i];
        }
        // An empty value is refused in both forms, "--graph=" as well as an empty next argument.
        if (value.empty()) return fail(name + " needs " + what);
        // A repeated option overwrites the earlier value, so the last one wins.
        if (target) {
            *target = value;
        } else if (name == "--save-size") {
            std::string why;
            if (!parsePictureSize(value, kMaxPictureSide, &result.saveWidth, &result.saveHeight,
                                  &why))
                return fail("--save-size: " + why);
        } else if (name == "--timeout") {
            char* end = nullptr;
            double seconds = std::strtod(value.c_str(), &end);
            // strtod must use up the whole text; !(seconds > 0) also rejects NaN, which compares
            // false with everything. Example: "2.5" gives 2.5 seconds, "2s" fails on the trailing
            // 's'.
            if (!end || *end || !(seconds > 0) || seconds > 1e6)
                return fail("--timeout needs a number of seconds, not \"" + value + "\"");
            result.timeout = seconds;
        } else if (name == "--labels") {
            char* end = nullptr;
            const long levels = std::strtol(value.c_str(), &end, 10);
            // 0 is accepted and stays distinct from the default -1, which the checks below use to
            // tell an explicit --labels from none.
            if (!end || *end || levels < 0 || levels > 1000)
                return fail("--labels needs a number of levels, not \"" + value + "\"");
            result.labels = static_cast<int>(levels);
        } else if (!parseSize(value, &result.width, &result.height)) {
            return fail("--size needs a size such as 1200x900, not \"" + value + "\"");
        }
    }
    // These checks run after every argument is read, so options may come in any order: "--scenario
    // X --graph T" passes.
    if (!result.scenario.empty() && result.graphTable.empty())
        return fail("--scenario needs --graph TABLE (the view it applies to)");
    if (!result.groupBy.empty() && result.graphTable.empty())
        return fail("--group-by needs --graph TABLE (the view it builds)");
    if (!result.groupBy.empty() && !result.scenario.empty())
        return fail("--group-by builds its own view: leave out --scenario");
    // labels >= 0 tells a given --labels apart from the default -1.
    if (result.groupBy.empty() &&
        (!result.sizeBy.empty() || !result.colourBy.empty() || result.labels >= 0))
        return fail("--size-by, --colour-by and --labels need --group-by COLUMNS");
    if (result.fit && result.tableTable.empty())
        return fail("--fit needs --table TABLE (the view it fits)");
    if (!result.zoom.empty() && result.graphTable.empty())
        return fail("--zoom needs --graph TABLE (the view it zooms)");
    if (!result.saveView.empty() && result.graphTable.empty() && result.tableTable.empty())
        return fail("--save-view needs --graph TABLE or --table TABLE (the view it saves)");
    if (result.saveWidth > 0 && result.saveView.empty())
        return fail("--save-size needs --save-view FILE (the picture it sizes)");
    // options is written only on success, with the whole result moved out in one step.
    if (options) *options = std::move(result);
    return true;
}

std::string commandLineUsage(const std::string& programName) {
    return "Usage: " + programName +
           " [options] [FILE...]\n"
           "Table data visualization: opens each FILE (a SQLite database, a CSV or TSV file,\n"
           "or a script of SQL statements) as the File > Open command does.\n"
           "\n"
           "Options:\n"
           "  --verbose          also write every status-line message to standard error\n"
           "  --graph TABLE      open a graphical view showing TABLE of the loaded files (as if\n"
           "                     it were dragged there from the database view) and apply the\n"
           "                     complete scenario \"Demonstrates usage of treemap\" to it\n"
           "  --scenario NAME    apply the complete scenario NAME instead (with --graph), for\n"
           "                     example \"Market map scenario 1\"\n"
           "  --group-by COLS    build the --graph view from TABLE's own columns instead:\n"
           "                     group by the columns COLS (comma-separated, in order; a\n"
           "                     name with commas or spaces in double quotes: '\"a, b\",c')\n"
           "  --size-by COL      with --group-by: tile areas by the sum of the numeric column COL\n"
           "  --colour-by COL    with --group-by: colour tiles by COL (numbers on a scale, texts\n"
           "                     by category); an unknown column is an error (exit status 2)\n"
           "  --labels N         with --group-by: titles on the first N levels only\n"
           "  --table TABLE      open a table view showing TABLE of the loaded files\n"
           "  --fit              start the --table view with the whole table fitted in the window\n"
           "  --size WxH         size of the main window in pixels (default: as it was last\n"
           "                     closed, two thirds of the screen the first time, 400x400\n"
           "                     with --screenshot or --save-view; a size\n"
           "                     below the window's minimum is raised to it)\n"
           "  --screenshot PNG   save a picture of the main window once the files are loaded\n"
           "                     and every window is drawn, then exit (status 4 when a\n"
           "                     script stopped at a failing statement)\n"
           "  --zoom PATH        zoom the --graph view into a group: titles from the top,\n"
           "                     separated by '/' (\"Banking/Garex Ltd\"; '//' for a slash in\n"
           "                     a title); an unknown title names the groups there (exit 2)\n"
           "  --save-view PNG    save the picture of the --graph (else --table) view, drawn\n"
           "                     off screen, then exit\n"
           "  --save-size WxH    size of the --save-view picture (up to 8000x8000; default the\n"
           "                     view's size on screen)\n"
           "  --timeout SECONDS  end a load that takes longer with an error (exit status 3)\n"
           "  --help             show this text and exit\n"
           "\n"
           "A file that cannot be loaded is named with the reason on standard error and\n"
           "makes the exit status 1.\n";
}

// Two sinks are installed: the verbose sink writes to standard error when verbose and is an empty
// StatusSink otherwise; the status sink always goes toward the status line and also echoes to
// standard error when verbose.
void installStatusSink(bool verbose) {
    setVerboseSink(verbose ? StatusSink([](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        // Flushing each line keeps messages in step with other output when standard error is
        // redirected.
        std::fflush(stderr);
    })
                           : StatusSink());
    setStatusSink([verbose](const std::string& message) {
        if (verbose) {
            std::fprintf(stderr, "%s\n", message.c_str());
            std::fflush(stderr);
        }
        // Work on a worker thread logs too: the status line is the GUI
        // thread's, so its messages go there as an event.
        auto show = [message]() {
            // When the call runs, the frame may not exist yet or have no status bar; the message
            // then reaches no status line.
            if (AppMainFrame* frame = theMainFrame()) {
                if (frame->GetStatusBar())
                    wxLogStatus(frame, "%s", wxString::FromUTF8(message.c_str()));
            }
        };
        // Off the GUI thread the call is queued to it; with no application object nothing is
        // queued, and only the verbose echo remains.
        if (wxThread::IsMain())
            show();
        else if (wxTheApp)
            wxTheApp->CallAfter(show);
    });
}

// Example: no --size gives 400x400; IncTo raises each side below minimumSize separately, so a
// minimum of 600x300 would give 600x400.
wxSize startFrameSize(const AppStartOptions& options) {
    wxSize size = options.width > 0 && options.height > 0 ? wxSize(options.width, options.height)
                                                          : wxSize(400, 400);
    size.IncTo(AppMainFrame::minimumSize());
    return size;
}

AppMainFrame* startApplication(const AppStartOptions& options, const std::string& configFile,
                               AppStartLoaded loaded) {
    const AppConfig& config = AppConfig::load(configFile);
    installStatusSink(options.verbose);

    const AppViews& views = appViews();
    // Either hook may be an empty function and is then skipped.
    for (const auto* hook : {&views.registerRendererKinds, &views.createPredefinedScenarios}) {
        if (*hook) (*hook)();
    }

    // Registering only when no PNG handler exists keeps a second start-up in the same process, as
    // in tests, from adding the handlers again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();

    // The frame starts at startFrameSize; rememberFramePlace below may move and resize it to the
    // last session's place, but only when no size was asked for and no picture is to be saved.
    auto* frame = new AppMainFrame("Brandolin", wxDefaultPosition, startFrameSize(options));
    // The window opens where the user left it; a size asked for wins (and a
    // run that asks for one leaves the remembered place alone), and batch
    // runs that save pictures keep the fixed default so their pictures do not
    // depend on the last session.
    if ((options.width <= 0 || options.height <= 0) && options.screenshot.empty() &&
        options.saveView.empty())
        rememberFramePlace(frame, AppMainFrame::minimumSize());

    // Any nonzero value turns the splash on; it is a child of the frame and closes itself after
    // 2000 ms, and the yield lets it paint before the menus and windows are built.
    if (config.intValue("UI.splashscreen") != 0) {
        wxBitmap splash = loadAppBitmap("bitmaps/splash.png");
        if (splash.IsOk())
            new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2000, frame,
                               wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxSIMPLE_BORDER | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
        wxYield();
    }

    frame->createMenus();
    // The status line exists before any load starts below, so load messages have somewhere to
    // appear.
    frame->createStatusLine();
    wxTheApp->SetTopWindow(frame);
    frame->Show(true);
    frame->createOwnedWindows();

    // Someone who names files on the command line wants to see their tables:
    // the database view comes up when the first of them has loaded.
    auto shown = std::make_shared<bool>(false);
    // Every callback copies the same shared flag, so only one of them shows the database view even
    // though the loads finish one after another.
    for (const std::string& file : options.files) {
        frame->loadFile(file,
                        [frame, file, shown, loaded](SqlDatabase* db, const std::string& error) {
                            // A failed load (null db) leaves the flag unset, so the view comes up
                            // with the first file that loads successfully, not simply the first
                            // one named.
                            if (db && !*shown) {
                                *shown = true;
                                frame->showDatabaseView();
                            }
                            // loaded is told about every file, failed ones included, after the
                            // view has been shown for the first success.
                            if (loaded) loaded(file, db, error);
                        });
    }
    // Returns while the loads may still be running.
    return frame;
}
