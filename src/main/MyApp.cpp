#include "MyApp.h"

#include "AppExportCommands.h"
#include "AppLoadProgress.h"
#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppScreenshot.h"
#include "AppViews.h"
#include "BackgroundWork.h"
#include "BuiltView.h"
#include "CommandLineViews.h"
#include "CompleteScenario.h"
#include "ScenarioApplying.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TableFrame.h"
#include "TreemapView.h"
#include "ZoomPath.h"

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int MyApp::s_exitStatus = 0;

namespace {
// Batch runs wait for their work without a limit of their own: --timeout
// bounds a load, and the test harness bounds the whole run.
const double kForever = 1e9;
} // namespace

bool MyApp::OnInit() {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(std::string(argv[i].fn_str()));
    std::string error;
    if (!parseCommandLine(args, &m_options, &error)) {
        std::fprintf(stderr, "brandolin: %s\n", error.c_str());
        return false;
    }

    wxHandleFatalExceptions(true);
    AppLoadProgress::setTimeout(m_options.timeout);

    if (!m_options.screenshot.empty() || !m_options.saveView.empty()) {
        // Nobody is there to answer a modal box: say it on standard error instead.
        setAppMessageBox([](const wxString& message, const wxString& caption, long style,
                            wxWindow*) {
            // Failed loads are reported once, below, with the program's name.
            if (caption == "Load failed") return wxOK;
            std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
    }

    registerViews(m_catalogue);
    TableFrame::SetStartFitted(m_options.fit);
    // The files load on a worker thread; each says how it ended when it has.
    m_mainFrame = startApplication(
        m_options, "Brandolin.cfg",
        [this](const std::string& file, SqlDatabase* db, const std::string& error) {
            if (db) return;
            std::fprintf(stderr, "brandolin: could not load %s: %s\n", file.c_str(), error.c_str());
            // The run goes on (a window may still show what did load), but
            // ends in failure.
            if (s_exitStatus == 0) s_exitStatus = 1;
            if (AppLoadProgress::anyTimedOut()) {
                // A run whose file took too long ends with an error.
                s_exitStatus = 3;
                closeOnce();
            }
        });

    // Batch runs show the files' tables, so they wait for the loads (each
    // bounded by --timeout when given); an interactive run goes on at once.
    const bool batch = !m_options.screenshot.empty() || !m_options.saveView.empty() ||
                       !m_options.graphTable.empty() || !m_options.tableTable.empty();
    if (!batch) return true;
    BackgroundWork::waitForAll(kForever);
    if (AppLoadProgress::anyTimedOut()) return true; // closing already

    if ((!m_options.graphTable.empty() || !m_options.tableTable.empty()) &&
        !openCommandLineViews()) {
        // Leave through the normal closing path, so everything is released.
        s_exitStatus = 2;
        closeOnce();
        return true;
    }

    if (!m_options.screenshot.empty() || !m_options.saveView.empty()) {
        // A script that stopped part way is shown as loaded, but a batch run
        // must not pass for a complete one.
        for (const std::string& file : m_options.files)
            if (SqlDatabase* db = findDatabase(file))
                if (!db->loadProblem().empty()) s_exitStatus = 4;
        CallAfter(&MyApp::takeScreenshotAndQuit);
    }
    return true;
}

bool MyApp::openCommandLineViews() {
    AppMainFrame* frame = theMainFrame();
    // The command line always draws a picture: without --scenario a graphical
    // view gets the plain treemap (a drop in the window waits for the user).
    const CompleteScenario* scenario = nullptr;
    if (!m_options.graphTable.empty() && m_options.groupBy.empty()) {
        const std::string name =
            m_options.scenario.empty() ? "Demonstrates usage of treemap" : m_options.scenario;
        scenario = m_catalogue.findComplete(name);
        if (!scenario) {
            std::string known;
            for (const auto& s : m_catalogue.completes())
                known += "\n  \"" + s->name + "\"";
            std::fprintf(stderr,
                         "brandolin: --scenario: no complete scenario named \"%s\"; known:%s\n",
                         name.c_str(), known.empty() ? " none" : known.c_str());
            return false;
        }
    }
    // One view per option: "--graph" for a graphical view, "--table" for a
    // table view, each given its table as a drop from the database view.
    struct Wanted {
        const std::string& table;
        const char* option;
        bool graphical;
    };
    const Wanted wanted[] = {{m_options.graphTable, "--graph", true},
                             {m_options.tableTable, "--table", false}};
    for (const Wanted& w : wanted) {
        if (w.table.empty()) continue;
        std::string error;
        AppMDIChild* view = nullptr;
        if (CsmSelection* table = findLoadedTable(w.table, &error)) {
            view = !frame        ? nullptr
                   : w.graphical ? frame->newGraphicalView()
                                 : frame->newTableView();
            if (!view)
                error = w.graphical ? "graphical views are not available"
                                    : "table views are not available";
            // Let the toolkit give the new page its size before the drop's
            // long work: progress reports redraw the window, and a page not
            // yet laid out cannot be drawn.
            for (int i = 0; view && i < 100 && !view->IsShownOnScreen(); ++i)
                wxYield();
            if (view) wxYield();
            // A graphical view is rebuilt at once by its scenario or built
            // view, which clusters the root's selection, and a table view
            // shows the root's tuples: the drop gives them the root alone.
            const bool rootOnly = !w.graphical || scenario || !m_options.groupBy.empty();
            if (view && !dropSelectionOnView(view, table, &error, rootOnly)) view = nullptr;
            // Work the drop started on a worker (a table view's first pass)
            // ends before anything else is asked of the view.
            if (view) BackgroundWork::waitForAll(kForever);
        }
        if (!view) {
            std::fprintf(stderr, "brandolin: %s: %s\n", w.option, error.c_str());
            return false;
        }
        if (w.graphical && !m_options.groupBy.empty())
            if (auto* window = dynamic_cast<AppMDIVisualization*>(view))
                if (!applyBuiltView(window->getView(), commandLineView(), &error) ||
                    !waitForScenario(window->getView(), &error)) {
                    std::fprintf(stderr, "brandolin: --group-by: %s\n", error.c_str());
                    return false;
                }
        if (w.graphical && scenario)
            if (auto* window = dynamic_cast<AppMDIVisualization*>(view))
                if (!applyScenarioWithFeedback(*scenario, window->getView(), &error) ||
                    !waitForScenario(window->getView(), &error)) {
                    std::fprintf(stderr, "brandolin: --scenario: %s\n", error.c_str());
                    return false;
                }
        if (w.graphical && !m_options.zoom.empty())
            if (auto* window = dynamic_cast<AppMDIVisualization*>(view)) {
                TreemapView* treemap = window->getView();
                if (!treemap->zoomToTitles(splitZoomArgument(m_options.zoom), &error)) {
                    std::fprintf(stderr, "brandolin: --zoom: %s\n", error.c_str());
                    return false;
                }
                treemap->Redraw();
            }
        if (!m_savedView) m_savedView = view;
    }
    return true;
}

ViewDefinition MyApp::commandLineView() const {
    ViewDefinition view;
    for (const std::string& column : splitColumnList(m_options.groupBy)) {
        GroupLevel level;
        level.column = column;
        view.levels.push_back(level);
    }
    view.sizeColumn = unquoteColumn(m_options.sizeBy);
    view.colourColumn = unquoteColumn(m_options.colourBy);
    view.labelLevels = m_options.labels;
    return view;
}

void MyApp::closeOnce() {
    if (m_closing) return;
    m_closing = true;
    CallAfter([] {
        if (AppMainFrame* frame = theMainFrame()) frame->Close(true);
    });
}

void MyApp::takeScreenshotAndQuit() {
    // The picture shows finished work: whatever still runs on a worker
    // (loading, a scenario, a table's pass) ends first.
    BackgroundWork::waitForAll(kForever);
    AppMainFrame* frame = theMainFrame();
    std::string error;
    if (!m_options.screenshot.empty() &&
        !saveWindowScreenshot(frame, m_options.screenshot, &error)) {
        std::fprintf(stderr, "brandolin: no screenshot: %s\n", error.c_str());
        s_exitStatus = 1;
    }
    if (!m_options.saveView.empty()) {
        // The view's own picture, drawn again off screen at the size asked.
        if (!m_options.screenshot.empty() || !m_savedView) wxYield();
        if (!m_savedView || !saveViewPicture(m_savedView, m_options.saveView, m_options.saveWidth,
                                             m_options.saveHeight, &error)) {
            std::fprintf(stderr, "brandolin: --save-view: %s\n",
                         m_savedView ? error.c_str() : "no view to save");
            s_exitStatus = 1;
        }
    }
    if (frame)
        frame->Close(true);
    else
        ExitMainLoop();
}

AppMainFrame* MyApp::mainFrame() const {
    return theMainFrame();
}

int MyApp::OnExit() {
    // Work still running is cancelled and waited for before its data goes.
    BackgroundWork::cancelAll();
    releaseAllTables();
    setStatusSink(StatusSink());
    setVerboseSink(StatusSink());
    return wxApp::OnExit();
}

void MyApp::OnFatalException() {
    reportFatalSignal();
}
