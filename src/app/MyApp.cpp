/*
 * Runs the application's start and end. OnInit parses the command line, sets the load timeout and
 * the batch message box, calls registerViews and starts the main frame. It then either schedules a
 * close with an error status, opens the views the command line asks for, or schedules a
 * screenshot. Each ending goes through the main frame's Close(true) from the event loop, so the
 * normal teardown runs; OnExit then releases the tables and the status sink. s_exitStatus carries
 * the outcome.
 */
#include "MyApp.h"

#include "AppLoadProgress.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppScreenshot.h"
#include "AppViews.h"
#include "CommandLineViews.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TableFrame.h"

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

// Exit status: 0 on success, 1 when the screenshot failed, 2 when a command-line view could not be
// opened, 3 when a file load timed out.
int MyApp::s_exitStatus = 0;

bool MyApp::OnInit() {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(std::string(argv[i].fn_str()));
    std::string error;
    // A bad argument ends start-up before any window exists; OnInit returning false makes the
    // toolkit quit without running a main loop.
    if (!parseCommandLine(args, &m_options, &error)) {
        std::fprintf(stderr, "brandolin: %s\n", error.c_str());
        return false;
    }

    wxHandleFatalExceptions(true);
    AppLoadProgress::setTimeout(m_options.timeout);

    if (!m_options.screenshot.empty()) {
        // Nobody is there to answer a modal box: say it on standard error instead.
        setAppMessageBox([](const wxString& message, const wxString& caption, long style,
                            wxWindow*) {
            std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
            // Answers Yes to a yes/no question and OK otherwise, so a batch run goes on without
            // anyone at the screen.
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
    }

    registerViews();
    TableFrame::SetStartFitted(m_options.fit);
    m_mainFrame = startApplication(m_options);

    if (AppLoadProgress::anyTimedOut()) {
        // A batch run whose file took too long ends with an error.
        s_exitStatus = 3;
        // The close is deferred with CallAfter because the main loop has not started yet; the
        // frame is looked up again when it runs.
        CallAfter([] {
            if (AppMainFrame* frame = theMainFrame()) frame->Close(true);
        });
        return true;
    }

    if ((!m_options.graphTable.empty() || !m_options.tableTable.empty()) &&
        !openCommandLineViews()) {
        // Leave through the normal closing path, so everything is released.
        s_exitStatus = 2;
        CallAfter([] {
            if (AppMainFrame* frame = theMainFrame()) frame->Close(true);
        });
        return true;
    }

    // The screenshot waits until the event loop handles pending events, after start-up has
    // finished.
    if (!m_options.screenshot.empty()) CallAfter(&MyApp::takeScreenshotAndQuit);
    return true;
}

bool MyApp::openCommandLineViews() {
    AppMainFrame* frame = theMainFrame();
    // One view per option: "--graph" for a graphical view, "--table" for a
    // table view, each given its table as a drop from the database view.
    struct Wanted {
        // Refers to the option string in m_options; the array lives only inside this call.
        const std::string& table;
        const char* option;
        bool graphical;
    };
    const Wanted wanted[] = {{m_options.graphTable, "--graph", true},
                             {m_options.tableTable, "--table", false}};
    for (const Wanted& w : wanted) {
        if (w.table.empty()) continue;
        std::string error;
        bool done = false;
        if (CsmSelection* table = findLoadedTable(w.table, &error)) {
            // With no frame, or no view from the frame, the error says this kind of view is not
            // available.
            AppMDIChild* view = !frame        ? nullptr
                                : w.graphical ? frame->newGraphicalView()
                                              : frame->newTableView();
            if (!view)
                error = w.graphical ? "graphical views are not available"
                                    : "table views are not available";
            done = view && dropSelectionOnView(view, table, &error);
        }
        // The first failing option stops the rest, so --table is not tried after --graph failed.
        if (!done) {
            std::fprintf(stderr, "brandolin: %s: %s\n", w.option, error.c_str());
            return false;
        }
    }
    return true;
}

void MyApp::takeScreenshotAndQuit() {
    AppMainFrame* frame = theMainFrame();
    std::string error;
    if (!saveWindowScreenshot(frame, m_options.screenshot, &error)) {
        std::fprintf(stderr, "brandolin: no screenshot: %s\n", error.c_str());
        s_exitStatus = 1;
    }
    // Without a frame there is nothing to close, so the main loop is left directly.
    if (frame)
        frame->Close(true);
    else
        ExitMainLoop();
}

AppMainFrame* MyApp::mainFrame() const {
    return theMainFrame();
}

// Tables and the status sink are released before the toolkit's own exit runs.
int MyApp::OnExit() {
    releaseAllTables();
    setStatusSink(StatusSink());
    return wxApp::OnExit();
}

// Called by the toolkit on a fatal signal, which wxHandleFatalExceptions in OnInit turned on.
void MyApp::OnFatalException() {
    reportFatalSignal();
}
